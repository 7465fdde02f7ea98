#pragma once
#include <memory>

#include "actors/hero/HeroBase.h"

namespace Dunmarrow::Hero {

// The main hero: the single reachable instance (a newer one replaces an older one), bound to
// the hero stat system, and mirrored on an overlay animator that is shown while a buff
// lengthens the run.
class HeroController : public HeroBase {
 public:
  static HeroController* Instance() { return life_.expired() ? nullptr : instance_; }

  // Optional overlay drawn over the hero.
  engine::Ref<engine::Animator> autoBuffAnimator;
  engine::Ref<engine::SpriteRenderer> autoBuffSpriteRenderer;

  bool IsWispActor() const override { return false; }
  void Awake() override;
  void OnDestroy() override;

  // The overlay is active and enabled.
  bool OverlayActive() const;

 protected:
  void OnPostAwakeAnimatorSetup() override;
  void OnApplyRandomAnimatorOffset(const std::string& stateName) override;
  void OnAutoBuffChangedImpl() override;
  void OnAttackAnimationStarted() override;
  void SetSecondaryAnimatorSpeed(float speed) override;
  void UpdateSecondaryAnimatorMovement(engine::Vec2 lastMove, float speed) override;
  void UpdateSecondarySpriteFlip(bool flipX) override;
  void OnPlaySecondaryAnimation(const std::string& stateName) override;
  void OnSetSecondaryTrigger(const std::string& triggerName) override;
  void OnResetSecondaryTrigger(const std::string& triggerName) override;

 private:
  inline static HeroController* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Hero
