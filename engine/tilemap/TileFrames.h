#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Sprite;

// What a cell shows: one sprite, or animation frames at a fixed rate. Sprites are named
// "<sheet>:<sprite>" and resolved on first use.
class TileFrames {
 public:
  std::vector<std::string> spriteIds;
  float frameRate = 0;  // frames per second; 0 shows the first frame only

  bool empty() const { return spriteIds.empty(); }
  // The frame shown at `time` seconds (nullptr without frames or when the sprite is missing).
  const Sprite* FrameAt(float time) const;
  const Sprite* First() const { return FrameAt(0); }
  // Every frame, resolved (missing ones as nullptr).
  const std::vector<const Sprite*>& Resolved() const;

  // Reads "sprite": "<id>" or "frames": ["<id>", ...] with "frameRate".
  bool Load(const nlohmann::json& j, std::string& error);

 private:
  mutable std::vector<const Sprite*> sprites_;
  mutable uint64_t generation_ = 0;
};

}  // namespace engine
