/*
 * Corrects the item in the "Helmet" slot when its rarity is blank: affixes for the move speed stat
 * are removed and high attack rate values are lowered. The work is done on a copy that is stored
 * back at the end, and a flag in the save makes later runs return early.
 */
#include "foundation/save/migrations/Migration_DuckHelmetSanitation.h"

#include <algorithm>

#include "foundation/save/SaveContent.h"
#include "foundation/save/migrations/GearStatMath.h"

namespace Harrowick::SaveData::Migrations {

void Migration_DuckHelmetSanitation::Apply(GameData& data) {
  data.StatUpgradesMigratedToGear = true;
  if (data.DuckHelmetSanitized) return;
  // The marker is set however the clean-up ends, also when it throws.
  struct MarkDone {
    GameData& d;
    ~MarkDone() { d.DuckHelmetSanitized = true; }
  } mark{data};

  if (!data.EquipmentBySlot) return;
  auto it = data.EquipmentBySlot->find("Helmet");
  if (it == data.EquipmentBySlot->end() || !it->second) return;
  // With a copy, an exception during the edits leaves the stored helmet as it was.
  GearItemRecord helmet = *it->second;
  if (!GearStatMath::IsBlank(helmet.rarity)) return;

  auto defs = SaveContent::Current().StatDefs();
  // Both pointers refer to elements of defs, so defs must stay alive and unchanged while they are
  // used.
  const SaveContent::StatDef* moveSpeed = nullptr;
  const SaveContent::StatDef* attackRate = nullptr;
  for (auto& d : defs) {
    if (!moveSpeed && d.heroMapping == "MoveSpeed") moveSpeed = &d;
    if (!attackRate && d.heroMapping == "AttackRate") attackRate = &d;
  }
  if (!helmet.affixes) return;
  auto& affixes = *helmet.affixes;
  if (moveSpeed) {
    affixes.erase(std::remove_if(affixes.begin(), affixes.end(),
                                 [&](const std::optional<GearAffixRecord>& a) {
                                   return a && GearStatMath::MatchesStatId(a->statId, moveSpeed);
                                 }),
                  affixes.end());
  }
  if (attackRate) {
    // A value of 1.8 becomes 1.2, while exactly 1.5 is kept.
    for (auto& a : affixes)
      if (a && GearStatMath::MatchesStatId(a->statId, attackRate) && a->value > 1.5f) a->value = 1.2f;
  }
  (*data.EquipmentBySlot)["Helmet"] = std::move(helmet);
}

}  // namespace Harrowick::SaveData::Migrations
