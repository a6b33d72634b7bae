#pragma once
// Destroying a texture that was drawn into (SDL_TEXTUREACCESS_TARGET).
//
// SDL's GL renderers draw into such a texture through a framebuffer object
// they share between all target textures of one size, and leave the last
// texture drawn into attached to it. GL keeps an attached texture's storage
// alive after the texture is deleted, so each size the game ever drew a
// layer at would hold one dropped texture's pixels for good (the charge
// glow's layers come in a new size every level: after ten seconds of play
// 5 MiB were held that way, and more every level). This detaches the
// texture first, so its storage goes with it.
struct SDL_Renderer;
struct SDL_Texture;

namespace eng::sdl {

// Destroys `texture`, made for `renderer`. Call it while the renderer draws
// into the window (no texture target set): the detach borrows the target
// for a moment, and SDL gives the window back its viewport and clip after.
// With a texture target set, on another renderer, or in the browser, it
// only destroys.
void destroyTargetTexture(SDL_Renderer* renderer, SDL_Texture* texture);

}  // namespace eng::sdl
