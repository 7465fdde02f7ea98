/*
 * Exercises the audio manager in a small test world and reads back what reached the mixer, the two
 * music sources and the shared effect source. The fixture builds a mixer and in-memory clips,
 * Make() wires a manager to them, and the tests then move time on by hand with Frames(). Volumes
 * travel from the stored preferences through the manager to mixer decibels, and the slider tests
 * add the settings panel in front of that path. The last fixture drops the hand-made wiring and
 * builds the manager from the game's content. Destroying an object takes a frame to complete, so
 * tests run one before they look at the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/KeyCheck.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/audio/AudioManager.h"
#include "world/audio/AudioManagerSettings.h"
#include "world/audio/AudioSettingsUI.h"
#include "world/audio/ProjectileHitSfx.h"
#include "world/audio/SfxPlayer.h"

using namespace Dunmarrow::Audio;
using Dunmarrow::UI::AudioSettingsUI;
using Harrowick::SaveData::StaticReferences;
using engine::AudioClip;

namespace {

// Builds a mono clip in memory, so no audio file is needed. The default half second at 44100 Hz
// gives 22050 samples, all at 0.1.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds = 0.5f) {
  return AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.1f), 1, 44100);
}

// Starts from 999, far outside the -80 to 0 dB range, so a parameter that is not exposed also
// fails the caller's comparison. The expectation is non-fatal and prints the parameter's name.
float Param(const engine::AudioMixer& m, const char* name) {
  float v = 999;
  EXPECT_TRUE(m.GetFloat(name, v)) << name;
  return v;
}

// A manager wired as the main scene's: mixer, both music sources and a clip in every list.
class AudioManagerTest : public testing_support::TestWorld {
 protected:
  // The base set-up runs first, and the groups are added before the volume parameters that refer
  // to them by name.
  void SetUp() override {
    TestWorld::SetUp();
    mixer_ = std::make_unique<engine::AudioMixer>();
    mixer_->AddGroup("Music");
    mixer_->AddGroup("Sfx");
    mixer_->AddGroup("Ambiance");
    mixer_->ExposeVolume("MasterVolume", "Master");
    mixer_->ExposeVolume("MusicVolume", "Music");
    mixer_->ExposeVolume("SfxVolume", "Sfx");
    for (const char* n : {"Main", "Mines", "Chop", "Water", "Splash", "Pick", "Catch", "Slime", "Swing", "Arrow",
                          "Orb", "Chest", "Death", "Bones", "Click"})
      clips_[n] = Clip(n);
    // Shots() dereferences the effect source, so the player is initialised before any test body
    // runs.
    SfxPlayer::Init();
  }
  // The pause flag is set through a static call and could outlast a test that stops half way, so
  // it is cleared here before the world goes down.
  void TearDown() override {
    engine::AudioSystem::SetPaused(false);
    TestWorld::TearDown();
  }
  // Returns a borrowed pointer, since clips_ keeps the ownership. An unknown name throws from at()
  // instead of quietly giving null.
  const AudioClip* C(const char* n) { return clips_.at(n).get(); }

  // Builds a manager with its two sources as child objects. The batch stays open until the return,
  // which holds back the manager's start-up until every field is assigned; that is why tests can
  // expect music and volumes straight after Make(), without running a frame. Pass false to leave
  // out the mixer and its groups, or a panel to have its sliders driven.
  AudioManager* Make(bool withMixer = true, AudioSettingsUI* ui = nullptr) {
    engine::ActivationBatch batch;
    auto* go = engine::GameObject::Create("AudioManager");
    auto* m = go->AddComponent<AudioManager>();
    if (withMixer) {
      m->mainMixer = mixer_.get();
      m->musicGroup = mixer_->FindGroup("Music");
      m->sfxGroup = mixer_->FindGroup("Sfx");
      m->ambianceGroup = mixer_->FindGroup("Ambiance");
    }
    m->audioSettingsUI = ui;
    m->musicSource = engine::GameObject::Create("A", go)->AddComponent<engine::AudioSource>();
    m->musicSourceB = engine::GameObject::Create("B", go)->AddComponent<engine::AudioSource>();
    // Every list holds exactly one clip, so a random pick from it has a known outcome.
    m->musicClips = {{AudioManager::MusicTrack::Main, C("Main")}, {AudioManager::MusicTrack::Mines, C("Mines")}};
    m->woodcuttingClips = {C("Chop")};
    m->farmingClips = {C("Water")};
    m->fishingClips = {C("Splash")};
    m->miningClips = {C("Pick")};
    m->fishCatchClip = C("Catch");
    m->slimeClips = {C("Slime")};
    m->weaponSwingClips = {C("Swing")};
    m->skeletonArcherClips = {C("Arrow")};
    m->skeletonMageClips = {C("Orb")};
    m->chestOpenClips = {C("Chest")};
    m->heroDeathClip = C("Death");
    m->skeletonDeathClips = {C("Bones")};
    m->uiButtonClickClip = C("Click");
    return m;
  }
  // Returns a copy, so a list a test has already taken does not change when more effects play.
  std::vector<engine::AudioSource::OneShot> Shots() { return SfxPlayer::source()->oneShots(); }
  // Gives null when nothing has played, which makes a comparison with an expected clip fail
  // cleanly instead of reading past an empty list.
  const AudioClip* LastShot() {
    auto s = Shots();
    return s.empty() ? nullptr : s.back().clip;
  }

  // The mixer and the clips are handed out as plain pointers. As fixture members they are
  // destroyed only after TearDown() has run, so they outlive the managers that use them.
  std::unique_ptr<engine::AudioMixer> mixer_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

// The curve is 20 * log10(v) with v held between 0.0001 and 1. So 0.1 gives -20 dB and 0.5 gives
// -6.0206 dB, while 0.00005 is raised to the floor at -80 dB. The floor also keeps zero from
// becoming minus infinity, and NaN is expected to land there too; infinity ends at the 0 dB
// ceiling.
TEST(AudioDecibelTest, LinearVolumesMapOntoTheDecibelCurveSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in, db;
  };
  for (Case c : {Case{0, -80}, Case{0.00005f, -80}, Case{0.0001f, -80}, Case{0.001f, -60}, Case{0.1f, -20},
                 Case{0.5f, -6.0206f}, Case{1, 0}, Case{1.7f, 0}, Case{-3, -80}, Case{nan, -80}, Case{inf, 0}}) {
    float db = AudioManager::LinearToDecibel(c.in);
    EXPECT_TRUE(std::isfinite(db)) << c.in;
    EXPECT_NEAR(db, c.db, 1e-3f) << c.in;
  }
}

TEST_F(AudioManagerTest, CreationAppliesTheStoredVolumesAndStartsTheMainTune) {
  // Stored before Make(), because creation is the moment under test. The other two volumes keep
  // their defaults, for example 20 * log10(0.25) = -12.0412 dB for the music.
  StaticReferences::SetMasterVolume(0.5f);
  auto* m = Make();
  EXPECT_EQ(AudioManager::Instance(), m);
  EXPECT_NEAR(Param(*mixer_, "MasterVolume"), -6.0206f, 1e-3f);
  EXPECT_NEAR(Param(*mixer_, "MusicVolume"), -12.0412f, 1e-3f);  // default 0.25
  EXPECT_NEAR(Param(*mixer_, "SfxVolume"), -3.0980f, 1e-3f);     // default 0.7
  auto* a = m->musicSource.get();
  auto* b = m->musicSourceB.get();
  EXPECT_EQ(a->clip(), C("Main"));
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(a->loop());
  EXPECT_EQ(a->outputAudioMixerGroup(), m->musicGroup);
  // The second source waits silent but already looping and routed to the music group, so a later
  // crossfade can bring it in from zero.
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(b->loop());
  EXPECT_EQ(b->volume(), 0.0f);
  EXPECT_EQ(b->outputAudioMixerGroup(), m->musicGroup);
  EXPECT_EQ(SfxPlayer::source()->outputAudioMixerGroup(), m->sfxGroup);
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItself) {
  auto* first = Make();
  auto* second = Make();
  // The duplicate is still in the world until this frame has run, so the count below would be too
  // early without it.
  Frames(1);
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(engine::Runtime::Current().FindObjectsOfType<AudioManager>().size(), 1u);
  (void)second;
}

TEST_F(AudioManagerTest, EveryLoadAppliesTheVolumesAgainUntilTheManagerIsGone) {
  auto* m = Make();
  // Written straight to the preferences, past the manager's setter, so only the load event can
  // carry the new value to the mixer.
  engine::Prefs::SetFloat(StaticReferences::MusicVolumeKey, 1.0f);
  Harrowick::EventHandler::LoadData();
  EXPECT_NEAR(Param(*mixer_, "MusicVolume"), 0.0f, 1e-4f);
  engine::Destroy(m->gameObject());
  Frames(1);
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  // If a handler were still attached, 0.5 would move the parameter to about -6 dB. The mixer
  // belongs to the fixture and can still be read after the manager is gone.
  engine::Prefs::SetFloat(StaticReferences::MusicVolumeKey, 0.5f);
  Harrowick::EventHandler::LoadData();  // nobody left to hear it
  EXPECT_NEAR(Param(*mixer_, "MusicVolume"), 0.0f, 1e-4f);
}

TEST_F(AudioManagerTest, VolumeSettersStoreClampedValuesAndSetTheMixer) {
  auto* m = Make();
  m->SetMasterVolume(0.5f);
  // Out of range on purpose: 1.7 is stored as 1 and reaches the mixer as 0 dB.
  m->SetMusicVolume(1.7f);
  m->SetSfxVolume(0.0f);
  EXPECT_FLOAT_EQ(StaticReferences::MasterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(StaticReferences::MusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(StaticReferences::SfxVolume(), 0.0f);
  EXPECT_NEAR(Param(*mixer_, "MasterVolume"), -6.0206f, 1e-3f);
  EXPECT_NEAR(Param(*mixer_, "MusicVolume"), 0.0f, 1e-4f);
  EXPECT_NEAR(Param(*mixer_, "SfxVolume"), -80.0f, 1e-4f);
  // Plain conversion of -80 dB would leave a gain of 0.0001. The group is expected to report
  // exactly zero, so the bottom of the range counts as full silence.
  EXPECT_FLOAT_EQ(m->sfxGroup->effectiveGain(), 0.0f);

  // The old manager has to be gone first, or the next one would find itself a duplicate and be
  // removed.
  engine::Destroy(m->gameObject());
  Frames(1);
  auto* bare = Make(false);  // no mixer: the preference is still stored
  bare->SetSfxVolume(0.3f);
  EXPECT_FLOAT_EQ(StaticReferences::SfxVolume(), 0.3f);
}

TEST_F(AudioManagerTest, TheSameClipWithin50msIsDroppedOthersAlwaysPlay) {
  auto* m = Make();
  m->PlaySfx(C("Chop"));
  ASSERT_EQ(Shots().size(), 1u);
  // One frame of 0.05 s, which puts the next call exactly on the limit. The limit itself still
  // counts as too soon.
  Frames(1, 0.05);
  m->PlaySfx(C("Chop"));  // 0.05 s later: dropped
  EXPECT_EQ(Shots().size(), 1u);
  // Only 0.01 s after the dropped call but 0.06 s after the one that played. The effect plays, so
  // a dropped call does not restart the waiting time.
  Frames(1, 0.01);
  m->PlaySfx(C("Chop"));  // 0.06 s after the first: plays
  EXPECT_EQ(Shots().size(), 2u);
  m->PlaySfx(C("Pick"));  // same frame, another clip
  m->PlaySfx(C("Chop"));  // and back: the guard only remembers the last clip
  EXPECT_EQ(Shots().size(), 4u);
}

TEST_F(AudioManagerTest, EffectsGetARandomPitchAndTheEffectVolumeAsTheirScale) {
  auto* m = Make();
  // Set in the preferences without going through the manager, so the 0.4 found below shows that
  // the scale is read when an effect plays.
  StaticReferences::SetSfxVolume(0.4f);
  // Scripts the next random draw: 0 must give the lowest pitch and 1 the highest. The three clips
  // differ, so the repeat guard drops none of them although they share a frame.
  engine::Random::Script({0.0f});
  m->PlaySfx(C("Chop"));
  engine::Random::Script({1.0f});
  m->PlaySfx(C("Pick"));
  m->PlayUIButtonClick();
  auto s = Shots();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_FLOAT_EQ(s[0].pitch, SfxPlayer::MinPitch);
  EXPECT_FLOAT_EQ(s[1].pitch, SfxPlayer::MaxPitch);
  EXPECT_EQ(s[2].clip, C("Click"));
  // The interface click keeps its natural pitch while still taking the effect volume.
  EXPECT_FLOAT_EQ(s[2].pitch, 1.0f);
  for (auto& shot : s) EXPECT_FLOAT_EQ(shot.volumeScale, 0.4f);
}

TEST_F(AudioManagerTest, EffectsAskedForDuringTheGlobalPauseAreDropped) {
  auto* m = Make();
  engine::AudioSystem::SetPaused(true);
  m->PlayHeroDeathClip();
  engine::AudioSystem::SetPaused(false);
  // A frame after the pause ends gives a postponed effect the chance to appear. None does, so the
  // request was discarded and not queued.
  Frames(1);
  EXPECT_TRUE(Shots().empty());
}

TEST_F(AudioManagerTest, EachOperationPlaysItsList) {
  auto* m = Make();
  using T = AudioManager::TaskType;
  // Pairs a call with the name of the one clip it should play. No time passes between cases, so
  // neighbouring entries need different clips or the 50 ms guard would swallow the second; Slime
  // appears twice, but with others in between.
  struct Case {
    std::function<void()> play;
    const char* clip;
  };
  std::vector<Case> cases = {
      {[&] { m->PlayTaskClip(T::Woodcutting); }, "Chop"}, {[&] { m->PlayTaskClip(T::Farming); }, "Water"},
      {[&] { m->PlayTaskClip(T::Fishing); }, "Splash"},   {[&] { m->PlayTaskClip(T::Mining); }, "Pick"},
      {[&] { m->PlaySlimeClip(); }, "Slime"},             {[&] { m->PlayWeaponSwingClip(); }, "Swing"},
      {[&] { m->PlayChestOpenClip(); }, "Chest"},         {[&] { m->PlayFishCatchClip(); }, "Catch"},
      {[&] { m->PlayHeroDeathClip(); }, "Death"},         {[&] { m->PlaySkeletonDeathClip(); }, "Bones"},
      {[&] { m->PlaySkeletonArcherClip(); }, "Arrow"},    {[&] { m->PlaySkeletonMageClip(); }, "Orb"},
      {[&] { m->PlayCombatClip({C("Slime")}); }, "Slime"}, {[&] { m->PlayUIButtonClick(); }, "Click"},
  };
  for (auto& c : cases) {
    // Clears the recorded shots, so LastShot() cannot return the clip of the previous case.
    SfxPlayer::StopAllSfx();
    c.play();
    EXPECT_EQ(LastShot(), C(c.clip)) << c.clip;
  }
  SfxPlayer::StopAllSfx();
  // A task value outside the known ones, an empty list and a null clip are all accepted and play
  // nothing.
  m->PlayTaskClip(static_cast<T>(7));
  m->PlayCombatClip({});
  m->PlaySfx(nullptr);
  EXPECT_TRUE(Shots().empty());
}

TEST_F(AudioManagerTest, MissingContentIsSilentNotAnError) {
  // Created directly instead of through Make(), so it has no mixer, no music sources and no clips.
  // Each call must still return normally, and the master volume must still reach the preferences.
  auto* m = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  m->PlayTaskClip(AudioManager::TaskType::Mining);
  m->PlayHeroDeathClip();
  m->PlayUIButtonClick();
  m->PlayMusic(AudioManager::MusicTrack::Mines, 1.0f);
  m->ApplyVolumes();
  m->SetMasterVolume(0.2f);
  Frames(2);
  EXPECT_TRUE(Shots().empty());
  EXPECT_FLOAT_EQ(StaticReferences::MasterVolume(), 0.2f);
}

TEST_F(AudioManagerTest, GetRandomPicksAnyIndexAndNothingFromAnEmptyList) {
  EXPECT_EQ(AudioManager::GetRandom({}), nullptr);
  AudioManager::ClipList list = {C("Chop"), C("Pick"), C("Swing")};
  struct Case {
    float draw;
    const char* clip;
  };
  // The draw is spread over the three indices: 0.34 * 3 = 1.02 picks index 1 and 0.99 * 3 = 2.97
  // picks index 2. A draw of exactly 1 would come to index 3, one past the end, so it has to fall
  // back to the last clip.
  for (Case c : {Case{0.0f, "Chop"}, Case{0.34f, "Pick"}, Case{0.99f, "Swing"}, Case{1.0f, "Swing"}}) {
    engine::Random::Script({c.draw});
    EXPECT_EQ(AudioManager::GetRandom(list), C(c.clip)) << c.draw;
  }
}

TEST_F(AudioManagerTest, FocusMutingFollowsThePreference) {
  auto* m = Make();
  // On (the default): losing focus pauses everything and stops the effects.
  m->PlaySfx(C("Chop"));
  rt().BroadcastFocus(false);
  EXPECT_TRUE(engine::AudioSystem::paused());
  EXPECT_TRUE(Shots().empty());
  rt().BroadcastFocus(true);
  EXPECT_FALSE(engine::AudioSystem::paused());
  EXPECT_TRUE(Shots().empty());  // stopped effects stay stopped
  EXPECT_TRUE(m->musicSource->isPlaying());

  // Pausing the application while unfocused stays muted when it resumes unfocused.
  rt().BroadcastFocus(false);
  rt().BroadcastPause(true);
  EXPECT_TRUE(engine::AudioSystem::paused());
  rt().BroadcastPause(false);
  EXPECT_TRUE(engine::AudioSystem::paused());
  rt().BroadcastFocus(true);
  // The application has focus again here, so this pause mutes by itself and the resume that
  // follows lifts it. Sound returns only once the application is both focused and running.
  rt().BroadcastPause(true);
  EXPECT_TRUE(engine::AudioSystem::paused());
  rt().BroadcastPause(false);
  EXPECT_FALSE(engine::AudioSystem::paused());

  // Off: nothing mutes and running effects carry on.
  StaticReferences::SetMuteWhenUnfocused(false);
  m->PlaySfx(C("Pick"));
  rt().BroadcastFocus(false);
  rt().BroadcastPause(true);
  EXPECT_FALSE(engine::AudioSystem::paused());
  EXPECT_EQ(Shots().size(), 1u);

  // Switching it on while unfocused mutes at once; it always stops the effects.
  StaticReferences::SetMuteWhenUnfocused(true);
  // The focus loss and the pause broadcast above were never undone. The manager must therefore
  // remember that state, since no new broadcast arrives to tell it.
  m->ApplyFocusMuteNow();
  EXPECT_TRUE(engine::AudioSystem::paused());
  EXPECT_TRUE(Shots().empty());
  StaticReferences::SetMuteWhenUnfocused(false);
  // Turning the preference off lifts the mute at once, even though the focus has not come back.
  m->ApplyFocusMuteNow();
  EXPECT_FALSE(engine::AudioSystem::paused());
}

TEST_F(AudioManagerTest, PlayMusicCrossfadesAndSwapsTheSources) {
  auto* m = Make();
  // Keeps the two sources under fixed names, because the manager swaps its own members when a fade
  // ends.
  auto* a = m->musicSource.get();
  auto* b = m->musicSourceB.get();
  m->PlayMusic(AudioManager::MusicTrack::Main, 2.0f);  // already playing: nothing
  EXPECT_FALSE(b->isPlaying());

  // A starting volume other than 1 shows that the outgoing source fades from where it stands.
  // After 30 of 60 frames it should be at 0.8 * 0.5 = 0.4, with the incoming one at 0.5. The
  // tolerance of 0.02 is a little more than one frame's step.
  a->setVolume(0.8f);
  m->PlayMusic(AudioManager::MusicTrack::Mines, 1.0f);
  EXPECT_EQ(b->clip(), C("Mines"));
  EXPECT_TRUE(b->isPlaying());
  Frames(30);  // half way
  EXPECT_EQ(m->musicSource.get(), a);
  EXPECT_NEAR(b->volume(), 0.5f, 0.02f);
  EXPECT_NEAR(a->volume(), 0.4f, 0.02f);
  // Makes 62 frames in total, two more than the one-second fade needs. The swap happens at the end
  // of the fade, not at its start.
  Frames(32);
  EXPECT_EQ(m->musicSource.get(), b);
  EXPECT_EQ(m->musicSourceB.get(), a);
  EXPECT_FLOAT_EQ(b->volume(), 1.0f);
  EXPECT_FALSE(a->isPlaying());
  m->PlayMusic(AudioManager::MusicTrack::Mines, 1.0f);  // the new current track
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AudioManagerTest, ACrossfadeOfZeroSecondsSwitchesAtOnceAndFadesFollowGameTime) {
  auto* m = Make();
  auto* a = m->musicSource.get();
  auto* b = m->musicSourceB.get();
  // No frame runs before the checks, so the switch has to be finished when the call returns.
  m->PlayMusic(AudioManager::MusicTrack::Mines, 0.0f);
  EXPECT_EQ(m->musicSource.get(), b);
  EXPECT_FLOAT_EQ(b->volume(), 1.0f);
  EXPECT_FALSE(a->isPlaying());

  // With game time stopped, 120 frames pass without moving the fade: the incoming source stays at
  // zero and the swap does not come. Restoring the scale lets the same fade run on to its end.
  engine::Time::setTimeScale(0);
  m->PlayMusic(AudioManager::MusicTrack::Main, 1.0f);
  Frames(120);
  EXPECT_EQ(m->musicSource.get(), b);  // no game time, no progress
  EXPECT_FLOAT_EQ(a->volume(), 0.0f);
  engine::Time::setTimeScale(1);
  Frames(62);
  EXPECT_EQ(m->musicSource.get(), a);
  EXPECT_EQ(a->clip(), C("Main"));
}

TEST_F(AudioManagerTest, ASecondPlayMusicDuringAFadeRunsBesideTheFirst) {
  auto* m = Make();
  auto* a = m->musicSource.get();
  auto* b = m->musicSourceB.get();
  m->PlayMusic(AudioManager::MusicTrack::Mines, 1.0f);
  Frames(30);
  // The current source is still the one with the main tune, so asking for Mines again is not taken
  // as already playing and a second fade starts.
  m->PlayMusic(AudioManager::MusicTrack::Mines, 1.0f);  // the first has not swapped yet
  Frames(32);                                          // the first ends and swaps
  EXPECT_EQ(m->musicSource.get(), b);
  // At frame 62 the second fade is only 32 frames old, about 0.53 of the way, and it holds the
  // volume below 1 although the first has finished.
  EXPECT_LT(b->volume(), 1.0f);  // the second still fades b in
  Frames(32);
  // The second fade ends after the sources were already swapped. It must not swap them back or
  // stop the one that is now playing.
  EXPECT_EQ(m->musicSource.get(), b);
  EXPECT_EQ(m->musicSourceB.get(), a);
  EXPECT_FLOAT_EQ(b->volume(), 1.0f);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AudioManagerTest, ProjectileHitsPlayTheListOfTheirKind) {
  auto* m = Make();
  using H = ProjectileHitSfx::HitType;
  auto* hit = engine::GameObject::Create("Bolt")->AddComponent<ProjectileHitSfx>();
  // The projectile was never given a manager, so it has to find the current one on its own.
  EXPECT_EQ(hit->Audio(), m);
  struct Case {
    H type;
    const char* clip;
  };
  for (Case c : {Case{H::Slime, "Slime"}, Case{H::Sword, "Swing"}, Case{H::SkeletonArcher, "Arrow"},
                 Case{H::SkeletonMage, "Orb"}}) {
    SfxPlayer::StopAllSfx();
    hit->hitType = c.type;
    hit->PlayHit();
    EXPECT_EQ(LastShot(), C(c.clip)) << c.clip;
  }
  SfxPlayer::StopAllSfx();
  // A kind outside the four known ones matches no list and stays silent.
  hit->hitType = static_cast<H>(9);
  hit->PlayHit();
  EXPECT_TRUE(Shots().empty());
  engine::Destroy(m->gameObject());
  Frames(1);
  // Back to a valid kind, so the silence below can only come from the missing manager.
  hit->hitType = H::Slime;
  hit->PlayHit();  // the manager is gone: silent
  EXPECT_TRUE(Shots().empty());
}

// Adds a settings panel with three sliders to the manager fixture. The panel exists before any
// manager does, and a test links them by passing ui_ to Make().
class AudioSettingsUITest : public AudioManagerTest {
 protected:
  void SetUp() override {
    AudioManagerTest::SetUp();
    auto* canvas = engine::ui::UiFactory::CreateCanvas();
    panel_ = engine::ui::UiFactory::CreateObject("Audio", canvas->gameObject())->gameObject();
    ui_ = panel_->AddComponent<AudioSettingsUI>();
    ui_->masterSlider = engine::ui::UiFactory::CreateSlider(panel_);
    ui_->musicSlider = engine::ui::UiFactory::CreateSlider(panel_);
    ui_->sfxSlider = engine::ui::UiFactory::CreateSlider(panel_);
  }
  engine::GameObject* panel_ = nullptr;
  AudioSettingsUI* ui_ = nullptr;
};

TEST_F(AudioSettingsUITest, TheManagerShowsTheStoredVolumesOnTheSliders) {
  // Only the master volume is stored; the other two sliders should show the defaults, 0.25 and
  // 0.7.
  StaticReferences::SetMasterVolume(0.6f);
  Make(true, ui_);
  EXPECT_FLOAT_EQ(ui_->masterSlider->value(), 0.6f);
  EXPECT_FLOAT_EQ(ui_->musicSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(ui_->sfxSlider->value(), 0.7f);
}

TEST_F(AudioSettingsUITest, SlidersWriteThePreferencesAndTheMixer) {
  Make(true, ui_);
  // Setting a value fires the slider's change event, which is the path a dragged handle takes to
  // the preference and the mixer.
  ui_->masterSlider->setValue(0.5f);
  ui_->musicSlider->setValue(0.0f);
  ui_->sfxSlider->setValue(1.0f);
  EXPECT_FLOAT_EQ(StaticReferences::MasterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(StaticReferences::MusicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(StaticReferences::SfxVolume(), 1.0f);
  EXPECT_NEAR(Param(*mixer_, "MasterVolume"), -6.0206f, 1e-3f);
  EXPECT_NEAR(Param(*mixer_, "MusicVolume"), -80.0f, 1e-4f);
  EXPECT_NEAR(Param(*mixer_, "SfxVolume"), 0.0f, 1e-4f);
}

TEST_F(AudioSettingsUITest, HandlersAreAttachedOnceAndOnlyWhileShown) {
  Make(true, ui_);
  // Make() has already set the sliders once, so with this call and the load there are three
  // chances to attach. A count of one shows that repeats do not stack handlers.
  ui_->SetSliders();
  Harrowick::EventHandler::LoadData();  // sets the sliders once more
  EXPECT_EQ(ui_->masterSlider->onValueChanged.Count(), 1u);

  panel_->SetActive(false);
  EXPECT_EQ(ui_->masterSlider->onValueChanged.Count(), 0u);
  // The hidden panel has no handler, so 0.1 moves the slider but the stored volume stays at its
  // default of 1.
  ui_->masterSlider->setValue(0.1f);
  EXPECT_FLOAT_EQ(StaticReferences::MasterVolume(), 1.0f);
  Harrowick::EventHandler::LoadData();  // a load while hidden sets values but does not connect
  EXPECT_EQ(ui_->masterSlider->onValueChanged.Count(), 0u);

  panel_->SetActive(true);
  EXPECT_EQ(ui_->masterSlider->onValueChanged.Count(), 1u);
  ui_->masterSlider->setValue(0.3f);
  EXPECT_FLOAT_EQ(StaticReferences::MasterVolume(), 0.3f);
}

TEST_F(AudioSettingsUITest, AMissingSliderIsSkipped) {
  // Covers two ways of being absent: a slider whose object was destroyed and a reference that is
  // plainly null. Both are met while the manager fills the panel, and the remaining slider must
  // still work.
  engine::Destroy(ui_->musicSlider->gameObject());
  ui_->sfxSlider = nullptr;
  Frames(1);
  Make(true, ui_);
  ui_->masterSlider->setValue(0.4f);
  EXPECT_FLOAT_EQ(StaticReferences::MasterVolume(), 0.4f);
  // Without a manager the sliders still store the preferences.
  engine::Destroy(AudioManager::Instance()->gameObject());
  Frames(1);
  ui_->masterSlider->setValue(0.9f);
  EXPECT_FLOAT_EQ(StaticReferences::MasterVolume(), 0.9f);
}

// Works on the game's content instead of the clips made above. The content types are registered in
// SetUp(), before a test looks anything up by name.
class AudioContentManagerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    SfxPlayer::Init();
  }
};

TEST_F(AudioContentManagerTest, TheGamesAudioManagerResolvesEverySound) {
  auto* settings = engine::ContentDatabase::FindByName<AudioManagerSettings>("AudioManager");
  ASSERT_TRUE(settings);
  // An empty list means that every sound named in the settings was found.
  EXPECT_TRUE(settings->Unresolved().empty());
  auto* m = AudioManager::CreateFromContent();
  ASSERT_EQ(AudioManager::Instance(), m);
  ASSERT_TRUE(m->mainMixer);
  EXPECT_TRUE(m->mainMixer->HasParameter("MasterVolume"));
  EXPECT_TRUE(m->mainMixer->HasParameter("MusicVolume"));
  EXPECT_TRUE(m->mainMixer->HasParameter("SfxVolume"));
  ASSERT_TRUE(m->musicGroup && m->sfxGroup && m->ambianceGroup);
  EXPECT_EQ(m->musicClips.size(), 2u);
  // Walks the lists by address to avoid copying them; each needs at least one clip, or its effect
  // would be silent in play.
  for (auto* list : {&m->woodcuttingClips, &m->farmingClips, &m->fishingClips, &m->miningClips, &m->slimeClips,
                     &m->weaponSwingClips, &m->skeletonArcherClips, &m->skeletonMageClips, &m->chestOpenClips,
                     &m->skeletonDeathClips})
    EXPECT_FALSE(list->empty());
  EXPECT_TRUE(m->fishCatchClip && m->heroDeathClip && m->uiButtonClickClip);
  EXPECT_TRUE(m->musicSource->isPlaying());
  EXPECT_EQ(m->musicSource->clip()->name, "Main");
  // Headless: nothing was rendered.
  EXPECT_FALSE(m->musicClips.at(AudioManager::MusicTrack::Main)->isRendered());
}

TEST_F(AudioContentManagerTest, SettingsWithTyposOrMissingSoundsAreReported) {
  AudioManagerSettings s;
  std::string error;
  {
    // A misspelt list is told by the content's key check; the file still loads.
    const auto j = nlohmann::json::parse(R"({"woodcutingClips":["Chop1"]})");
    // The check is opened on the parsed data before Load() reads it and finished afterwards, when
    // the key that was not recognised is reported.
    engine::KeyCheck check("content/Audio/AudioManager.json", j);
    EXPECT_TRUE(s.Load(j, error)) << error;
    EXPECT_EQ(check.Finish(), std::vector<std::string>{"content/Audio/AudioManager.json: unknown key \"woodcutingClips\""});
  }
  // An unknown track name is treated more strictly than an unknown key: loading fails, and the
  // message names the track.
  EXPECT_FALSE(s.Load(nlohmann::json::parse(R"({"music":{"Caves":"Mines"}})"), error));
  EXPECT_NE(error.find("Caves"), std::string::npos);
  ASSERT_TRUE(s.Load(nlohmann::json::parse(R"({"mixer":"MainMixer","slimeClips":["Slime1","NoSuchSound"]})"), error))
      << error;
  auto missing = s.Unresolved();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0], "slimeClips: NoSuchSound");
  // Holds back the manager's start-up while ApplyTo() fills it in. Of the two slime names only
  // Slime1 resolves, so one clip arrives and the missing one leaves no null entry.
  engine::ActivationBatch batch;
  auto* m = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  s.ApplyTo(*m);
  EXPECT_EQ(m->slimeClips.size(), 1u);
}

}  // namespace
