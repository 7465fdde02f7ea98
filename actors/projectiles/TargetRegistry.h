#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "actors/projectiles/ITargetRegistry.h"

namespace Dunmarrow {

// A scene-wide list of targetable objects, kept in the order they registered, with a
// nearest-target query. Destroyed objects drop out as the list is walked.
class TargetRegistry : public engine::Component, public ITargetRegistry {
 public:
  // The stored instance, else the first registry in the scene (then stored).
  static TargetRegistry* Instance();

  void Register(engine::GameObject* target) override;
  void Unregister(engine::GameObject* target) override;
  // Nearest of GetTargets(mask) other than `ignore`; the first of equals wins.
  engine::GameObject* FindClosest(engine::Vec2 position, engine::LayerMask mask, engine::GameObject* ignore) override;
  // The registered objects whose layer is in `mask`, from a copy taken now.
  std::vector<engine::GameObject*> GetTargets(engine::LayerMask mask) override;
  size_t Count() const { return targets_.size(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> targets_;
  inline static TargetRegistry* instance_ = nullptr;
  inline static std::weak_ptr<int> instanceLife_;
};

}  // namespace Dunmarrow
