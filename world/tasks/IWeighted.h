#pragma once

namespace Dunmarrow::Tasks {

// A relative spawn weight at a world x (task kinds, enemy types, the map generator's entries).
class IWeighted {
 public:
  virtual ~IWeighted() = default;
  virtual float GetWeight(float worldX) const = 0;
};

}  // namespace Dunmarrow::Tasks
