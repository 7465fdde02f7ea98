/*
 * Joins named layers into one mask; built-in "Hero" (7) and "Enemy" (8) give 0x180.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/Layers.h"

namespace engine {

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m;
  for (auto n : names) m = m | FromLayer(Layers::NameToLayer(n));
  return m;
}

}  // namespace engine
