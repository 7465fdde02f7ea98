/*
 * Reads a rarity from JSON and supplies its shown name. Load chains the field readers with &&, so
 * the first bad field ends it with that field's error, the fields before it already read and the
 * later ones untouched.
 */
#include "gear/RaritySO.h"

#include "foundation/save/migrations/GearStatMath.h"
#include "gear/GearJson.h"

namespace Dunmarrow::Gear {

std::string RaritySO::GetName() const {
  return Harrowick::SaveData::Migrations::GearStatMath::IsBlank(displayName) ? name : displayName;
}

bool RaritySO::Load(const nlohmann::json& j, std::string& error) {
  return GearJson::Int(j, "tierIndex", tierIndex, error) && GearJson::Text(j, "displayName", displayName, error) &&
         GearJson::Colour(j, "color", color, error) && GearJson::Int(j, "affixCount", affixCount, error) &&
         GearJson::Float(j, "floorPercent", floorPercent, error) &&
         GearJson::Float(j, "globalWeightMultiplier", globalWeightMultiplier, error);
}

}  // namespace Dunmarrow::Gear
