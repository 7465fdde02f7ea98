#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::NPC {

class AmbientCreatureData;

// Builds the decorative creatures an AmbientCreatureData asset describes.
class AmbientCreatures {
 public:
  // A creature object at `position` under `parent`. A follower follows `follow` (the hero's
  // object) when given.
  static engine::GameObject* Build(const AmbientCreatureData& data, engine::GameObject* parent, engine::Vec2 position,
                                   engine::GameObject* follow = nullptr);
  // The pooled template of the creature, registered with the current world on first use
  // under "Ambient/<name>"; it builds the creature inactive (pools activate it). Not for
  // followers, which need someone to follow.
  static const engine::Prefab* Template(const AmbientCreatureData& data);
  // Builds the creature of the asset "Ambient/<name>"; nullptr (logged) when there is none.
  static engine::GameObject* Spawn(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                                   engine::GameObject* follow = nullptr);
  // Mildred, hidden, under the run map: the run loop shows her once her quest is done.
  static engine::GameObject* SpawnMildred(engine::GameObject* map, engine::GameObject* heroObject);
};

}  // namespace Dunmarrow::NPC
