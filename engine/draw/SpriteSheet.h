#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/draw/Palette.h"
#include "engine/draw/Sprite.h"

namespace engine {

// Content asset of type "SpriteSheet": pixel-art sprites drawn as rows of palette
// characters, packed into one texture (format in content/Sprites/README.md).
// A broken sprite is logged and left out; the rest of the sheet still loads.
class SpriteSheet : public Asset {
 public:
  // Reads the sheet; its "palette" is looked up in the content database ("Palettes/<name>").
  bool Load(const nlohmann::json& j, std::string& error) override;
  // Builds a sheet outside the database (`palette` may be null: only the sheet's own colours).
  static std::unique_ptr<SpriteSheet> FromJson(const std::string& sheetName, const nlohmann::json& j,
                                               const Palette* palette, std::string& error);

  // The id sprites are looked up by: the path without a leading "Sprites/" ("hero",
  // "Fonts/FloatingTextIcons").
  const std::string& sheetName() const { return sheetName_; }
  // Sprite by its name in the sheet ("idle_0", or "12" in the icon sheet); nullptr when absent.
  const Sprite* Find(const std::string& sprite) const;
  // Sprite named by a decimal index (inline icons); nullptr when absent.
  const Sprite* At(int index) const;
  // Names in file order.
  const std::vector<std::string>& spriteNames() const { return order_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  float pixelsPerUnit() const { return ppu_; }
  // Messages about sprites that were left out.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  bool Build(const nlohmann::json& j, const Palette* palette, std::string& error);

  std::string sheetName_;
  float ppu_ = 16.0f;
  std::shared_ptr<Texture> texture_;
  std::map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::vector<std::string> order_;
  std::vector<std::string> problems_;
};

}  // namespace engine
