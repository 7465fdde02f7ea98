#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// Turns the mouse into UI events, once a frame (early, before other updates): hit-tests the
// top-most raycast target under the pointer and sends pointer enter and exit (to every object
// between the old and the new target and their common parent), down, up and click (with the
// button), begin drag, drag and end drag (past a threshold of `pixelDragThreshold` pixels),
// and scroll, each to the nearest handler up the hierarchy. The selected object (keyboard
// focus) gets OnUpdateSelected every frame, and OnSubmit when Enter or Space goes down (a text
// field takes its own keys instead).
// The Simulate* calls run the same path with a made-up pointer, so tests need no window.
class EventSystem : public Component {
 public:
  static EventSystem* current();
  // The current one, or a new one on a persistent object "EventSystem".
  static EventSystem* EnsureExists();

  int pixelDragThreshold = 10;
  // Reads engine::Input each frame; off, only the Simulate* calls move the pointer.
  bool readInput = true;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  // The pointer is over a raycast target (world clicks should then be ignored).
  bool IsPointerOverGameObject() const { return lastHit_.get() != nullptr; }
  GameObject* hoveredObject() const { return lastHit_.get(); }
  Vec2 pointerPosition() const { return pointer_; }
  const PointerEventData& pointerData(PointerButton b) const { return data_[static_cast<int>(b)]; }

  // Test drive.
  void SimulatePointerMove(Vec2 screen);
  void SimulatePointerDown(Vec2 screen, PointerButton b = PointerButton::Left);
  void SimulatePointerUp(Vec2 screen, PointerButton b = PointerButton::Left);
  // Down and up at one point (moving there first).
  void SimulateClick(Vec2 screen, PointerButton b = PointerButton::Left);
  // Press at `from`, move to `to` in `steps` frames' worth of moves, release there.
  void SimulateDrag(Vec2 from, Vec2 to, int steps = 5, PointerButton b = PointerButton::Left);
  void SimulateScroll(Vec2 screen, float wheel);
  // Press and release on an object directly (no hit test): down, up and click go to the
  // nearest handlers up from `go`. True when a click handler got the click.
  static bool Click(GameObject* go, PointerButton b = PointerButton::Left);
  // The submit key on an object directly; true when a submit handler got it.
  static bool Submit(GameObject* go);

  int ExecutionOrder() const override { return -1000; }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Frame {
    std::array<bool, 3> down{}, up{};
    float wheel = 0;
  };
  void Process(Vec2 position, const Frame& f);
  void Press(PointerEventData& d, GameObject* hit);
  void Release(PointerEventData& d, GameObject* hit);
  void Drag(PointerEventData& d);
  void EnterExit(PointerEventData& d, GameObject* target);
  void DeselectIfSelectionChanged(GameObject* hit);
  // A press soon after a click that took its own button away (a view switched) belongs to the
  // old view: the second half of a double-click must not press what the new view put there.
  bool PressFollowsAViewChange(GameObject* hit) const;

  std::array<PointerEventData, 3> data_{};
  std::array<bool, 3> held_{};       // pressed, by input or by simulation
  std::array<bool, 3> inputHeld_{};  // pressed by engine::Input
  Vec2 pointer_{};
  Vec2 lastInputMouse_{};
  bool inputSeen_ = false;
  Ref<GameObject> lastHit_;
  Ref<GameObject> selected_;
  Ref<GameObject> lastClicked_;
  bool clickedOnce_ = false;
  float lastClickTime_ = 0;
  std::array<bool, 3> swallowed_{};  // a press dropped by PressFollowsAViewChange, until its release
};

}  // namespace engine::ui
