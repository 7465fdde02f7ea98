/*
 * A hash map ties each key to an entry that passes from recorded to painted. Find's first call for
 * a key only notes the frame, and a call in a later frame paints the texture if the budget allows.
 * NextFrame drives both waiting and dropping, so without it no copy would ever be made.
 */
#include "engine/draw/ScaledCopies.h"

#include <algorithm>
#include <iterator>

#include "engine/draw/Renderer2D.h"

namespace engine {

struct ScaledCopies::Entry {
  RenderTexture texture;
  int64_t firstAsked = 0, lastAsked = 0;
  bool made = false;
};

ScaledCopies::ScaledCopies() = default;
ScaledCopies::~ScaledCopies() = default;

size_t ScaledCopies::Hash::operator()(const Key& k) const {
  uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ull + (h >> 29); };
  mix(k.generation);
  // The inner cast to 32 bits stops a negative sx or sy from sign-extending over the other half.
  mix(static_cast<uint64_t>(static_cast<uint32_t>(k.sx)) << 32 | static_cast<uint32_t>(k.sy));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(k.sw)) << 32 | static_cast<uint32_t>(k.sh));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(k.w)) << 32 | static_cast<uint32_t>(k.h));
  mix(static_cast<uint64_t>(k.tint) << 8 | k.flip);
  return static_cast<size_t>(h);
}

const RenderTexture* ScaledCopies::Find(const Key& key, bool opaque, Renderer2D& r,
                                        const std::function<void()>& paint) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    auto e = std::make_unique<Entry>();
    e->firstAsked = e->lastAsked = frame_;
    entries_.emplace(key, std::move(e));
    return nullptr;
  }
  Entry& e = *it->second;
  e.lastAsked = frame_;
  if (e.made && e.texture.ready()) return &e.texture;
  if (e.firstAsked == frame_ || builtThisFrame_ >= buildsPerFrame) return nullptr;
  // Counted before the attempt, so failed creations use up the budget too; the entry stays and is
  // tried again later.
  ++builtThisFrame_;
  e.made = false;
  if (!e.texture.Create(key.w, key.h) || !r.BeginTextureDrawing(e.texture)) {
    e.texture.Release();
    return nullptr;
  }
  paint();
  r.EndTextureDrawing();
  e.texture.SetOpaque(opaque);
  e.made = true;
  return &e.texture;
}

void ScaledCopies::NextFrame() {
  ++frame_;
  builtThisFrame_ = 0;
  // Sweeps run every 30 frames, so entries can outlive keepFrames: with 120, one last asked for in
  // frame 1 survives frame 120 (oldest 0) and goes at 150 (oldest 30).
  if (frame_ % 30 != 0) return;
  const int64_t oldest = frame_ - std::max(1, keepFrames);
  std::erase_if(entries_, [&](const auto& kv) { return kv.second->lastAsked < oldest; });
}

void ScaledCopies::Clear() { entries_.clear(); }

int ScaledCopies::count() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& kv) { return kv.second->made && kv.second->texture.ready(); }));
}

}  // namespace engine
