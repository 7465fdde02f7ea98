/*
 * Shows short messages that rise, fade and return to a PoolManager pool. Spawn takes an object
 * from the pool and sets its text, look, place and timing anew, because the object may have
 * carried another message before. Update then moves and fades it until its lifetime is over and
 * releases it, and OnDisable clears the timer and speed.
 */
#include "world/fx/FloatingText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/fx/WorldText.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/resources/StatIconLookup.h"

namespace Dunmarrow {

using Harrowick::Utilities::Pooling::PoolManager;

const engine::Prefab& FloatingText::GetPrefab(float fontSize) {
  engine::Runtime& rt = engine::Runtime::Current();
  // The registered name serves as the cache, so fontSize is ignored once the template exists.
  // Spawn sets the size on each message itself.
  if (const engine::Prefab* existing = rt.GetPrefab(PrefabName)) return *existing;
  engine::Prefab& prefab = rt.RegisterPrefab(PrefabName, [fontSize]() -> engine::GameObject* {
    engine::GameObject* go = engine::GameObject::Create(PrefabName);
    // Made inactive before the components are added, so that the template itself does not show up
    // as a text.
    go->SetActive(false);
    auto* text = go->AddComponent<WorldText>();
    text->fontSize = fontSize;
    text->smallCaps = true;
    text->spriteAsset = Upgrades::StatIconLookup::GetSpriteAsset();
    text->setSortingLayer("Canvas");
    text->setSortingOrder(10);
    go->AddComponent<FloatingText>();
    return go;
  });
  PoolManager::CreatePool(prefab, 1);
  return prefab;
}

FloatingText* FloatingText::Spawn(const std::string& text, engine::Vec2 position, engine::Color color, float fontSize,
                                  engine::GameObject* parent, float duration,
                                  const engine::SpriteSheet* spriteAssetOverride) {
  const engine::Prefab& prefab = GetPrefab(fontSize);
  engine::GameObject* go = PoolManager::Get(prefab);
  if (!go) return nullptr;
  auto* ft = go->GetComponent<FloatingText>();
  if (!ft) {
    PoolManager::Release(go);
    return nullptr;
  }
  const engine::Vec2 jitter = engine::Random::insideUnitCircle() * 0.25f;
  // A parent left from an earlier use is dropped before the position is set, and the new one is
  // attached afterwards.
  go->SetParent(nullptr, true);
  go->setPosition(position + jitter);
  if (parent) go->SetParent(parent, true);

  WorldText* tmp = ft->Text();
  // With no override the text keeps the sheet it already has.
  if (tmp && spriteAssetOverride) tmp->spriteAsset = spriteAssetOverride;
  // Written as a negation because NaN fails every comparison; a plain duration < 0 would let it
  // through.
  if (!(duration >= 0)) duration = Harrowick::SaveData::StaticReferences::DropFloatingTextDuration();
  ft->lifetime = duration;
  if (tmp) {
    tmp->fontSize = fontSize;
    tmp->text = text;
    tmp->color = color;
  }
  ft->timer_ = 0;
  // Spreads moveDistance over the lifetime: 1 unit in 2 s gives 0.5 units per second. The floor
  // keeps a lifetime of 0 from dividing by zero.
  ft->speed = ft->moveDistance / std::max(ft->lifetime, 0.0001f);
  return ft;
}

FloatingText* FloatingText::SpawnDamageText(const std::string& text, engine::Vec2 position, engine::Color color,
                                            float fontSize, engine::GameObject* parent, float duration) {
  return Spawn(text, position, color, fontSize, parent, duration, Upgrades::StatIconLookup::GetSpriteAsset());
}

FloatingText* FloatingText::SpawnResourceText(const std::string& text, engine::Vec2 position, engine::Color color,
                                              float fontSize, engine::GameObject* parent, float duration) {
  return Spawn(text, position, color, fontSize, parent, duration, Upgrades::ResourceIconLookup::SpriteAsset());
}

void FloatingText::Awake() {
  if (!tmp_) tmp_ = GetComponent<WorldText>();
}

void FloatingText::Update() {
  const float dt = engine::Time::deltaTime();
  engine::GameObject* go = gameObject();
  go->setPosition(go->position() + engine::Vec2{0, speed * dt});
  timer_ += dt;
  // A lifetime of 0 counts as already over (and never divides by zero).
  const float t = lifetime > 0 ? std::clamp(timer_ / lifetime, 0.0f, 1.0f) : 1.0f;
  // Alpha falls from 1 to 0.5, with 0.75 at half the lifetime, and replaces the alpha of the
  // colour given to Spawn.
  if (WorldText* tmp = tmp_.get()) tmp->color.a = 1.0f - 0.5f * t;
  // Comes last, since the object belongs to the pool again after this. A lifetime of 0 ends on the
  // first Update.
  if (timer_ >= lifetime) PoolManager::Release(go);
}

void FloatingText::OnDisable() {
  timer_ = 0;
  speed = 0;
}

}  // namespace Dunmarrow
