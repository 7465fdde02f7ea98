#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"

namespace engine {
struct Prefab;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace Dunmarrow::Upgrades {
class CauldronManager;
}
namespace Dunmarrow::UI {
class CauldronWindowUI;
class CollectionsWindowUI;
}  // namespace Dunmarrow::UI

namespace Dunmarrow::Quests {

class DiscipleGenerationManager;
class DiscipleGenerator;
class DiscipleGeneratorProgressUI;

// The disciples' town window: a row per disciple with what waits, what was collected, the
// progress and the rate, and above the rows Collect All with the total waiting and the
// disciples' power. The card collection whose tiers raise that power sits beside the rows.
class DiscipleGeneratorUIManager : public Utilities::Singleton<DiscipleGeneratorUIManager> {
 public:
  const engine::Prefab* rowPrefab = nullptr;
  engine::Ref<engine::GameObject> rowParent;
  engine::Ref<engine::ui::Button> collectAllButton;
  engine::Ref<engine::ui::Text> availableResourcesText;
  engine::Ref<engine::ui::Text> disciplePercentText;
  engine::Ref<DiscipleGenerationManager> generationManager;
  std::map<const DiscipleGenerator*, engine::Ref<DiscipleGeneratorProgressUI>> entries;
  engine::Ref<UI::CollectionsWindowUI> collections;

  // The window under `parent`, hidden, with the collections beside the rows.
  static DiscipleGeneratorUIManager* Create(engine::GameObject* parent, DiscipleGenerationManager* generators,
                                            Upgrades::CauldronManager* cauldron, UI::CauldronWindowUI* cauldronWindow);

  // What the headless player does with the disciples before it sets out: Collect All when
  // anything waits, telling what came in.
  static std::function<void(const std::function<void(const std::string&)>&)> AutopilotErrand(
      DiscipleGeneratorUIManager* window);

  void BuildEntries();
  void CollectAll();
  void UpdateCollectAllButton();

  ~DiscipleGeneratorUIManager() override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildLater();
  void Unhook();
  bool awake_ = false;
  bool firstActive_ = true;
  bool shownHooks_ = false;
  engine::Ref<DiscipleGenerationManager> hookedManager_;
  engine::EventToken collectToken_ = 0, rebuiltToken_ = 0, handinToken_ = 0, loadToken_ = 0;
};

}  // namespace Dunmarrow::Quests
