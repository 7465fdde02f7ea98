/*
 * Holds the state of one save slot as plain records that can list their own fields to a visitor
 * and compare themselves with another of their kind. GameData sits at the top and reaches the
 * other records through optionals, so a visitor first deals with absence and can then call the
 * nested record's Visit. The initializers describe a fresh game; after a load, Repair fills part
 * of what may be absent and clamps the slot counts. Apart from the Record methods of the forge
 * aggregates, nothing here keeps related fields in step, so the code that changes them has to.
 */
#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/save/GearItemRecord.h"

namespace Harrowick::SaveData {

// The records of GameData. They live outside the class so each is a complete type before
// GameData uses them (some compilers cannot default-construct a nested type with member
// initializers inside its enclosing class); GameData names each of them as its own member type.
namespace GameDataRecords {

// A legacy reader: the 64-bit value unless it is 0, then the 32-bit twin.
inline double LegacyValue(double wide, float narrow) { return wide != 0 ? wide : static_cast<double>(narrow); }

using Text = std::optional<std::string>;
// An absent value and a default one stay distinct: an empty Opt<RunRecord> is not a RunRecord full
// of zeros. Reading through an empty one with * or -> is undefined, so test it first.
template <class T>
using Opt = std::optional<T>;
// Text-keyed map (ordinal keys) that may be absent.
template <class V>
using Dict = std::optional<std::map<std::string, V>>;
// Keys sort as numbers here, so 2 comes before 10, whereas in a Dict the text "10" comes before
// "2".
template <class V>
using IntDict = std::optional<std::map<int32_t, V>>;
// List<bool> wraps std::vector<bool>, whose elements are proxies and not real bool objects;
// generic code over V cannot bind a bool& to one.
template <class V>
using List = std::optional<std::vector<V>>;
// A set of texts; like the lists it keeps an absent entry if one was stored.
using TextSet = std::optional<std::set<Text, std::less<>>>;

// The numbers are spelled out so that adding a mode does not shift the others. The underlying
// int32_t can also hold a value with no enumerator, such as 7, so a switch needs to cope with
// that.
enum class BuyMode : int32_t { Buy1 = 0, Buy10 = 1, Buy50 = 2, Buy100 = 3, BuyMax = 4 };
enum class NumberTypes : int32_t { Standard = 0, Scientific = 1, Engineering = 2 };
// Seven values 0..6; only the integer matters.
enum class Tab : int32_t {};

// Repair default-constructs this record when a loaded save has none, so the initializers below are
// the fallback for such a save as well as the settings of a new game.
struct Preferences {
  // The type is written with its namespace because the member takes the same name; inside the
  // struct, plain BuyMode means the member.
  GameDataRecords::BuyMode BuyMode = GameDataRecords::BuyMode::BuyMax;
  bool ExtraBuyOptions = true;
  // std::in_place makes the optional hold an empty map from the start. Without it the map would be
  // absent and would have to be created before the first insert.
  Dict<bool> Foldouts{std::in_place};
  bool InvertMenu = false;
  // Tab has no enumerators, so its values are made from integers in braces, as here.
  Tab LayerTab = Tab{0};
  bool Music = true;
  NumberTypes Notation = NumberTypes::Standard;
  bool OfflineTimeActive = false;
  bool OfflineTimeAutoDisable = false;
  bool RoundedBulkBuy = true;
  int32_t IngotCraftMode = 0;
  int32_t CrystalCraftMode = 0;
  int32_t ChunkCraftMode = 0;
  bool SettingsFoldout = false;
  bool ShopFoldout = false;
  bool ShortLongCurrencyDisplay = false;
  bool ShowLevelText = true;
  bool StatsFoldout = false;
  bool TransparentUi = false;
  bool Tutorial = false;
  bool AutoPinActiveQuests = true;
  bool ShowPinnedQuests = true;
  bool UseScaledTimeForValues = false;
  int32_t TargetFps = 60;
  float SafeAreaRatio = 0;

  // The visitor is called once per field with the stored name and a reference to the field, so it
  // can read or overwrite it. It needs an overload or template for every field type used, or the
  // call does not compile. The quoted name belongs to the stored format: a member can be renamed
  // freely as long as its text stays. Visit is not const, so even a visitor that only reads needs
  // a non-const object.
  template <class V>
  void Visit(V& v) {
    v("BuyMode", BuyMode);
    v("ExtraBuyOptions", ExtraBuyOptions);
    v("Foldouts", Foldouts);
    v("InvertMenu", InvertMenu);
    v("LayerTab", LayerTab);
    v("Music", Music);
    v("Notation", Notation);
    v("OfflineTimeActive", OfflineTimeActive);
    v("OfflineTimeAutoDisable", OfflineTimeAutoDisable);
    v("RoundedBulkBuy", RoundedBulkBuy);
    v("IngotCraftMode", IngotCraftMode);
    v("CrystalCraftMode", CrystalCraftMode);
    v("ChunkCraftMode", ChunkCraftMode);
    v("SettingsFoldout", SettingsFoldout);
    v("ShopFoldout", ShopFoldout);
    v("ShortLongCurrencyDisplay", ShortLongCurrencyDisplay);
    v("ShowLevelText", ShowLevelText);
    v("StatsFoldout", StatsFoldout);
    v("TransparentUi", TransparentUi);
    v("Tutorial", Tutorial);
    v("AutoPinActiveQuests", AutoPinActiveQuests);
    v("ShowPinnedQuests", ShowPinnedQuests);
    v("UseScaledTimeForValues", UseScaledTimeForValues);
    v("TargetFps", TargetFps);
    v("SafeAreaRatio", SafeAreaRatio);
  }
  // Compares member by member. An absent map differs from an empty one, and floating-point members
  // use plain ==, so a record holding a NaN is not even equal to itself. A new member joins the
  // comparison without further work.
  bool operator==(const Preferences&) const = default;
};

// Earned is kept apart from Amount because an amount of 0 alone cannot tell a resource that was
// used up from one that was never gained.
struct ResourceEntry {
  double Amount = 0;
  bool Earned = false;
  double BestPerMinute = 0;
  int32_t Tier = 0;

  template <class V>
  void Visit(V& v) {
    v("Amount", Amount);
    v("Earned", Earned);
    v("BestPerMinute", BestPerMinute);
    v("Tier", Tier);
  }
  bool operator==(const ResourceEntry&) const = default;
};

// Both totals are stored independently of ResourceEntry::Amount, and nothing here checks that
// received minus spent matches it.
struct ResourceRecord {
  double TotalReceived = 0;
  double TotalSpent = 0;

  template <class V>
  void Visit(V& v) {
    v("TotalReceived", TotalReceived);
    v("TotalSpent", TotalSpent);
  }
  bool operator==(const ResourceRecord&) const = default;
};

struct SkillProgress {
  float CurrentXP = 0;
  int32_t Level = 0;
  // The entries are optional texts, so a loop over the list has to skip or handle nullopt elements
  // as well as an absent list.
  List<Text> Milestones{std::in_place};

  template <class V>
  void Visit(V& v) {
    v("CurrentXP", CurrentXP);
    v("Level", Level);
    v("Milestones", Milestones);
  }
  bool operator==(const SkillProgress&) const = default;
};

// TotalCompleted starts at 0, so an average such as TimeSpent / TotalCompleted needs a check for
// zero first.
struct TaskRecord {
  int32_t TotalCompleted = 0;
  float TimeSpent = 0;
  float XpGained = 0;

  template <class V>
  void Visit(V& v) {
    v("TotalCompleted", TotalCompleted);
    v("TimeSpent", TimeSpent);
    v("XpGained", XpGained);
  }
  bool operator==(const TaskRecord&) const = default;
};

// Both maps exist but are empty in a new record, unlike the maps of QuestRecord, which start
// absent.
struct DiscipleGenerationRecord {
  Dict<double> StoredResources{std::in_place};
  Dict<double> TotalCollected{std::in_place};
  float Progress = 0;
  // Uses another unit and another epoch than QuestRecord::CompletedTimestamp. To compare them,
  // subtract DateText::kUnixEpochTicks from the ticks and divide by kTicksPerSecond:
  // 621,356,832,000,000,000 ticks gives 864,000,000,000 / 10,000,000 = 86,400 seconds, one day
  // after the epoch.
  double LastGenerationTime = 0;  // seconds since 1970-01-01 UTC

  template <class V>
  void Visit(V& v) {
    v("StoredResources", StoredResources);
    v("TotalCollected", TotalCollected);
    v("Progress", Progress);
    v("LastGenerationTime", LastGenerationTime);
  }
  bool operator==(const DiscipleGenerationRecord&) const = default;
};

// A new record sets nothing: its maps stay absent until the quest code creates them.
struct QuestRecord {
  bool Completed = false;
  // Absent until created, so call emplace before the first insert; an absent map and an empty one
  // also compare as different records.
  Dict<double> KillProgress;
  double DistanceTravelProgress = 0;
  // Each baseline has a flag beside it because 0 is a possible baseline: 0 with the flag false
  // means none was taken, 0 with the flag true means counting started from 0. Set both together.
  int32_t BuffCastBaseline = 0;
  bool BuffCastBaselineSet = false;
  Dict<int32_t> BuffCastProgress;
  int32_t CriticalBaseline = 0;
  bool CriticalBaselineSet = false;
  double ResourcesBaseline = 0;
  bool ResourcesBaselineSet = false;
  int32_t TasksBaseline = 0;
  bool TasksBaselineSet = false;
  double CauldronMixProgress = 0;
  // Kept as an integer because present-day tick counts are around 6.4e17, beyond the 2^53 (about
  // 9.0e15) up to which a double holds every whole number. 0 is the value of a new record.
  int64_t CompletedTimestamp = 0;  // 100 ns ticks since 0001-01-01 UTC

  template <class V>
  void Visit(V& v) {
    v("Completed", Completed);
    v("KillProgress", KillProgress);
    v("DistanceTravelProgress", DistanceTravelProgress);
    v("BuffCastBaseline", BuffCastBaseline);
    v("BuffCastBaselineSet", BuffCastBaselineSet);
    v("BuffCastProgress", BuffCastProgress);
    v("CriticalBaseline", CriticalBaseline);
    v("CriticalBaselineSet", CriticalBaselineSet);
    v("ResourcesBaseline", ResourcesBaseline);
    v("ResourcesBaselineSet", ResourcesBaselineSet);
    v("TasksBaseline", TasksBaseline);
    v("TasksBaselineSet", TasksBaselineSet);
    v("CauldronMixProgress", CauldronMixProgress);
    v("CompletedTimestamp", CompletedTimestamp);
  }
  bool operator==(const QuestRecord&) const = default;
};

// One finished run as GeneralStats::RecentRuns keeps it. The three outcome flags are independent
// members, so the type itself does not stop more than one from being true.
struct RunRecord {
  int32_t RunNumber = 0;
  Text MapType;
  float Duration = 0;
  float Distance = 0;
  int32_t TasksCompleted = 0;
  double ResourcesCollected = 0;
  double BonusResourcesCollected = 0;
  int32_t EnemiesKilled = 0;
  double DamageDealtDouble = 0;
  double DamageTakenDouble = 0;
  float DamageDealt = 0;  // legacy twin
  float DamageTaken = 0;  // legacy twin
  bool Died = false;
  bool Reaped = false;
  bool Abandoned = false;

  // Readers should come through here and not take either field directly. With 0 in the double and
  // 12.5 in the float the result is 12.5; with 300 and 12.5 it is 300. Resetting the figure
  // therefore means clearing both fields, since a leftover float shows again as soon as the double
  // is 0.
  double DamageDealtAsDouble() const { return LegacyValue(DamageDealtDouble, DamageDealt); }
  double DamageTakenAsDouble() const { return LegacyValue(DamageTakenDouble, DamageTaken); }

  // Passes both twins as they are stored, not the merged AsDouble results, so an old float value
  // survives being read and written again.
  template <class V>
  void Visit(V& v) {
    v("RunNumber", RunNumber);
    v("MapType", MapType);
    v("Duration", Duration);
    v("Distance", Distance);
    v("TasksCompleted", TasksCompleted);
    v("ResourcesCollected", ResourcesCollected);
    v("BonusResourcesCollected", BonusResourcesCollected);
    v("EnemiesKilled", EnemiesKilled);
    v("DamageDealtDouble", DamageDealtDouble);
    v("DamageTakenDouble", DamageTakenDouble);
    v("DamageDealt", DamageDealt);
    v("DamageTaken", DamageTaken);
    v("Died", Died);
    v("Reaped", Reaped);
    v("Abandoned", Abandoned);
  }
  bool operator==(const RunRecord&) const = default;
};

// Lifetime figures over all runs. Distance and damage have twins as in RunRecord, while
// HighestDistance and the run lengths exist only as floats.
struct GeneralStats {
  double DistanceTravelledDouble = 0;
  float DistanceTravelled = 0;  // legacy twin
  float HighestDistance = 0;
  int32_t TotalKills = 0;
  int32_t SlimesKilled = 0;
  int32_t TasksCompleted = 0;
  int32_t Deaths = 0;
  double DamageDealtDouble = 0;
  double DamageTakenDouble = 0;
  float DamageDealt = 0;  // legacy twin
  float DamageTaken = 0;  // legacy twin
  int32_t TimesReaped = 0;
  int32_t BuffsCast = 0;
  int32_t CriticalHits = 0;
  double TotalResourcesGathered = 0;
  // The struct does not enforce the limit: whoever appends has to drop entries from the front. An
  // element can be absent as well, so check each one before reading it.
  List<Opt<RunRecord>> RecentRuns{std::in_place};  // oldest first, at most 50
  float LongestRun = 0;
  // Starts at 0, not at infinity as ForgeStatAgg::min does. A plain "smaller than" test against it
  // never succeeds for a positive length, so the first run needs its own case.
  float ShortestRun = 0;
  float AverageRun = 0;
  float MaxRunDistance = 50;
  // Numbering starts at 1, while a default RunRecord has number 0, so 0 marks a record that was
  // never numbered.
  int32_t NextRunNumber = 1;

  // Same rule as in RunRecord: the double wins unless it is exactly 0, then the float twin is
  // widened.
  double DistanceTravelledAsDouble() const { return LegacyValue(DistanceTravelledDouble, DistanceTravelled); }
  double DamageDealtAsDouble() const { return LegacyValue(DamageDealtDouble, DamageDealt); }
  double DamageTakenAsDouble() const { return LegacyValue(DamageTakenDouble, DamageTaken); }

  template <class V>
  void Visit(V& v) {
    v("DistanceTravelledDouble", DistanceTravelledDouble);
    v("DistanceTravelled", DistanceTravelled);
    v("HighestDistance", HighestDistance);
    v("TotalKills", TotalKills);
    v("SlimesKilled", SlimesKilled);
    v("TasksCompleted", TasksCompleted);
    v("Deaths", Deaths);
    v("DamageDealtDouble", DamageDealtDouble);
    v("DamageTakenDouble", DamageTakenDouble);
    v("DamageDealt", DamageDealt);
    v("DamageTaken", DamageTaken);
    v("TimesReaped", TimesReaped);
    v("BuffsCast", BuffsCast);
    v("CriticalHits", CriticalHits);
    v("TotalResourcesGathered", TotalResourcesGathered);
    v("RecentRuns", RecentRuns);
    v("LongestRun", LongestRun);
    v("ShortestRun", ShortestRun);
    v("AverageRun", AverageRun);
    v("MaxRunDistance", MaxRunDistance);
    v("NextRunNumber", NextRunNumber);
  }
  bool operator==(const GeneralStats&) const = default;
};

// Four figures here have a double and a float twin. Their declarations are not side by side, so
// match them by name: StepsDouble with Steps, DamageDealtDouble with DamageDealt.
struct MapStatistics {
  double StepsDouble = 0;
  double LongestTrekDouble = 0;
  float Steps = 0;        // legacy twin
  float LongestTrek = 0;  // legacy twin
  int32_t TasksCompleted = 0;
  double ResourcesGathered = 0;
  int32_t Kills = 0;
  double DamageDealtDouble = 0;
  int32_t Deaths = 0;
  double DamageTakenDouble = 0;
  float DamageDealt = 0;  // legacy twin
  float DamageTaken = 0;  // legacy twin

  // Falls back to the float one figure at a time, so a record may take Steps from the old field
  // and LongestTrek from the new one.
  double StepsAsDouble() const { return LegacyValue(StepsDouble, Steps); }
  double LongestTrekAsDouble() const { return LegacyValue(LongestTrekDouble, LongestTrek); }
  double DamageDealtAsDouble() const { return LegacyValue(DamageDealtDouble, DamageDealt); }
  double DamageTakenAsDouble() const { return LegacyValue(DamageTakenDouble, DamageTaken); }

  template <class V>
  void Visit(V& v) {
    v("StepsDouble", StepsDouble);
    v("LongestTrekDouble", LongestTrekDouble);
    v("Steps", Steps);
    v("LongestTrek", LongestTrek);
    v("TasksCompleted", TasksCompleted);
    v("ResourcesGathered", ResourcesGathered);
    v("Kills", Kills);
    v("DamageDealtDouble", DamageDealtDouble);
    v("Deaths", Deaths);
    v("DamageTakenDouble", DamageTakenDouble);
    v("DamageDealt", DamageDealt);
    v("DamageTaken", DamageTaken);
  }
  bool operator==(const MapStatistics&) const = default;
};

// Plain counters, with the totals stored and not computed from the others. Code that raises one of
// the detailed counters has to raise the matching total itself.
struct CauldronTotalsRecord {
  int32_t TotalTastings = 0;
  int32_t TotalCards = 0;
  int32_t GainedNothing = 0;
  int32_t AlterWisp = 0;
  int32_t Buffs = 0;
  int32_t LowCards = 0;
  int32_t EvasBlessing = 0;
  int32_t VastSurge = 0;
  int32_t AWFarming = 0;
  int32_t AWFishing = 0;
  int32_t AWMining = 0;
  int32_t AWWoodcutting = 0;
  int32_t AWLooting = 0;
  int32_t AWCombat = 0;

  template <class V>
  void Visit(V& v) {
    v("TotalTastings", TotalTastings);
    v("TotalCards", TotalCards);
    v("GainedNothing", GainedNothing);
    v("AlterWisp", AlterWisp);
    v("Buffs", Buffs);
    v("LowCards", LowCards);
    v("EvasBlessing", EvasBlessing);
    v("VastSurge", VastSurge);
    v("AWFarming", AWFarming);
    v("AWFishing", AWFishing);
    v("AWMining", AWMining);
    v("AWWoodcutting", AWWoodcutting);
    v("AWLooting", AWLooting);
    v("AWCombat", AWCombat);
  }
  bool operator==(const CauldronTotalsRecord&) const = default;
};

// The aggregates of the forge statistics (GameData::ForgeStats::StatAgg and the rest).
struct ForgeStatAgg {
  // While count is 0, min is +infinity and max is -infinity, so min > max marks an aggregate
  // without samples. Check count before showing either or dividing sum by it.
  int32_t count = 0;
  double sum = 0;
  float min = std::numeric_limits<float>::infinity();
  float max = -std::numeric_limits<float>::infinity();

  // The infinite starting limits let the first sample set both ends without a special case.
  // Recording 2.5 and then 1.0 gives count 2, sum 3.5, min 1.0 and max 2.5. A NaN would raise
  // count and spoil sum but leave min and max alone, because both comparisons are false.
  void Record(float value) {
    ++count;
    sum += value;
    if (value < min) min = value;
    if (value > max) max = value;
  }
  template <class V>
  void Visit(V& v) {
    v("count", count);
    v("sum", sum);
    v("min", min);
    v("max", max);
  }
  bool operator==(const ForgeStatAgg&) const = default;
};
// Keeps no extremes, only what a mean needs: sum / count, provided count is not 0.
struct ForgeFloatAgg {
  int32_t count = 0;
  double sum = 0;

  // Negative values are accepted and lower the sum: 4 followed by -1 gives count 2 and sum 3.
  void Record(double value) {
    ++count;
    sum += value;
  }
  template <class V>
  void Visit(V& v) {
    v("count", count);
    v("sum", sum);
  }
  bool operator==(const ForgeFloatAgg&) const = default;
};
// Has the same layout as ForgeFloatAgg but is a separate type, so the two do not convert into each
// other and a change to one leaves the other as it was.
struct ForgeResourceAgg {
  int32_t count = 0;
  double sum = 0;

  void Record(double value) {
    ++count;
    sum += value;
  }
  template <class V>
  void Visit(V& v) {
    v("count", count);
    v("sum", sum);
  }
  bool operator==(const ForgeResourceAgg&) const = default;
};

// The forge's lifetime statistics; the forge decides what records into which field.
struct ForgeStats {
  using StatAgg = ForgeStatAgg;
  using FloatAgg = ForgeFloatAgg;
  using ResourceAgg = ForgeResourceAgg;

  // The counters and the maps below are all independent. One craft may have to be entered in
  // several of them, and no method here does that in a single step.
  int32_t TotalCrafts = 0;
  int32_t TotalEquippedFromCraft = 0;
  int32_t TotalSalvaged = 0;
  int32_t TotalAutocraftSessions = 0;
  int32_t TotalCraftUntilUpgradeSessions = 0;
  int32_t TotalFailedCraftAttempts = 0;
  Dict<double> ResourcesSpent{std::in_place};
  Dict<double> ResourcesGainedFromSalvage{std::in_place};
  Dict<double> CoresSpentByCore{std::in_place};
  Dict<double> IngotsSpentByCore{std::in_place};
  Dict<int32_t> CraftsByCore{std::in_place};
  Dict<int32_t> CraftsBySlot{std::in_place};
  Dict<int32_t> CraftsByRarity{std::in_place};
  // The inner map is optional too. Indexing the outer map with a new key inserts an absent inner
  // map, which has to be created with emplace before a count can be added to it.
  Dict<Dict<int32_t>> RarityCountsByCore{std::in_place};
  Dict<Dict<int32_t>> SlotCountsByCore{std::in_place};
  // The only map here with integer keys; a key that was never counted is missing, not stored as 0.
  IntDict<int32_t> AffixCountDistribution{std::in_place};
  Dict<int32_t> UpgradesBySlot{std::in_place};
  Dict<int32_t> UpgradesByRarity{std::in_place};
  int32_t CraftsSinceLastUpgrade = 0;
  int32_t MaxCraftsBetweenUpgrades = 0;
  int32_t TotalUpgradeEvents = 0;
  int32_t CumulativeCraftsBetweenUpgrades = 0;
  float AverageCraftsPerUpgrade = 0;
  // Indexing with a new key yields an empty optional, not a zeroed aggregate; emplace it before
  // calling Record. The same goes for the StatRolls maps and SalvageYieldPerResource.
  Dict<Opt<FloatAgg>> UpgradeScoreDeltaBySlot{std::in_place};
  Dict<Opt<StatAgg>> StatRolls{std::in_place};
  Dict<Dict<Opt<StatAgg>>> StatRollsByRarity{std::in_place};
  Dict<Dict<Opt<StatAgg>>> StatRollsBySlot{std::in_place};
  Dict<int32_t> HighRollsByStat{std::in_place};
  // Stored with the statistics and not a constant, so a save keeps the threshold it holds;
  // changing 0.9 here affects newly made records only.
  float HighRollTopPercentThreshold = 0.9f;
  Dict<double> CumulativeStatTotalsByStat{std::in_place};
  Dict<float> HighestRollByStat{std::in_place};
  int32_t IvanLevelAtCraft = 0;
  float IvanXpAtCraft = 0;
  double IvanXpGainedTotal = 0;
  int32_t IvanLevelUpsFromCrafts = 0;
  Dict<double> IvanXpByCore{std::in_place};
  Dict<double> IvanXpByRarity{std::in_place};
  int32_t AutocraftCrafts = 0;
  Dict<int32_t> AutocraftStopReasons{std::in_place};
  Dict<int32_t> AutocraftBestRarityTierBySlot{std::in_place};
  Dict<int32_t> SalvagesByRarity{std::in_place};
  Dict<int32_t> SalvagesByCore{std::in_place};
  int32_t SalvageItems = 0;
  int32_t SalvageEntries = 0;
  Dict<Opt<ResourceAgg>> SalvageYieldPerResource{std::in_place};
  int32_t IngotConversions = 0;
  int32_t CoreConversions = 0;
  double CrystalCrafted = 0;
  double ChunksCrafted = 0;
  Dict<double> ConversionSpentByResource{std::in_place};
  Dict<double> CrystalsCraftedByResource{std::in_place};
  Dict<double> ChunksCraftedByResource{std::in_place};
  Dict<double> IngotsCraftedByResource{std::in_place};
  Dict<double> CoresCraftedByResource{std::in_place};
  Dict<float> BestPieceScoreBySlot{std::in_place};
  Dict<float> BestPieceScoreByCore{std::in_place};
  // Indexing a missing key inserts 0, so a minimum has to test for the key first. With a first
  // score of 12, comparing against the inserted 0 would leave 0 in place for good. The maxima get
  // away with it only while scores are not negative.
  Dict<float> MinPieceScoreByCore{std::in_place};
  Dict<float> MaxPieceScoreByCore{std::in_place};
  Dict<float> BestPieceScoreByRarity{std::in_place};
  Dict<float> BestAbsolutePieceScoreBySlot{std::in_place};
  Dict<float> BestAbsolutePieceScoreByCore{std::in_place};
  Dict<float> BestAbsolutePieceScoreByRarity{std::in_place};
  // A lookup can miss in two ways: the key is not there, or it is there with an absent text.
  Dict<Text> BestAbsolutePieceSlotByCore{std::in_place};
  Dict<Text> BestAbsolutePieceSlotByRarity{std::in_place};
  Dict<int32_t> EquipsBySlot{std::in_place};
  Dict<int32_t> SalvagesBySlot{std::in_place};
  Dict<int32_t> CraftsBySlotTotals{std::in_place};

  // Each member above needs its line here. One that is left out still compiles and still takes
  // part in ==, but the visitor never sees it, so its value would not be stored.
  template <class V>
  void Visit(V& v) {
    v("TotalCrafts", TotalCrafts);
    v("TotalEquippedFromCraft", TotalEquippedFromCraft);
    v("TotalSalvaged", TotalSalvaged);
    v("TotalAutocraftSessions", TotalAutocraftSessions);
    v("TotalCraftUntilUpgradeSessions", TotalCraftUntilUpgradeSessions);
    v("TotalFailedCraftAttempts", TotalFailedCraftAttempts);
    v("ResourcesSpent", ResourcesSpent);
    v("ResourcesGainedFromSalvage", ResourcesGainedFromSalvage);
    v("CoresSpentByCore", CoresSpentByCore);
    v("IngotsSpentByCore", IngotsSpentByCore);
    v("CraftsByCore", CraftsByCore);
    v("CraftsBySlot", CraftsBySlot);
    v("CraftsByRarity", CraftsByRarity);
    v("RarityCountsByCore", RarityCountsByCore);
    v("SlotCountsByCore", SlotCountsByCore);
    v("AffixCountDistribution", AffixCountDistribution);
    v("UpgradesBySlot", UpgradesBySlot);
    v("UpgradesByRarity", UpgradesByRarity);
    v("CraftsSinceLastUpgrade", CraftsSinceLastUpgrade);
    v("MaxCraftsBetweenUpgrades", MaxCraftsBetweenUpgrades);
    v("TotalUpgradeEvents", TotalUpgradeEvents);
    v("CumulativeCraftsBetweenUpgrades", CumulativeCraftsBetweenUpgrades);
    v("AverageCraftsPerUpgrade", AverageCraftsPerUpgrade);
    v("UpgradeScoreDeltaBySlot", UpgradeScoreDeltaBySlot);
    v("StatRolls", StatRolls);
    v("StatRollsByRarity", StatRollsByRarity);
    v("StatRollsBySlot", StatRollsBySlot);
    v("HighRollsByStat", HighRollsByStat);
    v("HighRollTopPercentThreshold", HighRollTopPercentThreshold);
    v("CumulativeStatTotalsByStat", CumulativeStatTotalsByStat);
    v("HighestRollByStat", HighestRollByStat);
    v("IvanLevelAtCraft", IvanLevelAtCraft);
    v("IvanXpAtCraft", IvanXpAtCraft);
    v("IvanXpGainedTotal", IvanXpGainedTotal);
    v("IvanLevelUpsFromCrafts", IvanLevelUpsFromCrafts);
    v("IvanXpByCore", IvanXpByCore);
    v("IvanXpByRarity", IvanXpByRarity);
    v("AutocraftCrafts", AutocraftCrafts);
    v("AutocraftStopReasons", AutocraftStopReasons);
    v("AutocraftBestRarityTierBySlot", AutocraftBestRarityTierBySlot);
    v("SalvagesByRarity", SalvagesByRarity);
    v("SalvagesByCore", SalvagesByCore);
    v("SalvageItems", SalvageItems);
    v("SalvageEntries", SalvageEntries);
    v("SalvageYieldPerResource", SalvageYieldPerResource);
    v("IngotConversions", IngotConversions);
    v("CoreConversions", CoreConversions);
    v("CrystalCrafted", CrystalCrafted);
    v("ChunksCrafted", ChunksCrafted);
    v("ConversionSpentByResource", ConversionSpentByResource);
    v("CrystalsCraftedByResource", CrystalsCraftedByResource);
    v("ChunksCraftedByResource", ChunksCraftedByResource);
    v("IngotsCraftedByResource", IngotsCraftedByResource);
    v("CoresCraftedByResource", CoresCraftedByResource);
    v("BestPieceScoreBySlot", BestPieceScoreBySlot);
    v("BestPieceScoreByCore", BestPieceScoreByCore);
    v("MinPieceScoreByCore", MinPieceScoreByCore);
    v("MaxPieceScoreByCore", MaxPieceScoreByCore);
    v("BestPieceScoreByRarity", BestPieceScoreByRarity);
    v("BestAbsolutePieceScoreBySlot", BestAbsolutePieceScoreBySlot);
    v("BestAbsolutePieceScoreByCore", BestAbsolutePieceScoreByCore);
    v("BestAbsolutePieceScoreByRarity", BestAbsolutePieceScoreByRarity);
    v("BestAbsolutePieceSlotByCore", BestAbsolutePieceSlotByCore);
    v("BestAbsolutePieceSlotByRarity", BestAbsolutePieceSlotByRarity);
    v("EquipsBySlot", EquipsBySlot);
    v("SalvagesBySlot", SalvagesBySlot);
    v("CraftsBySlotTotals", CraftsBySlotTotals);
  }
  bool operator==(const ForgeStats&) const = default;
};

}  // namespace GameDataRecords

// The whole persistent state of one save slot.
//
// Every member that may be absent in a stored save is an std::optional: texts (absent and
// empty are different things), records, lists, sets and maps, and the values and entries inside
// them. A default-constructed object holds the values of a new game; a record read from a
// payload starts from zero, false and absent instead (see SaveCodec).
//
// Each record lists its fields once, by their stored names, in Visit; the codec uses that list
// for writing and reading, so a field is added in exactly one place.
class GameData {
 public:
  using Text = GameDataRecords::Text;
  // Repeated as alias templates so that callers can write GameData::Opt<T>. Aliases make no new
  // types, so these are interchangeable with the ones in GameDataRecords.
  template <class T>
  using Opt = GameDataRecords::Opt<T>;
  template <class V>
  using Dict = GameDataRecords::Dict<V>;
  template <class V>
  using IntDict = GameDataRecords::IntDict<V>;
  template <class V>
  using List = GameDataRecords::List<V>;
  using TextSet = GameDataRecords::TextSet;

  using BuyMode = GameDataRecords::BuyMode;
  using NumberTypes = GameDataRecords::NumberTypes;
  using Tab = GameDataRecords::Tab;
  using Preferences = GameDataRecords::Preferences;
  using ResourceEntry = GameDataRecords::ResourceEntry;
  using ResourceRecord = GameDataRecords::ResourceRecord;
  using SkillProgress = GameDataRecords::SkillProgress;
  using TaskRecord = GameDataRecords::TaskRecord;
  using DiscipleGenerationRecord = GameDataRecords::DiscipleGenerationRecord;
  using QuestRecord = GameDataRecords::QuestRecord;
  using RunRecord = GameDataRecords::RunRecord;
  using GeneralStats = GameDataRecords::GeneralStats;
  using MapStatistics = GameDataRecords::MapStatistics;
  using CauldronTotalsRecord = GameDataRecords::CauldronTotalsRecord;
  using ForgeStats = GameDataRecords::ForgeStats;

  // Fields, in declaration order.
  int32_t SchemaVersion = 1;
  // The field cannot be called Preferences, since the class already uses that name for the type.
  Opt<Preferences> SavedPreferences{std::in_place};
  Dict<Opt<SkillProgress>> SkillData{std::in_place};
  // Repair does not create this map, so after a load it can still be absent, unlike SkillData
  // above.
  Dict<int32_t> UpgradeLevels{std::in_place};
  bool StatUpgradesMigratedToGear = false;
  bool DuckHelmetSanitized = false;
  float CurrentTime = 0;
  // This text and the three after it are absent in a new game and Repair leaves them so; readers
  // have to expect nullopt.
  Text DateQuitString;
  Text DateStarted;
  Text GameVersionCreated;
  Text LastGameVersion;
  double OfflineTime = 0;
  double OfflineTimeCap = 3600;
  double OfflineTimeScaleMultiplier = 2;
  double PlayTime = 0;
  float TimeScale = 0;
  // Repair guarantees the map but not its entries: a key can still lead to an absent
  // ResourceEntry.
  Dict<Opt<ResourceEntry>> Resources{std::in_place};
  Dict<double> EnemyKills{std::in_place};
  // Five entries, the length Repair pads to. Only the first holds a name; nullopt is an empty
  // slot. A loaded list of two gets three empty slots added, while one longer than five is not
  // shortened.
  List<Text> BuffSlots{std::in_place, std::vector<Text>{std::string("Wisp Tasks"), std::nullopt, std::nullopt,
                                                        std::nullopt, std::nullopt}};
  // Repair keeps this within 1 to 5, so a stored 0 becomes 1 and a 9 becomes 5; one slot is always
  // open after it has run.
  int32_t UnlockedBuffSlots = 1;
  // Unlike the count above, 0 is valid here; Repair only lifts negative values to 0 and cuts
  // larger ones to 5.
  int32_t UnlockedAutoBuffSlots = 0;
  // The parentheses select the constructor for a count and a value: five entries, all false.
  List<bool> AutoBuffSlots{std::in_place, std::vector<bool>(5, false)};
  // An absent entry sorts before every text, and being a set, it holds at most one of them.
  TextSet CompletedNpcTasks{std::in_place};
  // Not touched by Repair, so test the map itself after a load and then each entry.
  Dict<Opt<DiscipleGenerationRecord>> Disciples{std::in_place};
  Dict<Opt<QuestRecord>> Quests{std::in_place};
  TextSet RetroQuestRewardsApplied{std::in_place};
  bool RetroQuestRewardsPassRan = false;
  Dict<Opt<GearItemRecord>> EquipmentBySlot{std::in_place};
  int32_t CraftingMasteryLevel = 0;
  float CraftingMasteryXP = 0;
  List<Text> PinnedQuests{std::in_place};
  // Present in a new game, but Repair does not restore it, so a loaded save can leave it absent.
  Opt<ForgeStats> Forge{std::in_place};
  // The crafted piece the player has not yet kept or let go, and the core it was made from.
  Opt<GearItemRecord> ForgePendingPiece;
  // A separate optional from the piece, with nothing tying the two together; set and clear both at
  // once, or a core is left without its piece.
  Text ForgePendingCore;
  IntDict<Opt<TaskRecord>> TaskRecords{std::in_place};
  Dict<Opt<ResourceRecord>> ResourceStats{std::in_place};
  Dict<Opt<MapStatistics>> MapStats{std::in_place};
  // Can be absent after a load because Repair skips it; check it before calling the AsDouble
  // readers.
  Opt<GeneralStats> General{std::in_place};
  float CompletionPercentage = 0;
  // A loaded value of 0 or less does not return to this 0.01: Repair replaces it with 0.1, ten
  // times as much.
  float DisciplePercent = 0.01f;
  double CauldronStew = 0;
  int32_t CauldronEvaLevel = 1;
  double CauldronEvaXp = 0;
  Dict<int32_t> CauldronCardCounts{std::in_place};
  bool CauldronShowAllCards = false;
  // Repair replaces an absent record with one whose counters are all 0, so after it has run this
  // can be read without a check.
  Opt<CauldronTotalsRecord> CauldronTotals{std::in_place};

  // Optional members are passed whole, so the visitor decides how absence is represented and goes
  // into a nested record itself; this method does not descend.
  template <class V>
  void Visit(V& v) {
    v("SchemaVersion", SchemaVersion);
    v("SavedPreferences", SavedPreferences);
    v("SkillData", SkillData);
    v("UpgradeLevels", UpgradeLevels);
    v("StatUpgradesMigratedToGear", StatUpgradesMigratedToGear);
    v("DuckHelmetSanitized", DuckHelmetSanitized);
    v("CurrentTime", CurrentTime);
    v("DateQuitString", DateQuitString);
    v("DateStarted", DateStarted);
    v("GameVersionCreated", GameVersionCreated);
    v("LastGameVersion", LastGameVersion);
    v("OfflineTime", OfflineTime);
    v("OfflineTimeCap", OfflineTimeCap);
    v("OfflineTimeScaleMultiplier", OfflineTimeScaleMultiplier);
    v("PlayTime", PlayTime);
    v("TimeScale", TimeScale);
    v("Resources", Resources);
    v("EnemyKills", EnemyKills);
    v("BuffSlots", BuffSlots);
    v("UnlockedBuffSlots", UnlockedBuffSlots);
    v("UnlockedAutoBuffSlots", UnlockedAutoBuffSlots);
    v("AutoBuffSlots", AutoBuffSlots);
    v("CompletedNpcTasks", CompletedNpcTasks);
    v("Disciples", Disciples);
    v("Quests", Quests);
    v("RetroQuestRewardsApplied", RetroQuestRewardsApplied);
    v("RetroQuestRewardsPassRan", RetroQuestRewardsPassRan);
    v("EquipmentBySlot", EquipmentBySlot);
    v("CraftingMasteryLevel", CraftingMasteryLevel);
    v("CraftingMasteryXP", CraftingMasteryXP);
    v("PinnedQuests", PinnedQuests);
    v("Forge", Forge);
    v("ForgePendingPiece", ForgePendingPiece);
    v("ForgePendingCore", ForgePendingCore);
    v("TaskRecords", TaskRecords);
    v("ResourceStats", ResourceStats);
    v("MapStats", MapStats);
    v("General", General);
    v("CompletionPercentage", CompletionPercentage);
    v("DisciplePercent", DisciplePercent);
    v("CauldronStew", CauldronStew);
    v("CauldronEvaLevel", CauldronEvaLevel);
    v("CauldronEvaXp", CauldronEvaXp);
    v("CauldronCardCounts", CauldronCardCounts);
    v("CauldronShowAllCards", CauldronShowAllCards);
    v("CauldronTotals", CauldronTotals);
  }
  // Reaches through every optional, map and list down to the single fields, so each contained
  // type, GearItemRecord included, needs its own ==; otherwise this operator is deleted and
  // comparing two saves does not compile.
  bool operator==(const GameData&) const = default;

  // Fills what the system cannot do without after a load: absent collections, five buff slots,
  // the unlocked slot counts in range, a positive disciple rate and the slot preferences.
  void Repair();
};

}  // namespace Harrowick::SaveData
