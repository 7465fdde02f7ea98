#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/Palette.h"
#include "engine/draw/Sprite.h"

namespace engine {

// A content asset of type "SpriteSheet": pixel-art sprites drawn as rows of palette
// characters, packed into one texture (format in content/Sprites/README.md).
class SpriteSheet {
 public:
  // Builds a sheet from its JSON text. `palettes` maps palette names to palettes (the sheet's
  // "palette" must be among them when given). Returns nullptr with `error` set on bad input.
  static std::shared_ptr<SpriteSheet> Parse(const std::string& name, const std::string& jsonText,
                                            const std::map<std::string, Palette>& palettes, std::string* error);

  const std::string& name() const { return name_; }
  // Sprite by its name in the sheet ("idle_0", or "12" in the icon sheet); nullptr when absent.
  const Sprite* Find(const std::string& sprite) const;
  // Sprite named by a decimal index (inline icons); nullptr when absent.
  const Sprite* At(int index) const { return Find(std::to_string(index)); }
  const std::vector<std::string>& spriteNames() const { return order_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  float pixelsPerUnit() const { return ppu_; }

 private:
  std::string name_;
  float ppu_ = 16.0f;
  std::shared_ptr<Texture> texture_;
  std::map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::vector<std::string> order_;
};

}  // namespace engine
