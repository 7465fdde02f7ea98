#pragma once
#include <deque>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::Platform {
class GameServices;
}

namespace Dunmarrow::UI {

// A short notice at the top of the town and the run for each achievement unlocked, one
// after another, and for a problem with the achievements record. Headless, each is printed.
class AchievementNoticeUI : public engine::Component {
 public:
  static constexpr float ShowSeconds = 4.0f;
  static constexpr float ProblemSeconds = 9.0f;
  static constexpr float FadeSeconds = 0.25f;

  static AchievementNoticeUI* Create(engine::GameObject* parent);

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::ui::CanvasGroup> fade;
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Text> caption, title, line;

  // What the notice shows now ("" while hidden): the title, or the problem's text.
  std::string ShownTitle() const;
  size_t Waiting() const { return queue_.size(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void ShowUnlocked(const std::string& achievementId);
  void ShowProblem(const std::string& message);

 private:
  struct Item {
    bool problem = false;
    std::string iconSprite, caption, title, line;
  };
  void Enqueue(Item item);
  void Present(const Item& item);

  std::deque<Item> queue_;
  bool showing_ = false;
  double shownAt_ = 0;
  float showFor_ = 0;
  std::weak_ptr<Platform::GameServices> services_;
};

}  // namespace Dunmarrow::UI
