/*
 * Clears what an earlier boot left in process-wide state, then builds a new world from a seed and
 * loads the first scene, so benchmarks can run one after another from the same start. BootGame and
 * ShutDown form a pair around one measured run.
 */
#pragma once
// The game as the executable boots it, for the benchmarks that play it: a fresh world with the
// game scene loaded and playing itself, saves in a scratch folder of this process.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Prefs.h"
#include "foundation/utilities/UITicker.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/ActorsContent.h"
#include "actors/hero/HeroStatSystem.h"
#include "run/GameScenes.h"
#include "run/RunJournal.h"
#include "world/WorldContent.h"
#include "world/map/TilemapChunkGenerator.h"

namespace bench {

inline std::filesystem::path GameDataDir() {
  // Fixed at the first call; the process id keeps benchmarks running at the same time out of each
  // other's folders.
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dm_bench_run_" + std::to_string(::getpid()));
  return dir;
}

inline void BootGame(uint32_t seed) {
  namespace fs = std::filesystem;
  const fs::path dir = GameDataDir();
  engine::Runtime::Reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  engine::Paths::SetDataDir(dir);
  // Comes after SetDataDir, so the preferences cleared are the scratch folder's and not the
  // player's.
  engine::Prefs::DeleteAll();
  engine::Random::InitState(seed);
  Dunmarrow::MapGeneration::TilemapChunkGenerator::SeedUnpredictableSeeds(seed);  // the same ground each time
  engine::ContentDatabase::SetRoot({});
  engine::Sprites::Clear();
  Dunmarrow::World::RegisterContentTypes();
  Dunmarrow::Actors::RegisterContentTypes();
  Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
  Harrowick::Utilities::Pooling::PoolManager::Initialize();
  Dunmarrow::UI::UITicker::ResetStatics();
  Dunmarrow::Hero::HeroStatSystem::ResetForTests();
  Dunmarrow::Run::RunJournal::ResetSession();
  Dunmarrow::Run::GameSceneDef def;
  def.autopilot = true;
  def.seed = seed;
  // An empty sink keeps the lines the game prints through it out of the benchmark's output.
  def.print = [](const std::string&) {};
  Dunmarrow::Run::GameScenes::Register(def);
  engine::Runtime::Current().LoadSceneNow(Dunmarrow::Run::GameScenes::FirstScene);
}

inline void ShutDown() {
  // Quit works on the live world, so it comes before Reset drops it; the pools are cleared last,
  // once that world is gone.
  engine::Runtime::Current().Quit();
  engine::Runtime::Reset();
  Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
}

}  // namespace bench
