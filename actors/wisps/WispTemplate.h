#pragma once
#include "engine/core/Runtime.h"

namespace Dunmarrow::Hero {

// The Wisp's object template "Wisp": a walking copy of the hero with a WispController and a
// WispHealthProxy in place of HeroController and HeroHealth, the six indicators above its head
// and the duration bar under them.
class WispTemplate {
 public:
  static constexpr const char* PrefabName = "Wisp";
  // Registers the template with the current world unless it has it.
  static const engine::Prefab& Register();
  static engine::GameObject* Build();
};

}  // namespace Dunmarrow::Hero
