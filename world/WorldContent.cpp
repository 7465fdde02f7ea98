/*
 * Ties the type names used by the content database to the C++ classes behind them. The world's own
 * classes are registered directly here, while sprites, animator controllers, tiles and audio are
 * left to engine calls that register their own types. Nothing is loaded or queried at this point.
 */
#include "world/WorldContent.h"

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentDatabase.h"
#include "engine/draw/Sprites.h"
#include "engine/tilemap/TileBase.h"
#include "world/quests/QuestData.h"
#include "world/resources/Resource.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/kinds/MeetingData.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillControllerSettings.h"
#include "world/services/StatUpgrade.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TerrainSettings.h"
#include "world/audio/AudioManagerSettings.h"
#include "world/map/AmbientCreatureData.h"

namespace Dunmarrow::World {

// The name is a string separate from the C++ type, so renaming a class leaves its registered name
// as it was. Namespaces are not part of it: Upgrades::Resource goes in as plain "Resource", so two
// classes of one name in different namespaces would claim the same string.
void RegisterContentTypes() {
  using engine::ContentDatabase;
  engine::Sprites::RegisterContentTypes();

  // Resources and drops.
  ContentDatabase::RegisterType<Upgrades::Resource>("Resource");
  ContentDatabase::RegisterType<Quests::QuestData>("QuestData");

  // Tasks.
  ContentDatabase::RegisterType<Tasks::TaskData>("TaskData");
  ContentDatabase::RegisterType<Skills::Skill>("Skill");
  ContentDatabase::RegisterType<Skills::SkillControllerSettings>("SkillControllerSettings");
  // Registered under a name of its own beside TaskData.
  ContentDatabase::RegisterType<Tasks::MeetingData>("MeetingData");

  // The hero.
  engine::AnimatorController::RegisterContentType();
  ContentDatabase::RegisterType<Upgrades::StatUpgrade>("StatUpgrade");

  // Maps and terrain.
  engine::TileBase::RegisterContentTypes();
  ContentDatabase::RegisterType<MapGeneration::TerrainSettings>("TerrainSettings");
  ContentDatabase::RegisterType<MapGeneration::MapGenerationConfig>("MapGenerationConfig");

  // Sound: recipes, the mixer and the audio manager's clip lists.
  engine::AudioSystem::RegisterContentTypes();
  ContentDatabase::RegisterType<Audio::AudioManagerSettings>("AudioManagerSettings");

  // Ambient animals and the follower.
  ContentDatabase::RegisterType<NPC::AmbientCreatureData>("AmbientCreatureData");
}

}  // namespace Dunmarrow::World
