/*
 * Gives the rest of the game one static entry point to saved values, so callers need neither the
 * preference keys nor the layout of GameData. Device settings are read by key from the preference
 * store and are shared by all slots. Slot values are forwarded to the live save: the inline
 * accessors pass them on unchanged, while setters that limit a value or raise an event are defined
 * in the source file. Two events tell listeners about changes to the level text and the auto buff
 * slots. The one value held by the class itself is the collections bonus, which lives only as long
 * as the process.
 */
#pragma once
#include <optional>
#include <set>
#include <string>

#include "engine/core/Event.h"
#include "foundation/save/GameData.h"

namespace Harrowick::SaveData {

// Typed access to small saved values (the current slot's GameData, through Oracle) and to the
// settings that belong to the device (the preference store), each with its default and clamp.
// The GameData accessors need a loaded slot; the device settings work at any time.
class StaticReferences {
 public:
  // These strings are the names under which players' settings are already stored. Changing one
  // makes the old value unreachable, and the getter falls back to its default. They carry no slot
  // number or beta prefix, so every slot shares them.
  static constexpr const char* MasterVolumeKey = "MasterVolume";
  static constexpr const char* MusicVolumeKey = "MusicVolume";
  static constexpr const char* SfxVolumeKey = "SfxVolume";
  static constexpr const char* DropFloatingTextDurationKey = "DropFloatingTextDuration";
  static constexpr const char* PlayerDamageTextDurationKey = "PlayerDamageTextDuration";
  static constexpr const char* EnemyDamageTextDurationKey = "EnemyDamageTextDuration";
  static constexpr const char* PlayerFloatingDamageKey = "PlayerFloatingDamage";
  static constexpr const char* EnemyFloatingDamageKey = "EnemyFloatingDamage";
  static constexpr const char* ItemDropFloatingTextKey = "ItemDropFloatingText";
  static constexpr const char* AutoPinActiveQuestsKey = "AutoPinActiveQuests";
  static constexpr const char* StopAutocraftOnVastiumKey = "StopAutocraftOnVastium";
  static constexpr const char* LockAutocraftStatSetKey = "LockAutocraftStatSet";
  static constexpr const char* TargetFpsKey = "TargetFps";
  static constexpr const char* VSyncEnabledKey = "VSyncEnabled";
  static constexpr const char* SafeAreaRatioKey = "SafeAreaRatio";
  static constexpr const char* MuteWhenUnfocusedKey = "MuteWhenUnfocused";

  // Device settings.
  static float MasterVolume();
  // The three volume setters limit to 0 through 1 and do not flush, so a caller that needs the
  // value on disk at once must call Prefs::Save itself.
  static void SetMasterVolume(float v);
  static float MusicVolume();
  static void SetMusicVolume(float v);
  static float SfxVolume();
  static void SetSfxVolume(float v);
  static int TargetFps();
  // Limits to 30 through 1000, flushes and applies the rate at once. The getter returns the stored
  // number without limiting it.
  static void SetTargetFps(int v);
  static bool VSyncEnabled();
  static void SetVSyncEnabled(bool v);
  static float SafeAreaRatio();
  // Limits to 0 through 1 and flushes.
  static void SetSafeAreaRatio(float v);
  static bool MuteWhenUnfocused();
  static void SetMuteWhenUnfocused(bool v);
  static float DropFloatingTextDuration();
  // Limited to 0 through 10, while the two damage text durations below stop at 2; none of the
  // three flushes.
  static void SetDropFloatingTextDuration(float v);
  static float PlayerDamageTextDuration();
  static void SetPlayerDamageTextDuration(float v);
  static float EnemyDamageTextDuration();
  static void SetEnemyDamageTextDuration(float v);
  static bool PlayerFloatingDamage();
  // This switch and the two after it are set without a flush; the switches from
  // AutoPinActiveQuests on flush at once.
  static void SetPlayerFloatingDamage(bool v);
  static bool EnemyFloatingDamage();
  static void SetEnemyFloatingDamage(bool v);
  static bool ItemDropFloatingText();
  static void SetItemDropFloatingText(bool v);
  static bool AutoPinActiveQuests();
  static void SetAutoPinActiveQuests(bool v);
  static bool StopAutocraftOnVastium();
  static void SetStopAutocraftOnVastium(bool v);
  static bool LockAutocraftStatSet();
  static void SetLockAutocraftStatSet(bool v);

  // The current slot's save.
  static GameData& Data();
  // This accessor and the ones after it hand out references into the live save. Changes made
  // through them take effect directly, with no limit applied and no event raised, and the calls
  // throw while no Oracle exists.
  static GameData::Dict<int32_t>& UpgradeLevels() { return Data().UpgradeLevels; }
  static GameData::Dict<GameData::Opt<GameData::ResourceEntry>>& Resources() { return Data().Resources; }
  static GameData::Dict<double>& EnemyKills() { return Data().EnemyKills; }
  static GameData::TextSet& CompletedNpcTasks() { return Data().CompletedNpcTasks; }
  // Exposes the optional itself, which may be empty: test it before use. The accessors built on
  // SlotPrefs() fill it first instead.
  static GameData::Opt<GameData::Preferences>& SavedPreferences() { return Data().SavedPreferences; }
  // Goes through SlotPrefs(), so reading it creates the preferences block when the save has none.
  static GameData::Dict<bool>& Foldouts() { return SlotPrefs().Foldouts; }

  // Returns the saved base plus the collections bonus, whereas SetDisciplePercent writes the base
  // alone.
  static float DisciplePercent();
  static void SetDisciplePercent(float v);
  static float DisciplePercentCollectionsBonus();
  // Replaces the bonus rather than adding to it, so pass the full total each time; negative values
  // become 0.
  static void SetDisciplePercentCollectionsBonus(float v);

  // The getters over SlotPrefs() may also create the block, with its default values, in a save
  // that lacks it.
  static GameData::BuyMode PurchaseMode() { return SlotPrefs().BuyMode; }
  static void SetPurchaseMode(GameData::BuyMode v) { SlotPrefs().BuyMode = v; }
  static int IngotCraftMode() { return SlotPrefs().IngotCraftMode; }
  // The three craft mode setters limit to 0 through 2; the getters return what the save holds,
  // without a check.
  static void SetIngotCraftMode(int v);
  static int CrystalCraftMode() { return SlotPrefs().CrystalCraftMode; }
  static void SetCrystalCraftMode(int v);
  static int ChunkCraftMode() { return SlotPrefs().ChunkCraftMode; }
  static void SetChunkCraftMode(int v);
  static bool RoundedBulkBuy() { return SlotPrefs().RoundedBulkBuy; }
  static void SetRoundedBulkBuy(bool v) { SlotPrefs().RoundedBulkBuy = v; }
  static GameData::NumberTypes Notation() { return SlotPrefs().Notation; }
  static void SetNotation(GameData::NumberTypes v) { SlotPrefs().Notation = v; }
  static bool ExtraBuyOptions() { return SlotPrefs().ExtraBuyOptions; }
  static void SetExtraBuyOptions(bool v) { SlotPrefs().ExtraBuyOptions = v; }
  static GameData::Tab LayerTab() { return SlotPrefs().LayerTab; }
  static void SetLayerTab(GameData::Tab v) { SlotPrefs().LayerTab = v; }
  static float TimeScale() { return Data().TimeScale; }
  // Stored exactly as given, like the time values below; any range has to be kept by the caller.
  static void SetTimeScale(float v) { Data().TimeScale = v; }
  static float CurrentTime() { return Data().CurrentTime; }
  static void SetCurrentTime(float v) { Data().CurrentTime = v; }
  static double OfflineTime() { return Data().OfflineTime; }
  static void SetOfflineTime(double v) { Data().OfflineTime = v; }
  static double OfflineTimeScaleMultiplier() { return Data().OfflineTimeScaleMultiplier; }
  static void SetOfflineTimeScaleMultiplier(double v) { Data().OfflineTimeScaleMultiplier = v; }
  static bool OfflineTimeActive() { return SlotPrefs().OfflineTimeActive; }
  static void SetOfflineTimeActive(bool v) { SlotPrefs().OfflineTimeActive = v; }
  static bool OfflineTimeAutoDisable() { return SlotPrefs().OfflineTimeAutoDisable; }
  static void SetOfflineTimeAutoDisable(bool v) { SlotPrefs().OfflineTimeAutoDisable = v; }
  static bool UseScaledTimeForValues() { return SlotPrefs().UseScaledTimeForValues; }
  static void SetUseScaledTimeForValues(bool v) { SlotPrefs().UseScaledTimeForValues = v; }
  static bool ShowLevelText() { return SlotPrefs().ShowLevelText; }
  // Raises ShowLevelTextChanged only when the value changes.
  static void SetShowLevelText(bool v);
  static bool ShowPinnedQuests() { return SlotPrefs().ShowPinnedQuests; }
  static void SetShowPinnedQuests(bool v) { SlotPrefs().ShowPinnedQuests = v; }
  static int UnlockedAutoBuffSlots() { return Data().UnlockedAutoBuffSlots; }
  // Limits to 0 through 5 and raises no event; call NotifyAutoBuffChanged when listeners must hear
  // of it.
  static void SetUnlockedAutoBuffSlots(int v);
  // False for an index outside the saved list, and when there is no list.
  static bool GetAutoBuffSlot(int index);
  // Ignored out of range or when unchanged; otherwise stores and raises AutoBuffChanged.
  static void SetAutoBuffSlot(int index, bool value);

  // Raises the event without touching a slot, for code that changed auto buff data by another way
  // than SetAutoBuffSlot.
  static void NotifyAutoBuffChanged() { AutoBuffChanged.Raise(); }
  // Completed quests plus earned resources over quest definitions plus resource assets, in percent.
  static void UpdateCompletionPercentage();

  // Meetings in progress since start-up or the last slot switch; never saved.
  static std::set<std::string>& ActiveNpcMeetings();

  // Raised after the new value is stored, so handlers can read it back through ShowLevelText(). It
  // carries no value itself.
  inline static engine::Event<> ShowLevelTextChanged;
  // Raised by SetAutoBuffSlot on a real change and by NotifyAutoBuffChanged on every call. It does
  // not say which slot changed, so handlers have to read the slots again.
  inline static engine::Event<> AutoBuffChanged;

 private:
  // Use this rather than SavedPreferences() when a block must exist: it creates a missing one.
  static GameData::Preferences& SlotPrefs();
  // Kept outside GameData, so it starts at 0 in each process and must be set again. Nothing in
  // this class resets it when another slot is loaded.
  inline static float disciplePercentCollectionsBonus = 0;
};

}  // namespace Harrowick::SaveData
