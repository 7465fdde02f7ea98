/*
 * Ties the hero and enemy data classes to the type names under which the content database knows
 * them, nothing more.
 */
#include "actors/ActorsContent.h"

#include "actors/enemies/EnemyData.h"
#include "actors/hero/HeroStats.h"
#include "engine/content/ContentDatabase.h"

namespace Dunmarrow::Actors {

void RegisterContentTypes() {
  using engine::ContentDatabase;
  ContentDatabase::RegisterType<Hero::HeroStats>("HeroStats");
  ContentDatabase::RegisterType<Enemies::EnemyData>("EnemyData");
}

}  // namespace Dunmarrow::Actors
