#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
struct Prefab;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace References::UI {
class DiscipleGeneratedResourceUIReferences;
}
namespace Dunmarrow::Upgrades {
class ResourceInventoryUI;
class ResourceManager;
}  // namespace Dunmarrow::Upgrades

namespace Dunmarrow::Quests {

class DiscipleGenerator;

// One row of the disciples window: the resource the disciple makes (its chip opens the
// inventory at it), what waits to be collected, what was collected in all, the progress toward
// the next unit, the rate with its card bonus, and the row's collect button.
class DiscipleGeneratorProgressUI : public engine::Component {
 public:
  static constexpr float Width = 600, Height = 104;

  engine::Ref<DiscipleGenerator> generator;
  engine::Ref<engine::GameObject> resourceParent;
  const engine::Prefab* resourcePrefab = nullptr;
  engine::Ref<engine::ui::Image> image;  // progress, filled left to right
  engine::Ref<engine::ui::Text> resourceNameText, totalCollectedText, collectionRateText;
  engine::Ref<engine::ui::Button> collectButton;
  engine::Ref<References::UI::DiscipleGeneratedResourceUIReferences> resourceUI;
  engine::Ref<Upgrades::ResourceInventoryUI> inventoryUI;
  engine::Ref<Upgrades::ResourceManager> resourceManager;

  // The row template of the game and the chip template inside it.
  static const engine::Prefab& RowPrefab();
  static const engine::Prefab& ChipPrefab();

  void SetData(DiscipleGenerator* gen);
  // The rate line: "{amount} / {interval} +{bonus}% Card Power", or "0 +{bonus}% Card Power" idle.
  static std::string RateText(const DiscipleGenerator& gen, float cardBonusPercent);

  ~DiscipleGeneratorProgressUI() override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Unbind();
  engine::Ref<engine::ui::Button> boundSelect_;
  engine::Ref<engine::ui::Button> boundCollect_;
  engine::EventToken selectToken_ = 0, collectToken_ = 0;
};

}  // namespace Dunmarrow::Quests
