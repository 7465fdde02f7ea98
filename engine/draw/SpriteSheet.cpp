#include "engine/draw/SpriteSheet.h"

namespace engine {
std::shared_ptr<SpriteSheet> SpriteSheet::Parse(const std::string&, const std::string&,
                                                const std::map<std::string, Palette>&, std::string*) {
  return nullptr;
}
const Sprite* SpriteSheet::Find(const std::string& sprite) const {
  auto it = sprites_.find(sprite);
  return it == sprites_.end() ? nullptr : it->second.get();
}
}  // namespace engine
