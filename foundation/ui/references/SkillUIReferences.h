#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A skill selector of the skills window. Its select button selects it (one selected cell of
// this class at a time); pointer events are only passed on to subscribers.
class SkillUIReferences : public engine::Component,
                          public engine::ui::IPointerEnterHandler,
                          public engine::ui::IPointerExitHandler,
                          public engine::ui::IPointerClickHandler {
 public:
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Image> selectionImage;
  engine::Ref<engine::ui::Image> highlightImage;
  engine::Ref<engine::ui::Button> selectButton;
  engine::Event<SkillUIReferences*> PointerEnter;
  engine::Event<SkillUIReferences*> PointerExit;
  engine::Event<SkillUIReferences*, engine::ui::PointerButton> PointerClick;

  static std::vector<engine::Ref<SkillUIReferences>>& instances();
  void OnSelect();

  void OnPointerEnter(engine::ui::PointerEventData& d) override;
  void OnPointerExit(engine::ui::PointerEventData& d) override;
  void OnPointerClick(engine::ui::PointerEventData& d) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::EventToken selectToken_ = 0;
};

}  // namespace References::UI
