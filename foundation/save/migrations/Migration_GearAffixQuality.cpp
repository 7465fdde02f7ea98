/*
 * Multiplies old move-speed affix values by 20, then works out affix quality again from the value,
 * the stat definition and the item's rarity. One pass handles the Boots slot and a second goes
 * over every slot. Both share a set of affixes already multiplied, because a rescaled value can
 * still look like an old one.
 */
#include "foundation/save/migrations/Migration_GearAffixQuality.h"

#include <cmath>
#include <set>

#include "foundation/save/SaveContent.h"
#include "foundation/save/migrations/GearStatMath.h"

namespace Harrowick::SaveData::Migrations {

namespace {
using M = GearStatMath;

bool CountsAsMoveSpeed(const GearAffixRecord& a, const SaveContent::StatDef* def) {
  if (!M::IsBlank(a.statId) && (M::EqualsIgnoreCase(*a.statId, "6") || M::EqualsIgnoreCase(*a.statId, "Move Speed") ||
                                M::EqualsIgnoreCase(*a.statId, "movement speed")))
    return true;
  // heroMapping has to match in exact case, unlike the id and the name.
  return def && (M::EqualsIgnoreCase(def->id, "6") || M::EqualsIgnoreCase(def->name, "Move Speed") ||
                 def->heroMapping == "MoveSpeed");
}

// Old saves stored move speed as a fraction (0.2 for 4).
bool InOldRange(float v) { return v > 0.0f && v <= 5.0001f; }
}  // namespace

void Migration_GearAffixQuality::Apply(GameData& data) {
  if (!data.EquipmentBySlot || data.EquipmentBySlot->empty()) return;
  auto& content = SaveContent::Current();
  const auto defs = content.StatDefs();
  const auto rarities = content.Rarities();

  // Affixes already rescaled in this application, so none is multiplied twice.
  std::set<const GearAffixRecord*> rescaled;

  try {
    auto it = data.EquipmentBySlot->find("Boots");
    if (it != data.EquipmentBySlot->end() && it->second && it->second->affixes) {
      for (auto& a : *it->second->affixes) {
        if (!a) continue;
        const auto* def = M::ResolveStatByIdOrName(defs, a->statId);
        // def may be null here: a matching statId alone is enough to rescale, while the second
        // pass skips an affix that has no definition.
        if (CountsAsMoveSpeed(*a, def) && InOldRange(a->value)) {
          a->value *= 20.0f;
          rescaled.insert(&*a);
        }
      }
    }
  } catch (...) {
    // The boots pass is best effort; the pass over every slot still runs.
  }

  for (auto& [slot, record] : *data.EquipmentBySlot) {
    if (!record || !record->affixes) continue;
    const SaveContent::RarityDef* rarity = nullptr;
    if (!M::IsBlank(record->rarity)) {
      for (auto& r : rarities)
        if (M::EqualsIgnoreCase(r.name, *record->rarity)) {
          rarity = &r;
          break;
        }
    }
    for (auto& a : *record->affixes) {
      if (!a) continue;
      // A zero value whose quality already lies within 0 to 1 keeps that stored quality.
      if (a->quality >= 0.0 && a->quality <= 1.0 && std::fabs(a->value) < 1e-12) continue;
      const auto* def = M::ResolveStatByIdOrName(defs, a->statId);
      if (!def) continue;
      bool moveSpeed = false;
      try {
        moveSpeed = CountsAsMoveSpeed(*a, def);
      } catch (...) {
      }
      // Boots at 0.2 became 4 in the first pass, which InOldRange still accepts; without the set
      // they would be multiplied again, to 80.
      if (moveSpeed && InOldRange(a->value) && !rescaled.count(&*a)) {
        a->value *= 20.0f;
        rescaled.insert(&*a);
      }
      a->quality = M::ToNormalizedQuantileLinear(def, a->value, rarity);
    }
  }
}

}  // namespace Harrowick::SaveData::Migrations
