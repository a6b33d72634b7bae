/*
 * Fills the given library by calling the registration function of each art module in turn, so one
 * call makes their pictures available by name.
 */
#include "content/art/pictures.h"

#include "content/art/picture_registry.h"

namespace content {

void registerPictures(eng::PictureLibrary& library) {
  art::registerBackgrounds(library);
  art::registerMeter(library);
  art::registerButtons(library);
  art::registerHud(library);
  art::registerPanels(library);
  art::registerHomeScreens(library);
  art::registerFaces(library);
  art::registerCharacters(library);
  art::registerEffects(library);
  art::registerAdCreative(library);
}

}  // namespace content
