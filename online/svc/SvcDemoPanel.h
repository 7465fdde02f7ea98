#pragma once
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace Harrowick::SVC {

// A test piece of the online services: a panel that greets the player by display name, sets a
// name, submits a random test score and lists the top 20 of the distance board. A row is made
// from `rowPrefab` and fills its first three texts with rank, name and score.
class SvcDemoPanel : public engine::Component {
 public:
  engine::Ref<engine::ui::InputField> nameInput;
  engine::Ref<engine::ui::Text> statusText;
  engine::Ref<engine::GameObject> rowsParent;
  const engine::Prefab* rowPrefab = nullptr;

  void OnSetName();
  void OnSubmitTestScore();
  void OnShowTop();

  void Start() override;

 private:
  void SetStatus(const std::string& text);
};

}  // namespace Harrowick::SVC
