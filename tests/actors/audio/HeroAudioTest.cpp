/*
 * Checks that the hero's sound component turns each operation into a one-shot of the right clip on
 * the shared effects source. The fixture makes one synthetic clip per operation and MakeManager
 * puts each into its own slot, so the last clip played tells which slot was used. The operations
 * are driven by direct call, by name and by animation events. The manager is built on demand,
 * because one test has to begin without it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "actors/hero/audio/HeroAudio.h"
#include "support/TestWorld.h"
#include "world/audio/AudioManager.h"
#include "world/audio/SfxPlayer.h"

using Dunmarrow::Audio::AudioManager;
using Dunmarrow::Audio::SfxPlayer;
using Dunmarrow::Hero::HeroAudio;
using engine::AudioClip;

namespace {

class HeroAudioTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Each clip is 4410 samples at 44100 Hz, so 0.1 s long. The contents are alike; the tests tell
    // clips apart by address.
    for (const char* n : {"Chop", "Water", "Splash", "Pick", "Slime", "Swing", "Chest", "Catch", "Death"})
      clips_[n] = AudioClip::FromSamples(n, std::vector<float>(4410, 0.1f), 1, 44100);
    SfxPlayer::Init();
    hero_ = engine::GameObject::Create("Hero");
    audio_ = hero_->AddComponent<HeroAudio>();
  }
  // Throws for a name that SetUp did not create, so a misspelt clip fails the test at once. The
  // pointer is borrowed; clips_ keeps the ownership.
  const AudioClip* C(const char* n) { return clips_.at(n).get(); }
  // The batch spans the assignments, so the manager wakes with its slots filled. The lists hold a
  // single clip each, which makes the outcome certain however an entry is picked.
  AudioManager* MakeManager() {
    engine::ActivationBatch batch;
    auto* m = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    m->woodcuttingClips = {C("Chop")};
    m->farmingClips = {C("Water")};
    m->fishingClips = {C("Splash")};
    m->miningClips = {C("Pick")};
    m->slimeClips = {C("Slime")};
    m->weaponSwingClips = {C("Swing")};
    m->chestOpenClips = {C("Chest")};
    m->fishCatchClip = C("Catch");
    m->heroDeathClip = C("Death");
    return m;
  }
  // Null when no one-shot is recorded, which is how the tests express silence.
  const AudioClip* Last() {
    auto s = SfxPlayer::source()->oneShots();
    return s.empty() ? nullptr : s.back().clip;
  }
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  engine::GameObject* hero_ = nullptr;
  HeroAudio* audio_ = nullptr;
};

// Each operation is called through a plain function: a table of member pointers compiles to a
// call the sanitizers reject.
struct Op {
  // Serves as the failure label and as the argument of Invoke, so it must be spelled exactly like
  // the operation.
  const char* name;
  void (*call)(HeroAudio&);
  const char* clip;
};
const Op kOps[] = {
    {"PlayWoodcutting", [](HeroAudio& a) { a.PlayWoodcutting(); }, "Chop"},
    {"PlayFarming", [](HeroAudio& a) { a.PlayFarming(); }, "Water"},
    {"PlayFishing", [](HeroAudio& a) { a.PlayFishing(); }, "Splash"},
    {"PlayMining", [](HeroAudio& a) { a.PlayMining(); }, "Pick"},
    {"PlayCombat", [](HeroAudio& a) { a.PlayCombat(); }, "Slime"},
    {"PlayWeaponSwing", [](HeroAudio& a) { a.PlayWeaponSwing(); }, "Swing"},
    {"PlayChestOpen", [](HeroAudio& a) { a.PlayChestOpen(); }, "Chest"},
    {"PlayFishCatch", [](HeroAudio& a) { a.PlayFishCatch(); }, "Catch"},
    {"PlayDeath", [](HeroAudio& a) { a.PlayDeath(); }, "Death"},
};

TEST_F(HeroAudioTest, EveryOperationForwardsToItsClip) {
  MakeManager();
  for (const Op& op : kOps) {
    SfxPlayer::StopAllSfx();
    op.call(*audio_);
    EXPECT_EQ(Last(), C(op.clip)) << op.name;
    // Without this second clearing, the clip left by the direct call would satisfy the check on
    // Invoke even if Invoke played nothing.
    SfxPlayer::StopAllSfx();
    EXPECT_TRUE(audio_->Invoke(op.name)) << op.name;
    EXPECT_EQ(Last(), C(op.clip)) << op.name;
  }
  EXPECT_FALSE(audio_->Invoke("PlayKazoo"));
  EXPECT_FALSE(HeroAudio::IsOperation("PlayKazoo"));
}

TEST_F(HeroAudioTest, WithoutAnAudioManagerEveryCallIsIgnored) {
  EXPECT_EQ(audio_->Audio(), nullptr);
  for (const Op& op : kOps) op.call(*audio_);
  EXPECT_TRUE(SfxPlayer::source()->oneShots().empty());
  // A manager found in the scene serves when none is the instance yet.
  auto* m = MakeManager();
  EXPECT_EQ(audio_->Audio(), m);
}

TEST_F(HeroAudioTest, AnimationEventsOnTheSameObjectPlayTheSounds) {
  MakeManager();
  engine::AnimatorController controller;
  std::string error;
  ASSERT_TRUE(controller.Load(nlohmann::json::parse(R"({"type":"AnimatorController","states":[
      {"name":"Chop","fps":10,"frames":["hero:idle_0","hero:idle_1","hero:idle_2"],
       "events":[{"frame":1,"function":"PlayWoodcutting"},{"frame":2,"function":"PlayWeaponSwing"}]}]})"),
                              error))
      << error;
  // The animator arrives after the sound component, as on the hero's overlay.
  auto* anim = hero_->AddComponent<engine::Animator>();
  anim->SetController(&controller);
  // At 10 frames per second a frame lasts 0.1 s. A step of 0.12 s lands in frame 1, and 0.1 s more
  // makes 0.22 s, which is in frame 2.
  Frames(1, 0.12);  // frame 1
  EXPECT_EQ(Last(), C("Chop"));
  Frames(1, 0.1);  // frame 2
  EXPECT_EQ(Last(), C("Swing"));
  engine::Destroy(audio_);
  Frames(1);
  // Cleared after the component is gone, so a clip seen by the last check could only come from an
  // event fired since.
  SfxPlayer::StopAllSfx();
  Frames(1, 0.2);  // the events have no receiver any more
  EXPECT_EQ(Last(), nullptr);
}

}  // namespace
