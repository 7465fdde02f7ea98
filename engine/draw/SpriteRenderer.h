#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Sprite;

// Draws a sprite at its object's position (the sprite's pivot on the object), scaled and
// rotated with the object. When the object also has an Animator, the animator's current
// sprite is drawn instead.
class SpriteRenderer : public Component {
 public:
  ~SpriteRenderer() override;
  void OnEnable() final;
  void OnDisable() final;
  // Every enabled renderer on an active object, in no particular order.
  static const std::vector<SpriteRenderer*>& Active() { return active_; }

  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  // Sprite by id "<sheet>:<sprite>" (empty: nothing); resolved through Sprites.
  void setSprite(const std::string& id);
  // A sprite made in code (must outlive the renderer, or be replaced).
  void setSprite(const Sprite* sprite);
  const std::string& spriteId() const { return id_; }
  // What is drawn this frame (animator first), or nullptr.
  const Sprite* currentSprite() const;
  // Draws the sprites of sheet `from` (its own and the animator's) from sheet `to` instead, by the
  // same sprite names; a name `to` lacks stays with `from`. An empty `to` draws the own art.
  void setSheetSwap(const std::string& from, const std::string& to);
  const std::string& swappedSheet() const { return swapTo_; }

  void setSortingLayer(const std::string& name);
  const std::string& sortingLayerName() const { return layerName_; }
  int sortingLayer() const;

  // World-space box around the drawn sprite; empty without a sprite.
  Rect bounds() const;
  // Corners of the sprite in the world: bottom-left, bottom-right, top-right, top-left of the
  // picture as drawn (flips swap them).
  void WorldCorners(const Sprite& s, Vec2 out[4]) const;

 private:
  std::string id_;
  mutable const Sprite* sprite_ = nullptr;
  mutable bool resolved_ = true;
  bool codeSprite_ = false;
  mutable std::string animId_;
  mutable const Sprite* animSprite_ = nullptr;
  // The sprite `id` names under the sheet swap.
  const Sprite* Resolve(const std::string& id) const;
  std::string swapFrom_, swapTo_;
  std::string layerName_ = "Default";
  mutable int layerIndex_ = -1;  // filled by setSortingLayer or first use
  size_t activeSlot_ = SIZE_MAX;
  inline static std::vector<SpriteRenderer*> active_;
};

}  // namespace engine
