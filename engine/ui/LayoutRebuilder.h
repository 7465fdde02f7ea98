#pragma once

namespace engine::ui {

class RectTransform;

// Runs layout on a tree in four passes: widths bottom-up, widths top-down, heights bottom-up,
// heights top-down, so that a height may depend on the width just given (wrapped text).
class LayoutRebuilder {
 public:
  // Marks the layout that `rect` belongs to (its top-most layout group ancestor, or itself when
  // it controls its own size) for rebuilding before the frame is drawn.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Rebuilds `rect`'s layout now.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // The four passes on one layout root.
  static void Rebuild(RectTransform* root);
  // Whether `rect` carries an enabled layout group / any enabled layout controller.
  static bool HasLayoutGroup(const RectTransform* rect);
  static bool HasLayoutController(const RectTransform* rect);
};

}  // namespace engine::ui
