#pragma once

namespace engine::ui {

// Something that reports sizes to the layout: minimum, preferred and flexible per axis.
// A negative value means "no opinion"; among several elements on one object the highest
// priority with an opinion wins, and within a priority the largest value.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Bottom-up passes: children have already been calculated.
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

}  // namespace engine::ui
