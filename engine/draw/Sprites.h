#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteSheet.h"

namespace engine {

// The sprite sheets of the game, loaded on first use from the content folder:
// sheet "hero" from "<content>/Sprites/hero.json", "Fonts/FloatingTextIcons" from
// "<content>/Fonts/FloatingTextIcons.json". A missing or broken sheet is logged once.
class Sprites {
 public:
  // "<sheet>:<sprite>", e.g. "hero:idle_0"; nullptr (logged once) when it does not resolve.
  static const Sprite* Get(std::string_view id);
  static const SpriteSheet* GetSheet(std::string_view sheet);
  // Registers a sheet loaded elsewhere (replaces one of the same name).
  static void Add(std::shared_ptr<SpriteSheet> sheet);
  // Reads one sheet file; palettes come from "<content>/Palettes". nullptr with a log message.
  static std::shared_ptr<SpriteSheet> LoadFile(const std::string& name, const std::filesystem::path& file);
  // Content root (default: the build's content folder); forgets every loaded sheet.
  static void SetContentRoot(const std::filesystem::path& root);
  static const std::filesystem::path& contentRoot();
  static void Clear();

  // The inline icon sheet of rich text.
  static constexpr const char* kIconSheet = "Fonts/FloatingTextIcons";
};

}  // namespace engine
