#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "foundation/save/GameData.h"
#include "quests/QuestTextFormatter.h"
#include "world/quests/QuestData.h"

namespace engine {
struct Prefab;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::Quests {

class QuestRequirementUIReferences;

// One quest's row in the quest log: name, description, reward, one bar per goal, the turn-in
// button and the pin button.
class QuestEntryUI : public engine::Component {
 public:
  using QuestRecord = Harrowick::SaveData::GameData::QuestRecord;

  struct Progress {
    double current = 0;
    double target = 0;
    std::string label;
    bool showCounts = true;
    bool isMeet = false;
    bool appendSpace = true;
  };

  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> descriptionText;
  engine::Ref<engine::ui::Text> rewardText;
  engine::Ref<engine::ui::Button> turnInButton;
  engine::Ref<engine::ui::Text> turnInText;
  const engine::Prefab* requirementSlotPrefab = nullptr;
  engine::Ref<engine::GameObject> requirementParent;
  engine::Ref<engine::ui::Image> questImage;
  engine::Ref<engine::ui::Button> pinButton;
  std::function<void()> onTurnIn;
  std::string baseNameText;
  std::vector<std::pair<engine::Ref<QuestRequirementUIReferences>, QuestData::Requirement>> requirementRows;

  void Setup(const QuestData* data, std::function<void()> turnIn, bool showRequirements, bool completed);
  void SetProgress(float pct);
  void UpdateGoalText(const QuestData* data);
  void UpdatePinVisual(bool pinned);

  static std::string FormatValue(const QuestData* data, double value);
  static Progress ComputeRequirementProgress(const QuestData* data, const QuestData::Requirement& req,
                                             const QuestRecord* rec);
  // The count and target of ComputeRequirementProgress, without its label.
  static std::pair<double, double> RequirementCount(const QuestData::Requirement& req, const QuestRecord* rec);

  const QuestData* Quest() const { return quest_; }

  // The row as an object template (registered in the current runtime on first use).
  static const engine::Prefab& Template();

  void OnDestroy() override;

 private:
  void FitHeight();
  const QuestData* quest_ = nullptr;
  // What each goal row's text shows, by row, so a text is rebuilt only when that changes.
  std::vector<std::optional<QuestTextFormatter::GoalShown>> shownGoals_;
};

}  // namespace Dunmarrow::Quests
