/*
 * Lays out a row of crop plants in town and shows on each how far its resource's generator has
 * come in the current cycle. Update polls that generator every frame and swaps the sprite when the
 * stage changes. A rebuild replaces the generators, so each plant listens for the manager's
 * rebuild event and looks its generator up again by resource.
 */
#include "quests/disciples/DiscipleCropGrowth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/Sprites.h"
#include "quests/disciples/DiscipleGenerationManager.h"
#include "quests/disciples/DiscipleGenerator.h"
#include "world/resources/ResourceManager.h"

namespace Dunmarrow::Quests {

void DiscipleCropGrowth::CreateInTown(engine::GameObject* town, const std::vector<std::string>& resources) {
  if (!town) return;
  // On the grass between the square's lantern and the market (town-centre units, feet down).
  float x = -4.3f;
  // Plants stand 0.85 apart: three names land at x = -4.3, -3.45 and -2.6.
  for (const std::string& name : resources) {
    engine::GameObject* go = engine::GameObject::Create("Disciple Crop " + name, town);
    go->setLocalPosition({x, -4.1f});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->setSortingLayer("Characters");
    sr->setSprite("cauldron:crop_0");
    auto* crop = go->AddComponent<DiscipleCropGrowth>();
    crop->resource = Upgrades::ResourceManager::Find(name);
    crop->spriteRenderer = sr;
    for (int i = 0; i < 4; ++i) crop->growthStages[static_cast<size_t>(i)] = engine::Sprites::Get("cauldron:crop_" + std::to_string(i));
    x += 0.85f;
  }
}

DiscipleCropGrowth::~DiscipleCropGrowth() { Unhook(); }

void DiscipleCropGrowth::Awake() {
  if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void DiscipleCropGrowth::Start() {
  if (!generator) FindGenerator();
  if (DiscipleGenerationManager* m = DiscipleGenerationManager::Instance(); m && !hooked_) {
    std::weak_ptr<int> alive = life();
    // The life token is checked before this is touched, so a call arriving after the plant is gone
    // does nothing.
    rebuiltToken_ = m->OnGeneratorsRebuilt.Subscribe([this, alive] {
      if (!alive.expired()) FindGenerator();
    }, this);
    hooked_ = true;
  }
}

void DiscipleCropGrowth::OnDestroy() { Unhook(); }

void DiscipleCropGrowth::Unhook() {
  if (!hooked_) return;
  hooked_ = false;
  // The manager may be gone before the plant, so its instance is fetched again here.
  if (DiscipleGenerationManager* m = DiscipleGenerationManager::Instance()) m->OnGeneratorsRebuilt.Unsubscribe(rebuiltToken_);
}

void DiscipleCropGrowth::FindGenerator() {
  const DiscipleGenerationManager* m = DiscipleGenerationManager::Instance();
  if (!resource || !m) return;
  if (DiscipleGenerator* g = m->FindGenerator(resource)) generator = g;
}

void DiscipleCropGrowth::Update() {
  DiscipleGenerator* g = generator.get();
  if (!g) {
    FindGenerator();
    g = generator.get();
    if (!g) return;
  }
  // An idle generator has interval 0. Leaving here avoids the division by zero and keeps the
  // sprite shown last.
  if (growthStages.empty() || !(g->Interval() > 0)) return;
  const int n = static_cast<int>(growthStages.size());
  const float done = std::clamp(g->Progress() / g->Interval(), 0.0f, 1.0f);
  // With 4 stages, 4.5 s of a 6 s cycle gives 0.75 * 4 = stage 3. A full cycle would give 4, which
  // the clamp brings back to 3.
  const int stage = std::clamp(static_cast<int>(std::floor(done * static_cast<float>(n))), 0, n - 1);
  if (stage == currentStage) return;
  currentStage = stage;
  if (engine::SpriteRenderer* sr = spriteRenderer.get()) sr->setSprite(growthStages[static_cast<size_t>(stage)]);
}

}  // namespace Dunmarrow::Quests
