#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteSheet.h"

namespace engine {

// Sprite lookup by id. Sheets come from the content database: sheet "hero" is the asset
// "Sprites/hero", and any other path names itself ("Fonts/FloatingTextIcons").
// A sheet or sprite that does not resolve is logged once.
class Sprites {
 public:
  // Registers the content types "SpriteSheet" and "Palette" (safe to call again).
  static void RegisterContentTypes();
  // "<sheet>:<sprite>", e.g. "hero:idle_0"; nullptr when it does not resolve.
  static const Sprite* Get(std::string_view id);
  static const SpriteSheet* GetSheet(std::string_view sheet);
  // Registers a sheet made in code (looked up before content; replaces one of the same name;
  // a replaced sheet is kept alive for sprites still in use).
  static void Add(std::shared_ptr<SpriteSheet> sheet);
  // Forgets added sheets and cached lookups.
  static void Clear();

  // The inline icon sheet of rich text.
  static constexpr const char* kIconSheet = "Fonts/FloatingTextIcons";
};

}  // namespace engine
