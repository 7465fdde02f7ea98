#pragma once

namespace engine::ui {

// A layout component that looks each frame for changes the layout cannot be told about
// (children added, removed, reordered or switched on and off; its own size changed).
class ILayoutWatch {
 public:
  virtual ~ILayoutWatch() = default;
  // Marks the layout dirty when something changed since the last snapshot.
  virtual void CheckLayoutChanges() = 0;
  // Remembers the current state (after a layout pass, so its own changes are not seen again).
  virtual void SnapshotLayoutState() = 0;
};

}  // namespace engine::ui
