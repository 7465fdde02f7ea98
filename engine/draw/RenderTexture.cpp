/*
 * Owns one SDL texture together with the id of the target it was made for, and treats it as absent
 * once Renderer2D's id has moved on. Create starts from Release, so a refused or failed Create
 * leaves the object empty rather than holding the earlier picture.
 */
#include "engine/draw/RenderTexture.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/draw/Renderer2D.h"
#include "engine/platform/Window.h"

namespace engine {

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::ready() const { return tex_ && madeFor_ == Renderer2D::Instance().targetId(); }

void RenderTexture::Release() {
  // A texture of an earlier target went with it; only the live target's is ours to free.
  Renderer2D& r = Renderer2D::Instance();
  // A window target counts as live only while the window still hands out the same renderer.
  if (tex_ && madeFor_ == r.targetId() && r.sdlRenderer() &&
      (r.offscreen() || Window::sdlRenderer() == r.sdlRenderer()))
    SDL_DestroyTexture(tex_);
  tex_ = nullptr;
  madeFor_ = 0;
  w_ = h_ = 0;
  opaque_ = false;
}

bool RenderTexture::Create(int w, int h) {
  Release();
  Renderer2D& r = Renderer2D::Instance();
  if (!r.sdlRenderer() || !r.drawsIntoTextures() || w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
  tex_ = SDL_CreateTexture(r.sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!tex_) {
    Log::Warning("Cannot create a {} x {} drawing texture: {}", w, h, SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
  madeFor_ = r.targetId();
  w_ = w;
  h_ = h;
  return true;
}

void RenderTexture::SetOpaque(bool opaque) {
  // Create goes back to blending, so opacity has to be set after it.
  if (!ready()) return;
  SDL_SetTextureBlendMode(tex_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  opaque_ = opaque;
}

}  // namespace engine
