#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
struct Prefab;
}
namespace engine::ui {
class Text;
}

namespace Dunmarrow::Upgrades {

class Resource;
class ResourceManager;

// The window shown in town after a return: every resource gathered since the player left town
// (an outing spans the runs restarted after deaths), the bonus part in brackets, and a short
// summary of the outing. Listens to gains while enabled, whether or not the window is shown.
class RunResourceTrackerUI : public engine::Component {
 public:
  using AmountList = std::vector<std::pair<Resource*, double>>;
  static constexpr float DefaultBonusPercentPerKill = 2;

  engine::Ref<engine::GameObject> slotParent;
  const engine::Prefab* slotPrefab = nullptr;
  engine::Ref<engine::GameObject> window;
  engine::Ref<engine::ui::Text> runSummaryText;
  engine::Ref<ResourceManager> resourceManager;
  float startingReapDistance = 0;

  // The run loop's retreat bonus per kill, read for the summary's retreat line; 2 while unset.
  static void SetBonusPercentPerKillSource(std::function<float()> source);
  static float BonusPercentPerKill();

  // The listener under `parent` with its titled window (centred, hidden until shown).
  static RunResourceTrackerUI* Create(engine::GameObject* parent);

  // Totals of the outing, bonus included, in the order first gained; and the bonus parts.
  const AmountList& Amounts() const { return amounts; }
  const AmountList& BonusAmounts() const { return bonusAmounts; }

  void BeginRun();
  void ShowWindow();
  void ClearSlots();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnResourceAdded(Resource* resource, double amount, bool bonus);
  void UpdateSummaryText();
  AmountList amounts;
  AmountList bonusAmounts;
  engine::EventToken addedToken_ = 0;
  inline static std::function<float()> bonusSource_;
};

}  // namespace Dunmarrow::Upgrades
