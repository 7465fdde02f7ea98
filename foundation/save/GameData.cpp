#include "foundation/save/GameData.h"

namespace Harrowick::SaveData {

void GameData::Repair() {
  if (!Resources) Resources.emplace();
  if (!SkillData) SkillData.emplace();
  if (!EnemyKills) EnemyKills.emplace();
  if (!CompletedNpcTasks) CompletedNpcTasks.emplace();
  if (!PinnedQuests) PinnedQuests.emplace();
  if (!EquipmentBySlot) EquipmentBySlot.emplace();
  if (!BuffSlots) BuffSlots.emplace();
  while (BuffSlots->size() < 5) BuffSlots->push_back(std::nullopt);
  if (!AutoBuffSlots) AutoBuffSlots.emplace();
  while (AutoBuffSlots->size() < 5) AutoBuffSlots->push_back(false);
  if (UnlockedBuffSlots <= 0) UnlockedBuffSlots = 1;
  if (UnlockedBuffSlots > 5) UnlockedBuffSlots = 5;
  if (UnlockedAutoBuffSlots < 0) UnlockedAutoBuffSlots = 0;
  if (UnlockedAutoBuffSlots > 5) UnlockedAutoBuffSlots = 5;
  // 0.1 on repair, not the 0.01 of a new game.
  if (DisciplePercent <= 0) DisciplePercent = 0.1f;
  if (!CauldronCardCounts) CauldronCardCounts.emplace();
  if (!CauldronTotals) CauldronTotals.emplace();
  if (!Quests) Quests.emplace();
  // Every settings accessor reads the slot preferences; a save without them gets a fresh record.
  if (!SavedPreferences) SavedPreferences.emplace();
}

}  // namespace Harrowick::SaveData
