#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "world/quests/QuestData.h"
#include "world/services/BuffEffect.h"

namespace Dunmarrow::Buffs {

// A step of a buff recipe that a quest switches on: more effects, a longer duration, more
// Wisps, a changed cooldown. Without a quest it never counts.
struct BuffUpgrade {
  engine::AssetRef<Quests::QuestData> quest;
  std::vector<Services::BuffEffect> additionalEffects;
  float durationDelta = 0;
  int32_t wispCountDelta = 0;
  float cooldownDelta = 0;

  bool Load(const nlohmann::json& j, std::string& error);
};

}  // namespace Dunmarrow::Buffs
