#pragma once

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Graphic;

// One graphic under a screen point.
struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  int depth = 0;  // drawing order inside its canvas (higher is on top)
};

}  // namespace engine::ui
