#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow::Hero {

class HeroHealth;

// Heals the main hero every frame by the regeneration stat, up to his maximum.
class HeroRegen : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  HeroHealth* Health() const { return health_.get(); }

 private:
  engine::Ref<HeroHealth> health_;
};

}  // namespace Dunmarrow::Hero
