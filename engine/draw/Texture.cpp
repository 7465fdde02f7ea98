#include "engine/draw/Texture.h"

namespace engine {
Texture::Texture(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width * height) * 4, 0) {}
Texture::~Texture() {}
void Texture::SetPixel(int, int, Color) {}
Color Texture::GetPixel(int, int) const { return Color::Clear(); }
SDL_Texture* Texture::Get() { return nullptr; }
}  // namespace engine
