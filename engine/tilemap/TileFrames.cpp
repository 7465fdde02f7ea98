/*
 * Turns a list of sprite ids into the sprite shown at a given time. Load fills the ids and the
 * rate. FrameAt goes through Resolved, which looks the ids up on first use and keeps the pointers
 * until the content generation or the number of ids changes.
 */
#include "engine/tilemap/TileFrames.h"

#include <cmath>

#include "engine/content/ContentDatabase.h"
#include "engine/draw/Sprites.h"
#include "engine/content/JsonFields.h"

namespace engine {

const std::vector<const Sprite*>& TileFrames::Resolved() const {
  // Re-resolve after the content was reloaded; the old sprites may be retired.
  if (generation_ != ContentDatabase::Generation() || sprites_.size() != spriteIds.size()) {
    sprites_.clear();
    for (auto& id : spriteIds) sprites_.push_back(Sprites::Get(id));
    generation_ = ContentDatabase::Generation();
  }
  return sprites_;
}

const Sprite* TileFrames::FrameAt(float time) const {
  const auto& s = Resolved();
  if (s.empty()) return nullptr;
  // Written as a negated comparison so that a NaN rate also shows the first frame.
  if (s.size() == 1 || !(frameRate > 0) || !std::isfinite(time) || time < 0) return s.front();
  double frame = std::floor(static_cast<double>(time) * frameRate);
  // Wrapped while still a double, so a huge frame number never reaches the cast. With 3 frames at
  // 8 per second, time 0.5 gives frame 4 and index 1.
  size_t i = static_cast<size_t>(std::fmod(frame, static_cast<double>(s.size())));
  return s[i < s.size() ? i : 0];
}

bool TileFrames::Load(const nlohmann::json& j, std::string& error) {
  spriteIds.clear();
  frameRate = 0;
  if (auto it = JsonFields::Lookup(j, "sprite"); it != j.end()) {
    if (!it->is_string()) {
      error = "\"sprite\" must be a sprite id";
      return false;
    }
    spriteIds.push_back(it->get<std::string>());
  }
  // When both keys are present, these ids follow the one from "sprite".
  if (auto it = JsonFields::Lookup(j, "frames"); it != j.end()) {
    if (!it->is_array()) {
      error = "\"frames\" must be a list of sprite ids";
      return false;
    }
    for (auto& f : *it) {
      if (!f.is_string()) {
        error = "\"frames\" must hold only sprite ids";
        return false;
      }
      spriteIds.push_back(f.get<std::string>());
    }
  }
  frameRate = JsonFields::Value(j, "frameRate", 0.0f);
  if (!std::isfinite(frameRate) || frameRate < 0) {
    error = "\"frameRate\" must be 0 or more";
    return false;
  }
  return true;
}

}  // namespace engine
