/*
 * Builds the Wisp object in code: a root with movement, animation and health parts, six hidden
 * icons and a hidden duration bar as children, and last a controller that receives pointers to
 * them. Registration passes the builder as a function, not a finished object. The pointers lead
 * into the tree made by the same call, so parts have to exist before the controller is filled in.
 */
#include "actors/wisps/WispTemplate.h"

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "actors/hero/HeroStats.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillControllerSettings.h"
#include "actors/wisps/WispController.h"
#include "actors/wisps/WispDurationFill.h"
#include "actors/wisps/WispHealthProxy.h"

namespace Dunmarrow::Hero {

namespace {

// The bar's picture is 12 px wide at 16 px a unit; drawn 1 unit wide, 0.2 high.
constexpr engine::Vec2 kBarScale{1.3333f, 0.32f};
// The fill is a child of the bar and inherits its scale: 0.625 * 1.3333 is about 0.83 of the
// root's units at a full bar.
constexpr float kFillWidth = 0.625f;  // inside the frame, in the bar's units
constexpr float kBarY = 1.45f;
constexpr float kIconY = 1.75f;

// Makes one mark at x on the shared icon row. It starts inactive, so whoever holds the returned
// pointer has to switch it on.
engine::GameObject* Icon(engine::GameObject* parent, const char* name, const std::string& sprite, float x) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->setLocalPosition({x, kIconY});
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->setSprite(sprite);
  r->setSortingLayer("Characters");
  r->sortingOrder = 20;
  go->SetActive(false);
  return go;
}

}  // namespace

const engine::Prefab& WispTemplate::Register() {
  auto& rt = engine::Runtime::Current();
  // Looked up by name first, so repeated calls in the same world return the template already
  // registered.
  if (const engine::Prefab* p = rt.GetPrefab(PrefabName)) return *p;
  return rt.RegisterPrefab(PrefabName, [] { return Build(); });
}

engine::GameObject* WispTemplate::Build() {
  engine::ActivationBatch batch;
  engine::GameObject* root = engine::GameObject::Create(PrefabName);
  auto* agent = root->AddComponent<engine::PathAgent>();
  agent->endReachedDistance = 0.15f;
  root->AddComponent<engine::PathDestinationSetter>();
  auto* anim = root->AddComponent<engine::Animator>();
  anim->LoadController("Animations/Wisp");
  auto* sprite = root->AddComponent<engine::SpriteRenderer>();
  sprite->setSortingLayer("Characters");
  root->AddComponent<WispHealthProxy>();

  // Six marks in a row: combat first, then the five task skills.
  const float step = 0.7f, left = -step * 2.5f;
  // With step 0.7 and left -1.75 the marks sit at -1.75, -1.05, -0.35, 0.35, 1.05 and 1.75,
  // centred over the root.
  engine::GameObject* combat = Icon(root, "CombatIndicator", "wisp:wisp_combat", left);
  engine::GameObject* wood = Icon(root, "WoodcuttingIndicator", "wisp:wisp_task_wood", left + step);
  engine::GameObject* mine = Icon(root, "MiningIndicator", "wisp:wisp_task_mine", left + step * 2);
  engine::GameObject* fish = Icon(root, "FishingIndicator", "wisp:wisp_task_fish", left + step * 3);
  engine::GameObject* farm = Icon(root, "FarmingIndicator", "wisp:wisp_task_farm", left + step * 4);
  engine::GameObject* loot = Icon(root, "LootingIndicator", "wisp:wisp_task_loot", left + step * 5);

  engine::GameObject* bar = engine::GameObject::Create("DurationBar", root);
  bar->setLocalPosition({0, kBarY});
  bar->setLocalScale(kBarScale);
  auto* back = bar->AddComponent<engine::SpriteRenderer>();
  back->setSprite("ui:progress_bg");
  back->setSortingLayer("Characters");
  back->sortingOrder = 20;
  engine::GameObject* fillObject = engine::GameObject::Create("Fill", bar);
  auto* fillRenderer = fillObject->AddComponent<engine::SpriteRenderer>();
  fillRenderer->setSortingLayer("Characters");
  // One above the bar's background at 20, so the fill is drawn over it.
  fillRenderer->sortingOrder = 21;
  auto* fill = fillObject->AddComponent<WispDurationFill>();
  // Set before SetSprite, which lays the fill out at once; otherwise that layout would use the
  // default width of 1.
  fill->width = kFillWidth;
  fill->SetSprite("ui:progress_fill");
  bar->SetActive(false);

  auto* wisp = root->AddComponent<WispController>();
  wisp->stats = engine::ContentDatabase::LoadOne<HeroStats>("Hero/Hero Stats");
  // Without skill settings the controller's combatSkill is left as constructed.
  if (const auto* skills = Skills::SkillControllerSettings::FromContent()) wisp->combatSkill = skills->combatSkill.get();
  wisp->animator = anim;
  wisp->spriteRenderer = sprite;
  wisp->combatIndicator = combat;
  wisp->woodcuttingIndicator = wood;
  wisp->miningIndicator = mine;
  wisp->fishingIndicator = fish;
  wisp->farmingIndicator = farm;
  wisp->lootingIndicator = loot;
  wisp->durationBarParent = bar;
  wisp->durationFill = fill;
  // The same picture the fill was given above, so the bar starts out in this state.
  wisp->durationGreenSprite = "ui:progress_fill";
  wisp->durationYellowSprite = "ui:progress_fill_gold";
  wisp->durationRedSprite = "ui:progress_fill_red";
  wisp->taskAcquireGraceSeconds = 1.0f;
  wisp->maxLingerOnExpiry = 0.0f;
  return root;
}

}  // namespace Dunmarrow::Hero
