#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
class ShapeImage;
}  // namespace engine::ui

namespace Harrowick::Utilities {

// A foldout whose open state is saved with the slot (GameData.Preferences.Foldouts, keyed by
// `guid`); foldouts sharing a guid share the state. An optional arrow flips when collapsed.
class GenericFoldout : public engine::Component {
 public:
  std::string guid;
  engine::Ref<engine::ui::Button> foldoutButton;
  engine::Ref<engine::GameObject> foldoutPanel;
  engine::Ref<engine::ui::ShapeImage> indicatorMPImageBasic;
  bool startsExpanded = false;  // kept for content; the first state comes from _isExpanded
  bool _isExpanded = false;

  void ToggleFoldout();
  void ApplyState(bool expanded);
  // A new random identifier for content tools.
  void GenerateGuid();

  void Start() override;
  void OnDestroy() override;

 private:
  // The slot's foldout map, or nullptr when no save is loaded.
  static std::map<std::string, bool>* Foldouts();
  engine::EventToken clickToken_ = 0;
};

}  // namespace Harrowick::Utilities
