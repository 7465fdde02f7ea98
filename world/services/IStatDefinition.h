#pragma once
#include "world/resources/HeroStatMapping.h"

namespace Dunmarrow::Services {

// The part of a gear stat definition the hero's stats read.
class IStatDefinition {
 public:
  virtual ~IStatDefinition() = default;
  virtual Hero::HeroStatMapping HeroMapping() const = 0;
  // False: a critical-chance total is a fraction and counts x 100.
  virtual bool IsPercent() const = 0;
};

}  // namespace Dunmarrow::Services
