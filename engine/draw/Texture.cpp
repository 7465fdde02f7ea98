/*
 * Keeps an image as RGBA bytes in memory and uploads it to an SDL texture when Get is called.
 * SetPixel marks the upload as stale and advances generation_, by which the alpha tables and a
 * sprite's coverage notice a change. The alpha queries read tables of running totals, so once
 * these are built a rectangle's count takes four lookups at any size.
 */
#include "engine/draw/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/draw/Renderer2D.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
// Adding 0.5 before the cut rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Sides below 1 are raised to 1, and the zeroed bytes make every pixel start fully clear.
Texture::Texture(int width, int height)
    : w_(std::max(1, width)), h_(std::max(1, height)), px_(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 0) {
  static std::atomic<uint64_t> next{1};
  id_ = next.fetch_add(1, std::memory_order_relaxed);
}

Texture::~Texture() {
  // Only free a texture of the live target: an older target (or a closed window) took its
  // textures with it.
  Renderer2D& r = Renderer2D::Instance();
  if (tex_ && madeFor_ == r.targetId() && r.sdlRenderer() &&
      (r.offscreen() || Window::sdlRenderer() == r.sdlRenderer()))
    SDL_DestroyTexture(tex_);
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  p[0] = To8(c.r);
  p[1] = To8(c.g);
  p[2] = To8(c.b);
  p[3] = To8(c.a);
  dirty_ = true;
  ++generation_;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color::Clear();
  const uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  return Color::FromRgba8(p[0], p[1], p[2], p[3]);
}

// Builds two tables with an extra row and column of zeros, in which entry (x, y) counts the
// matching pixels above and to the left of it. seeThrough_ counts alpha below 255, partial_ only
// alpha from 1 to 254. Each entry is the one above it plus the running count of its own row.
void Texture::CountAlpha() const {
  if (seeThroughFor_ == generation_) return;
  const size_t stride = static_cast<size_t>(w_) + 1;
  seeThrough_.assign(stride * (static_cast<size_t>(h_) + 1), 0);
  partial_.assign(stride * (static_cast<size_t>(h_) + 1), 0);
  for (int py = 0; py < h_; ++py) {
    uint32_t row = 0, rowPartial = 0;
    for (int px = 0; px < w_; ++px) {
      const uint8_t a = px_[(static_cast<size_t>(py) * static_cast<size_t>(w_) + static_cast<size_t>(px)) * 4 + 3];
      row += a != 255 ? 1 : 0;
      rowPartial += a != 255 && a != 0 ? 1 : 0;
      const size_t at = (static_cast<size_t>(py) + 1) * stride + static_cast<size_t>(px) + 1;
      seeThrough_[at] = seeThrough_[at - stride] + row;
      partial_[at] = partial_[at - stride] + rowPartial;
    }
  }
  seeThroughFor_ = generation_;
}

// Takes the total up to the bottom-right corner, removes the parts to the left and above, and adds
// back the corner removed twice. Totals of 10, 4, 3 and 1 give 10 - 4 - 3 + 1 = 4.
uint32_t Texture::CountIn(const std::vector<uint32_t>& table, int x, int y, int w, int h) const {
  const size_t stride = static_cast<size_t>(w_) + 1;
  auto at = [&](int cx, int cy) { return table[static_cast<size_t>(cy) * stride + static_cast<size_t>(cx)]; };
  return at(x + w, y + h) - at(x, y + h) - at(x + w, y) + at(x, y);
}

bool Texture::IsOpaque(int x, int y, int w, int h) const {
  // CountIn does not check its range, so rectangles that are empty or leave the texture are
  // answered here.
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > w_ || y + h > h_) return false;
  CountAlpha();
  return CountIn(seeThrough_, x, y, w, h) == 0;
}

bool Texture::IsCutout(int x, int y, int w, int h) const {
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > w_ || y + h > h_) return false;
  CountAlpha();
  return CountIn(partial_, x, y, w, h) == 0;
}

void Texture::SeeThroughBox(int x, int y, int w, int h, int& bx, int& by, int& bw, int& bh) const {
  bx = by = bw = bh = 0;
  // IsCutout also brings the tables up to date for the counts below. It returns false for a bad
  // rectangle too, hence the repeated range tests.
  if (IsCutout(x, y, w, h) || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > w_ || y + h > h_) return;
  // Each edge moves inward while its outermost row or column has no partly clear pixel. The box is
  // relative to (x, y): a single such pixel at (2, 5) gives 2, 5, 1, 1.
  int y0 = 0, y1 = h, x0 = 0, x1 = w;
  while (y0 < y1 && CountIn(partial_, x, y + y0, w, 1) == 0) ++y0;
  while (y1 > y0 && CountIn(partial_, x, y + y1 - 1, w, 1) == 0) --y1;
  while (x0 < x1 && CountIn(partial_, x + x0, y + y0, 1, y1 - y0) == 0) ++x0;
  while (x1 > x0 && CountIn(partial_, x + x1 - 1, y + y0, 1, y1 - y0) == 0) --x1;
  bx = x0;
  by = y0;
  bw = x1 - x0;
  bh = y1 - y0;
}

SDL_Texture* Texture::Get() {
  Renderer2D& r = Renderer2D::Instance();
  SDL_Renderer* sdl = r.sdlRenderer();
  if (!sdl) return nullptr;
  // The old pointer is dropped without being destroyed, because its target has already taken the
  // texture along.
  if (madeFor_ != r.targetId()) {
    tex_ = nullptr;  // belonged to an earlier target
    madeFor_ = r.targetId();
    dirty_ = true;
  }
  if (!tex_) {
    // RGBA32 means the byte order R, G, B, A on every platform, which is how px_ is laid out.
    tex_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w_, h_);
    if (!tex_) {
      Log::Error("Cannot create a {} x {} texture: {}", w_, h_, SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
    dirty_ = true;
  }
  if (dirty_) {
    SDL_UpdateTexture(tex_, nullptr, px_.data(), w_ * 4);
    dirty_ = false;
  }
  return tex_;
}

}  // namespace engine
