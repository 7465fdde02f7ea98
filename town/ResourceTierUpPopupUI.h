#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace Dunmarrow::Upgrades {
class Resource;
class ResourceManager;
}  // namespace Dunmarrow::Upgrades

namespace Dunmarrow::UI {

// A short notice when a resource rises to a higher tier: its icon, "Tier 1 -> 2" and a bar
// that runs down over displaySeconds of game time. A new rise replaces it.
class ResourceTierUpPopupUI : public engine::Component {
 public:
  engine::Ref<engine::GameObject> popupObject;
  engine::Ref<engine::ui::Image> resourceIconImage;
  engine::Ref<engine::ui::Text> tierText;
  // Fill amount 0..1, full at the start.
  engine::Ref<engine::ui::Image> countdownBar;
  engine::Ref<engine::ui::Image> tierBackgroundImage;
  float displaySeconds = 5;
  // Entry t - 1 for tier t; the last one serves the higher tiers.
  std::vector<const engine::Sprite*> tierBackgroundSprites;
  engine::Ref<Upgrades::ResourceManager> resourceManager;
  engine::RoutineHandle countdownRoutine;

  // Builds the notice (hidden) under `parent`, the run's screen.
  static ResourceTierUpPopupUI* Create(engine::GameObject* parent, Upgrades::ResourceManager* inventory);

  void OnResourceTierUpgraded(Upgrades::Resource* resource, int newTier);
  void SetupPopup(Upgrades::Resource* resource, int oldTier, int newTier);
  engine::Routine RunCountdown();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::EventToken token_ = 0;
  engine::Ref<Upgrades::ResourceManager> subscribed_;
};

}  // namespace Dunmarrow::UI
