#include "run/MapTemplate.h"
#include "run/ambient/AmbientCreatures.h"

#include "engine/anim/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Camera.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "engine/nav/Pathfinder.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "actors/hero/HeroController.h"
#include "world/map/AmbientCreatureData.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroRegen.h"
#include "actors/hero/HeroStats.h"
#include "actors/hero/audio/HeroAudio.h"
#include "world/fx/DiceFaces.h"
#include "world/fx/DiceRoller.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillControllerSettings.h"
#include "world/map/MapGenerationConfig.h"
#include "run/map/ProceduralTaskGenerator.h"
#include "world/map/ReapLineSystem.h"
#include "run/map/SegmentedMapGenerator.h"
#include "world/map/TilemapChunkGenerator.h"
#include "world/props/CameraClampExtension.h"
#include "run/RunCameraFollow.h"
#include "world/tasks/TaskController.h"

namespace Dunmarrow::Run {

using engine::GameObject;

const engine::Prefab& MapTemplate::Register() {
  auto& rt = engine::Runtime::Current();
  if (const engine::Prefab* p = rt.GetPrefab(PrefabName)) return *p;
  return rt.RegisterPrefab(PrefabName, [] { return Build(); });
}

GameObject* MapTemplate::Build() {
  const MapGeneration::MapGenerationConfig* cfg = MapGeneration::MapGenerationConfig::current;
  const engine::Vec2i segment = cfg ? cfg->segmentedMapSettings.segmentSize : engine::Vec2i{64, 18};

  GameObject* map = GameObject::Create("Map");
  auto* terrain = GameObject::Create("Terrain", map)->AddComponent<engine::Tilemap>();
  terrain->gameObject()->AddComponent<engine::TilemapRenderer>()->setSortingLayer("Terrain");
  auto* decor = GameObject::Create("Decor", map)->AddComponent<engine::Tilemap>();
  decor->gameObject()->AddComponent<engine::TilemapRenderer>()->setSortingLayer("Decoration");

  // The walking grid; the segment window sizes, centres and scans it once the first segments stand.
  // Until then the hero walks straight.
  auto* pathfinder = GameObject::Create("Pathfinder", map)->AddComponent<engine::Pathfinder>();
  pathfinder->scanOnStartup = false;
  engine::GridGraph& grid = pathfinder->AddGridGraph();
  grid.SetDimensions(2, 2, 0.5f);
  grid.collisionDiameter = 0.6f;

  // The hero, before the task list wakes, so it finds him.
  GameObject* heroObject = GameObject::Create("Hero", map);
  heroObject->setPosition({0, cfg ? cfg->heroStartY : segment.y * 0.5f});
  auto* agent = heroObject->AddComponent<engine::PathAgent>();
  agent->endReachedDistance = 0.15f;
  heroObject->AddComponent<engine::PathDestinationSetter>();
  heroObject->AddComponent<Hero::HeroHealth>();
  auto* anim = heroObject->AddComponent<engine::Animator>();
  anim->LoadController("Animations/Hero");
  auto* sprite = heroObject->AddComponent<engine::SpriteRenderer>();
  sprite->setSortingLayer("Characters");
  heroObject->AddComponent<Hero::HeroRegen>();
  // His animations call for the work sounds at the frame where they belong.
  heroObject->AddComponent<Hero::HeroAudio>();
  auto* hero = heroObject->AddComponent<Hero::HeroController>();
  hero->stats = engine::ContentDatabase::LoadOne<Hero::HeroStats>("Hero/Hero Stats");
  hero->animator = anim;
  hero->spriteRenderer = sprite;
  // His shots train the skill of fighting the skill controller is given.
  if (const auto* skills = Skills::SkillControllerSettings::FromContent()) hero->combatSkill = skills->combatSkill.get();
  // The combat die hovers over his head; it shows only once its quest is done.
  GameObject* dieObject = GameObject::Create("Dice", heroObject);
  dieObject->setLocalPosition({0, 1.4f});
  auto* dieRenderer = dieObject->AddComponent<engine::SpriteRenderer>();
  dieRenderer->setSortingLayer("Characters");
  dieRenderer->sortingOrder = 30;
  auto* die = dieObject->AddComponent<DiceRoller>();
  die->faces = DiceFaces::Faces();
  die->diceRenderer = dieRenderer;
  hero->diceRoller = die;

  // Mildred waits hidden beside him; the run loop shows her once her quest allows.
  NPC::AmbientCreatures::SpawnMildred(map, heroObject);

  auto* list = map->AddComponent<Tasks::TaskController>();
  list->hero = hero;
  list->pathfinder = pathfinder;
  list->mapCamera = engine::Camera::main();

  auto* painter = map->AddComponent<MapGeneration::TilemapChunkGenerator>();
  painter->terrainMap = terrain;
  painter->decorMap = decor;
  auto* placer = map->AddComponent<Tasks::ProceduralTaskGenerator>();
  placer->Controller = list;
  placer->terrainMap = terrain;
  auto* window = map->AddComponent<MapGeneration::SegmentedMapGenerator>();
  window->pathfinder = pathfinder;
  window->chunkGenerator = painter;
  window->taskGenerator = placer;
  window->controller = list;

  // Where the reaper waits for the hero.
  MapGeneration::ReapLineSystem::Create(map, segment.y);

  // The run camera starts hidden; the run loop shows it once the hero stands ready.
  GameObject* camObject = GameObject::Create("Map Camera", map);
  auto* cam = camObject->AddComponent<engine::VirtualCamera>();
  cam->setPriority(10);
  auto* follow = camObject->AddComponent<RunCameraFollow>();
  follow->target = heroObject;
  follow->minY = 0;
  follow->maxY = static_cast<float>(segment.y);
  follow->clamp = camObject->AddComponent<CameraClampExtension>();
  camObject->SetActive(false);
  return map;
}

}  // namespace Dunmarrow::Run
