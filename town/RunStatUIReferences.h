#pragma once
#include "engine/core/Component.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// The run graph's hover card: what one run was like.
class RunStatUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> runIdText;
  engine::Ref<engine::ui::Text> mapTypeText;
  engine::Ref<engine::ui::Text> distanceTasksResourcesText;
  engine::Ref<engine::ui::Text> killsDamageDoneDamageTakenText;
  engine::Ref<engine::ui::Text> statusText;
  engine::Ref<engine::ui::Image> image;
  // The card's background while it opens to the right of the pointer and to its left.
  const engine::Sprite* leftSprite = nullptr;
  const engine::Sprite* rightSprite = nullptr;
};

}  // namespace Dunmarrow::UI
