#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/draw/RenderTexture.h"

namespace engine {

class Renderer2D;

// Pictures that SDL's software renderer would otherwise scale again on every frame, kept in
// textures at the size they are drawn at, so that a frame copies them pixel for pixel: a
// scaled, blended copy costs many times an unscaled one there. A picture is kept once it
// was asked for in two frames (a size seen only once is not worth a texture), and dropped
// after it was not asked for in a while.
class ScaledCopies {
 public:
  struct Key {
    uint64_t texture = 0;             // the source texture's id
    uint64_t generation = 0;          // of the texture's pixels
    int sx = 0, sy = 0, sw = 0, sh = 0;  // source pixels
    int w = 0, h = 0;                 // drawn size
    uint32_t tint = 0;                // RGBA bytes drawn into the copy; 0 for a copy tinted when drawn
    uint8_t flip = 0;
    bool operator==(const Key&) const = default;
  };

  // Frames a copy is kept after it was last asked for.
  int keepFrames = 120;
  // Copies made per frame; pictures still waiting are drawn directly meanwhile.
  int buildsPerFrame = 24;

  ScaledCopies();
  ~ScaledCopies();

  // The kept copy for `key`, made now when it is due: `paint` draws the picture into the
  // texture bound for drawing, at (0, 0) in SDL's coordinates, and `opaque` says whether it
  // then fills the texture with opaque pixels. nullptr: draw the picture directly this time.
  const RenderTexture* Find(const Key& key, bool opaque, Renderer2D& r, const std::function<void()>& paint);
  // Counts frames (call once per frame); drops copies not asked for in keepFrames.
  void NextFrame();
  void Clear();
  // Copies made and ready.
  int count() const;

 private:
  struct Entry;
  struct Hash {
    size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, std::unique_ptr<Entry>, Hash> entries_;
  int64_t frame_ = 0;
  int builtThisFrame_ = 0;
};

}  // namespace engine
