#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
struct Prefab;
class SpriteSheet;
}  // namespace engine

namespace Dunmarrow {

class WorldText;

// A short rich-text message in the world (damage numbers, what a kill or a task dropped):
// it rises, fades to half opacity and goes back to its pool. The template is built in code
// on the first spawn.
class FloatingText : public engine::Component {
 public:
  static inline const engine::Color DefaultColor{234.0f / 255.0f, 212.0f / 255.0f, 170.0f / 255.0f, 1.0f};
  static constexpr const char* PrefabName = "FloatingText";

  float moveDistance = 1;
  float lifetime = 1;
  float speed = 0;

  // Shows a message near `position` (a random offset of up to 0.25 units). A negative or
  // non-numeric duration uses the drop-text duration preference. Returns the message.
  static FloatingText* Spawn(const std::string& text, engine::Vec2 position, engine::Color color, float fontSize,
                             engine::GameObject* parent, float duration,
                             const engine::SpriteSheet* spriteAssetOverride = nullptr);
  // Spawn with the stat-icon sheet.
  static FloatingText* SpawnDamageText(const std::string& text, engine::Vec2 position, engine::Color color,
                                       float fontSize, engine::GameObject* parent, float duration);
  // Spawn with the resource-icon sheet.
  static FloatingText* SpawnResourceText(const std::string& text, engine::Vec2 position, engine::Color color,
                                         float fontSize, engine::GameObject* parent, float duration);

  // The template (built on first use in this world; the first call's font size stays on it).
  static const engine::Prefab& GetPrefab(float fontSize);

  WorldText* Text() const { return tmp_.get(); }
  float Timer() const { return timer_; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Ref<WorldText> tmp_;
  float timer_ = 0;
};

}  // namespace Dunmarrow
