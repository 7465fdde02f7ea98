/*
 * Decides what a spawned enemy is called: one random draw settles whether it gets a special name
 * at all, and a second picks which.
 */
#include "actors/enemies/EnemyNameProvider.h"

#include "engine/core/Random.h"

namespace Dunmarrow::Enemies {

const std::array<const char*, 21> EnemyNameProvider::SpecialNames = {
    "Gristle",   "Old Mossback", "Rattlebones", "Sir Drips", "Wobbleton", "Marrowquill", "Grimble",
    "Clatter",   "Pockmire",     "Dregworth",   "Ashlock",   "Bilgewick", "Sootfang",    "Murkle",
    "Hollowjaw", "Cinderknee",   "Thistlegut", "Gloam",     "Splinter",  "Nettlebrow",  "Fennick"};

std::string EnemyNameProvider::GetName(const std::string& defaultName) {
  if (SpecialNames.empty()) return defaultName;
  // The comparison is strict: a draw of 0.01 gives a special name, one equal to the chance keeps
  // the default.
  if (engine::Random::value() < SpecialNameChance) {
    const int i = engine::Random::Range(0, static_cast<int>(SpecialNames.size()));
    return SpecialNames[static_cast<size_t>(i)];
  }
  return defaultName;
}

}  // namespace Dunmarrow::Enemies
