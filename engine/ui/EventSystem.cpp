#include "engine/ui/EventSystem.h"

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
#include "engine/ui/ISelectHandler.h"
#include "engine/ui/IUpdateSelectedHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
Ref<EventSystem>& Current() {
  static Ref<EventSystem> c;
  return c;
}
constexpr float kDoubleClickSeconds = 0.3f;
}  // namespace

EventSystem* EventSystem::current() { return Current().get(); }

EventSystem* EventSystem::EnsureExists() {
  if (EventSystem* es = current()) return es;
  Runtime& rt = Runtime::Current();
  GameObject* go = rt.CreateObject("EventSystem");
  rt.DontDestroyOnLoad(go);
  return go->AddComponent<EventSystem>();
}

void EventSystem::OnEnable() {
  Current() = this;
  for (int b = 0; b < 3; ++b) data_[b].button = static_cast<PointerButton>(b);
}

void EventSystem::OnDisable() {
  if (Current().get() == this) Current().reset();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  GameObject* old = selected_.get();
  selected_ = go;
  PointerEventData d = data_[0];
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler* h) { h->OnDeselect(d); });
  if (go && selected_.get() == go)
    ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler* h) { h->OnSelect(d); });
}

void EventSystem::DeselectIfSelectionChanged(GameObject* hit) {
  GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
  if (handler != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::Update() {
  if (GameObject* sel = selected_.get()) {
    PointerEventData& d = data_[0];
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, [&](IUpdateSelectedHandler* h) { h->OnUpdateSelected(d); });
  }
  if (!readInput) return;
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
    f.down[b] = Input::GetMouseButtonDown(b) && !held_[b];
    f.up[b] = (held_[b] || f.down[b]) && !Input::GetMouseButton(b);
  }
  f.wheel = Input::mouseScrollDelta();
  Process(pos, f);
}

void EventSystem::Process(Vec2 position, const Frame& f) {
  Vec2 delta = position - pointer_;
  pointer_ = position;
  GameObject* hit = GraphicRaycaster::RaycastTop(position);
  lastHit_ = hit;
  for (int b = 0; b < 3; ++b) {
    PointerEventData& d = data_[b];
    d.button = static_cast<PointerButton>(b);
    d.position = position;
    d.delta = delta;
    d.scrollDelta = {};
    d.pointerCurrentRaycast = hit;
    d.used = false;
  }
  for (int b = 0; b < 3; ++b) {
    if (f.down[b]) {
      held_[b] = true;
      Press(data_[b], hit);
    }
    if (f.up[b]) {
      held_[b] = false;
      Release(data_[b], hit);
    }
  }
  EnterExit(data_[0], hit);
  for (int b = 0; b < 3; ++b) Drag(data_[b]);
  if (f.wheel != 0 && hit) {
    PointerEventData& d = data_[0];
    d.scrollDelta = {0, f.wheel};
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler* h) { h->OnScroll(d); });
  }
}

void EventSystem::Press(PointerEventData& d, GameObject* hit) {
  d.eligibleForClick = true;
  d.delta = {};
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  if (d.button == PointerButton::Left) DeselectIfSelectionChanged(hit);
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      hit, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
  GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  if (!pressed) pressed = click;
  float now = Time::unscaledTime();
  if (pressed && pressed == d.lastPress.get() && now - d.clickTime < kDoubleClickSeconds) ++d.clickCount;
  else d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  d.rawPointerPress = hit;
  d.pointerClick = click;
  d.lastPress = pressed;
  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  d.pointerDrag = drag;
  if (drag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
}

void EventSystem::Release(PointerEventData& d, GameObject* hit) {
  if (GameObject* p = d.pointerPress.get())
    ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  GameObject* clickHere = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  GameObject* click = d.pointerClick.get();
  if (click && click == clickHere && d.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(d); });
  d.eligibleForClick = false;
  d.pointerPress.reset();
  d.rawPointerPress.reset();
  d.pointerClick.reset();
  d.pointerDrag.reset();
  d.dragging = false;
}

void EventSystem::Drag(PointerEventData& d) {
  GameObject* drag = d.pointerDrag.get();
  if (!drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    float threshold = static_cast<float>(pixelDragThreshold);
    bool far = (d.position - d.pressPosition).SqrMagnitude() >= threshold * threshold;
    if (!d.useDragThreshold || far) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // The press turns into a drag: whatever was pressed (if it is not the dragged object) is let go.
  if (GameObject* p = d.pointerPress.get(); p && p != d.pointerDrag.get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
  }
  if (GameObject* g = d.pointerDrag.get())
    ExecuteEvents::Execute<IDragHandler>(g, [&](IDragHandler* h) { h->OnDrag(d); });
}

void EventSystem::EnterExit(PointerEventData& d, GameObject* target) {
  d.hovered.erase(std::remove_if(d.hovered.begin(), d.hovered.end(), [](const Ref<GameObject>& r) { return !r; }),
                  d.hovered.end());
  GameObject* old = d.pointerEnter.get();
  if (!target || !old) {
    auto hovered = d.hovered;
    for (auto& h : hovered)
      if (GameObject* g = h.get())
        ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* x) { x->OnPointerExit(d); });
    d.hovered.clear();
    if (!target) {
      d.pointerEnter.reset();
      return;
    }
    old = nullptr;
  }
  if (old == target) return;
  // The nearest object that is above (or is) both the old and the new target.
  GameObject* common = nullptr;
  if (old)
    for (GameObject* a = old; a && !common; a = a->parent())
      if (target->IsChildOf(a)) common = a;
  for (GameObject* g = old; g && g != common; g = g->parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* x) { x->OnPointerExit(d); });
    d.hovered.erase(std::remove(d.hovered.begin(), d.hovered.end(), Ref<GameObject>(g)), d.hovered.end());
  }
  d.pointerEnter = target;
  for (GameObject* g = target; g && g != common; g = g->parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler* x) { x->OnPointerEnter(d); });
    d.hovered.emplace_back(g);
  }
}

void EventSystem::SimulatePointerMove(Vec2 screen) { Process(screen, {}); }

void EventSystem::SimulatePointerDown(Vec2 screen, PointerButton b) {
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
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) Process(from + (to - from) * (static_cast<float>(i) / steps), {});
  SimulatePointerUp(to, b);
}

void EventSystem::SimulateScroll(Vec2 screen, float wheel) {
  if (!(screen == pointer_)) Process(screen, {});
  Frame f;
  f.wheel = wheel;
  Process(screen, f);
}

bool EventSystem::Click(GameObject* go, PointerButton b) {
  if (!go || !go->activeInHierarchy()) return false;
  PointerEventData d;
  d.button = b;
  if (RectTransform* r = RectTransform::Of(go)) {
    Rect wr = r->worldRect();
    d.position = {wr.x + wr.w * 0.5f, wr.y + wr.h * 0.5f};
  }
  d.pressPosition = d.position;
  d.eligibleForClick = true;
  d.clickCount = 1;
  d.rawPointerPress = go;
  d.pointerCurrentRaycast = go;
  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(go, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
  GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(go);
  if (!pressed) pressed = click;
  d.pointerPress = pressed;
  d.pointerClick = click;
  if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  if (!click) return false;
  ExecuteEvents::Execute<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  return true;
}

}  // namespace engine::ui
