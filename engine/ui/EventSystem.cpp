/*
 * Turns mouse, keyboard and simulated input into calls on the handler interfaces of UI objects.
 * Update reads the real input into a Frame, and the Simulate methods build one by hand; both go
 * through Process, which raycasts once and then runs presses and releases, hover changes, drags
 * and scrolling in that order. Each of the three buttons has its own PointerEventData in data_,
 * which carries the pressed, clicked and dragged objects from Press to Release. Handlers may
 * destroy objects or change the selection at any step, so state is stored in Refs and read again
 * after calls.
 */
#include "engine/ui/EventSystem.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDeselectHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ISelectHandler.h"
#include "engine/ui/IUpdateSelectedHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// The system that current() returns: the one enabled last, until it is disabled.
Ref<EventSystem>& Current() {
  static Ref<EventSystem> c;
  return c;
}
constexpr float kDoubleClickSeconds = 0.3f;
// How long after a click that switched the view a press elsewhere is taken as part of it.
constexpr float kViewChangeGuardSeconds = 0.5f;
}  // namespace

EventSystem* EventSystem::current() { return Current().get(); }

EventSystem* EventSystem::EnsureExists() {
  if (EventSystem* es = current()) return es;
  // One made here may still wait for its activation batch to end.
  static Ref<EventSystem> made;
  if (EventSystem* es = made.get()) return es;
  Runtime& rt = Runtime::Current();
  // Callers can get null here, as no system is created during shutdown.
  if (rt.isQuitting()) return nullptr;
  GameObject* go = rt.CreateObject("EventSystem");
  rt.DontDestroyOnLoad(go);
  made = go->AddComponent<EventSystem>();
  return made.get();
}

void EventSystem::OnEnable() {
  Current() = this;
  // The mouse counts from its first move, so a simulated pointer is not pulled back to it.
  lastInputMouse_ = Input::mousePosition();
  inputSeen_ = true;
  for (int b = 0; b < 3; ++b) data_[b].button = static_cast<PointerButton>(b);
}

void EventSystem::OnDisable() {
  // A system enabled later may have taken over; disabling this one must not clear that.
  if (Current().get() == this) Current().reset();
}

bool EventSystem::Submit(GameObject* go) {
  PointerEventData d;
  d.button = PointerButton::Left;
  return ExecuteEvents::Execute<ISubmitHandler>(go, [&](ISubmitHandler* h) { h->OnSubmit(d); });
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  GameObject* old = selected_.get();
  // Stored before the handlers run, so OnDeselect already sees the new selection.
  selected_ = go;
  PointerEventData d = data_[0];
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler* h) { h->OnDeselect(d); });
  // OnDeselect may have selected something else or destroyed the object; then this OnSelect would
  // be out of date.
  if (go && selected_.get() == go)
    ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler* h) { h->OnSelect(d); });
}

// Clears the selection unless the select handler found for the hit object is the selected one. It
// selects nothing new; that is left to the pressed control.
void EventSystem::DeselectIfSelectionChanged(GameObject* hit) {
  GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
  if (handler != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::Update() {
  // Sent even with readInput off, which stops only the keyboard and mouse reading below.
  if (GameObject* sel = selected_.get()) {
    PointerEventData& d = data_[0];
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, [&](IUpdateSelectedHandler* h) { h->OnUpdateSelected(d); });
  }
  if (!readInput) return;
  // Read again, because the handler above may have changed or destroyed the selection.
  if (GameObject* sel = selected_.get()) {
    const bool submit = Input::GetKeyDown(SDLK_RETURN) || Input::GetKeyDown(SDLK_KP_ENTER) || Input::GetKeyDown(SDLK_SPACE);
    // An InputField is left out, so a space typed into it does not submit.
    if (submit && !sel->GetComponent<InputField>()) Submit(sel);
  }
  // Until a pointer reports in (never, without a window) there is nothing to follow.
  if (!Input::pointerSeen()) return;
  Vec2 mouse = Input::mousePosition();
  Vec2 pos = pointer_;
  // The real mouse takes over only when it moves, so a simulated pointer stays where it was put.
  if (!inputSeen_ || !(mouse == lastInputMouse_)) {
    pos = mouse;
    lastInputMouse_ = mouse;
    inputSeen_ = true;
  }
  Frame f;
  for (int b = 0; b < 3; ++b) {
    // A button already held cannot go down again, and a release counts only after a press seen
    // here. When a press and release fall in one frame, down and up are both true and inputHeld_
    // ends false.
    f.down[b] = Input::GetMouseButtonDown(b) && !inputHeld_[b];
    f.up[b] = (inputHeld_[b] || f.down[b]) && !Input::GetMouseButton(b);
    inputHeld_[b] = (inputHeld_[b] || f.down[b]) && !f.up[b];
  }
  f.wheel = Input::mouseScrollDelta();
  Process(pos, f);
}

void EventSystem::Process(Vec2 position, const Frame& f) {
  // Measured from the last processed position, real or simulated.
  Vec2 delta = position - pointer_;
  pointer_ = position;
  // Handlers may destroy objects (even at once): every object is held weakly from here on.
  lastHit_ = GraphicRaycaster::RaycastTop(position);
  for (int b = 0; b < 3; ++b) {
    PointerEventData& d = data_[b];
    d.button = static_cast<PointerButton>(b);
    d.position = position;
    d.delta = delta;
    d.scrollDelta = {};
    d.pointerCurrentRaycast = lastHit_;
    d.used = false;
  }
  // Down is handled before up, so a press and release within one frame still make a click.
  for (int b = 0; b < 3; ++b) {
    if (f.down[b]) {
      held_[b] = true;
      // The release of a swallowed press must be swallowed too, or Release would run without its
      // Press.
      if (PressFollowsAViewChange(lastHit_.get()))
        swallowed_[b] = true;
      else
        Press(data_[b], lastHit_.get());
    }
    if (f.up[b]) {
      held_[b] = false;
      if (swallowed_[b])
        swallowed_[b] = false;
      else
        Release(data_[b], lastHit_.get());
    }
  }
  // Hover is tracked once, in the left button's data, not per button.
  EnterExit(data_[0], lastHit_.get());
  for (int b = 0; b < 3; ++b) Drag(data_[b]);
  if (f.wheel != 0) {
    if (GameObject* hit = lastHit_.get()) {
      PointerEventData& d = data_[0];
      // Filled in only for this call; the loop above zeroes it on each Process.
      d.scrollDelta = {0, f.wheel};
      ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler* h) { h->OnScroll(d); });
    }
  }
}

void EventSystem::Press(PointerEventData& d, GameObject* hitObject) {
  Ref<GameObject> hit(hitObject);
  d.eligibleForClick = true;
  // The move that brought the pointer here is not part of the press.
  d.delta = {};
  d.dragging = false;
  // Set before OnInitializePotentialDrag, where a handler can turn it off to start dragging
  // without the threshold.
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  // Runs before the down handler, so a control that selects itself in OnPointerDown is not
  // deselected again.
  if (d.button == PointerButton::Left) DeselectIfSelectionChanged(hit.get());
  GameObject* downHandler = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit.get());
  Ref<GameObject> click(ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.get()));
  Ref<GameObject> drag(ExecuteEvents::GetEventHandler<IDragHandler>(hit.get()));
  // An object with only a click handler still counts as pressed, so it can receive the pointer-up
  // and count double clicks.
  Ref<GameObject> pressed(downHandler ? downHandler : click.get());
  float now = Time::unscaledTime();
  // The gap is measured from the previous press on the same object: presses at 10.0, 10.2 and 10.6
  // seconds give counts of 1, 2 and 1.
  if (pressed && pressed.get() == d.lastPress.get() && now - d.clickTime < kDoubleClickSeconds) ++d.clickCount;
  else d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  d.rawPointerPress = hit;
  d.pointerClick = click;
  d.lastPress = pressed;
  d.pointerDrag = drag;
  if (downHandler)
    ExecuteEvents::Execute<IPointerDownHandler>(downHandler, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
  if (GameObject* g = d.pointerDrag.get())
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        g, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
}

bool EventSystem::PressFollowsAViewChange(GameObject* hit) const {
  // clickedOnce_ tells "no click yet" apart from "the clicked object is gone", since lastClicked_
  // is null in both cases.
  if (!clickedOnce_ || Time::unscaledTime() - lastClickTime_ >= kViewChangeGuardSeconds) return false;
  GameObject* last = lastClicked_.get();
  if (last && last->activeInHierarchy()) return false;  // the clicked view still stands
  // Reached only when the clicked object is hidden or destroyed. If a click at 10.0 closes its
  // panel, a press at 10.3 on something else is swallowed, while one at 10.6 goes through.
  return !hit || !last || !hit->IsChildOf(last);
}

void EventSystem::Release(PointerEventData& d, GameObject* hitObject) {
  Ref<GameObject> hit(hitObject);
  // The pointer-up goes to the object that was pressed, wherever the pointer is now.
  if (GameObject* p = d.pointerPress.get())
    ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  GameObject* clickHere = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.get());
  GameObject* click = d.pointerClick.get();
  // A click needs press and release to lead to the same click handler, so sliding off a button
  // before letting go cancels it.
  if (click && click == clickHere && d.eligibleForClick) {
    // Recorded before the handler runs, since the handler may hide or destroy the object, which is
    // what PressFollowsAViewChange looks for.
    lastClicked_ = Ref<GameObject>(click);
    clickedOnce_ = true;
    lastClickTime_ = Time::unscaledTime();
    ExecuteEvents::Execute<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  }
  if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(d); });
  // lastPress, clickTime and clickCount are kept, as the next Press needs them to count double
  // clicks.
  d.eligibleForClick = false;
  d.pointerPress.reset();
  d.rawPointerPress.reset();
  d.pointerClick.reset();
  d.pointerDrag.reset();
  d.dragging = false;
}

void EventSystem::Drag(PointerEventData& d) {
  if (!d.pointerDrag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    float threshold = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a square root: with a threshold of 10, a move of (6, 8) gives 100 >=
    // 100 and starts the drag.
    bool far = (d.position - d.pressPosition).SqrMagnitude() >= threshold * threshold;
    if (!d.useDragThreshold || far) {
      ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(),
                                                [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // The press turns into a drag: whatever was pressed (if it is not the dragged object) is let go.
  if (GameObject* p = d.pointerPress.get(); p && p != d.pointerDrag.get()) {
    // The release will then make no click. When the pressed object is itself the dragged one, this
    // block is skipped and a click can still follow.
    d.eligibleForClick = false;
    // Cleared before the call below, so Release does not send a second pointer-up.
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  }
  // Fetched again because the begin-drag or pointer-up handler may have destroyed the object.
  if (GameObject* g = d.pointerDrag.get())
    ExecuteEvents::Execute<IDragHandler>(g, [&](IDragHandler* h) { h->OnDrag(d); });
}

void EventSystem::EnterExit(PointerEventData& d, GameObject* targetObject) {
  auto dead = [](const Ref<GameObject>& r) { return !r; };
  d.hovered.erase(std::remove_if(d.hovered.begin(), d.hovered.end(), dead), d.hovered.end());
  Ref<GameObject> target(targetObject);
  GameObject* old = d.pointerEnter.get();
  if (!target || !old) {
    // Works on a copy with the list already emptied, so handlers that reach this list cannot
    // disturb the loop.
    auto hovered = d.hovered;
    d.hovered.clear();
    for (auto& h : hovered)
      if (GameObject* g = h.get())
        ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* x) { x->OnPointerExit(d); });
    if (!target) {
      d.pointerEnter.reset();
      return;
    }
    old = nullptr;
  }
  if (old == target.get()) return;
  // The chains up to the nearest object above (or equal to) both the old and the new target,
  // taken before any handler runs.
  GameObject* common = nullptr;
  if (old)
    for (GameObject* a = old; a && !common; a = a->parent())
      if (target->IsChildOf(a)) common = a;
  // Moving from one button to another in the same panel, the first button leaves and the second
  // enters, while the panel, being common, gets neither call.
  std::vector<Ref<GameObject>> leaving, entering;
  for (GameObject* g = old; g && g != common; g = g->parent()) leaving.emplace_back(g);
  for (GameObject* g = target.get(); g && g != common; g = g->parent()) entering.emplace_back(g);
  for (auto& r : leaving) {
    d.hovered.erase(std::remove(d.hovered.begin(), d.hovered.end(), r), d.hovered.end());
    if (GameObject* g = r.get())
      ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* x) { x->OnPointerExit(d); });
  }
  // Set between the two loops: exit handlers still see the old target, enter handlers the new one.
  d.pointerEnter = target;
  for (auto& r : entering) {
    if (GameObject* g = r.get()) {
      // Listed before its handler runs, so the object gets its exit call later even if only part
      // of the chain was entered.
      d.hovered.push_back(r);
      ExecuteEvents::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler* x) { x->OnPointerEnter(d); });
    }
  }
}

void EventSystem::SimulatePointerMove(Vec2 screen) { Process(screen, {}); }

void EventSystem::SimulatePointerDown(Vec2 screen, PointerButton b) {
  // Moves there first with no buttons, so hover is up to date and the press itself arrives with no
  // movement.
  if (!(screen == pointer_)) Process(screen, {});
  Frame f;
  f.down[static_cast<int>(b)] = true;
  Process(screen, f);
}

void EventSystem::SimulatePointerUp(Vec2 screen, PointerButton b) {
  if (!(screen == pointer_)) Process(screen, {});
  Frame f;
  f.up[static_cast<int>(b)] = true;
  Process(screen, f);
}

void EventSystem::SimulateClick(Vec2 screen, PointerButton b) {
  SimulatePointerDown(screen, b);
  SimulatePointerUp(screen, b);
}

void EventSystem::SimulateDrag(Vec2 from, Vec2 to, int steps, PointerButton b) {
  SimulatePointerDown(from, b);
  // With 0 steps the loop would send no moves and the drag would never begin.
  steps = std::max(1, steps);
  // From 0 to 100 in 4 steps the pointer visits 25, 50, 75 and 100, so it ends exactly on the
  // target.
  for (int i = 1; i <= steps; ++i) Process(from + (to - from) * (static_cast<float>(i) / steps), {});
  SimulatePointerUp(to, b);
}

void EventSystem::SimulateScroll(Vec2 screen, float wheel) {
  if (!(screen == pointer_)) Process(screen, {});
  Frame f;
  f.wheel = wheel;
  Process(screen, f);
}

// Sends down, up and click straight to the target's handlers with its own event data. There is no
// raycast, so an object covered by another can be clicked, and hover, pointer position and the
// view-change guard stay as they were. Returns true only if a click handler was found and outlived
// the down and up calls.
bool EventSystem::Click(GameObject* target, PointerButton b) {
  if (!target || !target->activeInHierarchy()) return false;
  Ref<GameObject> go(target);
  PointerEventData d;
  d.button = b;
  if (RectTransform* r = RectTransform::Of(target)) {
    Rect wr = r->worldRect();
    // The middle of the rectangle: x = 100 and w = 40 give 120. Without a RectTransform the
    // position keeps its default.
    d.position = {wr.x + wr.w * 0.5f, wr.y + wr.h * 0.5f};
  }
  d.pressPosition = d.position;
  d.eligibleForClick = true;
  d.clickCount = 1;
  d.rawPointerPress = go;
  d.pointerCurrentRaycast = go;
  GameObject* downHandler = ExecuteEvents::GetEventHandler<IPointerDownHandler>(target);
  Ref<GameObject> click(ExecuteEvents::GetEventHandler<IPointerClickHandler>(target));
  Ref<GameObject> pressed(downHandler ? downHandler : click.get());
  d.pointerPress = pressed;
  d.pointerClick = click;
  if (downHandler)
    ExecuteEvents::Execute<IPointerDownHandler>(downHandler, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
  if (GameObject* p = pressed.get())
    ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  // Read only now, as the down or up handler may have destroyed the object.
  GameObject* c = click.get();
  if (!c) return false;
  ExecuteEvents::Execute<IPointerClickHandler>(c, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  return true;
}

}  // namespace engine::ui
