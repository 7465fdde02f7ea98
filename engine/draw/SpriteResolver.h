#pragma once
#include "engine/core/Component.h"

namespace engine {

// Hands its object's SpriteRenderer the sheet of the nearest SpriteLibrary (this object or a
// parent). A renderer keeps what it was told until the next resolve, so whoever swaps a
// library's sheet calls ResolveSpriteToSpriteRenderer on the resolvers below it.
class SpriteResolver : public Component {
 public:
  void OnEnable() override { ResolveSpriteToSpriteRenderer(); }
  // Returns whether a renderer and a library were found.
  bool ResolveSpriteToSpriteRenderer();
};

}  // namespace engine
