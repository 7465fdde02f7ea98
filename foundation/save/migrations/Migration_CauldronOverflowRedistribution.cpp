/*
 * Cuts "RES:" and "BUFF:" card counts down to their caps, pools the excess, and deals it out
 * again. Cards the save has unlocked are filled first, in id order, and what remains is spread
 * evenly over the "INF:" cards. Caps, resources, recipes and infinity stats come from SaveContent.
 * The capping must come first, because the free room is measured on the capped counts.
 */
#include "foundation/save/migrations/Migration_CauldronOverflowRedistribution.h"

#include <algorithm>
#include <limits>

#include "foundation/save/SaveContent.h"
#include "foundation/save/migrations/GearStatMath.h"

namespace Harrowick::SaveData::Migrations {

namespace {
int LastOr(const std::optional<std::vector<int>>& v, int def) { return v && !v->empty() ? v->back() : def; }

// The sum is made in 64 bits, so it cannot wrap before it is limited to the 32-bit maximum.
void AddSaturated(int32_t& count, int64_t add) {
  int64_t sum = static_cast<int64_t>(count) + add;
  count = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}
}  // namespace

void Migration_CauldronOverflowRedistribution::Apply(GameData& data) {
  if (!data.CauldronCardCounts) data.CauldronCardCounts.emplace();
  auto& counts = *data.CauldronCardCounts;
  auto& content = SaveContent::Current();

  int resCap = 500, buffCap = 300;
  if (auto cfg = content.Cauldron()) {
    resCap = LastOr(cfg->resourceTierThresholds, 500);
    buffCap = LastOr(cfg->buffTierThresholds, 300);
  }

  int64_t overflow = 0;
  std::vector<std::string> keys;
  for (auto& [k, v] : counts) keys.push_back(k);
  for (auto& key : keys) {
    if (GearStatMath::IsBlank(key)) continue;
    bool res = key.rfind("RES:", 0) == 0, buff = key.rfind("BUFF:", 0) == 0;
    if (!res && !buff) continue;
    int32_t& count = counts[key];
    if (count <= 0) continue;
    int cap = res ? resCap : buffCap;
    if (count > cap) {
      // A count of 620 with a cap of 500 adds 120 to the pool.
      overflow += static_cast<int64_t>(count) - cap;
      count = cap;
    }
  }
  if (overflow == 0) return;

  // Looks up with find, so asking about a card the save lacks does not create an entry for it.
  auto current = [&](const std::string& id) -> int64_t {
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
  };
  std::vector<std::pair<std::string, int64_t>> candidates;
  for (auto& r : content.Resources()) {
    // A resource takes part only when the save holds a record of it marked as earned.
    if (r.disableAlterWisp || GearStatMath::IsBlank(r.name) || !data.Resources) continue;
    auto it = data.Resources->find(r.name);
    if (it == data.Resources->end() || !it->second || !it->second->Earned) continue;
    std::string id = "RES:" + r.name;
    // A card at 470 of 500 has room for 30; one that was just capped has none and is removed
    // below.
    candidates.emplace_back(id, std::max<int64_t>(0, resCap - current(id)));
  }
  if (!data.Quests) data.Quests.emplace();
  for (auto& b : content.BuffRecipes()) {
    if (GearStatMath::IsBlank(b.name)) continue;
    // A recipe flagged as needing a quest but with an empty quest id counts as open.
    bool open = !b.hasRequiredQuest || b.requiredQuestId.empty();
    if (!open) {
      auto it = data.Quests->find(b.requiredQuestId);
      open = it != data.Quests->end() && it->second && it->second->Completed;
    }
    if (!open) continue;
    std::string id = "BUFF:" + b.name;
    candidates.emplace_back(id, std::max<int64_t>(0, buffCap - current(id)));
  }
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [](auto& c) { return c.second <= 0; }),
                   candidates.end());
  // Ordinal order of card ids: every "BUFF:" card before every "RES:" card.
  std::stable_sort(candidates.begin(), candidates.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // Each card is filled before the next gets anything: an overflow of 120 over rooms of 50 and 100
  // gives 50 and 70.
  for (auto& [id, room] : candidates) {
    if (overflow <= 0) break;
    int64_t give = std::min(room, overflow);
    AddSaturated(counts[id], give);
    overflow -= give;
  }
  if (overflow <= 0) return;

  auto stats = content.InfinityStats();
  if (stats.empty()) return;
  int64_t n = static_cast<int64_t>(stats.size());
  for (int64_t i = 0; i < n; ++i) {
    // The first stats take the remainder one by one, so 10 over 3 stats becomes 4, 3 and 3, and
    // the shares add up to the overflow.
    int64_t share = overflow / n + (i < overflow % n ? 1 : 0);
    if (share > 0) AddSaturated(counts["INF:" + stats[static_cast<size_t>(i)]], share);
  }
}

}  // namespace Harrowick::SaveData::Migrations
