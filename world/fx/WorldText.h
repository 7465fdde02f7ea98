#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/text/TextLayout.h"

namespace engine {
class Camera;
class Renderer2D;
class SpriteSheet;
}  // namespace engine

namespace Dunmarrow {

// Rich text drawn in the world at its object's position, centred, sorted with the sprites by
// sorting layer and order. Font sizes count in points of WorldUnitsPerPoint world units, so
// a text keeps its size against the map whatever the window's resolution.
class WorldText : public engine::Component {
 public:
  static constexpr float WorldUnitsPerPoint = 0.05f;

  std::string text;
  float fontSize = 8;
  engine::Color color = engine::Color::White();
  bool smallCaps = false;
  // A one-pixel ring drawn behind the letters so they read over grass, sand and water alike.
  // Alpha 0 draws none.
  engine::Color outline{0.08f, 0.07f, 0.1f, 0.85f};
  // The inline icon sheet of the text (the game has one shared sheet; kept per text).
  const engine::SpriteSheet* spriteAsset = nullptr;

  void setSortingLayer(const std::string& name);
  const std::string& sortingLayerName() const { return layerName_; }
  int sortingOrder() const { return order_; }
  void setSortingOrder(int order);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Register();
  void Unregister();
  void Draw(engine::Camera& camera, engine::Renderer2D& renderer);

  // Laid out again only when the text or its pixel size changes.
  engine::TextLayout layout_;
  std::string laidText_;
  float laidPx_ = -1;
  bool laidSmallCaps_ = false;
  engine::Color laidColor_{};

  std::string layerName_ = "Default";
  int order_ = 0;
  int passId_ = 0;
};

}  // namespace Dunmarrow
