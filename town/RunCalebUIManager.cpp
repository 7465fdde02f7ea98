/*
 * Keeps the hero panel's three text blocks in step with the hero and toggles the skills window.
 * OnEnable finds the hero, subscribes to health, stats and dice events, and draws the current
 * snapshot at once. A stats or dice event rebuilds the three texts, while a health event replaces
 * just the hit point line inside the left one. Update repeats the subscription when the hero turns
 * up late. One instance is registered at a time, and a second one destroys its own object in
 * Awake.
 */
#include "town/RunCalebUIManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/ui/references/RunBuffTooltipUIReferences.h"
#include "foundation/ui/references/RunCalebUIReferences.h"
#include "actors/hero/Combat.h"
#include "actors/hero/HeroBase.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/hero/HeroStatsSnapshot.h"
#include "world/resources/StatIconLookup.h"

namespace Dunmarrow::UI {

using engine::NumberFormat;
using Upgrades::StatIconLookup;

namespace {

std::string Icon(StatIconLookup::StatKey stat) { return StatIconLookup::GetIconTag(stat); }

std::string HealthLine(float current, float max) {
  // Both numbers are rounded down, so 99.7 of 120.5 reads 99 / 120.
  return NumberFormat::Format("{0} {1} / {2}", Icon(StatIconLookup::StatKey::Health), static_cast<int64_t>(std::floor(current)),
                              static_cast<int64_t>(std::floor(max)));
}

}  // namespace

RunCalebUIManager* RunCalebUIManager::Attach(References::UI::RunCalebUIReferences* references, engine::GameObject* skillsWindow) {
  if (!references) return nullptr;
  engine::ActivationBatch batch;
  auto* panel = references->gameObject()->AddComponent<RunCalebUIManager>();
  panel->uiReferences = references;
  panel->skillsWindow = skillsWindow;
  return panel;
}

std::string RunCalebUIManager::LeftText(const Hero::HeroStatsSnapshot& s, bool hasHealth, float current, float max) {
  // Sending a hit of 1 through the defence gives the share that gets through; if 0.75 remains, the
  // line shows 25%.
  const float kept = std::clamp(Combat::ApplyDefense(1.0f, s.defense), 0.0f, 1.0f);
  std::string text = NumberFormat::Format("{0} {1:0.#}%\n", Icon(StatIconLookup::StatKey::Defense), (1.0f - kept) * 100.0f);
  text += NumberFormat::Format("{0} {1:0.###} /s\n", Icon(StatIconLookup::StatKey::Regen), s.healthRegenPerSecond);
  // The hit points must stay the third line, because OnHealthChanged replaces the line at index 2.
  if (hasHealth) text += HealthLine(current, max);
  return text;
}

std::string RunCalebUIManager::MiddleText(const Hero::HeroStatsSnapshot& s, float damage) {
  std::string text = NumberFormat::Format("{0} {1:0.##}", Icon(StatIconLookup::StatKey::Damage), damage);
  text += "\n";
  text += NumberFormat::Format("{0} {1:0.###} /s\n", Icon(StatIconLookup::StatKey::AttackRate), s.attacksPerSecond);
  text += NumberFormat::Format("{0} {1:0.#}%", Icon(StatIconLookup::StatKey::CritChance), s.critChancePercent);
  return text;
}

std::string RunCalebUIManager::RightText(const Hero::HeroStatsSnapshot& s) {
  // Maps speeds from 3 to 12 onto 100% to 400%: 7.5 is halfway and shows 250%. Values outside the
  // range stop at its ends.
  const float t = std::clamp((s.movementSpeed - 3.0f) / 9.0f, 0.0f, 1.0f);
  return NumberFormat::Format("{0} {1:0.#}%", Icon(StatIconLookup::StatKey::MoveSpeed), 100.0f + 300.0f * t);
}

void RunCalebUIManager::Awake() {
  RunCalebUIManager* other = Instance();
  if (other && other != this) {
    // The flag makes OnEnable and OnDestroy skip a duplicate, which has subscribed to nothing and
    // must not clear the registered instance.
    duplicate_ = true;
    engine::Destroy(gameObject());
    return;
  }
  instance_ = this;
  // Instance() tests this weak token before handing out the raw pointer, so it returns null once
  // the component's life is over.
  life_ = life();
  if (!uiReferences) uiReferences = gameObject()->GetComponent<References::UI::RunCalebUIReferences>();
  References::UI::RunCalebUIReferences* refs = uiReferences.get();
  if (refs && refs->skillsButton && skillsWindow)
    skillsToken_ = refs->skillsButton->onClick.Subscribe([this] { ToggleSkills(); }, this);
}

void RunCalebUIManager::OnEnable() {
  if (duplicate_) return;
  // Read anew on each enable, as the hero may differ from last time or not be there yet.
  hero = Hero::HeroController::Instance();
  heroHealth = hero ? hero->Health() : nullptr;
  if (Hero::HeroHealth* health = heroHealth.get()) {
    std::weak_ptr<int> alive = life();
    healthToken_ = health->OnHealthChanged.Subscribe(
        [this, alive](float current, float max) {
          if (!alive.expired()) OnHealthChanged(current, max);
        },
        this);
    // Holds the health object that issued the token, so Unsubscribe reaches the right one even
    // after heroHealth has changed.
    subscribedHealth_ = health;
    if (auto* refs = uiReferences.get(); refs && refs->healthBar) health->SetHealthBar(refs->healthBar.get());
  }
  std::weak_ptr<int> alive = life();
  statsToken_ = Hero::HeroStatSystem::OnStatsRecalculated.Subscribe(
      [this, alive](const Hero::HeroStatsSnapshot& s) {
        if (!alive.expired()) OnStatsRecalculated(s);
      },
      this);
  diceToken_ = Hero::HeroBase::OnMainHeroDiceChanged.Subscribe(
      [this, alive] {
        if (!alive.expired()) HandleMainHeroDiceChanged();
      },
      this);
  // Set even when no hero was found, since the stats and dice events are subscribed either way.
  subscribed_ = true;
  // Fills the texts now instead of waiting for the next recalculation.
  OnStatsRecalculated(Hero::HeroStatSystem::GetSnapshot());
}

void RunCalebUIManager::Unsubscribe() {
  // OnDisable and OnDestroy both end up here, and the flag turns the second call into a no-op.
  if (!subscribed_) return;
  if (Hero::HeroHealth* health = subscribedHealth_.get()) health->OnHealthChanged.Unsubscribe(healthToken_);
  subscribedHealth_ = nullptr;
  Hero::HeroStatSystem::OnStatsRecalculated.Unsubscribe(statsToken_);
  Hero::HeroBase::OnMainHeroDiceChanged.Unsubscribe(diceToken_);
  subscribed_ = false;
}

void RunCalebUIManager::OnDisable() { Unsubscribe(); }

void RunCalebUIManager::OnDestroy() {
  if (duplicate_) return;
  if (Instance() == this) {
    instance_ = nullptr;
    life_.reset();
  }
  if (auto* refs = uiReferences.get(); refs && refs->skillsButton) refs->skillsButton->onClick.Unsubscribe(skillsToken_);
  Unsubscribe();
}

void RunCalebUIManager::OnStatsRecalculated(const Hero::HeroStatsSnapshot& s) {
  References::UI::RunCalebUIReferences* refs = uiReferences.get();
  Hero::HeroController* h = hero.get();
  // Without a hero the texts stay as they are; Update draws them through OnEnable once one
  // appears.
  if (!refs || !h) return;
  Hero::HeroHealth* health = heroHealth.get();
  if (auto* t = refs->leftText.get())
    t->setText(LeftText(s, health != nullptr, health ? health->CurrentHealth() : 0, health ? health->MaxHealth() : 0));
  if (auto* t = refs->middleText.get()) t->setText(MiddleText(s, h->Damage()));
  if (auto* t = refs->rightText.get()) t->setText(RightText(s));
}

void RunCalebUIManager::OnHealthChanged(float current, float max) {
  References::UI::RunCalebUIReferences* refs = uiReferences.get();
  engine::ui::Text* left = refs ? refs->leftText.get() : nullptr;
  if (!left) return;
  // A change from 57.2 to 57.9 is skipped and 58.0 is written. The text comparison matters too:
  // OnStatsRecalculated sets the label without updating these fields, so a differing text forces a
  // rewrite. The initial -1 values let the first health event through.
  if (std::floor(current) == shownHealth_ && std::floor(max) == shownMaxHealth_ && left->text() == writtenLeft_) return;
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(left->text());
  while (std::getline(in, line)) lines.push_back(line);
  // LeftText built without health yields two lines, so there is no hit point line to replace.
  if (lines.size() < 3) return;
  lines[2] = HealthLine(current, max);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += "\n";
    joined += lines[i];
  }
  left->setText(joined);
  shownHealth_ = std::floor(current);
  shownMaxHealth_ = std::floor(max);
  writtenLeft_ = std::move(joined);
}

// The event carries no data, so the current snapshot is fetched.
void RunCalebUIManager::HandleMainHeroDiceChanged() { OnStatsRecalculated(Hero::HeroStatSystem::GetSnapshot()); }

void RunCalebUIManager::ToggleSkills() {
  engine::GameObject* w = skillsWindow.get();
  if (!w) return;
  w->SetActive(!w->activeSelf());
  // Only opening goes further: the window is raised above its siblings and the buff tooltip is
  // hidden.
  if (!w->activeSelf()) return;
  w->SetAsLastSibling();
  if (auto* tip = engine::Runtime::Current().FindObjectOfType<References::UI::RunBuffTooltipUIReferences>(true))
    if (engine::GameObject* panel = tip->tooltipPanel.get()) panel->SetActive(false);
}

void RunCalebUIManager::Update() {
  // The run's hero may come after the panel is shown.
  if (!hero && Hero::HeroController::Instance()) {
    // The earlier OnEnable already subscribed to stats and dice without a hero. Calling it again
    // without this step would overwrite those tokens, leaving the old handlers subscribed and
    // running twice.
    Unsubscribe();
    OnEnable();
  }
  // Button 1 is the right mouse button.
  if (!engine::Input::GetMouseButtonDown(1)) return;
  if (engine::GameObject* w = skillsWindow.get(); w && w->activeSelf()) w->SetActive(false);
}

}  // namespace Dunmarrow::UI
