/*
 * Reads a core from JSON and answers what weight it gives a rarity. Load takes the fields in order
 * and stops at the first bad one, whose message is left in error. Both weight getters go through
 * Entry, which matches rarities by pointer against a cached list.
 */
#include "gear/CoreSO.h"

#include <algorithm>

#include "engine/content/ContentDatabase.h"
#include "gear/GearJson.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::Gear {

const RarityWeight* CoreSO::Entry(const RaritySO* rarity) const {
  if (!rarity) return nullptr;
  // The cache is rebuilt when the content generation moves on or the number of entries differs. It
  // runs parallel to rarityWeights, so a match at index i in one names entry i in the other.
  if (resolvedGeneration_ != engine::ContentDatabase::Generation() || resolved_.size() != rarityWeights.size()) {
    resolved_.clear();
    for (const auto& w : rarityWeights) resolved_.push_back(w.rarity.get());
    resolvedGeneration_ = engine::ContentDatabase::Generation();
  }
  for (size_t i = 0; i < resolved_.size(); ++i)
    if (resolved_[i] == rarity) return &rarityWeights[i];
  return nullptr;
}

float CoreSO::GetRarityWeight(const RaritySO* rarity) const {
  const RarityWeight* w = Entry(rarity);
  return w ? std::max(0.0f, w->weight) : 0.0f;
}

float CoreSO::GetRarityWeightPerLevel(const RaritySO* rarity) const {
  const RarityWeight* w = Entry(rarity);
  return w ? w->weightPerLevel : 0.0f;
}

bool CoreSO::Load(const nlohmann::json& j, std::string& error) {
  // The chain stops at the first failure, and fields read before it keep their new values.
  if (!GearJson::Int(j, "tierIndex", tierIndex, error) ||
      !engine::ReadAssetRef(j, "requiredIngot", requiredIngot, error) ||
      !GearJson::Int(j, "ingotCost", ingotCost, error) ||
      !engine::ReadAssetRef(j, "chunkResource", chunkResource, error) ||
      !GearJson::Int(j, "chunkCostPerIngot", chunkCostPerIngot, error) ||
      !engine::ReadAssetRef(j, "crystalResource", crystalResource, error) ||
      !GearJson::Int(j, "crystalCostPerIngot", crystalCostPerIngot, error) ||
      !GearJson::Texts(j, "slotNames", slotNames, error) || !GearJson::Floats(j, "slotWeights", slotWeights, error) ||
      !Upgrades::ResourceDrop::ReadList(j, "salvageDrops", salvageDrops, error) ||
      !Upgrades::ResourceDrop::ReadChances(j, "salvageAdditionalLootChances", salvageAdditionalLootChances, error))
    return false;
  // Cleared first so that a reload replaces the entries and does not append to them. A missing or
  // null field leaves the list empty, which gives every rarity a weight of 0.
  rarityWeights.clear();
  if (auto it = engine::JsonFields::Lookup(j, "rarityWeights"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "the field \"rarityWeights\" must be a list";
      return false;
    }
    for (const auto& e : *it) {
      if (!e.is_object()) {
        error = "every entry of \"rarityWeights\" must be an object";
        return false;
      }
      RarityWeight w;
      if (!engine::ReadAssetRef(e, "rarity", w.rarity, error) || !GearJson::Float(e, "weight", w.weight, error) ||
          !GearJson::Float(e, "weightPerLevel", w.weightPerLevel, error))
        return false;
      rarityWeights.push_back(std::move(w));
    }
  }
  return true;
}

}  // namespace Dunmarrow::Gear
