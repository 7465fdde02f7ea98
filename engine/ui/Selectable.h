#pragma once
#include "engine/core/Component.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine::ui {

class Graphic;
class RectTransform;

// Base of the controls: interactable or not, and a colour tint of its target graphic for the
// states normal, highlighted (pointer over), pressed (held down over it) and disabled.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  RectTransform* rectTransform() const;
  bool interactable() const { return interactable_; }
  void setInteractable(bool v);
  // Interactable, enabled and not locked by a canvas group above.
  bool IsInteractable() const;

  Transition transition() const { return transition_; }
  void setTransition(Transition t);
  const ColorBlock& colors() const { return colors_; }
  void setColors(const ColorBlock& c);
  // The graphic that is tinted (the object's own graphic unless set).
  Graphic* targetGraphic() const;
  void setTargetGraphic(Graphic* g);

  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  // Re-applies the tint (after a canvas group changed, for example).
  void RefreshState() { Apply(); }

  void OnPointerDown(PointerEventData& d) override;
  void OnPointerUp(PointerEventData& d) override;
  void OnPointerEnter(PointerEventData& d) override;
  void OnPointerExit(PointerEventData& d) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Selected objects show the selected tint; input fields select themselves on press.
  virtual bool selectOnPress() const { return false; }
  bool hasSelection_ = false;
  void Apply();

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Ref<Graphic> target_;
  bool targetSet_ = false;
  bool pointerInside_ = false, pointerDown_ = false;
};

}  // namespace engine::ui
