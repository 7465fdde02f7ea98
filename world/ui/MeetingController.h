#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Sprite;
struct Prefab;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// The popup of a meeting on the map: the person's portrait and one button that reads "Meet",
// then steps through the lines ("Next", and "Close" on the last); the click after the last
// line runs the finished callback once and removes the popup.
class MeetingController : public engine::Component {
 public:
  static constexpr const char* PrefabName = "MeetingDialogue";

  engine::Ref<engine::ui::Image> npcImage;
  engine::Ref<engine::ui::Button> meetButton;
  engine::Ref<engine::ui::Text> meetButtonText;
  engine::Ref<engine::GameObject> dialogueObject;
  engine::Ref<engine::ui::Text> dialogueText;
  std::vector<std::string> lines;
  int index = 0;
  std::function<void()> onFinished;

  // The popup's object template (registered in the current runtime on first use).
  static const engine::Prefab& GetPrefab();
  // Builds a popup under `parent` (anchored at its bottom centre).
  static MeetingController* Create(engine::GameObject* parent);

  void Init(const engine::Sprite* portrait, std::vector<std::string> dialogue, std::function<void()> finished);
  void StartConversation();
  void ShowLine();
  void Advance();

  bool finished() const { return finished_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::GameObject* Build();
  void SetCaption(const char* caption);
  engine::EventToken startToken_ = 0;
  engine::EventToken advanceToken_ = 0;
  bool finished_ = false;
};

}  // namespace Dunmarrow::UI
