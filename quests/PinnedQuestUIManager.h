#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Sprite;
struct Prefab;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace Dunmarrow::Quests {

class QuestPinUI;

// The pinned-quest tracker: one text block per pinned quest with its goals and numbers, or the
// "Complete" line once it is ready. A button folds the list; the choice is saved with the slot.
class PinnedQuestUIManager : public engine::Component {
 public:
  static constexpr int MaxPins = 5;

  const engine::Prefab* entryPrefab = nullptr;
  engine::Ref<engine::GameObject> entryParent;
  engine::Ref<engine::ui::Button> toggleButton;
  engine::Ref<engine::ui::Image> stateImage;
  const engine::Sprite* openSprite = nullptr;   // while the list is hidden
  const engine::Sprite* closeSprite = nullptr;  // while the list is shown
  engine::Ref<engine::GameObject> rootObject;
  std::map<std::string, engine::Ref<QuestPinUI>> entries;

  // The newest live tracker, or nullptr.
  static PinnedQuestUIManager* Instance() { return life_.expired() ? nullptr : instance_; }

  // Builds the tracker on the left edge of `parent`, a full-screen canvas object.
  static PinnedQuestUIManager* Create(engine::GameObject* parent);

  void RefreshPins();
  void UpdateProgress();
  void ApplySavedState();
  void OnToggle();
  void UpdateToggleVisual(bool show);
  void OnLoadDataHandler();
  // The town keeps the list on the left under the save corner; a run has its haul there, so
  // the list moves to the right under the run's buttons.
  void PlaceFor(bool inRun);

  int ExecutionOrder() const override { return 1; }
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::EventToken clickToken_ = 0, loadToken_ = 0, runStartToken_ = 0, runEndToken_ = 0;
  engine::Ref<engine::ui::Button> wired_;
  inline static PinnedQuestUIManager* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Quests
