/*
 * Passes the library's sheet to the renderer as a swap away from the default sheet; when both are
 * the same, the empty target turns swapping off.
 */
#include "engine/draw/SpriteResolver.h"

#include "engine/draw/SpriteLibrary.h"
#include "engine/draw/SpriteRenderer.h"

namespace engine {

bool SpriteResolver::ResolveSpriteToSpriteRenderer() {
  auto* renderer = GetComponent<SpriteRenderer>();
  auto* library = GetComponentInParent<SpriteLibrary>();
  if (!renderer || !library) return false;
  const std::string& sheet = library->spriteLibraryAsset();
  renderer->setSheetSwap(library->defaultSheet, sheet == library->defaultSheet ? std::string() : sheet);
  return true;
}

}  // namespace engine
