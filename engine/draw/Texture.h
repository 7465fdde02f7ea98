#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// Pixels kept in memory (RGBA, rows top to bottom) with an SDL texture made lazily for the
// current drawing target. Pixel access works headless; only drawing needs a target.
class Texture {
 public:
  Texture(int width, int height);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return w_; }
  int height() const { return h_; }
  // (x, y) from the top-left; out of range reads transparent and writes nothing.
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  // Raw RGBA bytes, 4 per pixel, rows top to bottom.
  const std::vector<uint8_t>& rgba() const { return px_; }
  // Call after writing pixels so the next draw uploads them again.
  void MarkDirty() {
    dirty_ = true;
    ++generation_;
  }
  // Grows with every change of the pixels.
  uint64_t generation() const { return generation_; }
  // Never the same for two textures of one run, even one made where a freed one was.
  uint64_t id() const { return id_; }

  // Whether every pixel of the box (x, y from the top-left) is fully opaque; false for a box
  // reaching out of the texture.
  bool IsOpaque(int x, int y, int w, int h) const;
  // Whether every pixel of the box is fully opaque or fully clear; false for a box reaching
  // out of the texture.
  bool IsCutout(int x, int y, int w, int h) const;
  // The box around the pixels of (x, y, w, h) that are neither fully opaque nor fully clear,
  // from (x, y); w and h 0 when there are none (or the box reaches out of the texture).
  void SeeThroughBox(int x, int y, int w, int h, int& bx, int& by, int& bw, int& bh) const;

  // The texture for the current target of Renderer2D; nullptr without a target.
  SDL_Texture* Get();

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
  SDL_Texture* tex_ = nullptr;
  uint64_t madeFor_ = 0;  // Renderer2D target id the texture belongs to
  bool dirty_ = true;
  uint64_t generation_ = 1;
  uint64_t id_;
  // Counts above and left of each corner, for IsOpaque and IsCutout; built on first use:
  // pixels not fully opaque, and pixels neither fully opaque nor fully clear.
  mutable std::vector<uint32_t> seeThrough_, partial_;
  mutable uint64_t seeThroughFor_ = 0;
  void CountAlpha() const;
  uint32_t CountIn(const std::vector<uint32_t>& table, int x, int y, int w, int h) const;
};

}  // namespace engine
