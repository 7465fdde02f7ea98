#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Component;
}

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class ILayoutController;
class ILayoutElement;
class ILayoutIgnorer;
class RectMask2D;

// The UI components of one object, sorted by role, looked up again only when the object's
// component list changes (layout, hit tests and drawing ask for them many times a frame).
// Entries may be disabled or waiting to be destroyed: callers check before use.
class UiComponentCache {
 public:
  std::vector<std::pair<Component*, ILayoutElement*>> elements;
  std::vector<std::pair<Component*, ILayoutController*>> selfControllers;  // size their own rect
  std::vector<std::pair<Component*, ILayoutController*>> controllers;      // the others
  std::vector<Component*> groups;                                           // layout groups
  std::vector<std::pair<Component*, ILayoutIgnorer*>> ignorers;
  std::vector<Graphic*> graphics;
  CanvasGroup* canvasGroup = nullptr;
  RectMask2D* mask = nullptr;
  Canvas* canvas = nullptr;

  // Re-sorts when the components of `go` changed since the last call.
  void Refresh(const GameObject* go);

  // Inside a pass (one layout rebuild, one hit test, one drawing of the canvases) component
  // lists are taken as fixed: each object is checked once per pass, not at every question.
  class Pass {
   public:
    Pass();
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
  };
  static bool inPass() { return passDepth_ > 0; }

 private:
  inline static uint64_t passEpoch_ = 1;
  inline static int passDepth_ = 0;
  uint64_t checkedIn_ = 0;
  uint64_t signature_ = 0;
  size_t count_ = static_cast<size_t>(-1);
};

}  // namespace engine::ui
