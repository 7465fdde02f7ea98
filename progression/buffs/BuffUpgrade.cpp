/*
 * Fills one upgrade from a JSON object through a chain of readers joined by &&, so the first
 * reader that returns false ends the load, while the fields read before it already hold their new
 * values.
 */
#include "progression/buffs/BuffUpgrade.h"

#include "engine/content/JsonFields.h"
#include "progression/buffs/BuffRecipe.h"

namespace Dunmarrow::Buffs {

bool BuffUpgrade::Load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "an upgrade must be an object";
    return false;
  }
  using engine::JsonFields::ReadInt;
  using engine::JsonFields::ReadNumber;
  return engine::ReadAssetRef(j, "quest", quest, error) &&
         BuffRecipe::ReadEffects(j, "additionalEffects", additionalEffects, error) &&
         ReadNumber(j, "durationDelta", durationDelta, error) && ReadInt(j, "wispCountDelta", wispCountDelta, error) &&
         ReadNumber(j, "cooldownDelta", cooldownDelta, error);
}

}  // namespace Dunmarrow::Buffs
