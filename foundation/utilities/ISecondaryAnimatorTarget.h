#pragma once
#include <string>

namespace Dunmarrow::Utilities {

// An actor that mirrors its animation on a second animator (the hero's overlay).
// The hero base implements it; AnimatorUtils mirrors triggers through it.
class ISecondaryAnimatorTarget {
 public:
  virtual ~ISecondaryAnimatorTarget() = default;
  virtual void SetSecondaryTrigger(const std::string& triggerName) = 0;
  virtual void ResetSecondaryTrigger(const std::string& triggerName) = 0;
};

}  // namespace Dunmarrow::Utilities
