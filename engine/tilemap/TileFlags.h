#pragma once
#include <cstdint>

namespace engine {

// Per-cell flags. A locked transform ignores SetTransform until the flag is removed;
// a locked colour keeps the map's colour.
enum class TileFlags : uint8_t { None = 0, LockColor = 1, LockTransform = 2 };

constexpr TileFlags operator|(TileFlags a, TileFlags b) {
  return static_cast<TileFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr TileFlags operator&(TileFlags a, TileFlags b) {
  return static_cast<TileFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr TileFlags operator~(TileFlags a) { return static_cast<TileFlags>(~static_cast<uint8_t>(a)); }
constexpr bool HasFlag(TileFlags set, TileFlags flag) { return (set & flag) == flag && flag != TileFlags::None; }

}  // namespace engine
