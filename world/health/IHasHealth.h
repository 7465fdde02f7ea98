#pragma once

namespace Dunmarrow {

// Read access to hit points.
class IHasHealth {
 public:
  virtual ~IHasHealth() = default;
  virtual float CurrentHealth() const = 0;
  virtual float MaxHealth() const = 0;
};

}  // namespace Dunmarrow
