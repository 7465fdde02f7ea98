#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace References::UI {
class RunCalebUIReferences;
}
namespace Dunmarrow::Hero {
class HeroController;
class HeroHealth;
struct HeroStatsSnapshot;
}  // namespace Dunmarrow::Hero

namespace Dunmarrow::UI {

// The run HUD's hero panel: defence, regeneration and hit points; damage, attack rate and
// critical chance; movement speed; the health bar; and the button of the skills window
// (a right click closes that window again).
class RunCalebUIManager : public engine::Component {
 public:
  static RunCalebUIManager* Instance() { return life_.expired() ? nullptr : instance_; }

  // When unset, the holder on this object.
  engine::Ref<References::UI::RunCalebUIReferences> uiReferences;
  engine::Ref<engine::GameObject> skillsWindow;
  engine::Ref<Hero::HeroController> hero;
  engine::Ref<Hero::HeroHealth> heroHealth;

  // Puts the panel on the holder's object, with the skills window its button toggles.
  static RunCalebUIManager* Attach(References::UI::RunCalebUIReferences* references, engine::GameObject* skillsWindow);

  void ToggleSkills();
  void OnHealthChanged(float current, float max);
  void OnStatsRecalculated(const Hero::HeroStatsSnapshot& snapshot);
  void HandleMainHeroDiceChanged();

  // The three texts for a snapshot (the hero's current damage and hit points given apart).
  static std::string LeftText(const Hero::HeroStatsSnapshot& s, bool hasHealth, float current, float max);
  static std::string MiddleText(const Hero::HeroStatsSnapshot& s, float damage);
  static std::string RightText(const Hero::HeroStatsSnapshot& s);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();

  engine::EventToken skillsToken_ = 0, healthToken_ = 0, statsToken_ = 0, diceToken_ = 0;
  engine::Ref<Hero::HeroHealth> subscribedHealth_;
  // The whole hit points the health line shows, and the text it was written into: regeneration
  // heals a little every frame, and the line is rewritten only when a whole point changes.
  float shownHealth_ = -1, shownMaxHealth_ = -1;
  std::string writtenLeft_;
  bool subscribed_ = false;
  bool duplicate_ = false;

  inline static RunCalebUIManager* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::UI
