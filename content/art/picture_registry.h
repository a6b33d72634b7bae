#pragma once
// How the art modules put their painters in the library. Every painter is
// registered through addPicture, which applies the Image's tint for it.
#include <string>
#include <utility>

#include "content/art/tinted_canvas.h"
#include "engine/render/picture.h"

namespace content::art {

template <class Paint>
void addPicture(eng::PictureLibrary& library, std::string name, Paint paint) {
  library.add(std::move(name), [paint = std::move(paint)](eng::Canvas& canvas,
                                                          const eng::PictureContext& ctx) {
    TintedCanvas tinted(canvas, ctx.tint);
    paint(tinted, ctx);
  });
}

// A picture that never changes and stays inside its rectangle (buttons,
// plates, cards, icons): it is painted once into a cached layer of the
// object's size, under its own name, and shown from it after.
template <class Paint>
void addStillPicture(eng::PictureLibrary& library, std::string name, Paint paint) {
  std::string key = name;
  addPicture(library, std::move(name), [paint = std::move(paint), key = std::move(key)](
                                           eng::Canvas& canvas, const eng::PictureContext& ctx) {
    if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
    canvas.cachedLayer(key, ctx.size, [&](eng::Canvas& layer) { paint(layer, ctx); });
  });
}

void registerBackgrounds(eng::PictureLibrary& library);
void registerMeter(eng::PictureLibrary& library);
void registerButtons(eng::PictureLibrary& library);
void registerHud(eng::PictureLibrary& library);
void registerPanels(eng::PictureLibrary& library);
void registerHomeScreens(eng::PictureLibrary& library);
void registerFaces(eng::PictureLibrary& library);
void registerCharacters(eng::PictureLibrary& library);
void registerEffects(eng::PictureLibrary& library);
void registerAdCreative(eng::PictureLibrary& library);

}  // namespace content::art
