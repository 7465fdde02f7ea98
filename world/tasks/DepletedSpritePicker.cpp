/*
 * Chooses one sprite with equal chance from an optional single one and a list.
 */
#include "world/tasks/DepletedSpritePicker.h"

#include "engine/core/Random.h"

namespace Dunmarrow::Tasks {

const engine::Sprite* DepletedSpritePicker::Pick(const engine::Sprite* single,
                                                 const std::vector<const engine::Sprite*>& options) {
  if (options.empty()) return single;
  const int n = static_cast<int>(options.size()) + (single ? 1 : 0);
  const int k = engine::Random::Range(0, n);
  // A set single takes index 0 and shifts the options by one: k = 2 picks options[1].
  if (single) return k == 0 ? single : options[static_cast<size_t>(k - 1)];
  return options[static_cast<size_t>(k)];
}

}  // namespace Dunmarrow::Tasks
