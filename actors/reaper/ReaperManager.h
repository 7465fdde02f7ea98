#pragma once
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::Enemies {

// The reaper: comes up beside its target, slides in and, at the strike of its animation
// (the "KillTarget" event), kills it; the "DestroySelf" event at the end removes it. Sent for
// the hero at the reap distance (the run ends as a reap) and for an enemy by an instant kill.
class ReaperManager : public engine::Component {
 public:
  float moveDistance = 0.5f;
  float moveDownDistance = 0;
  float moveSpeed = 5;
  float moveDownSpeed = 8;

  // A new (unpooled) reaper beside `target`, mirrored half the time; none without a template
  // or a target, or when the template has no ReaperManager.
  static ReaperManager* Spawn(const engine::Prefab* prefab, engine::GameObject* target, engine::GameObject* parent,
                              bool fromHero, std::function<void()> onKill,
                              std::optional<engine::Vec2> positionOffset = std::nullopt);

  void Init(engine::GameObject* target, bool fromHero, std::function<void()> onKill);
  // Animation event: the kill. Acts once.
  void KillTarget();
  // Animation event: removes the reaper.
  void DestroySelf();

  engine::GameObject* Target() const { return target_.get(); }
  bool FromHero() const { return fromHero_; }
  engine::Vec2 StartPosition() const { return startPosition_; }
  float Moved() const { return moved_; }
  float MovedDown() const { return movedDown_; }

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  engine::Ref<engine::GameObject> target_;
  // The pool hand-out of the target when the reaper was sent; a later use of the object is
  // someone else.
  uint64_t targetSerial_ = 0;
  bool targetPooled_ = false;
  bool hadTarget_ = false;
  std::function<void()> onKill_;
  bool fromHero_ = false;
  engine::Vec2 startPosition_{};
  float moved_ = 0;
  float movedDown_ = 0;
  engine::Ref<engine::Animator> animator_;
  engine::EventToken killToken_ = 0, destroyToken_ = 0;
};

}  // namespace Dunmarrow::Enemies
