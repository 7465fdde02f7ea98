#include "world/resources/DropResolver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Random.h"
#include "world/quests/QuestUtils.h"

namespace Dunmarrow::Upgrades {

namespace {

// A custom source may misbehave; a draw is always a number in [0, 1].
float Draw(const std::function<float()>& rand) {
  float r = rand ? rand() : engine::Random::value();
  if (std::isnan(r)) return 0.0f;
  return std::clamp(r, 0.0f, 1.0f);
}

bool Eligible(const ResourceDrop& d, float worldX, bool ignoreQuest) {
  if (!d.resource) return false;
  if (!(d.weight > 0)) return false;
  if (!ignoreQuest && !d.requiredQuest.empty() && !Quests::QuestUtils::QuestCompleted(d.requiredQuest.get()))
    return false;
  return d.minX <= worldX && worldX <= d.maxX;
}

// Weights are summed in double so a huge or infinite weight cannot overflow the total.
size_t PickIndex(const std::vector<const ResourceDrop*>& pool, float r) {
  constexpr double kMax = std::numeric_limits<float>::max();
  auto weightOf = [&](const ResourceDrop* d) { return std::min(static_cast<double>(std::max(d->weight, 0.0f)), kMax); };
  double total = 0;
  for (const auto* d : pool) total += weightOf(d);
  double remaining = total * static_cast<double>(r);
  for (size_t i = 0; i < pool.size(); ++i) {
    remaining -= weightOf(pool[i]);
    if (remaining <= 0) return i;
  }
  return pool.size() - 1;
}

}  // namespace

int DropResolver::RollCount(engine::Vec2i dropRange, float r) {
  int64_t least = std::max(dropRange.x, 0);
  int64_t most = std::max<int64_t>(dropRange.y, least);
  float span = static_cast<float>(most) + 1.0f - static_cast<float>(least);
  float rolled = std::floor(span * std::min(r * r, 1.0f) + static_cast<float>(least));
  // Clamp while still a float: a huge range must never convert out of the int range.
  if (!(rolled >= static_cast<float>(least))) return static_cast<int>(least);
  if (rolled >= static_cast<float>(most)) return static_cast<int>(most);
  return static_cast<int>(std::clamp(static_cast<int64_t>(rolled), least, most));
}

std::vector<DropResolver::DropResult> DropResolver::RollDrops(std::span<const ResourceDrop> drops,
                                                              std::span<const float> additionalLootChances,
                                                              float worldX, bool ignoreQuest,
                                                              const std::function<float()>& rand) {
  std::vector<DropResult> out;
  std::vector<const ResourceDrop*> pool;
  for (const ResourceDrop& d : drops)
    if (Eligible(d, worldX, ignoreQuest)) pool.push_back(&d);
  if (pool.empty()) return out;

  auto takeOne = [&] {
    size_t i = PickIndex(pool, Draw(rand));
    const ResourceDrop* d = pool[i];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    int count = RollCount(d->dropRange, Draw(rand));
    if (count >= 1) out.push_back({d->resource.get(), count});
  };

  takeOne();
  for (float chance : additionalLootChances) {
    if (pool.empty()) break;
    float r = Draw(rand);
    // A chance of 0 (or none at all) never succeeds, not even on a draw of exactly 0.
    if (!(chance > 0) || r > std::min(chance, 1.0f)) break;
    takeOne();
  }
  return out;
}

}  // namespace Dunmarrow::Upgrades
