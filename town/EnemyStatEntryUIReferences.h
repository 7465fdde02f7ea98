#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// One bestiary row.
class EnemyStatEntryUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> enemyIconImage;
  // Shown in the icon's place while the enemy is unknown.
  engine::Ref<engine::GameObject> lockedObject;
  engine::Ref<engine::ui::Text> enemyIDText, enemyNameText, hitpointsAndDamageText, movementAndAttackRateText,
      movementAndVisionText, killsAndNextAndBonusText;
  engine::Ref<engine::ui::Image> nextRevealProgressBar;
  engine::Ref<engine::GameObject> progressBar;
};

}  // namespace Dunmarrow::UI
