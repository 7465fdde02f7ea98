#include "engine/draw/Sprites.h"

namespace engine {
namespace { std::filesystem::path gRoot = DM_CONTENT_DIR; }
const Sprite* Sprites::Get(std::string_view) { return nullptr; }
const SpriteSheet* Sprites::GetSheet(std::string_view) { return nullptr; }
void Sprites::Add(std::shared_ptr<SpriteSheet>) {}
std::shared_ptr<SpriteSheet> Sprites::LoadFile(const std::string&, const std::filesystem::path&) { return nullptr; }
void Sprites::SetContentRoot(const std::filesystem::path& root) { gRoot = root; }
const std::filesystem::path& Sprites::contentRoot() { return gRoot; }
void Sprites::Clear() {}
}  // namespace engine
