#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"

namespace engine::ui {
class Button;
class Image;
class ShapeImage;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A buff slot of the town and of the run: passes pointer enter and exit on (tooltips) and
// draws its radial fill as a thin ring.
class BuffSlotUIReferences : public engine::Component,
                             public engine::ui::IPointerEnterHandler,
                             public engine::ui::IPointerExitHandler {
 public:
  engine::Ref<engine::ui::Button> activateButton;
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> durationText;
  engine::Ref<engine::ui::Image> autoCastImage;
  engine::Ref<engine::ui::ShapeImage> radialFillImage;
  engine::Ref<engine::ui::ShapeImage> cooldownRadialFillImage;
  engine::Event<BuffSlotUIReferences*> PointerEnter;
  engine::Event<BuffSlotUIReferences*> PointerExit;

  void Awake() override;
  void OnPointerEnter(engine::ui::PointerEventData& d) override;
  void OnPointerExit(engine::ui::PointerEventData& d) override;
};

}  // namespace References::UI
