/*
 * Lets callbacks be attached to an object for nine kinds of pointer event without writing a
 * component for them. Each interface method passes its event to Fire, which raises the callback of
 * every entry with that kind. Implementing all nine interfaces has an effect on bubbling:
 * ExecuteEvents takes a live EventTrigger as a handler of every one of these kinds, even when it
 * holds no matching entry, so such an event stops here and does not climb to a parent.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IScrollHandler.h"

namespace engine::ui {

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag, Scroll };

// A list of pointer-event entries, each a kind and a callback list, for objects whose
// component does not handle that kind itself (a slider's drag start and end).
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
 public:
  // Held through unique_ptr, so an Entry pointer or reference stays good while the list grows,
  // until that entry is removed.
  struct Entry {
    EventTriggerType eventID;
    Event<PointerEventData&> callback;
  };

  std::vector<std::unique_ptr<Entry>>& triggers() { return triggers_; }
  // The first entry of a kind, or nullptr.
  Entry* Find(EventTriggerType type);
  // Appends even when the kind is already listed. Fire then raises both entries, while Find keeps
  // returning the first.
  Entry& Add(EventTriggerType type);

  void OnPointerEnter(PointerEventData& d) override { Fire(EventTriggerType::PointerEnter, d); }
  void OnPointerExit(PointerEventData& d) override { Fire(EventTriggerType::PointerExit, d); }
  void OnPointerDown(PointerEventData& d) override { Fire(EventTriggerType::PointerDown, d); }
  void OnPointerUp(PointerEventData& d) override { Fire(EventTriggerType::PointerUp, d); }
  void OnPointerClick(PointerEventData& d) override { Fire(EventTriggerType::PointerClick, d); }
  void OnBeginDrag(PointerEventData& d) override { Fire(EventTriggerType::BeginDrag, d); }
  void OnDrag(PointerEventData& d) override { Fire(EventTriggerType::Drag, d); }
  void OnEndDrag(PointerEventData& d) override { Fire(EventTriggerType::EndDrag, d); }
  void OnScroll(PointerEventData& d) override { Fire(EventTriggerType::Scroll, d); }

 private:
  void Fire(EventTriggerType type, PointerEventData& d);
  std::vector<std::unique_ptr<Entry>> triggers_;
};

}  // namespace engine::ui
