#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What the event system knows about one pointer button: where it is, what it pressed, what it
// drags. Objects are weak handles: they read as null once destroyed.
class PointerEventData {
 public:
  PointerButton button = PointerButton::Left;
  Vec2 position{};       // screen pixels, bottom-left origin
  Vec2 delta{};          // movement since the last frame
  Vec2 pressPosition{};
  Vec2 scrollDelta{};    // wheel notches, up positive
  Ref<GameObject> pointerEnter;          // the object under the pointer that got the enter
  Ref<GameObject> pointerPress;          // the object that handled the press
  Ref<GameObject> rawPointerPress;       // the object hit at the press, handler or not
  Ref<GameObject> pointerClick;          // the click handler found at the press
  Ref<GameObject> pointerDrag;           // the drag handler found at the press
  Ref<GameObject> pointerCurrentRaycast; // the top-most hit this frame
  Ref<GameObject> lastPress;
  std::vector<Ref<GameObject>> hovered;  // every object that got an enter and no exit yet
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;
  bool used = false;

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
  bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
};

}  // namespace engine::ui
