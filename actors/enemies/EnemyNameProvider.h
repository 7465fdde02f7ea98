#pragma once
#include <array>
#include <string>

namespace Dunmarrow::Enemies {

// Now and then an enemy answers to a name of its own instead of its kind's.
class EnemyNameProvider {
 public:
  static const std::array<const char*, 21> SpecialNames;
  static constexpr float SpecialNameChance = 0.02f;

  // A special name when a uniform draw falls below the chance, else `defaultName`.
  static std::string GetName(const std::string& defaultName);
};

}  // namespace Dunmarrow::Enemies
