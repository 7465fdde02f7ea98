/*
 * Runs the main hero as a replaceable singleton and keeps a second animator, the overlay, in step
 * with his own. Awake publishes the instance before binding it to HeroStatSystem, and OnDestroy
 * withdraws it only if it is still the current one. The remaining overrides pass animation changes
 * on to the overlay. Animator commands sent while it is hidden are dropped, so
 * OnAutoBuffChangedImpl copies the main animator's state over when it shows the overlay.
 */
#include "actors/hero/HeroController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "actors/hero/HeroStatSystem.h"
#include "world/services/IBuffManager.h"

namespace Dunmarrow::Hero {

void HeroController::Awake() {
  HeroBase::Awake();
  // The old hero is destroyed before instance_ changes hands; if his OnDestroy runs later, its
  // instance check leaves the new hero in place.
  if (HeroController* old = Instance(); old && old != this) engine::Destroy(old->gameObject());
  instance_ = this;
  life_ = life();
  SetMain(this);
  HeroStatSystem::Initialize(this);
}

void HeroController::OnDestroy() {
  HeroBase::OnDestroy();
  if (Instance() == this) {
    instance_ = nullptr;
    life_.reset();
    ClearMain(this);
  }
}

// False also covers a missing animator, so callers may use autoBuffAnimator without a null test of
// their own.
bool HeroController::OverlayActive() const {
  engine::Animator* a = autoBuffAnimator.get();
  return a && a->isActiveAndEnabled();
}

void HeroController::OnPostAwakeAnimatorSetup() {
  engine::Animator* a = autoBuffAnimator.get();
  if (!a) return;
  if (!autoBuffSpriteRenderer) autoBuffSpriteRenderer = a->GetComponent<engine::SpriteRenderer>();
}

void HeroController::OnApplyRandomAnimatorOffset(const std::string& stateName) {
  if (!OverlayActive() || stateName.empty()) return;
  autoBuffAnimator->Play(stateName, engine::Random::value());
}

void HeroController::OnAutoBuffChangedImpl() {
  engine::Animator* overlay = autoBuffAnimator.get();
  if (!overlay) return;
  bool show = false;
  for (const auto& e : Services::IBuffManager::Get().ActiveEffects()) {
    if ((e.type == Services::BuffEffectType::MaxDistancePercent ||
         e.type == Services::BuffEffectType::MaxDistanceIncrease) &&
        e.value > 0) {
      show = true;
      break;
    }
  }
  // Activation comes before the copy because OverlayActive is false while the object is off. The
  // controller is then set before Play, since the state name comes from that controller.
  overlay->gameObject()->SetActive(show);
  engine::Animator* main = Animator();
  if (show && OverlayActive() && main) {
    overlay->SetController(main->controller());
    overlay->updateMode = main->updateMode;
    overlay->speed = main->speed;
    if (main->controller()) overlay->Play(main->CurrentStateName(), main->NormalizedTime());
  }
}

void HeroController::OnAttackAnimationStarted() {
  if (OverlayActive()) autoBuffAnimator->Play("Attack");
}

void HeroController::SetSecondaryAnimatorSpeed(float speed) {
  if (OverlayActive()) autoBuffAnimator->speed = speed;
}

void HeroController::UpdateSecondaryAnimatorMovement(engine::Vec2 lastMove, float speed) {
  if (!OverlayActive()) return;
  autoBuffAnimator->SetMovement(lastMove, speed);
}

// Works while the overlay is hidden too, since the copy made on showing it does not include flipX.
void HeroController::UpdateSecondarySpriteFlip(bool flipX) {
  if (auto* r = autoBuffSpriteRenderer.get()) r->flipX = flipX;
}

void HeroController::OnPlaySecondaryAnimation(const std::string& stateName) {
  if (OverlayActive() && !stateName.empty()) autoBuffAnimator->Play(stateName);
}

void HeroController::OnSetSecondaryTrigger(const std::string& triggerName) {
  if (OverlayActive() && !triggerName.empty()) autoBuffAnimator->SetTrigger(triggerName);
}

void HeroController::OnResetSecondaryTrigger(const std::string& triggerName) {
  if (OverlayActive() && !triggerName.empty()) autoBuffAnimator->ResetTrigger(triggerName);
}

}  // namespace Dunmarrow::Hero
