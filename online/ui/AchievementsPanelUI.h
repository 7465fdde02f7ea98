#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::Platform {
class GameServices;
}

namespace Dunmarrow::UI {

// The achievements screen: every achievement in the platform's order, unlocked ones with their
// date, locked ones darkened with a lock, and how many are unlocked. Redraws when shown and
// when one unlocks while it is open.
class AchievementsPanelUI : public engine::Component {
 public:
  struct Row {
    std::string id;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::ui::Image> icon, lock;
    engine::Ref<engine::ui::Text> title, description, status;
  };

  // Builds the window under `canvas`, hidden.
  static AchievementsPanelUI* Create(engine::GameObject* canvas);

  engine::Ref<engine::ui::Text> summaryText;
  std::vector<Row> rows;
  // How the window opens when the achievements screen is asked for (shown as it is without).
  std::function<void()> open;

  void Refresh();
  const Row* FindRow(const std::string& id) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::weak_ptr<Platform::GameServices> services_, requests_;
};

}  // namespace Dunmarrow::UI
