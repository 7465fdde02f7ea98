/*
 * Plays clips through AudioSource and checks their timing, voices and mixed samples. Without a
 * device, game frames move the clips on and nothing is rendered. With the manual device, a test
 * asks for samples itself through Pull, and playback moves by exactly the frames pulled. The
 * device and the pause flag are static in AudioSystem, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Platform.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Builds a clip of one repeated value at 44100 Hz, so a mixed sample can be worked out by
// multiplication alone. In stereo the right channel is negated, which makes swapped or blended
// channels show up.
std::shared_ptr<AudioClip> Constant(float seconds, float value = 0.5f, int channels = 1) {
  auto frames = static_cast<size_t>(seconds * 44100);
  std::vector<float> data(frames * channels, value);
  if (channels == 2)
    for (size_t i = 1; i < data.size(); i += 2) data[i] = -value;
  return AudioClip::FromSamples("constant", std::move(data), channels, 44100);
}

class AudioSourceTest : public testing_support::TestWorld {
 protected:
  void TearDown() override {
    AudioSystem::SetPaused(false);
    AudioSystem::CloseDevice();
    TestWorld::TearDown();
  }
  AudioSource* NewSource() { return GameObject::Create("Source")->AddComponent<AudioSource>(); }
  // Takes the place of the device's callback. Output is interleaved stereo, so frame i sits at 2i
  // and 2i + 1.
  std::vector<float> Pull(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    AudioSystem::Mix(out.data(), frames);
    return out;
  }
};

TEST_F(AudioSourceTest, WithoutADeviceClipsKeepTimeAndEnd) {
  ASSERT_EQ(AudioSystem::device(), AudioSystem::Device::None);
  auto clip = Constant(0.5f);
  auto* src = NewSource();
  src->setClip(clip.get());
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Frames(20);  // 1/3 s
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 1.0f / 3.0f, 0.002f);
  // 32 frames at 60 per second make 0.533 s, past the end of the 0.5 s clip.
  Frames(12);
  EXPECT_FALSE(src->isPlaying());

  src->setLoop(true);
  // Play after the end starts from zero again, which the expected 0.1 s relies on: 2.6 s less five
  // loops of 0.5 s.
  src->Play();
  Frames(156);  // 2.6 s: five loops and a fifth
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.1f, 0.002f);
}

TEST_F(AudioSourceTest, RecipesAreNotRenderedWithoutADevice) {
  std::string error;
  auto clip = AudioClip::FromRecipe("beep", nlohmann::json::parse(R"({"layers":[{"wave":"sine","duration":0.2}]})"), error);
  ASSERT_TRUE(clip) << error;
  auto* src = NewSource();
  src->PlayOneShot(clip.get());
  EXPECT_EQ(src->oneShots().size(), 1u);
  // Timing needs only the recipe's length, so the cost of making samples is saved when nobody can
  // hear them.
  EXPECT_FALSE(clip->isRendered());
  Frames(30);
  EXPECT_TRUE(src->oneShots().empty());
  EXPECT_EQ(AudioSystem::voiceCount(), 0u);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsEveryVoice) {
  auto clip = Constant(0.5f);
  auto* src = NewSource();
  src->setClip(clip.get());
  src->Play();
  src->PlayOneShot(clip.get());
  Frames(6);
  float before = src->time();
  AudioSystem::SetPaused(true);
  // Two seconds is four times the clip's length, so either voice would have ended if the pause did
  // not hold it.
  Frames(120);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), before);
  EXPECT_EQ(src->oneShots().size(), 1u);
  AudioSystem::SetPaused(false);
  Frames(6);
  EXPECT_NEAR(src->time(), before + 0.1f, 0.002f);
}

TEST_F(AudioSourceTest, OneShotsOverlapKeepTheirPitchAndStopWithTheSource) {
  auto a = Constant(1.0f), b = Constant(0.25f);
  auto* src = NewSource();
  src->setPitch(1.1f);
  src->PlayOneShot(a.get(), 0.7f);
  // Changing the source's pitch must not bend the shot already playing: each shot keeps the pitch
  // it started with.
  src->setPitch(0.9f);
  src->PlayOneShot(b.get());
  auto shots = src->oneShots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].clip, a.get());
  EXPECT_FLOAT_EQ(shots[0].pitch, 1.1f);
  EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.7f);
  EXPECT_EQ(shots[1].clip, b.get());
  EXPECT_FLOAT_EQ(shots[1].pitch, 0.9f);
  Frames(18);  // 0.3 s: the short one (0.25 s at pitch 0.9 lasts 0.278 s) is over
  ASSERT_EQ(src->oneShots().size(), 1u);
  EXPECT_EQ(src->oneShots()[0].clip, a.get());
  src->Stop();
  EXPECT_TRUE(src->oneShots().empty());
}

TEST_F(AudioSourceTest, DisabledOrDestroyedSourcesAreSilent) {
  auto clip = Constant(1.0f);
  auto* src = NewSource();
  src->setClip(clip.get());
  src->setEnabled(false);
  // Neither call on a disabled source starts a voice, and enabling it later does not bring them
  // back: the count below is two, not four.
  src->Play();
  src->PlayOneShot(clip.get());
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(AudioSystem::voiceCount(), 0u);

  src->setEnabled(true);
  src->Play();
  src->PlayOneShot(clip.get());
  EXPECT_EQ(AudioSystem::voiceCount(), 2u);
  src->gameObject()->SetActive(false);
  EXPECT_EQ(AudioSystem::voiceCount(), 0u);
  src->gameObject()->SetActive(true);
  src->Play();
  Destroy(src->gameObject());
  // The count is read after one frame, once the destruction has been carried out.
  Frames(1);
  EXPECT_EQ(AudioSystem::voiceCount(), 0u);
}

TEST_F(AudioSourceTest, MixerAppliesVolumeGroupAndPitch) {
  AudioSystem::UseManualDevice();
  AudioMixer mixer;
  auto sfx = mixer.AddGroup("Sfx");
  mixer.ExposeVolume("SfxVolume", "Sfx");
  mixer.SetFloat("SfxVolume", -6.0206f);
  auto clip = Constant(0.1f);
  auto* src = NewSource();
  src->setOutputAudioMixerGroup(sfx);
  src->setVolume(0.5f);
  src->setClip(clip.get());
  src->Play();
  // Sample 0.5 times source volume 0.5 times group gain 0.5 is 0.125, and a mono clip reaches both
  // channels at that full level.
  auto out = Pull(64);
  for (int i = 0; i < 64; ++i) {
    EXPECT_NEAR(out[2 * i], 0.125f, 1e-4f);
    EXPECT_NEAR(out[2 * i + 1], 0.125f, 1e-4f);
  }
  src->setPitch(2.0f);
  // At pitch 2 each output frame uses two clip frames, so 100 pulled frames add 200 to the first
  // 64.
  Pull(100);
  EXPECT_NEAR(src->time(), (64 + 200) / 44100.0f, 1e-5f);
}

TEST_F(AudioSourceTest, MixerKeepsStereoEndsClipsAndLimits) {
  AudioSystem::UseManualDevice();
  auto stereo = Constant(0.01f, 0.25f, 2);  // 441 frames, left +0.25, right -0.25
  auto* src = NewSource();
  src->PlayOneShot(stereo.get());
  auto out = Pull(500);
  EXPECT_NEAR(out[0], 0.25f, 1e-5f);
  EXPECT_NEAR(out[1], -0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(out[2 * 450], 0.0f);  // the clip ended at frame 441
  EXPECT_TRUE(src->oneShots().empty());

  auto loud = Constant(0.1f, 0.6f);
  for (int i = 0; i < 4; ++i) src->PlayOneShot(loud.get());
  out = Pull(32);
  EXPECT_GT(out[0], 0.8f);  // 2.4 summed, bent under full scale
  EXPECT_LE(out[0], 1.0f);

  // The loud shots have used only 32 of their 4410 frames, so the silence comes from the pause and
  // not from their end.
  AudioSystem::SetPaused(true);
  out = Pull(32);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST_F(AudioSourceTest, ARecipeIsRenderedOnceWhenADeviceMixes) {
  AudioSystem::UseManualDevice();
  std::string error;
  auto clip = AudioClip::FromRecipe("beep", nlohmann::json::parse(R"({"layers":[{"wave":"square","duration":0.05}]})"), error);
  ASSERT_TRUE(clip) << error;
  auto* src = NewSource();
  src->PlayOneShot(clip.get());
  // With a device present the recipe is rendered as the shot starts, before any samples are
  // pulled.
  EXPECT_TRUE(clip->isRendered());
  auto first = clip->Render();
  src->PlayOneShot(clip.get());
  // Compares the returned pointers, so a second rendering with equal samples would still fail.
  EXPECT_EQ(clip->Render(), first);
  auto out = Pull(256);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.5f);
}

TEST_F(AudioSourceTest, HeadlessRunsNeverOpenADevice) {
  // The flag is static, so it is put back for the tests that follow.
  bool wasHeadless = Platform::headless();
  Platform::SetHeadless(true);
  EXPECT_FALSE(AudioSystem::EnsureDevice());
  EXPECT_EQ(AudioSystem::device(), AudioSystem::Device::None);
  EXPECT_FALSE(AudioSystem::hasDevice());
  Platform::SetHeadless(wasHeadless);
}

TEST_F(AudioSourceTest, OpensAndClosesTheSdlDevice) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "runs with SDL_AUDIODRIVER=dummy only";
  std::string error;
  if (!AudioSystem::OpenDevice(&error)) GTEST_SKIP() << error;
  EXPECT_EQ(AudioSystem::device(), AudioSystem::Device::Sdl);
  auto clip = Constant(0.05f);
  NewSource()->PlayOneShot(clip.get());
  // Closes the device while the shot may still be sounding, and before the clip goes out of scope.
  AudioSystem::CloseDevice();
  EXPECT_EQ(AudioSystem::device(), AudioSystem::Device::None);
}

}  // namespace
