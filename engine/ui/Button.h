#pragma once
#include "engine/core/Event.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A clickable control. A left click on an interactable button, or the submit key while it is
// selected, raises `onClick`; handlers are
// added with onClick.Subscribe(...) and removed with onClick.Unsubscribe(token).
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Event<> onClick;

  // Runs the click handlers from code, as a click would (interactable or not).
  void Invoke() { onClick.Raise(); }
  // A click from the player: only when active and interactable.
  void Press();

  void OnPointerClick(PointerEventData& d) override;
  void OnSubmit(PointerEventData& d) override;
};

}  // namespace engine::ui
