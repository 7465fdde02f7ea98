#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// A notice at the top of the screen, over the town and the run, while saves do not reach the
// disk or after a save could not be loaded. A failing save's notice goes when saving works
// again; a load notice goes when the player closes it. Headless, every notice is also printed
// on standard error.
class SaveNoticeUI : public engine::Component {
 public:
  static SaveNoticeUI* Create(engine::GameObject* parent);
  static SaveNoticeUI* Instance() { return instance_; }

  // Asked when the player closes the window. True lets the game quit. While saves fail, the
  // first close tries to save once more and, failing that, says what would be lost; closing
  // again within a short while quits.
  static bool AllowQuit();
  static constexpr float QuitAgainSeconds = 10;

  // What the notice says now; empty while it is hidden.
  const std::string& ShownText() const { return shown_; }

  engine::ui::Image* panel = nullptr;
  engine::ui::Text* text = nullptr;
  engine::ui::Button* closeButton = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  std::string Compose() const;
  void Refresh();
  bool WarnBeforeQuit();

  std::string shown_;
  bool printedProblem_ = false;
  double quitWarnedAt_ = -1;
  engine::EventToken healthSub_ = 0;
  inline static SaveNoticeUI* instance_ = nullptr;
};

}  // namespace Dunmarrow::UI
