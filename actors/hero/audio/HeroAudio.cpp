/*
 * Maps operation names to sound methods and lets the hero's animator call them. One table,
 * Operations, serves both Invoke and the event handlers, so a name works the same from either
 * side. HookAnimator registers the handlers once, from Awake or, if no animator was there yet,
 * from Start. OnDestroy or the destructor removes them, because they hold a raw pointer to this
 * component.
 */
#include "actors/hero/audio/HeroAudio.h"

#include <array>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "world/audio/AudioManager.h"

namespace Dunmarrow::Hero {

namespace {
using Op = void (HeroAudio::*)();
// The array size must match the entries: a larger size would leave null names, which cannot be
// compared with a std::string.
const std::array<std::pair<const char*, Op>, 9>& Operations() {
  static const std::array<std::pair<const char*, Op>, 9> ops = {{
      {"PlayWoodcutting", &HeroAudio::PlayWoodcutting},
      {"PlayFarming", &HeroAudio::PlayFarming},
      {"PlayFishing", &HeroAudio::PlayFishing},
      {"PlayMining", &HeroAudio::PlayMining},
      {"PlayCombat", &HeroAudio::PlayCombat},
      {"PlayWeaponSwing", &HeroAudio::PlayWeaponSwing},
      {"PlayChestOpen", &HeroAudio::PlayChestOpen},
      {"PlayFishCatch", &HeroAudio::PlayFishCatch},
      {"PlayDeath", &HeroAudio::PlayDeath},
  }};
  return ops;
}
}  // namespace

using ::Dunmarrow::Audio::AudioManager;

AudioManager* HeroAudio::Audio() const {
  if (auto* m = AudioManager::Instance()) return m;
  return engine::Runtime::Current().FindObjectOfType<AudioManager>();
}

void HeroAudio::PlayWoodcutting() {
  if (auto* a = Audio()) a->PlayTaskClip(AudioManager::TaskType::Woodcutting);
}
void HeroAudio::PlayFarming() {
  if (auto* a = Audio()) a->PlayTaskClip(AudioManager::TaskType::Farming);
}
void HeroAudio::PlayFishing() {
  if (auto* a = Audio()) a->PlayTaskClip(AudioManager::TaskType::Fishing);
}
void HeroAudio::PlayMining() {
  if (auto* a = Audio()) a->PlayTaskClip(AudioManager::TaskType::Mining);
}
void HeroAudio::PlayCombat() {
  if (auto* a = Audio()) a->PlaySlimeClip();
}
void HeroAudio::PlayWeaponSwing() {
  if (auto* a = Audio()) a->PlayWeaponSwingClip();
}
void HeroAudio::PlayChestOpen() {
  if (auto* a = Audio()) a->PlayChestOpenClip();
}
void HeroAudio::PlayFishCatch() {
  if (auto* a = Audio()) a->PlayFishCatchClip();
}
void HeroAudio::PlayDeath() {
  if (auto* a = Audio()) a->PlayHeroDeathClip();
}

bool HeroAudio::IsOperation(const std::string& operation) {
  for (auto& [name, op] : Operations())
    if (operation == name) return true;
  return false;
}

bool HeroAudio::Invoke(const std::string& operation) {
  for (auto& [name, op] : Operations())
    if (operation == name) {
      (this->*op)();
      return true;
    }
  return false;
}

void HeroAudio::Awake() { HookAnimator(); }
// The animator may be added after this component on the same object.
void HeroAudio::Start() { HookAnimator(); }

void HeroAudio::HookAnimator() {
  // Guards against a second registration from Start, which would play each sound twice per event.
  if (animator_) return;
  auto* anim = GetComponent<engine::Animator>();
  if (!anim) return;
  animator_ = anim;
  for (auto& [name, op] : Operations()) {
    // A plain copy, since a lambda cannot capture a structured binding before C++20. Passing this
    // as the last argument ties the handler to the owner given to RemoveEventHandlers.
    Op fn = op;
    anim->AddEventHandler(name, [this, fn](const engine::AnimationEvent&) { (this->*fn)(); }, this);
  }
}

// Covers teardown without OnDestroy; after OnDestroy the reference is empty and this does nothing.
HeroAudio::~HeroAudio() {
  if (auto* a = animator_.get()) a->RemoveEventHandlers(this);
}

void HeroAudio::OnDestroy() {
  if (auto* a = animator_.get()) a->RemoveEventHandlers(this);
  animator_.reset();
}

}  // namespace Dunmarrow::Hero
