#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/EventSystem.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/SaveWriter.h"
#include "foundation/utilities/UITicker.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "gear/GearContent.h"
#include "actors/hero/HeroStatSystem.h"
#include "support/TestWorld.h"
#include "run/GameScenes.h"
#include "world/WorldContent.h"
#include "progression/ProgressionContent.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TilemapChunkGenerator.h"
#include "run/GameManager.h"
#include "world/audio/SfxPlayer.h"
#include "run/RunJournal.h"

namespace app_test {

// The whole game as the executable starts it: the content, the "Boot" scene with the save
// root, then "Main" with the town, its managers and the run loop. The pointer is driven only
// by the tests, never by the (absent) mouse.
class GameFixture : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    FreshProcess();
    // The ground of a run is painted from seeds of its own; seeded, every test plays the same
    // ground, as a seeded game does.
    Dunmarrow::MapGeneration::TilemapChunkGenerator::SeedUnpredictableSeeds(1);
  }
  // What a new start of the executable begins with (the data folder and preferences stay).
  void FreshProcess() {
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    Dunmarrow::Run::GameScenes::RegisterContentTypes();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    Harrowick::Utilities::Pooling::PoolManager::Initialize();
    Dunmarrow::UI::UITicker::ResetStatics();
    Dunmarrow::Hero::HeroStatSystem::ResetForTests();
    Dunmarrow::Run::RunJournal::ResetSession();
  }
  void TearDown() override {
    if (!quit_) rt().Quit();
    Dunmarrow::MapGeneration::MapGenerationConfig::current = nullptr;
    Dunmarrow::Hero::HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    Dunmarrow::UI::UITicker::ResetStatics();
    engine::Sprites::Clear();
  }

  // Loads the game and waits until the town stands and the save is loaded.
  void Boot(const Dunmarrow::Run::GameSceneDef& def = Dunmarrow::Run::GameSceneDef{}) {
    // The executable's start-up hook makes the one source every sound effect plays through.
    Dunmarrow::Audio::SfxPlayer::Init();
    Dunmarrow::Run::GameScenes::Register(def);
    rt().LoadSceneNow(Dunmarrow::Run::GameScenes::FirstScene);
    for (int i = 0; i < 10 && !(Harrowick::Oracle::oracle && Harrowick::Oracle::oracle->loaded && gm()); ++i) Frames(1);
    Frames(2);
    ASSERT_EQ(Dunmarrow::Run::GameScenes::StartFailure(), "");
    ASSERT_NE(gm(), nullptr);
    if (auto* es = engine::ui::EventSystem::current()) es->readInput = false;
  }
  void Quit() {
    rt().Quit();
    quit_ = true;
  }
  // Closes the game as the player does and starts it again on the same data folder.
  void Restart(const Dunmarrow::Run::GameSceneDef& def = Dunmarrow::Run::GameSceneDef{}) {
    if (!quit_) rt().Quit();
    engine::Runtime::Reset();
    Dunmarrow::MapGeneration::MapGenerationConfig::current = nullptr;
    FreshProcess();
    quit_ = false;
    Boot(def);
  }

  Dunmarrow::GameManager* gm() const { return Dunmarrow::GameManager::Instance(); }

  // Frames as the game plays them, with a disk as quick as the test's clock: a background save
  // lands, and its answer is handled, before the next frame. The test clock runs far ahead of
  // the real one, so otherwise the frame a write's answer arrives in would depend on how busy
  // the machine is (a test waiting 35 s of game time for it waits well under a real second).
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      rt().Tick(dt);
      auto& writer = Harrowick::SaveData::SaveWriter::Instance();
      if (!writer.Idle()) writer.WaitIdle();
    }
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  template <typename Pred>
  bool RunUntil(Pred done, float limitSeconds) {
    const float end = engine::Time::time() + limitSeconds;
    while (engine::Time::time() < end) {
      Frames(1);
      if (done()) return true;
    }
    return false;
  }

 private:
  bool quit_ = false;
};

// The terrain painter draws a fresh seed for every map unless the recipe names one; the
// tests name one, so that a map is laid out the same way on every run of the test.
class PinnedTerrain {
 public:
  explicit PinnedTerrain(int seed) {
    for (const char* name : {"Meadow", "Mine"})
      if (auto* config = engine::ContentDatabase::FindByName<Dunmarrow::MapGeneration::MapGenerationConfig>(name)) {
        auto& t = config->tilemapChunkSettings;
        saved_.push_back({config, t.seed, t.randomizeSeed});
        t.seed = seed;
        t.randomizeSeed = false;
      }
  }
  ~PinnedTerrain() {
    for (const auto& s : saved_) {
      s.config->tilemapChunkSettings.seed = s.seed;
      s.config->tilemapChunkSettings.randomizeSeed = s.randomize;
    }
  }
  size_t Count() const { return saved_.size(); }

 private:
  struct Saved {
    Dunmarrow::MapGeneration::MapGenerationConfig* config;
    int seed;
    bool randomize;
  };
  std::vector<Saved> saved_;
};

}  // namespace app_test
