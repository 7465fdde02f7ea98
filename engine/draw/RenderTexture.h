#pragma once
#include <cstdint>

struct SDL_Texture;

namespace engine {

// A picture drawn once into a texture of the drawing target and then copied onto the target
// pixel for pixel, for what looks the same over many frames. It belongs to the target it was
// made for: once Renderer2D's target changes it reads as not ready and is made again.
class RenderTexture {
 public:
  RenderTexture() = default;
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  // A clear w x h texture for the current target; false when the target cannot draw into
  // textures or the size is refused.
  bool Create(int w, int h);
  void Release();
  // Made for the current target.
  bool ready() const;
  int width() const { return w_; }
  int height() const { return h_; }
  // Copies without blending: every pixel replaces the one under it. Only for pictures known
  // to be fully opaque, where it gives the same result faster.
  void SetOpaque(bool opaque);
  bool opaque() const { return opaque_; }
  SDL_Texture* sdlTexture() const { return ready() ? tex_ : nullptr; }

 private:
  SDL_Texture* tex_ = nullptr;
  uint64_t madeFor_ = 0;
  int w_ = 0, h_ = 0;
  bool opaque_ = false;
};

}  // namespace engine
