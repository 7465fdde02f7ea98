/*
 * Turns the saved forge counters into one long rich-text string and puts it in a label. While the
 * component is enabled, a routine polls the dirty flag, which enabling and experience events set,
 * and RefreshNow then rebuilds the whole text. Most numbers come from the save, while the smith's
 * level and the equipped pieces come from the live services when these exist. The ordering helpers
 * give map keys a readable order, and the quality percentages divide saved or live scores by
 * maxima worked out from the stat and rarity definitions.
 */
#include "gear/ui/ForgeStatsUIController.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <set>

#include "engine/core/NumberFormat.h"
#include "engine/ui/Text.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/migrations/GearStatMath.h"
#include "foundation/text/CalcUtils.h"
#include "gear/CraftingService.h"
#include "gear/EquipmentController.h"
#include "gear/GearContent.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"
#include "gear/StatSortOrder.h"
#include "gear/ui/UpgradeEvaluator.h"
#include "world/resources/StatIconLookup.h"

namespace Dunmarrow::Gear::UI {

using engine::NumberFormat;
using Harrowick::SaveData::Migrations::GearStatMath;

namespace {

// Display order of the cores. Names are matched with exact case, and a name not listed here comes
// after these.
const std::vector<std::string> kPreferredCores{"Eznorb", "Nori", "Dlog", "Erif", "Lirium", "Copium", "Idle", "Vastium"};
const std::vector<std::string> kSlots{"Weapon", "Helmet", "Chest", "Boots"};
// Ends the current line, adds a thin line holding a zero-width space and ends that too. It
// therefore replaces a closing newline and is not added to one.
const std::string kSpacer = "<line-height=20%>\n\u200B</line-height>\n";

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool LessIgnoreCase(const std::string& a, const std::string& b) { return Lower(a) < Lower(b); }

std::string Formatted(double x) { return Harrowick::Utilities::CalcUtils::FormatNumber(x, true, 400, false, 0.5f); }

std::string N0(double v) { return NumberFormat::Format("{0:N0}", v); }

// Entries by value, highest first; equal values keep the map's order.
template <class V>
std::vector<std::pair<std::string, V>> ByValue(const std::map<std::string, V>& m) {
  std::vector<std::pair<std::string, V>> out(m.begin(), m.end());
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return out;
}

// An absent or empty map writes nothing, not even the title. With an empty title the entries
// simply continue under the line written before.
template <class V>
void AppendCounts(std::string& sb, const std::optional<std::map<std::string, V>>& map, const std::string& title,
                  const std::string& keyPrefix = "") {
  if (!map || map->empty()) return;
  if (!title.empty()) sb += title + "\n";
  for (const auto& [k, v] : ByValue(*map)) sb += "  • " + keyPrefix + k + ": " + N0(static_cast<double>(v)) + "\n";
}

// The text before the first space, so "Nori Core" gives "Nori". A name without a space is its own
// group.
std::string CoreGroup(const std::string& name) {
  auto sp = name.find(' ');
  return sp == std::string::npos ? name : name.substr(0, sp);
}

// The live slot list wins. The fixed one serves when there is no equipment controller or its list
// is empty.
const std::vector<std::string>& SlotList() {
  if (auto* eq = EquipmentController::Instance(); eq && !eq->Slots().empty()) return eq->Slots();
  return kSlots;
}

int MaxAffixCount() {
  // Starts at 1, so the maxima still count one affix when no rarity is loaded.
  int k = 1;
  for (const RaritySO* r : GearContent::Rarities())
    if (r) k = std::max(k, r->affixCount);
  return k;
}

// A score of 30 against a maximum of 40 gives 75, and 50 against 40 is held at 100. A maximum of
// zero gives 0 instead of a division by zero.
float Percent(float score, float max) { return max > 0 ? std::clamp(score / max, 0.0f, 1.0f) * 100.0f : 0.0f; }

}  // namespace

void ForgeStatsUIController::Awake() {
  // An assigned label is kept. The search also covers inactive children.
  if (!statsText.get()) statsText = gameObject()->GetComponentInChildren<engine::ui::Text>(true);
}

void ForgeStatsUIController::OnEnable() {
  // Experience events are not heard while disabled, so the text is taken as stale each time the
  // component is enabled.
  dirty = true;
  if (auto* c = CraftingService::Instance()) {
    // Remembered so that OnDisable unsubscribes from this same service, even if Instance() returns
    // another one by then.
    xpSource_ = c;
    // The callback holds a bare this pointer. The weak reference lets it see that the component's
    // life has ended and return without touching it.
    std::weak_ptr<int> alive = life();
    xpToken_ = c->OnIvanXpChanged.Subscribe([this, alive](int l, float x, float n) {
      if (!alive.expired()) OnIvanXpChanged(l, x, n);
    });
  }
  refreshRoutine = StartRoutine(RefreshRoutine());
}

void ForgeStatsUIController::OnDisable() {
  // Empty when no service existed at enable time, in which case there is no subscription to undo.
  if (auto* c = xpSource_.get()) c->OnIvanXpChanged.Unsubscribe(xpToken_);
  xpSource_ = nullptr;
  StopRoutine(refreshRoutine);
}

// The values are ignored because BuildStatsText asks the service for the current state itself.
void ForgeStatsUIController::OnIvanXpChanged(int, float, float) { dirty = true; }

engine::Routine ForgeStatsUIController::RefreshRoutine() {
  // Zero or negative intervals become 0.1 seconds. The value is read once per routine, so a
  // changed interval takes effect at the next enable.
  const float wait = std::max(0.1f, refreshIntervalSeconds);
  while (true) {
    if (!isActiveAndEnabled()) co_return;
    if (dirty) {
      // Any number of marks within one wait lead to a single rebuild. RefreshNow leaves the flag
      // alone, so a direct call does not cancel a rebuild already due.
      RefreshNow();
      dirty = false;
    }
    co_await engine::WaitForSecondsRealtime{wait};
  }
}

void ForgeStatsUIController::RefreshNow() {
  engine::ui::Text* t = statsText.get();
  if (!t) return;
  auto* root = Harrowick::Oracle::oracle;
  // Points into the save itself and is used at once, not kept. Null, for want of a save root or
  // forge data, makes the report say that there is no data yet.
  const ForgeStats* forge = root && root->saveData.Forge ? &*root->saveData.Forge : nullptr;
  t->setText(BuildStatsText(forge));
}

std::string ForgeStatsUIController::FormatStopReason(const std::string& key) {
  if (key == "OutOfResources") return "Out of Resources";
  if (key == "MaxIterations") return "Max Iterations";
  // An unknown reason is shown by its raw key.
  return key;
}

// Picks the preferred names first, then appends the others in the order given, so {"Zed", "Dlog",
// "Nori"} becomes Nori, Dlog, Zed. Repeated names come out once.
std::vector<std::string> ForgeStatsUIController::OrderCoresByPreferred(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& p : kPreferredCores)
    if (std::find(names.begin(), names.end(), p) != names.end()) out.push_back(p);
  for (const auto& n : names)
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  return out;
}

std::vector<std::string> ForgeStatsUIController::OrderRaritiesByTier(const std::vector<std::string>& names) {
  // An unknown rarity gets tier 0 and so sorts among the lowest tier, where the name decides.
  auto tier = [](const std::string& n) {
    for (const RaritySO* r : GearContent::Rarities())
      if (r && GearStatMath::EqualsIgnoreCase(r->name, n)) return r->tierIndex;
    return 0;
  };
  std::vector<std::string> out = names;
  std::stable_sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
    const int ta = tier(a), tb = tier(b);
    if (ta != tb) return ta < tb;
    return LessIgnoreCase(a, b);
  });
  return out;
}

// Finds a stat by id, name or display name, ignoring case. The index is built at the first call
// and not refreshed, so stats loaded later are not found.
const StatDefSO* ForgeStatsUIController::LookupStat(const std::string& key) {
  if (!idToStatBuilt) {
    for (const StatDefSO* s : GearContent::Stats()) {
      if (!s) continue;
      // emplace keeps an existing entry, so when two stats share a key the earlier one in the
      // content list wins.
      if (!GearStatMath::IsBlank(s->id)) idToStat.emplace(Lower(s->id), s);
      idToStat.emplace(Lower(s->name), s);
      if (!GearStatMath::IsBlank(s->displayName)) idToStat.emplace(Lower(s->displayName), s);
    }
    idToStatBuilt = true;
  }
  auto it = idToStat.find(Lower(key));
  return it == idToStat.end() ? nullptr : it->second;
}

std::vector<std::string> ForgeStatsUIController::OrderStatIdsByPreferred(const std::vector<std::string>& keys) {
  std::vector<std::string> out = keys;
  // Blank and unknown keys get the largest index. They land at the end, sorted by name among
  // themselves.
  auto index = [&](const std::string& k) {
    if (GearStatMath::IsBlank(k)) return INT_MAX;
    const StatDefSO* s = LookupStat(k);
    return s ? StatSortOrder::GetIndex(s->heroMapping) : INT_MAX;
  };
  std::stable_sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
    const int ia = index(a), ib = index(b);
    if (ia != ib) return ia < ib;
    return LessIgnoreCase(a, b);
  });
  return out;
}

// Tries the icon of the known stat first, then an icon looked up by the key's text, and falls back
// to the key itself so that the line still has a label.
std::string ForgeStatsUIController::GetIconForStatId(const std::string& key) {
  if (GearStatMath::IsBlank(key)) return key;
  if (const StatDefSO* s = LookupStat(key)) return Upgrades::StatIconLookup::GetIconTag(s->heroMapping);
  std::string tag = Upgrades::StatIconLookup::GetIconTag(std::string_view(key));
  return tag.empty() ? key : tag;
}

// The mspace tag gives each space the same width, so n spaces fill the room of n monospaced
// characters. Zero or less gives an empty string without tags.
std::string ForgeStatsUIController::MakeMSpaces(int n) {
  if (n <= 0) return "";
  return "<mspace=0.6em>" + std::string(static_cast<size_t>(n), ' ') + "</mspace>";
}

// Each stat counts at most once, at its highest roll times its scale, with negative scales taken
// as 0. With contributions 5, 3 and 8 and two affixes the result is 8 + 5 = 13. Having fewer stats
// than affixes simply sums them all.
float ForgeStatsUIController::ComputeTheoreticalMaxForSlot(const std::string& slot) {
  const int k = MaxAffixCount();
  const bool boots = GearStatMath::EqualsIgnoreCase(slot, "Boots");
  std::vector<float> contributions;
  for (const StatDefSO* s : GearContent::Stats()) {
    if (!s) continue;
    // Move speed counts towards the maximum of boots only, so the other slots are not measured
    // against a stat left out of their maximum.
    if (s->heroMapping == Hero::HeroStatMapping::MoveSpeed && !boots) continue;
    contributions.push_back(std::max(0.0f, s->ComparisonScale()) * s->maxRoll);
  }
  // Sorting through reverse iterators puts the largest value first.
  std::sort(contributions.rbegin(), contributions.rend());
  float sum = 0;
  for (size_t i = 0; i < contributions.size() && static_cast<int>(i) < k; ++i) sum += contributions[i];
  return sum;
}

// Works over all stats whatever the slot. Highs and lows are sorted apart, so the two sums may
// come from different stats: lows of 1, 4 and 2 with k = 2 give 3.
std::tuple<float, float, int> ForgeStatsUIController::ComputeTheoreticalBestStatScoreRange() {
  int k = MaxAffixCount();
  std::vector<float> high, low;
  for (const StatDefSO* s : GearContent::Stats()) {
    if (!s) continue;
    const float scale = std::max(0.0f, s->ComparisonScale());
    high.push_back(scale * s->maxRoll);
    low.push_back(std::max(0.0f, scale * s->minRoll));
  }
  // Without stats both sums are zero and k keeps the affix count.
  if (high.empty()) return {0.0f, 0.0f, k};
  // Keeps the indexing below within the lists when there are fewer stats than affixes.
  k = std::min<int>(k, static_cast<int>(high.size()));
  std::sort(high.rbegin(), high.rend());
  std::sort(low.begin(), low.end());
  float lo = 0, hi = 0;
  for (int i = 0; i < k; ++i) {
    lo += low[static_cast<size_t>(i)];
    hi += high[static_cast<size_t>(i)];
  }
  return {lo, hi, k};
}

// Appends the sections in display order to one string. It changes no saved data, but the first
// stat lookup fills the member index.
std::string ForgeStatsUIController::BuildStatsText(const ForgeStats* forge) {
  std::string sb;
  sb.reserve(1024);
  sb += "<size=120%><b>Forge Stats</b></size>\n";
  if (!forge) {
    sb += "No data yet.\n";
    return sb;
  }
  const ForgeStats& f = *forge;
  auto title = [&](const char* t) { sb += std::string("<size=105%><b>") + t + "</b></size>\n"; };

  title("Totals");
  sb += "• Total Crafts: " + N0(f.TotalCrafts) + "\n";
  sb += "• Equipped From Craft: " + N0(f.TotalEquippedFromCraft) + "\n";
  sb += "• Total Salvaged: " + N0(f.TotalSalvaged) + "\n";

  title("Ivan");
  // Left unset here because both branches below assign all three.
  int level;
  float xp, need;
  if (auto* c = CraftingService::Instance()) {
    std::tie(level, xp, need) = c->GetIvanXpState();
  } else {
    // Without the service the values saved at the last craft stand in. The needed amount is then
    // the saved experience or at least 1, so 0 experience reads "0 / 1".
    level = f.IvanLevelAtCraft;
    xp = f.IvanXpAtCraft;
    need = std::max(f.IvanXpAtCraft, 1.0f);
  }
  sb += "• Level: " + N0(level) + "\n";
  sb += "• XP: " + N0(xp) + " / " + N0(need) + "\n";
  sb += "• Total XP Gained: " + N0(f.IvanXpGainedTotal) + " (level-ups: " + N0(f.IvanLevelUpsFromCrafts) + ")\n";

  title("Autocraft");
  sb += "• Sessions: " + N0(f.TotalAutocraftSessions) + ", Crafts: " + N0(f.AutocraftCrafts) + "\n";
  if (f.AutocraftStopReasons && !f.AutocraftStopReasons->empty()) {
    sb += "• Stop Reasons:\n";
    for (const auto& [k, v] : ByValue(*f.AutocraftStopReasons)) sb += "  • " + FormatStopReason(k) + ": " + N0(v) + "\n";
  }

  title("Salvage");
  // The cast keeps the fraction, so 7 entries over 2 items give 3.50. With no items the average is
  // 0.
  const double perItem = f.SalvageItems < 1 ? 0.0 : static_cast<double>(f.SalvageEntries) / f.SalvageItems;
  sb += "• Items: " + N0(f.SalvageItems) + "  • Entries: " + N0(f.SalvageEntries) + "  • Avg/Item: " +
        NumberFormat::Format("{0:N2}", perItem) + "\n";
  AppendCounts(sb, f.SalvagesByRarity, "", "rarity ");
  AppendCounts(sb, f.SalvagesByCore, "", "core ");
  if (f.SalvageYieldPerResource && !f.SalvageYieldPerResource->empty()) {
    std::map<std::string, double> sums;
    // Reduces each aggregate to its sum so that ByValue can sort plain numbers. A missing
    // aggregate counts as 0.
    for (const auto& [k, agg] : *f.SalvageYieldPerResource) sums[k] = agg ? agg->sum : 0.0;
    for (const auto& [k, v] : ByValue(sums)) sb += "  • gained " + k + ": " + N0(v) + "\n";
  }

  title("Distributions");
  sb += "• Overall:\n";
  if (f.CraftsByRarity && !f.CraftsByRarity->empty())
    for (const auto& [k, v] : ByValue(*f.CraftsByRarity)) {
      // Multiplying by 100.0 first makes the division a floating-point one: 3 of 8 crafts show
      // 37.5%. With no total the share is left out.
      if (f.TotalCrafts > 0)
        sb += NumberFormat::Format("  • {0}: {1:N0} ({2:N1}%)\n", k, v, 100.0 * v / f.TotalCrafts);
      else
        sb += NumberFormat::Format("  • {0}: {1:N0}\n", k, v);
    }
  sb += "• Cores:\n";
  if (f.RarityCountsByCore) {
    std::vector<std::string> coreNames;
    for (const auto& [k, v] : *f.RarityCountsByCore) coreNames.push_back(k);
    for (const auto& core : OrderCoresByPreferred(coreNames)) {
      sb += "  • " + core + ":\n";
      // The names come from this map's own keys, so at() finds each of them. A core without inner
      // counts keeps its heading and gets no lines.
      const auto& inner = f.RarityCountsByCore->at(core);
      if (!inner) continue;
      // The shares below are relative to this core's own crafts, so the sum must be complete
      // before the first line is written.
      double total = 0;
      std::vector<std::string> rarities;
      for (const auto& [r, c] : *inner) {
        total += c;
        rarities.push_back(r);
      }
      for (const auto& r : OrderRaritiesByTier(rarities)) {
        const int c = inner->at(r);
        sb += NumberFormat::Format("    • {0}: {1:N0} ({2:N1}%)\n", r, c, total > 0 ? 100.0 * c / total : 0.0);
      }
    }
  }

  title("Upgrades");
  AppendCounts(sb, f.UpgradesBySlot, "");
  sb += NumberFormat::Format("• Avg Crafts / Upgrade: {0:N2}  • Longest Gap: {1:N0}\n", f.AverageCraftsPerUpgrade,
                             f.MaxCraftsBetweenUpgrades);

  title("Quality");
  const CraftingService* crafting = CraftingService::Instance();
  EquipmentController* eq = EquipmentController::Instance();
  sb += "• Equipped:\n";
  for (const auto& slot : SlotList()) {
    // No controller or an empty slot gives a score of 0 and the slot is still listed, at 0%.
    GearItemPtr piece = eq ? eq->GetEquipped(slot) : nullptr;
    const float score = piece ? UpgradeEvaluator::ComputeAbsoluteScore(crafting, piece.get()) : 0.0f;
    sb += NumberFormat::Format("  • {0}: {1:0.#}%\n", slot, Percent(score, ComputeTheoreticalMaxForSlot(slot)));
  }
  sb += "• Best Rolled:\n";
  for (const auto& slot : SlotList()) {
    // Comes from the saved record, not from the piece worn now. A slot without a record shows 0%.
    float best = 0;
    if (f.BestAbsolutePieceScoreBySlot)
      if (auto it = f.BestAbsolutePieceScoreBySlot->find(slot); it != f.BestAbsolutePieceScoreBySlot->end()) best = it->second;
    sb += NumberFormat::Format("  • {0}: {1:0.#}%\n", slot, Percent(best, ComputeTheoreticalMaxForSlot(slot)));
  }
  // The per-core and per-rarity records carry no slot, so both lists share this one maximum over
  // all stats.
  const float bestTotal = std::get<1>(ComputeTheoreticalBestStatScoreRange());
  if (f.BestAbsolutePieceScoreByCore && !f.BestAbsolutePieceScoreByCore->empty()) {
    sb += "• Best By Core:\n";
    std::vector<std::string> names;
    for (const auto& [k, v] : *f.BestAbsolutePieceScoreByCore) names.push_back(k);
    for (const auto& k : OrderCoresByPreferred(names))
      sb += NumberFormat::Format("  • core {0}: {1:0.#}%\n", k, Percent(f.BestAbsolutePieceScoreByCore->at(k), bestTotal));
  }
  if (f.BestAbsolutePieceScoreByRarity && !f.BestAbsolutePieceScoreByRarity->empty()) {
    sb += "• Best By Rarity:\n";
    std::vector<std::string> names;
    for (const auto& [k, v] : *f.BestAbsolutePieceScoreByRarity) names.push_back(k);
    for (const auto& k : OrderRaritiesByTier(names))
      sb += NumberFormat::Format("  • {0}: {1:0.#}%\n", k, Percent(f.BestAbsolutePieceScoreByRarity->at(k), bestTotal));
  }

  title("Per-Slot Totals");
  {
    std::vector<std::string> keys;
    // Collects the slots named in any of the three maps. Names that differ only in case are taken
    // as one, and the first spelling met is kept.
    auto merge = [&](const std::optional<std::map<std::string, int32_t>>& m) {
      if (!m) return;
      for (const auto& [k, v] : *m)
        if (std::none_of(keys.begin(), keys.end(), [&](const std::string& e) { return GearStatMath::EqualsIgnoreCase(e, k); }))
          keys.push_back(k);
    };
    merge(f.CraftsBySlotTotals);
    merge(f.EquipsBySlot);
    merge(f.SalvagesBySlot);
    std::stable_sort(keys.begin(), keys.end(), LessIgnoreCase);
    // A missing map or slot reads as 0, so a slot known from one map still gets all three lines.
    auto get = [](const std::optional<std::map<std::string, int32_t>>& m, const std::string& k) {
      if (!m) return 0;
      auto it = m->find(k);
      return it == m->end() ? 0 : it->second;
    };
    for (const auto& k : keys) {
      sb += "  • " + k + " crafts: " + N0(get(f.CraftsBySlotTotals, k)) + "\n";
      sb += "  • " + k + " equips: " + N0(get(f.EquipsBySlot, k)) + "\n";
      sb += "  • " + k + " salvages: " + N0(get(f.SalvagesBySlot, k)) + kSpacer;
    }
  }

  title("Stat Rolls");
  auto keysOf = [](const auto& m) {
    std::vector<std::string> k;
    for (const auto& [key, v] : m) k.push_back(key);
    return k;
  };
  if (f.CumulativeStatTotalsByStat && !f.CumulativeStatTotalsByStat->empty()) {
    sb += "• Totals:\n";
    for (const auto& k : OrderStatIdsByPreferred(keysOf(*f.CumulativeStatTotalsByStat)))
      sb += "  • " + GetIconForStatId(k) + ": " + Formatted(f.CumulativeStatTotalsByStat->at(k)) + "\n";
  }
  if (f.HighestRollByStat && !f.HighestRollByStat->empty()) {
    sb += "• Highest:\n";
    const auto keys = OrderStatIdsByPreferred(keysOf(*f.HighestRollByStat));
    // The widest value must be known before any line is written. If the longest is "12.500" with 6
    // characters, "3.250" gets one space, and the bars after the values line up.
    size_t width = 0;
    for (const auto& k : keys) width = std::max(width, NumberFormat::Custom(f.HighestRollByStat->at(k), "0.000").size());
    for (const auto& k : keys) {
      const std::string value = NumberFormat::Custom(f.HighestRollByStat->at(k), "0.000");
      const StatDefSO* s = LookupStat(k);
      // The bracket shows the highest possible roll, or 0.000 when the stat is unknown.
      sb += "  • " + GetIconForStatId(k) + ": " + value + MakeMSpaces(static_cast<int>(width - value.size())) + " | (" +
            NumberFormat::Custom(s ? s->maxRoll : 0.0f, "0.000") + ")\n";
    }
  }
  if (f.HighRollsByStat && !f.HighRollsByStat->empty()) {
    // A threshold of 0.9 reads as the top 10%. The clamp keeps the figure between 0 and 100.
    sb += NumberFormat::Format("• High Rolls | Times rolled in top {0:0.#}% of stat:\n",
                               std::clamp(1.0f - f.HighRollTopPercentThreshold, 0.0f, 1.0f) * 100.0f);
    for (const auto& k : OrderStatIdsByPreferred(keysOf(*f.HighRollsByStat)))
      sb += "  • " + GetIconForStatId(k) + ": " + N0(f.HighRollsByStat->at(k)) + "\n";
  }

  title("Conversions");
  sb += "• Ingot Conversions: " + N0(f.IngotConversions) + "\n";
  sb += "• Core Conversions: " + N0(f.CoreConversions) + "\n";
  auto total = [](const std::optional<std::map<std::string, double>>& m) {
    double s = 0;
    if (m)
      for (const auto& [k, v] : *m) s += v;
    return s;
  };
  sb += "• Total Crystals: " + Formatted(total(f.CrystalsCraftedByResource)) + "\n";
  sb += "• Total Ingots: " + Formatted(total(f.IngotsCraftedByResource)) + "\n";
  sb += "• Total Cores: " + Formatted(total(f.CoresCraftedByResource)) + "\n";

  // Names grouped by their core word, groups in core order, names in a group by name.
  auto grouped = [&](const std::vector<std::pair<std::string, double>>& entries) {
    std::vector<std::string> groups;
    std::map<std::string, std::vector<std::pair<std::string, double>>> byGroup;  // key: lower group
    std::map<std::string, std::string> groupName;
    for (const auto& e : entries) {
      const std::string g = CoreGroup(e.first);
      const std::string lg = Lower(g);
      // Groups are matched in lower case and shown in the first spelling met, so "Nori Core" and
      // "nori Crystal" share one group.
      if (!groupName.count(lg)) {
        groupName[lg] = g;
        groups.push_back(g);
      }
      auto& list = byGroup[lg];
      // Of entries with the same full name only the first is kept, and the values are not added
      // up.
      if (std::none_of(list.begin(), list.end(), [&](const auto& x) { return x.first == e.first; })) list.push_back(e);
    }
    std::vector<std::vector<std::pair<std::string, double>>> out;
    // Groups outside the preferred list follow it in the order they were first met.
    for (const auto& g : OrderCoresByPreferred(groups)) {
      auto list = byGroup[Lower(g)];
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return LessIgnoreCase(a.first, b.first); });
      out.push_back(list);
    }
    return out;
  };
  auto writeGroups = [&](const std::vector<std::vector<std::pair<std::string, double>>>& groups) {
    for (size_t g = 0; g < groups.size(); ++g)
      for (size_t i = 0; i < groups[g].size(); ++i) {
        sb += "• " + groups[g][i].first + ": " + Formatted(groups[g][i].second);
        // The spacer goes after the last entry of each group but the final one. Groups of two and
        // one entries therefore end their lines with a newline, a spacer and a newline.
        sb += (i + 1 == groups[g].size() && g + 1 < groups.size()) ? kSpacer : std::string("\n");
      }
  };

  sb += "Created:\n";
  {
    std::vector<std::pair<std::string, double>> entries;
    // Writes to out only when the name is found, so a failed search leaves the earlier value in
    // place.
    auto find = [](const std::optional<std::map<std::string, double>>& m, const std::string& k, double& out) {
      if (!m) return false;
      auto it = m->find(k);
      if (it == m->end()) return false;
      out = it->second;
      return true;
    };
    // The set removes names that occur in several maps, so each name gets one entry.
    std::set<std::string> names;
    for (const auto* m : {&f.CrystalsCraftedByResource, &f.ChunksCraftedByResource, &f.CoresCraftedByResource})
      if (*m)
        for (const auto& [k, v] : **m) names.insert(k);
    for (const auto& n : names) {
      double v = 0;
      // The first map that holds the name supplies the value, in the order crystals, chunks,
      // cores. The amounts are not added together.
      if (!find(f.CrystalsCraftedByResource, n, v) && !find(f.ChunksCraftedByResource, n, v)) find(f.CoresCraftedByResource, n, v);
      entries.emplace_back(n, v);
    }
    writeGroups(grouped(entries));
  }

  if (f.ConversionSpentByResource && !f.ConversionSpentByResource->empty()) {
    sb += "Consumed:\n";
    const auto& m = *f.ConversionSpentByResource;
    std::vector<std::pair<std::string, double>> rest;
    // These two have no core word to be grouped by, so they are kept apart and written above the
    // groups.
    for (const auto& [k, v] : m)
      if (!GearStatMath::EqualsIgnoreCase(k, "Slime") && !GearStatMath::EqualsIgnoreCase(k, "Stone")) rest.emplace_back(k, v);
    const auto groups = grouped(rest);
    const bool hasSlime = m.count("Slime"), hasStone = m.count("Stone");
    // Only the last of these two lines carries the spacer, and only if groups follow. With both
    // present, Slime ends in a newline and Stone in the spacer.
    if (hasSlime) sb += "• Slime: " + Formatted(m.at("Slime")) + (!groups.empty() && !hasStone ? kSpacer : std::string("\n"));
    if (hasStone) sb += "• Stone: " + Formatted(m.at("Stone")) + (!groups.empty() ? kSpacer : std::string("\n"));
    writeGroups(groups);
  }
  return sb;
}

}  // namespace Dunmarrow::Gear::UI
