#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"

namespace engine::ui {
class Image;
}

namespace Dunmarrow::UI {

// One bar of the run graph: a fill drawn to the run's share of the longest run, an overlay
// for the bonus resources, and the index of the run it shows (-1 when empty).
class RunBarUI : public engine::Component,
                 public engine::ui::IPointerEnterHandler,
                 public engine::ui::IPointerExitHandler {
 public:
  engine::Ref<engine::ui::Image> fillImage;
  engine::Ref<engine::ui::Image> overlayImage;

  engine::Event<RunBarUI*, engine::ui::PointerEventData*> PointerEnter;
  engine::Event<RunBarUI*, engine::ui::PointerEventData*> PointerExit;

  int BarIndex() const { return barIndex_; }
  void SetBarIndex(int index) { barIndex_ = index; }
  // White when the image is missing.
  engine::Color FillColor() const;
  void SetFillColor(engine::Color c);
  engine::Color OverlayColor() const;
  void SetOverlayColor(engine::Color c);

  // Clamped to 0..1; nothing without the image.
  void SetFill(float ratio);
  void SetOverlayFill(float ratio);

  void OnPointerEnter(engine::ui::PointerEventData& eventData) override { PointerEnter.Raise(this, &eventData); }
  void OnPointerExit(engine::ui::PointerEventData& eventData) override { PointerExit.Raise(this, &eventData); }

 private:
  int barIndex_ = -1;
};

}  // namespace Dunmarrow::UI
