#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Button;
class Text;

// Finds controls by what the player sees, for scenario tests and tools: "press the button
// labelled Return To Town", "read the text that says Gold".
class UiQuery {
 public:
  // Active, enabled texts in the scene, in hierarchy order.
  static std::vector<Text*> AllTexts();
  // The first active text whose visible characters equal `visible` (or contain it).
  static Text* FindText(const std::string& visible, bool contains = false);
  // The first active button with a text at or below it that reads `label`.
  static Button* FindButton(const std::string& label);
  // Clicks that button through the event path; false when there is none or it is not interactable.
  static bool ClickButton(const std::string& label);
  // An object by a path of child names below `root` ("Panel/Button/Text"); nullptr when absent.
  static GameObject* FindPath(GameObject* root, const std::string& path);
};

}  // namespace engine::ui
