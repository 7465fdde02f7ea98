/*
 * Maps layer numbers to names through one table shared by the whole process, starting from the
 * built-in names; a rename stays in force until it is changed again or ResetNames runs.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, Layers::Count> BuiltIn() {
  std::array<std::string, Layers::Count> n{};
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  n[6] = "Blocking";
  n[7] = "Hero";
  n[8] = "Enemy";
  return n;
}

std::array<std::string, Layers::Count>& Names() {
  static std::array<std::string, Layers::Count> names = BuiltIn();
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  auto& names = Names();
  for (int i = 0; i < Count; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= Count) return {};
  return Names()[static_cast<size_t>(layer)];
}

bool Layers::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= Count) return false;
  // An empty name looks up as -1, so freeing a layer passes this check however many others are
  // unnamed; giving a layer its present name passes too.
  int existing = NameToLayer(name);
  if (existing >= 0 && existing != layer) return false;
  Names()[static_cast<size_t>(layer)] = std::string(name);
  return true;
}

void Layers::ResetNames() { Names() = BuiltIn(); }

}  // namespace engine
