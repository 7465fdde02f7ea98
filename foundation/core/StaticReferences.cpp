/*
 * Implements the accessors over two separate stores. Device settings go through Prefs, where the
 * getter supplies the default and the setter limits the range; some setters also flush at once or
 * pass the value on to FramePacing. Slot values are read and written in place in
 * Oracle::oracle->saveData, reached through Data(), or through SlotPrefs() for the optional
 * preferences block. The slot values written here reach the disk only with the next save of the
 * slot.
 */
#include "foundation/core/StaticReferences.h"

#include <algorithm>
#include <stdexcept>

#include "engine/platform/FramePacing.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/SaveContent.h"

namespace Harrowick::SaveData {

namespace {
using engine::Prefs;

// Booleans are stored as integers, and only 1 reads as true: a stored 2 gives false even when the
// default is true.
bool GetBool(const char* key, bool def) { return Prefs::GetInt(key, def ? 1 : 0) == 1; }
// With flush false the value is set but Prefs::Save is not called here; it is left to a later save
// of the preferences.
void SetBool(const char* key, bool v, bool flush) {
  Prefs::SetInt(key, v ? 1 : 0);
  if (flush) Prefs::Save();
}
// The limits are inclusive: with lo 0 and hi 1, a value of 1.4 is stored as 1.
void SetClamped(const char* key, float v, float lo, float hi, bool flush) {
  Prefs::SetFloat(key, std::clamp(v, lo, hi));
  if (flush) Prefs::Save();
}
}  // namespace

float StaticReferences::MasterVolume() { return Prefs::GetFloat(MasterVolumeKey, 1.0f); }
void StaticReferences::SetMasterVolume(float v) { SetClamped(MasterVolumeKey, v, 0, 1, false); }
float StaticReferences::MusicVolume() { return Prefs::GetFloat(MusicVolumeKey, 0.25f); }
void StaticReferences::SetMusicVolume(float v) { SetClamped(MusicVolumeKey, v, 0, 1, false); }
float StaticReferences::SfxVolume() { return Prefs::GetFloat(SfxVolumeKey, 0.7f); }
void StaticReferences::SetSfxVolume(float v) { SetClamped(SfxVolumeKey, v, 0, 1, false); }

int StaticReferences::TargetFps() { return Prefs::GetInt(TargetFpsKey, 60); }
void StaticReferences::SetTargetFps(int v) {
  // The limited rate is both stored and applied, so the preference and the running frame rate
  // agree: a request for 10 gives 30 in both.
  const int fps = std::clamp(v, 30, 1000);
  Prefs::SetInt(TargetFpsKey, fps);
  Prefs::Save();
  engine::FramePacing::SetTargetFrameRate(fps);
}

bool StaticReferences::VSyncEnabled() { return GetBool(VSyncEnabledKey, false); }
void StaticReferences::SetVSyncEnabled(bool v) {
  SetBool(VSyncEnabledKey, v, true);
  // Applied at once, so the change needs no restart.
  engine::FramePacing::SetVSyncCount(v ? 1 : 0);
}

// The only setting clamped on reading too: the screen layout must never see a value out of range.
float StaticReferences::SafeAreaRatio() { return std::clamp(Prefs::GetFloat(SafeAreaRatioKey, 0.0f), 0.0f, 1.0f); }
void StaticReferences::SetSafeAreaRatio(float v) { SetClamped(SafeAreaRatioKey, v, 0, 1, true); }

bool StaticReferences::MuteWhenUnfocused() { return GetBool(MuteWhenUnfocusedKey, true); }
void StaticReferences::SetMuteWhenUnfocused(bool v) { SetBool(MuteWhenUnfocusedKey, v, true); }

float StaticReferences::DropFloatingTextDuration() { return Prefs::GetFloat(DropFloatingTextDurationKey, 1.0f); }
void StaticReferences::SetDropFloatingTextDuration(float v) { SetClamped(DropFloatingTextDurationKey, v, 0, 10, false); }
float StaticReferences::PlayerDamageTextDuration() { return Prefs::GetFloat(PlayerDamageTextDurationKey, 0.5f); }
void StaticReferences::SetPlayerDamageTextDuration(float v) { SetClamped(PlayerDamageTextDurationKey, v, 0, 2, false); }
float StaticReferences::EnemyDamageTextDuration() { return Prefs::GetFloat(EnemyDamageTextDurationKey, 0.5f); }
void StaticReferences::SetEnemyDamageTextDuration(float v) { SetClamped(EnemyDamageTextDurationKey, v, 0, 2, false); }

bool StaticReferences::PlayerFloatingDamage() { return GetBool(PlayerFloatingDamageKey, true); }
void StaticReferences::SetPlayerFloatingDamage(bool v) { SetBool(PlayerFloatingDamageKey, v, false); }
bool StaticReferences::EnemyFloatingDamage() { return GetBool(EnemyFloatingDamageKey, true); }
void StaticReferences::SetEnemyFloatingDamage(bool v) { SetBool(EnemyFloatingDamageKey, v, false); }
bool StaticReferences::ItemDropFloatingText() { return GetBool(ItemDropFloatingTextKey, true); }
void StaticReferences::SetItemDropFloatingText(bool v) { SetBool(ItemDropFloatingTextKey, v, false); }
bool StaticReferences::AutoPinActiveQuests() { return GetBool(AutoPinActiveQuestsKey, true); }
void StaticReferences::SetAutoPinActiveQuests(bool v) { SetBool(AutoPinActiveQuestsKey, v, true); }
bool StaticReferences::StopAutocraftOnVastium() { return GetBool(StopAutocraftOnVastiumKey, true); }
void StaticReferences::SetStopAutocraftOnVastium(bool v) { SetBool(StopAutocraftOnVastiumKey, v, true); }
bool StaticReferences::LockAutocraftStatSet() { return GetBool(LockAutocraftStatSetKey, false); }
void StaticReferences::SetLockAutocraftStatSet(bool v) { SetBool(LockAutocraftStatSetKey, v, true); }

// Every access to the slot's values in this class, except UpdateCompletionPercentage, passes
// through here and throws std::logic_error while no Oracle exists. The reference points into the
// live save, so writes through it change what the next save stores.
GameData& StaticReferences::Data() {
  if (!Oracle::oracle) throw std::logic_error("The save is not loaded yet (no Oracle).");
  return Oracle::oracle->saveData;
}

// A save without a preferences block gets a default one on first use, so even a getter built on
// this can change the save. The returned reference is therefore always to an existing block.
GameData::Preferences& StaticReferences::SlotPrefs() {
  auto& p = Data().SavedPreferences;
  if (!p) p.emplace();
  return *p;
}

// The result is the saved base plus the session bonus: 5 saved and 2 bonus give 7. The setter
// below replaces only the base, so passing it this sum would count the bonus twice.
float StaticReferences::DisciplePercent() { return Data().DisciplePercent + DisciplePercentCollectionsBonus(); }
void StaticReferences::SetDisciplePercent(float v) { Data().DisciplePercent = v; }
float StaticReferences::DisciplePercentCollectionsBonus() { return std::max(0.0f, disciplePercentCollectionsBonus); }
// A negative bonus becomes 0, so it can never lower the saved base.
void StaticReferences::SetDisciplePercentCollectionsBonus(float v) { disciplePercentCollectionsBonus = std::max(0.0f, v); }

// Craft modes are held to 0 through 2; a value outside is moved to the nearest end, not refused.
void StaticReferences::SetIngotCraftMode(int v) { SlotPrefs().IngotCraftMode = std::clamp(v, 0, 2); }
void StaticReferences::SetCrystalCraftMode(int v) { SlotPrefs().CrystalCraftMode = std::clamp(v, 0, 2); }
void StaticReferences::SetChunkCraftMode(int v) { SlotPrefs().ChunkCraftMode = std::clamp(v, 0, 2); }

void StaticReferences::SetShowLevelText(bool v) {
  auto& p = SlotPrefs();
  // Returning early on an equal value keeps listeners from being called when nothing changed. The
  // new value is stored before the event, so a handler that reads ShowLevelText() sees it.
  if (p.ShowLevelText == v) return;
  p.ShowLevelText = v;
  ShowLevelTextChanged.Raise();
}

// Sets only the number of unlocked slots, from 0 to 5; the AutoBuffSlots list is neither resized
// nor cleared.
void StaticReferences::SetUnlockedAutoBuffSlots(int v) { Data().UnlockedAutoBuffSlots = std::clamp(v, 0, 5); }

// A missing list or an index outside it reads as a slot that is off, so callers need no range
// check of their own.
bool StaticReferences::GetAutoBuffSlot(int index) {
  auto& slots = Data().AutoBuffSlots;
  if (!slots || index < 0 || static_cast<size_t>(index) >= slots->size()) return false;
  return (*slots)[static_cast<size_t>(index)];
}

// Never creates or grows the list: without an existing entry for the index, the call does nothing
// and raises no event.
void StaticReferences::SetAutoBuffSlot(int index, bool value) {
  auto& slots = Data().AutoBuffSlots;
  if (!slots || index < 0 || static_cast<size_t>(index) >= slots->size()) return;
  if ((*slots)[static_cast<size_t>(index)] == value) return;
  (*slots)[static_cast<size_t>(index)] = value;
  AutoBuffChanged.Raise();
}

// Unlike Data(), this returns quietly without an Oracle. The stored result is a snapshot, so it
// must be called again after quests or resources change.
void StaticReferences::UpdateCompletionPercentage() {
  if (!Oracle::oracle) return;
  auto& d = Oracle::oracle->saveData;
  int quests = 0, resources = 0;
  // Both containers and each entry in them may be empty; those count as not completed and not
  // earned.
  if (d.Quests)
    for (auto& [id, q] : *d.Quests)
      if (q && q->Completed) ++quests;
  if (d.Resources)
    for (auto& [name, r] : *d.Resources)
      if (r && r->Earned) ++resources;
  auto& content = SaveContent::Current();
  // The total comes from the game's content, not from the save, so entries the save lacks still
  // count as open. With 30 quests and 20 resources done out of 200, the result is 25. The casts to
  // float matter, as 50 / 200 in integers would be 0, and a total of 0 gives 0 instead of a
  // division by zero.
  int total = content.QuestCount() + content.ResourceCount();
  d.CompletionPercentage =
      total <= 0 ? 0.0f : static_cast<float>(quests + resources) / static_cast<float>(total) * 100.0f;
}

// The set is created on the first call and shared by all callers. It is not part of the save, and
// whoever switches slots has to clear it.
std::set<std::string>& StaticReferences::ActiveNpcMeetings() {
  static std::set<std::string> meetings;
  return meetings;
}

}  // namespace Harrowick::SaveData
