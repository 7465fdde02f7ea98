#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {
class InputField;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine::ui

namespace Dunmarrow {

// The developer console in the game's window: an output log over an input line. The backquote
// key shows and hides it (the three-finger hold does on phones); Enter runs the typed line
// through ConsoleCommands and writes what it answers. A "login" line is never shown or kept
// with its password, neither in the box while typing nor in the log.
class DeveloperConsoleWindow : public engine::Component {
 public:
  static constexpr size_t MaxLines = 200;
  static constexpr float Width = 1500, Height = 600;

  engine::Ref<engine::GameObject> window;
  engine::Ref<engine::ui::InputField> input;
  engine::Ref<engine::ui::ScrollRect> scroll;
  engine::Ref<engine::ui::RectTransform> lines;
  engine::Ref<engine::ui::Text> lockText;

  // Its own canvas over every screen of the game, hidden at start.
  static DeveloperConsoleWindow* Create();

  bool IsOpen() const;
  void Show();
  void Hide();
  void Toggle();
  // Runs a line as if typed and submitted.
  void Submit(const std::string& line);
  // What the log holds, oldest first.
  const std::vector<std::string>& Log() const { return log_; }

  // What the input box shows of a typed line: a password as stars.
  static std::string Masked(const std::string& typed);

  // Reads the keys before the windows under it do, so a key it answers goes no further.
  int ExecutionOrder() const override { return -900; }
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Write(const std::string& text, engine::Color color);
  void RefreshLock();

  std::vector<std::string> log_;
  bool refocus_ = false;
  bool scrollToEnd_ = false;
  int shownLock_ = -1;
};

}  // namespace Dunmarrow
