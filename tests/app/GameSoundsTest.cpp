// What a run sounds like: the hero's work, the chests he opens, the fish he lands, and the hits
// of his shots and of the enemies' are all heard, on each map.
#include <map>
#include <optional>
#include <set>
#include <string>

#include "GameFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/ui/UiQuery.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "world/audio/AudioManager.h"
#include "world/audio/SfxPlayer.h"
#include "world/stats/GameplayStatTracker.h"

using namespace app_test;
using Dunmarrow::Audio::AudioManager;
using engine::AudioClip;
using engine::ui::UiQuery;

namespace {

// One map to play. The seed is used twice, for the terrain in SetUp and for the engine's random
// numbers just before setting out.
struct SoundCase {
  const char* button;
  uint32_t seed;
  std::vector<std::string> heard;  // kinds of sound, as named below
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SoundCase. It makes a failure name the map's button instead of dumping the bytes of the struct.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.button; }

// Which kind of sound a clip of the audio manager is.
std::map<const AudioClip*, std::string> Kinds(const AudioManager& audio) {
  // Keyed by the clip's address. A clip that stands in two lists takes the kind of the list added
  // last.
  std::map<const AudioClip*, std::string> kinds;
  const auto add = [&](const AudioManager::ClipList& clips, const char* kind) {
    for (const AudioClip* c : clips) kinds[c] = kind;
  };
  add(audio.woodcuttingClips, "chop");
  add(audio.miningClips, "mine");
  add(audio.fishingClips, "fish");
  add(audio.farmingClips, "water");
  add(audio.chestOpenClips, "chest");
  add(audio.weaponSwingClips, "sword hit");
  add(audio.slimeClips, "slime hit");
  add(audio.skeletonArcherClips, "arrow hit");
  add(audio.skeletonMageClips, "orb hit");
  // A single clip rather than a list, and it may be unset; the check keeps null from becoming a
  // key.
  if (audio.fishCatchClip) kinds[audio.fishCatchClip] = "catch";
  return kinds;
}

class GameSounds : public GameFixture, public ::testing::WithParamInterface<SoundCase> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The pin looks up the map recipes in the content, so it is made after the base set-up. The
    // optional allows this late start and the early release in TearDown.
    terrain_.emplace(static_cast<int>(GetParam().seed));
  }
  void TearDown() override {
    // Releasing the pin writes the old seeds back through pointers into the content, so it has to
    // happen before the base tear-down.
    terrain_.reset();
    GameFixture::TearDown();
  }
  std::optional<PinnedTerrain> terrain_;
};

}  // namespace

TEST_P(GameSounds, TheWorkChestsCatchesAndHitsOfARunAreHeard) {
  const SoundCase& c = GetParam();
  Boot();
  AudioManager* audio = AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(Dunmarrow::Audio::SfxPlayer::source(), nullptr);
  const auto kinds = Kinds(*audio);

  // Far enough out for the mine's mages, who keep away from its entrance.
  Dunmarrow::Stats::GameplayStatTracker::Instance()->SetMaxRunDistance(400);
  // Seeded after booting and right before the click, so random numbers drawn during start-up do
  // not shift the run.
  engine::Random::InitState(c.seed);
  ASSERT_TRUE(UiQuery::ClickButton(c.button));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  engine::Ref<Dunmarrow::Hero::HeroController> hero = gm()->RunHero();
  ASSERT_TRUE(hero);
  // He must outlast the hits that the test wants to hear.
  hero->Health()->Immortal = true;

  std::set<std::string> heard;
  const float end = engine::Time::time() + 240;
  // Only wanted kinds enter the set, so equal sizes mean that all were heard; the mine is done at
  // five. Otherwise the loop ends after 240 s of game time, or when the hero is gone or dead.
  while (engine::Time::time() < end && hero && !gm()->HeroDead() && heard.size() < c.heard.size()) {
    Frames(1);
    // The source is read after each frame, so that short sounds are not missed. Clips of no known
    // kind, and kinds this map does not ask for, are passed over.
    for (const auto& shot : Dunmarrow::Audio::SfxPlayer::source()->oneShots())
      if (auto it = kinds.find(shot.clip); it != kinds.end())
        if (std::find(c.heard.begin(), c.heard.end(), it->second) != c.heard.end()) heard.insert(it->second);
  }
  for (const std::string& kind : c.heard) EXPECT_EQ(heard.count(kind), 1u) << "never heard: " << kind;
}

// GoogleTest allows only letters, digits and underscores in a parameter's name, and the button
// labels contain spaces, so the first letter of the label picks a plain name.
INSTANTIATE_TEST_SUITE_P(
    Maps, GameSounds,
    ::testing::Values(SoundCase{"Greenway Meadows", 7, {"chop", "water", "fish", "catch", "chest", "sword hit", "slime hit"}},
                      SoundCase{"Deepdelve Mine", 7, {"mine", "chest", "sword hit", "arrow hit", "orb hit"}}),
    [](const auto& info) { return std::string(info.param.button[0] == 'G' ? "Meadow" : "Mine"); });
