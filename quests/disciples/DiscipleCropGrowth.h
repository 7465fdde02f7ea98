#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine
namespace Dunmarrow::Upgrades {
class Resource;
}

namespace Dunmarrow::Quests {

class DiscipleGenerator;

// A plant in the town that grows with a disciple's cycle: stage k of n shows while the cycle is
// between k and k + 1 n-ths done. It follows the generator of its resource and finds it again
// after every rebuild.
class DiscipleCropGrowth : public engine::Component {
 public:
  const Upgrades::Resource* resource = nullptr;
  engine::Ref<DiscipleGenerator> generator;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  std::vector<const engine::Sprite*> growthStages{nullptr, nullptr, nullptr, nullptr};
  int currentStage = -1;

  // The disciples' little field by the town square: one plant per farming resource named.
  static void CreateInTown(engine::GameObject* town, const std::vector<std::string>& resources);

  void FindGenerator();

  ~DiscipleCropGrowth() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Unhook();
  bool hooked_ = false;
  engine::EventToken rebuiltToken_ = 0;
};

}  // namespace Dunmarrow::Quests
