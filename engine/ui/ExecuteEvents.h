#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

// Delivers UI events to the handler interfaces of components. A handler is a component that
// implements the interface and is active and enabled; events bubble to the nearest object
// up the hierarchy that has one.
class ExecuteEvents {
 public:
  template <typename H>
  static bool CanHandle(const GameObject* go) {
    if (!go) return false;
    for (auto& c : go->components())
      if (dynamic_cast<H*>(c.get()) && Live(c.get())) return true;
    return false;
  }

  // The object itself or its nearest ancestor with a handler of H; nullptr when none.
  template <typename H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
      if (CanHandle<H>(g)) return g;
    return nullptr;
  }

  // Calls `fn(H*)` on every handler of H on `go` (not its parents). True when there was one.
  template <typename H, typename F>
  static bool Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
      if (dynamic_cast<H*>(c.get()) && Live(c.get())) targets.emplace_back(c.get());
    for (auto& t : targets)
      if (Component* c = t.get(); c && Live(c)) fn(dynamic_cast<H*>(c));
    return !targets.empty();
  }

  // Execute on the nearest handler up from `go`; returns that object (nullptr when none).
  template <typename H, typename F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* h = GetEventHandler<H>(go);
    if (h) Execute<H>(h, fn);
    return h;
  }

 private:
  static bool Live(const Component* c) { return c && !c->isDestroyed() && c->isActiveAndEnabled(); }
};

}  // namespace engine::ui
