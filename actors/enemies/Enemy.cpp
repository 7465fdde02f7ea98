/*
 * Runs an enemy from spawn to death: it looks for the hero or a wisp, walks and shoots, strolls
 * around its spawn point when there is nobody, and pays out drops and experience when it dies. The
 * path destination doubles as its state: its own wander marker means idle, anything else means
 * engaged. OnEngage and OnGone tell the heroes when to take up and drop a fight. All enemies share
 * one assist grid, rebuilt when first needed in a frame, through which an engaged enemy calls its
 * neighbours. InitForSpawn expects the object to be in place already.
 */
#include "actors/enemies/Enemy.h"
#include "world/tasks/kinds/KillEnemyTask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/draw/SpriteLibrary.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/SpriteResolver.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/text/TextStrings.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/ActorMotion.h"
#include "actors/hero/HeroBase.h"
#include "actors/hero/HeroController.h"
#include "actors/enemies/EnemyActivator.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "actors/enemies/EnemyNameProvider.h"
#include "actors/enemies/EnemySpriteVariants.h"
#include "actors/enemies/Health.h"
#include "world/fx/FloatingText.h"
#include "world/fx/WorldText.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/map/MapGenerationConfig.h"
#include "world/resources/DropResolver.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/services/IBuffManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/TaskController.h"

namespace Dunmarrow::Enemies {

using engine::GameObject;
using engine::Vec2;
using Harrowick::Utilities::Pooling::PoolManager;

namespace {

// Lower bound for the time between target searches, so an interval of 0 in the data does not mean
// a search on every frame.
constexpr float kMinTargetInterval = 0.1f;
// Keeps the division for the attack wait finite: a speed of 0 gives one shot per 100 s.
constexpr float kMinAttackSpeed = 0.01f;
constexpr int kWanderTries = 5;
constexpr float kWanderClearRadius = 0.2f;
constexpr const char* kWanderPoolName = "EnemyWanderTarget";

float FlatDistance(Vec2 a, Vec2 b) { return Vec2::Distance(a, b); }

// The assist grid cell of a coordinate; far-off values share the outermost cell.
int64_t CellIndex(float v, float cellSize) {
  // Rounds down and not towards zero, so cells keep the same width on both sides of the origin:
  // with cells of 4, -0.5 falls in cell -1 and 0.5 in cell 0. The clamp keeps the conversion to an
  // integer defined for huge values.
  const double c = std::floor(static_cast<double>(v) / cellSize);
  return static_cast<int64_t>(std::clamp(c, -2147483648.0, 2147483647.0));
}

}  // namespace

// ---- lifetime ----

void Enemy::Awake() {
  ai_ = GetComponent<engine::PathAgent>();
  setter_ = GetComponent<engine::PathDestinationSetter>();
  health_ = GetComponent<Health>();
  blockingMask_ = engine::LayerMask::FromLayer(engine::Layers::NameToLayer("Blocking"));
  if (stats) ApplyAgentSettings();
  if (Health* h = health_.get()) deathToken_ = h->OnDeath.Subscribe([this] { HandleDeath(); }, this);
  nextWanderTime_ = engine::Time::time();
  nextTargetUpdate_ = engine::Time::time();
  // Room for the overlap test in WanderStep, which needs only the number of hits and so gets by
  // with few places.
  hits_.assign(4, nullptr);
}

void Enemy::OnEnable() {
  // A new stay on the map begins, so OnGone may be raised once more when it ends.
  goneRaised_ = false;
  if (EnemyActivator* act = EnemyActivator::Instance()) act->Register(this);
  JoinAssistGrid();
  if (engine::Animator* a = animator.get(); a && a->controller()) {
    // Restarts the current animation at a random point, so that enemies enabled together do not
    // move in step.
    const std::string state = a->CurrentStateName();
    if (!state.empty()) a->Play(state, engine::Random::value());
  }
  if (!wanderTarget_ && EnsureWanderTarget() && setter_) SetDestination(wanderTarget_.get());
}

// The marker is taken out of the setter before it goes back to the pool, otherwise this enemy
// would keep walking to an object that another may be using. OnGone comes last, when the enemy has
// already left the grid.
void Enemy::OnDisable() {
  if (EnemyActivator* act = EnemyActivator::Instance()) act->Unregister(this);
  LeaveAssistGrid();
  GameObject* wander = wanderTarget_.get();
  if (setter_ && wander && setter_->target() == wander) SetDestination(nullptr);
  ReleaseWanderTarget();
  RaiseGone();
}

// Repeats the clean-up of OnDisable for the case that it did not run. Each step checks its own
// index, pointer or flag, so a second pass changes nothing.
void Enemy::OnDestroy() {
  if (Health* h = health_.get()) h->OnDeath.Unsubscribe(deathToken_);
  deathToken_ = 0;
  LeaveAssistGrid();
  ReleaseWanderTarget();
  RaiseGone();
}

void Enemy::RaiseGone() {
  // Once per stay on the map: whoever fights this enemy must not keep fighting its object,
  // which the pool may soon hand out again on another segment.
  if (goneRaised_) return;
  goneRaised_ = true;
  OnGone.Raise(this);
}

void Enemy::ApplyAgentSettings() {
  engine::PathAgent* agent = ai_.get();
  if (!agent || !stats) return;
  // The agent stops at attack range, which is where Behave lets the enemy shoot. The slowdown
  // distance is only ever raised, so braking does not begin later than the stopping point.
  agent->maxSpeed = stats->moveSpeed;
  agent->endReachedDistance = stats->attackRange;
  agent->slowdownDistance = std::max(agent->slowdownDistance, stats->attackRange);
}

Tasks::ITask* Enemy::JoinTaskList() {
  // Health is set up from its own maximum, rounded to a whole number: 12.5 becomes 13.
  if (Health* h = GetComponent<Health>()) h->Init(static_cast<int>(std::lround(h->MaxHealth())));
  auto* kill = GetComponent<Tasks::KillEnemyTask>();
  // An existing task component is used again, so an object that joins a list twice does not carry
  // two kill tasks.
  if (!kill) kill = gameObject()->AddComponent<Tasks::KillEnemyTask>();
  kill->target = gameObject();
  return kill;
}

// Must run after the object has been placed: the level, the centre of wandering and the agent's
// position are all taken from where it stands now.
void Enemy::InitForSpawn() {
  Hero::HeroBase* hero = Hero::HeroController::Instance();
  // Without a hero controller the hero is taken from the task list above this object. It may still
  // end up null, in which case FindTarget considers wisps only.
  if (!hero) {
    if (auto* list = GetComponentInParent<Tasks::TaskController>()) hero = dynamic_cast<Hero::HeroBase*>(list->hero.get());
  }
  heroController_ = hero;
  // A pooled object keeps its address over several lives; this number differs from one life to the
  // next.
  ++spawnSerial_;

  spawnPos_ = gameObject()->position();
  level_ = 1;
  if (stats) {
    const auto* recipe = MapGeneration::MapGenerationConfig::current;
    const float offset = recipe ? recipe->taskGeneratorSettings.enemySpawnXOffset : 0.0f;
    // The level grows from the distance beyond the type's first x. At x = 130 with an offset of 20
    // and minX of 50, GetLevel receives 60.
    level_ = stats->GetLevel(spawnPos_.x - offset - stats->minX);

    if (engine::PathAgent* agent = ai_.get()) {
      agent->setEnabled(true);
      ApplyAgentSettings();
      // The agent is moved along with the object, so that it does not go on from the place of its
      // previous life.
      agent->Teleport(spawnPos_, true);
    }
    if (setter_) setter_->setEnabled(true);
    logicActive_ = true;
    // Has to follow the level, which decides the maximum health.
    if (Health* h = health_.get()) h->Init(stats->GetMaxHealthForLevel(level_));
  }

  if (EnsureWanderTarget()) {
    wanderTarget_->setPosition(spawnPos_);
    if (setter_) SetDestination(wanderTarget_.get());
  }
  const float now = engine::Time::time();
  nextWanderTime_ = now;
  nextTargetUpdate_ = now;
  // The first shot needs no wait, whatever was left over from an earlier life.
  nextAttack_ = 0;

  ApplySpriteVariant();
  ApplyLabel();
  assistDirty_ = true;  // placed somewhere new
}

void Enemy::ApplySpriteVariant() {
  if (!randomizeSpriteLibraryOnSpawn) return;
  // The lookup includes inactive children and is kept, so later spawns of the same object skip the
  // search.
  if (!targetSpriteLibrary) targetSpriteLibrary = GetComponentInChildren<engine::SpriteLibrary>(true);
  engine::SpriteLibrary* library = targetSpriteLibrary.get();
  if (!library) return;
  std::vector<EnemySpriteVariants::Weighted> weighted;
  weighted.reserve(weightedSpriteLibraryVariants.size());
  for (const auto& e : weightedSpriteLibraryVariants) weighted.push_back({e.asset, e.weight});
  const std::string pick = EnemySpriteVariants::Pick(spriteLibraryVariants, weighted, regularSectionWeight);
  if (pick.empty()) return;
  if (pick != library->spriteLibraryAsset()) library->setSpriteLibraryAsset(pick);
  // Every resolver is refreshed, even if the library stayed the same, so that the renderers show
  // the sprites of the chosen one.
  for (engine::SpriteResolver* r : gameObject()->GetComponentsInChildren<engine::SpriteResolver>(true))
    r->ResolveSpriteToSpriteRenderer();
}

std::string Enemy::SpriteVariant() const {
  engine::SpriteLibrary* library = targetSpriteLibrary.get();
  if (!library) library = GetComponentInChildren<engine::SpriteLibrary>(true);
  return library ? library->spriteLibraryAsset() : std::string();
}

// Needs the level to be set already. The object takes the display name too, unless that is empty.
void Enemy::ApplyLabel() {
  displayName_ = EnemyNameProvider::GetName(stats ? stats->enemyName : std::string());
  if (!displayName_.empty()) gameObject()->setName(displayName_);
  if (WorldText* label = levelText.get()) label->text = FormatLevelText(displayName_, level_);
}

std::string Enemy::FormatLevelText(const std::string& name, int level) {
  // Gives "Rat Lvl 3" for a named enemy and just "Lvl 3" without a name.
  if (name.empty()) return "Lvl " + std::to_string(level);
  return name + " Lvl " + std::to_string(level);
}

void Enemy::SetActiveState(bool active) {
  SwitchActorMotion(ai_.get(), setter_.get(), animator.get(), active);
  // Stops Behave only; Update goes on setting the facing and the animation.
  logicActive_ = active;
}

// ---- readings ----

GameObject* Enemy::Destination() const {
  engine::PathDestinationSetter* s = setter_.get();
  return s ? s->target() : nullptr;
}

// Derived from the destination on each call and not stored, so it cannot fall out of step with it.
// If the enemy has no marker, any destination at all counts as engaged.
bool Enemy::IsEngaged() const {
  engine::PathDestinationSetter* s = setter_.get();
  if (!s) return false;
  GameObject* t = s->target();
  return t && t != wanderTarget_.get();
}

float Enemy::GetDefense() const { return stats ? stats->GetDefenseForLevel(level_) : 0.0f; }

// ---- a frame ----

void Enemy::Update() {
  UpdateFacingAndAnimation();
  if (logicActive_) Behave();
}

bool Enemy::CanBeTargeted(const Hero::HeroBase* actor) {
  return actor && actor->isActiveAndEnabled() && actor->AllowAttacks();
}

GameObject* Enemy::FindTarget() const {
  if (!stats) return nullptr;
  const Vec2 pos = gameObject()->position();
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  // The hero goes first and keeps a tie.
  if (Hero::HeroBase* hero = heroController_.get(); CanBeTargeted(hero)) {
    const float d = FlatDistance(pos, hero->gameObject()->position());
    if (d <= stats->visionRange) {
      best = hero->gameObject();
      bestDistance = d;
    }
  }
  // The list of wisps comes through a hook; while none is set, the hero is the only candidate.
  if (CombatWisps) {
    for (Hero::HeroBase* wisp : CombatWisps()) {
      if (!CanBeTargeted(wisp)) continue;
      const float d = FlatDistance(pos, wisp->gameObject()->position());
      // Strictly nearer is required, so among equals the one found first stays.
      if (d <= stats->visionRange && d < bestDistance) {
        best = wisp->gameObject();
        bestDistance = d;
      }
    }
  }
  return best;
}

// Two clocks run here: one for choosing a target, one for shooting. Between two searches the enemy
// keeps to the chosen destination, and range and readiness to shoot are checked every frame.
void Enemy::Behave() {
  if (!stats) return;
  const float now = engine::Time::time();
  if (now >= nextTargetUpdate_) {
    if (GameObject* target = FindTarget()) {
      // The destination must be set before the event is raised, because the heroes read it to
      // learn that this enemy is engaged and whom it is after.
      if (setter_) SetDestination(target);
      OnEngage.Raise(this);
      if (!isDestroyed()) CallForAssist();
      // A listener may have taken this enemy off the map.
      if (!gameObject()->activeInHierarchy() || isDestroyed()) return;
    } else {
      // Coming here from a chase, the enemy returns to its marker, and from then on IsEngaged is
      // false.
      if (setter_ && EnsureWanderTarget() && setter_->target() != wanderTarget_.get())
        SetDestination(wanderTarget_.get());
      WanderStep();
    }
    nextTargetUpdate_ = now + std::max(targetUpdateInterval, kMinTargetInterval);
  }

  GameObject* dest = Destination();
  if (dest && dest != wanderTarget_.get()) {
    const float d = FlatDistance(gameObject()->position(), dest->position());
    if (d <= stats->attackRange && now >= nextAttack_) {
      // At an attack speed of 2 the next shot is 0.5 s away. The time is set even if Fire finds no
      // projectile to launch.
      nextAttack_ = now + 1.0f / std::max(stats->attackSpeed, kMinAttackSpeed);
      FaceTarget(dest);
      if (engine::Animator* a = animator.get(); a && a->controller()) a->Play("Attack");
      Fire(dest);
    }
  } else if (dest && dest == wanderTarget_.get()) {
    // A second call in the same frame does no harm: once a new point is chosen, the pause of at
    // least a second makes WanderStep return early.
    WanderStep();
  }
}

// Returns whether this enemy is chasing senderDest in the end, including when it was already doing
// so from beyond assistRange. CallForAssist keeps the answer as a note for the rest of the frame.
bool Enemy::OnAllyEngaged(GameObject* senderDest, Vec2 senderPos) {
  if (!stats) return false;
  engine::PathDestinationSetter* s = setter_.get();
  if (!s) return false;
  GameObject* wander = wanderTarget_.get();
  if (senderDest == wander) return false;
  if (FlatDistance(gameObject()->position(), senderPos) <= stats->assistRange) {
    if (s->target() != senderDest || senderDest->isDestroying()) {
      s->SetTarget(senderDest);
      // The destination has changed, so an older note about this enemy no longer holds; the caller
      // writes a new one if the result is true.
      ForgetAssistChase();
    } else if (s->isActiveAndEnabled()) {
      s->Apply();  // all that setting the same target again would do
    }
  }
  return s->target() == senderDest;
}

// Changes of destination go through here so that the assist note is dropped along with them.
// Calling the setter directly would leave a note claiming a chase that has ended, and the enemy
// would be passed over when help is called.
void Enemy::SetDestination(GameObject* target) {
  if (engine::PathDestinationSetter* s = setter_.get()) s->SetTarget(target);
  ForgetAssistChase();
}

// ---- assistance ----

void Enemy::JoinAssistGrid() {
  if (assistIndex_ >= 0) return;
  assistIndex_ = static_cast<int>(assistMembers_.size());
  // The life token goes with the raw pointer, so the list can tell a destroyed member without
  // touching it.
  assistMembers_.push_back({this, life()});
  assistDirty_ = true;
}

void Enemy::LeaveAssistGrid() {
  if (assistIndex_ < 0) return;
  const size_t i = static_cast<size_t>(assistIndex_);
  if (i < assistMembers_.size() && assistMembers_[i].enemy == this) {
    RemoveAssistMemberAt(i);
  } else {
    // Falls back to a search when the stored index no longer points at this enemy, so that no
    // entry for it stays behind.
    for (size_t k = 0; k < assistMembers_.size(); ++k)
      if (assistMembers_[k].enemy == this) {
        RemoveAssistMemberAt(k);
        break;
      }
  }
  assistIndex_ = -1;
  assistDirty_ = true;
}

// Fills the gap with the last entry, which avoids shifting the rest. Removing index 1 of 4 moves
// the entry from 3 to 1, and that enemy's own index has to follow. The order of members is
// therefore not kept.
void Enemy::RemoveAssistMemberAt(size_t index) {
  if (index + 1 != assistMembers_.size()) {
    assistMembers_[index] = std::move(assistMembers_.back());
    // An entry left by a world torn down without hooks points at freed memory; never touch it.
    if (!assistMembers_[index].life.expired()) assistMembers_[index].enemy->assistIndex_ = static_cast<int>(index);
  }
  assistMembers_.pop_back();
}

// Drops dead members, finds the greatest assist range and speed, then records each ally with its
// position, sorted by cell. Earlier notes and destination slots are thrown away with the old
// cells.
void Enemy::RebuildAssistGrid() {
  assistCells_.clear();
  assistDests_.clear();
  float maxAssist = 0;
  float maxSpeed = 0;
  // Runs backwards because a removal moves the last entry into the gap, and that entry has already
  // been looked at.
  for (size_t i = assistMembers_.size(); i-- > 0;) {
    if (assistMembers_[i].life.expired()) {
      RemoveAssistMemberAt(i);
      continue;
    }
    Enemy* e = assistMembers_[i].enemy;
    e->assistCell_ = -1;
    if (!e->stats) continue;
    maxAssist = std::max(maxAssist, e->stats->assistRange);
    maxSpeed = std::max(maxSpeed, e->stats->moveSpeed);
    if (const engine::PathAgent* agent = e->ai_.get()) maxSpeed = std::max(maxSpeed, agent->maxSpeed);
  }
  // Members move after the grid is built, at most one step each per frame.
  const float slack = std::isfinite(maxSpeed) ? maxSpeed * std::max(0.0f, engine::Time::deltaTime()) + 0.01f
                                              : std::numeric_limits<float>::infinity();
  // With a greatest range of 6, a speed of 3 and a frame of 0.02 s, the slack is 0.07 and the
  // reach 6.07. Cells are then 6 wide, so a query touches three or four of them along each axis.
  assistReach_ = maxAssist + slack;
  // With a huge or infinite reach the cells would not narrow anything down, so every ally gets key
  // 0 and the whole list is scanned.
  assistUnbounded_ = !std::isfinite(assistReach_) || assistReach_ > 1e6f;
  assistCellSize_ = std::max(1.0f, maxAssist);
  for (size_t i = 0; i < assistMembers_.size(); ++i) {
    Enemy* e = assistMembers_[i].enemy;
    if (!e->stats) continue;  // an enemy without a type never assists
    const Vec2 p = e->gameObject()->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // no distance to it is ever in range
    const int64_t key = assistUnbounded_ ? 0
                                         : AssistCellKey(CellIndex(p.x, assistCellSize_), CellIndex(p.y, assistCellSize_));
    // Each ally is judged by its own range plus the slack, squared once here to spare a root per
    // test. A negative sum becomes -1, which no squared distance can meet; squaring it would have
    // made it positive.
    const float beyond = e->stats->assistRange + slack;
    const float beyond2 = !std::isfinite(beyond) ? std::numeric_limits<float>::infinity()
                          : beyond < 0           ? -1.0f
                                                 : beyond * beyond;
    assistCells_.push_back({key, e, p, beyond2, static_cast<uint32_t>(i), 0});
  }
  std::sort(assistCells_.begin(), assistCells_.end(),
            [](const AssistCell& a, const AssistCell& b) { return a.key < b.key; });
  // Indices are handed out only after sorting, which moves the entries around.
  for (size_t i = 0; i < assistCells_.size(); ++i) assistCells_[i].enemy->assistCell_ = static_cast<int>(i);
  assistBuiltFrame_ = engine::Time::frameCount();
  assistDirty_ = false;
}

// The index may come from an earlier grid, so the entry must also name this enemy before its note
// is cleared.
void Enemy::ForgetAssistChase() {
  const size_t i = static_cast<size_t>(assistCell_);
  if (assistCell_ >= 0 && i < assistCells_.size() && assistCells_[i].enemy == this) assistCells_[i].chasing = 0;
}

// Slots are indices plus one, leaving 0 to mean "no note". They hold only until the next rebuild.
uint32_t Enemy::AssistDestSlot(GameObject* dest) {
  const std::shared_ptr<int>& life = dest->life();
  for (size_t i = 0; i < assistDests_.size(); ++i) {
    const AssistDest& d = assistDests_[i];
    // The address alone is not enough, since a new object may sit where a destroyed one was. The
    // two owner tests check that both life tokens belong to the same object.
    if (d.object == dest && !d.life.owner_before(life) && !life.owner_before(d.life)) return static_cast<uint32_t>(i + 1);
  }
  assistDests_.push_back({dest, life});
  return static_cast<uint32_t>(assistDests_.size());
}

// Passes this enemy's target on to allies near enough to help. The grid narrows the choice with a
// slightly widened distance, and OnAllyEngaged then decides by the ally's actual position.
void Enemy::CallForAssist() {
  if (assistMembers_.empty()) return;
  // The sender's half of the assist test is the same for every ally, so it is made once.
  if (!IsEngaged()) return;
  GameObject* dest = Destination();
  const Vec2 p = gameObject()->position();
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  // Rebuilt at most once a frame unless someone joined, left or was respawned, so many callers in
  // one frame share the work.
  if (assistDirty_ || assistBuiltFrame_ != engine::Time::frameCount()) RebuildAssistGrid();
  // Setting a target on its way out clears the destination instead, so no note is trusted then.
  const uint32_t slot = dest->isDestroying() ? 0 : AssistDestSlot(dest);

  // Allies are gathered first and called after; the buffer is borrowed so that a nested call
  // cannot overwrite it. An ally noted as already chasing dest would only be told it again.
  // The note holds because during a frame only an enemy's own code changes its destination
  // (through SetDestination) and the grid, notes included, is rebuilt every frame.
  std::vector<uint32_t> near = std::move(assistScratch_);
  near.clear();
  auto take = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      const AssistCell& cell = assistCells_[k];
      if ((slot != 0 && cell.chasing == slot) || cell.enemy == this) continue;
      const float dx = cell.at.x - p.x, dy = cell.at.y - p.y;
      if (dx * dx + dy * dy > cell.beyond2) continue;  // the ally's own test below would fail
      if (assistMembers_[cell.member].life.expired()) continue;
      near.push_back(static_cast<uint32_t>(k));
    }
  };
  if (assistUnbounded_) {
    take(0, assistCells_.size());
  } else {
    const float c = assistCellSize_;
    // At x = 10 with a reach of 6.07 and cells of 6, the span from 3.93 to 16.07 covers columns 0
    // to 2.
    const int64_t x0 = CellIndex(p.x - assistReach_, c);
    const int64_t x1 = CellIndex(p.x + assistReach_, c);
    const int64_t y0 = CellIndex(p.y - assistReach_, c);
    const int64_t y1 = CellIndex(p.y + assistReach_, c);
    const auto byKey = [](const AssistCell& cell, int64_t key) { return cell.key < key; };
    for (int64_t cx = x0; cx <= x1; ++cx) {
      // Relies on AssistCellKey ordering cells by column first and row second: the rows y0 to y1
      // of one column then lie side by side in the sorted list, and two binary searches find them.
      // Searching for hi + 1 includes the last row.
      const int64_t lo = AssistCellKey(cx, y0), hi = AssistCellKey(cx, y1);
      auto from = std::lower_bound(assistCells_.cbegin(), assistCells_.cend(), lo, byKey);
      auto to = std::lower_bound(from, assistCells_.cend(), hi + 1, byKey);
      take(static_cast<size_t>(from - assistCells_.cbegin()), static_cast<size_t>(to - assistCells_.cbegin()));
    }
  }
  for (uint32_t k : near) {
    AssistCell& cell = assistCells_[k];
    if (cell.enemy->OnAllyEngaged(dest, p)) cell.chasing = slot;  // 0 when not trusted
  }
  near.clear();
  // Gives the buffer back for the next call, unless a nested call has already left one at least as
  // large.
  if (near.capacity() > assistScratch_.capacity()) assistScratch_ = std::move(near);
}

bool Enemy::EnsureWanderTarget() {
  if (GameObject* w = wanderTarget_.get()) {
    // A marker that went back to its pool meanwhile is no longer ours.
    if (w->activeInHierarchy()) return true;
    wanderTarget_.reset();
  }
  GameObject* w = PoolManager::GetNamed(kWanderPoolName);
  if (!w) return false;
  w->hideFlags = 1;
  // The marker has no parent, so it stays where it is put and does not travel with the enemy that
  // walks towards it.
  w->SetParent(nullptr, true);
  w->setPosition(gameObject()->position());
  wanderTarget_ = w;
  return true;
}

void Enemy::ReleaseWanderTarget() {
  if (GameObject* w = wanderTarget_.get()) PoolManager::Release(w);
  wanderTarget_.reset();
}

void Enemy::WanderStep() {
  if (!stats || !ai_ || !setter_) return;
  if (!EnsureWanderTarget()) return;
  GameObject* wander = wanderTarget_.get();
  if (setter_->target() != wander) SetDestination(wander);
  const float now = engine::Time::time();
  // A new point is chosen only when the last one is reached and the pause is over.
  if (!ai_->reachedEndOfPath() || now < nextWanderTime_) return;

  const float maxD = std::max(0.0f, stats->wanderDistance);
  // The minimum is held between 0 and the maximum: with a distance of 3 and a minimum of 5 both
  // become 3, and dist is then exactly 3.
  const float minD = std::clamp(stats->minWanderDistance, 0.0f, maxD);
  // If all tries hit something, the marker lands where the enemy stands, and it waits there until
  // the next pause is over.
  Vec2 candidate = gameObject()->position();
  bool found = false;
  for (int i = 0; i < kWanderTries && !found; ++i) {
    Vec2 dir = engine::Random::insideUnitCircle();
    // A vector this short cannot be scaled to length 1 reliably, so a fixed direction to the right
    // takes its place.
    if (dir.x * dir.x + dir.y * dir.y < 0.00001f) dir = Vec2{1, 0};
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    dir = Vec2{dir.x / len, dir.y / len};
    const float dist = maxD <= minD ? maxD : engine::Random::Range(minD, maxD);
    // Measured from the spawn point and not from the present position, which keeps the enemy from
    // drifting away over many walks.
    const Vec2 c{spawnPos_.x + dir.x * dist, spawnPos_.y + dir.y * dist};
    if (engine::Physics2D::OverlapCircle(c, kWanderClearRadius, hits_, blockingMask_) == 0) {
      candidate = c;
      found = true;
    }
  }
  wander->setPosition(candidate);
  SetDestination(wander);
  // The pause of 1 to 3 s counts from the choice of the point, so a long walk may use it up before
  // the enemy arrives.
  nextWanderTime_ = now + engine::Random::Range(1.0f, 3.0f);
}

void Enemy::Fire(GameObject* target) {
  if (!stats || !target) return;
  const engine::Prefab* prefab = stats->ProjectilePrefab();
  if (!prefab) return;
  GameObject* shot = PoolManager::Get(*prefab);
  if (!shot) return;
  GameObject* origin = projectileOrigin.get();
  shot->setPosition(origin ? origin->position() : gameObject()->position());
  shot->setLocalRotation(0);
  const float damage = stats->GetDamageForLevel(level_);
  // Without a launcher nothing would ever set the shot in motion, so it goes straight back to the
  // pool.
  if (LaunchShot)
    LaunchShot(shot, target, damage, level_);
  else
    PoolManager::Release(shot);
}

void Enemy::FaceTarget(GameObject* target) {
  const Vec2 pos = gameObject()->position();
  const Vec2 t = target->position();
  Vec2 v{t.x - pos.x, t.y - pos.y};
  // Keeps only the stronger axis: (3, -5) becomes (0, -5), and a tie goes to the horizontal.
  // Without four directions only left and right remain.
  if (fourDirectional) {
    v = std::fabs(v.x) >= std::fabs(v.y) ? Vec2{v.x, 0} : Vec2{0, v.y};
  } else {
    v = Vec2{v.x, 0};
  }
  // Too small a vector leaves the old facing alone, so a target straight above does not turn an
  // enemy that knows only left and right.
  if (v.x * v.x + v.y * v.y > 0.0001f) lastMoveDir_ = v;
  if (engine::Animator* a = animator.get()) {
    a->SetMovement(lastMoveDir_, 0);
  }
  if (engine::SpriteRenderer* r = spriteRenderer.get())
    r->flipX = invertXFlip ? lastMoveDir_.x > 0 : lastMoveDir_.x < 0;
}

void Enemy::UpdateFacingAndAnimation() {
  Vec2 desired{};
  if (engine::PathAgent* agent = ai_.get()) desired = agent->desiredVelocity();
  Vec2 v = desired;
  // A standing enemy looks towards its destination, which keeps it facing a target it shoots at
  // from a fixed spot.
  if (v.x * v.x + v.y * v.y < 0.0001f) {
    if (GameObject* dest = Destination()) {
      const Vec2 pos = gameObject()->position();
      const Vec2 d = dest->position();
      v = Vec2{d.x - pos.x, d.y - pos.y};
    }
  }
  if (fourDirectional) {
    v = std::fabs(v.x) >= std::fabs(v.y) ? Vec2{v.x, 0} : Vec2{0, v.y};
  } else {
    v = Vec2{v.x, 0};
  }
  if (v.x * v.x + v.y * v.y > 0.0001f) lastMoveDir_ = v;
  if (engine::Animator* a = animator.get()) {
    // The speed comes from the agent's wish and not from the facing vector, so an enemy that
    // merely looks at its target is animated as standing.
    a->SetMovement(lastMoveDir_, std::sqrt(desired.x * desired.x + desired.y * desired.y));
  }
  if (engine::SpriteRenderer* r = spriteRenderer.get())
    r->flipX = invertXFlip ? lastMoveDir_.x > 0 : lastMoveDir_.x < 0;
}

// ---- death ----

void Enemy::HandleDeath() {
  using Upgrades::ResourceManager;
  // Without an inventory or a type the whole payout is left out, the kill count and the experience
  // included.
  ResourceManager* inventory = ResourceManager::Instance();
  if (!inventory || !stats) return;

  Skills::SkillController* skills = Skills::SkillController::Instance();
  const Skills::Skill* combat = skills ? skills->CombatSkill() : nullptr;
  // Both factors stay at 1 when there is no combat skill, so drops are paid out plainly.
  int m = 1;
  float g = 1;
  if (skills && combat) {
    m = skills->GetEffectMultiplier(combat, Skills::MilestoneType::DoubleResources);
    g = skills->GetResourceGainMultiplier();
  }
  const Vec2 pos = gameObject()->position();
  const auto drops = Upgrades::DropResolver::RollDrops(stats->resourceDrops, stats->additionalLootChances, pos.x, false);
  const Services::IBuffManager& buffs = Services::IBuffManager::Get();

  std::vector<std::pair<Upgrades::Resource*, double>> summed;
  for (const auto& drop : drops) {
    if (!drop.resource) continue;
    // With 3 items, a multiplier of 2 and a gain of 1.5 the amount is 9; a buff factor of 1.1
    // makes it 9.9.
    float amount = g * static_cast<float>(m * drop.count);
    amount *= buffs.ResourceGainMultiplier();
    inventory->Add(drop.resource, amount, false, true, true);
    // Every drop enters the inventory by itself; the sums are only for the text, so that a
    // resource rolled twice appears once, in the order of its first drop.
    auto it = std::find_if(summed.begin(), summed.end(), [&](const auto& p) { return p.first == drop.resource; });
    if (it == summed.end())
      summed.emplace_back(drop.resource, amount);
    else
      it->second += amount;
  }
  if (!summed.empty() && Harrowick::SaveData::StaticReferences::ItemDropFloatingText()) {
    FloatingText::SpawnResourceText(DropText(summed), pos + Vec2{0, 1}, FloatingText::DefaultColor, 8, nullptr,
                                    Harrowick::SaveData::StaticReferences::DropFloatingTextDuration());
  }

  // Feeds the count from which the heroes take their damage multiplier against this type of enemy.
  if (Stats::EnemyKillTracker* kills = Stats::EnemyKillTracker::Instance()) kills->RegisterKill(stats);
  if (Stats::GameplayStatTracker* tracker = Stats::GameplayStatTracker::Instance()) tracker->AddKill(stats->enemyName);

  if (skills && combat) {
    skills->AddExperience(combat, static_cast<float>(stats->experience));
    skills->SummonMilestoneWisps(combat);
  }
}

std::string Enemy::DropText(const std::vector<std::pair<Upgrades::Resource*, double>>& summed) {
  std::string text;
  for (size_t i = 0; i < summed.size(); ++i) {
    // Three entries go on a line: the break comes before the fourth and the seventh, a comma
    // before the others.
    if (i > 0) text += (i % 3 == 0) ? "\n" : ", ";
    // Fractions are cut off and not rounded, so 9.9 shows as 9 while the inventory was given the
    // full amount.
    const double whole = std::floor(summed[i].second);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", whole);
    text += Upgrades::ResourceIconLookup::GetIconTag(summed[i].first->resourceID) + buf;
  }
  return text;
}

}  // namespace Dunmarrow::Enemies
