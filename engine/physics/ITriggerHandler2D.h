#pragma once

namespace engine {

class Collider2D;

// Implemented by components that want to hear when a trigger collider on their object starts
// or stops overlapping another collider (or when another object's trigger overlaps one of
// theirs). Checked once per frame after the late updates; an exit also comes at once when
// either collider is switched off.
class ITriggerHandler2D {
 public:
  virtual ~ITriggerHandler2D() = default;
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
};

}  // namespace engine
