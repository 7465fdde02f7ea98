/*
 * Chooses one sprite variant in two stages. Pick first drops unusable entries, then draws between
 * the plain group and the weighted group, and a second draw inside the winning group names the
 * variant.
 */
#include "actors/enemies/EnemySpriteVariants.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace Dunmarrow::Enemies {

namespace {

std::string PickPlain(const std::vector<std::string>& plain) {
  if (plain.empty()) return {};
  return plain[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(plain.size())))];
}

// Walks the running sum until it reaches the draw: with weights 1 and 3 a draw of 0.5 gives r = 2,
// past the first sum of 1, so the second entry wins.
std::string PickWeighted(const std::vector<EnemySpriteVariants::Weighted>& list, float total) {
  if (list.empty()) return {};
  const float r = std::max(total, 0.0001f) * engine::Random::value();
  float running = 0;
  for (const auto& e : list) {
    running += std::max(0.0f, e.weight);
    if (r <= running) return e.asset.empty() ? list.back().asset : e.asset;
  }
  // Reached when rounding leaves the sum just below r.
  return list.back().asset;
}

}  // namespace

std::string EnemySpriteVariants::Pick(const std::vector<std::string>& plainIn, const std::vector<Weighted>& weightedIn,
                                      float regularSectionWeight) {
  std::vector<std::string> plain;
  for (const auto& p : plainIn)
    if (!p.empty()) plain.push_back(p);
  std::vector<Weighted> weighted;
  // The test also drops NaN weights, which would spoil the total.
  for (const auto& w : weightedIn)
    if (!w.asset.empty() && w.weight > 0) weighted.push_back(w);

  if (weighted.empty()) return PickPlain(plain);
  float total = 0;
  for (const auto& w : weighted) total += std::max(0.0f, w.weight);
  if (plain.empty()) return total > 0 ? PickWeighted(weighted, total) : std::string();
  const float s = std::max(0.0f, regularSectionWeight);
  // The plain group wins with a chance of s / (s + total): weight 1 against a weighted sum of 0.05
  // gives about 95 percent.
  if (s >= std::max(s + total, 0.0001f) * engine::Random::value()) return PickPlain(plain);
  return PickWeighted(weighted, total);
}

}  // namespace Dunmarrow::Enemies
