/*
 * Checks how volume groups form a tree under a built-in Master and how exposed parameters set
 * their volume in decibels. A group's effective gain multiplies its own gain with those of its
 * ancestors, so changing one parameter reaches all groups below it. Groups must exist before they
 * can be named as a parent or exposed. Each test builds its own mixer, and they share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"

using namespace engine;

namespace {

// Order matters here: Steps names Sfx as its parent, and an unknown parent or group is refused.
void Fill(AudioMixer& m) {
  m.AddGroup("Music");
  m.AddGroup("Sfx", "Master");
  m.AddGroup("Steps", "Sfx");
  m.ExposeVolume("MasterVolume", "Master");
  m.ExposeVolume("MusicVolume", "Music");
  m.ExposeVolume("SfxVolume", "Sfx");
}

TEST(AudioMixerTest, GroupGainIsTheProductOfItsChain) {
  AudioMixer m;
  m.AddGroup("Sfx");
  auto steps = m.AddGroup("Steps", "Sfx");
  ASSERT_TRUE(m.ExposeVolume("SfxVolume", "Sfx"));
  ASSERT_TRUE(m.ExposeVolume("MasterVolume", "Master"));
  EXPECT_FLOAT_EQ(steps->effectiveGain(), 1.0f);
  // Gain is 10^(dB/20): -20 dB gives 0.1 and -6.0206 dB gives 0.5, so the chain ends at 0.05.
  EXPECT_TRUE(m.SetFloat("MasterVolume", -20.0f));
  EXPECT_NEAR(steps->effectiveGain(), 0.1f, 1e-6f);
  EXPECT_TRUE(m.SetFloat("SfxVolume", -6.0206f));
  EXPECT_NEAR(steps->effectiveGain(), 0.05f, 1e-5f);
  // A parent change after the child was set reaches the child.
  EXPECT_TRUE(m.SetFloat("MasterVolume", 0.0f));
  EXPECT_NEAR(steps->effectiveGain(), 0.5f, 1e-5f);
}

TEST(AudioMixerTest, ParameterValuesAreKeptInRange) {
  struct Case {
    float in, stored, gain;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Values are held within -80 to 20 dB. The floor counts as silence, NaN falls to the floor as
  // well, and the top gives 10^(20/20) = 10.
  for (Case c : {Case{0, 0, 1}, Case{-80, -80, 0}, Case{-200, -80, 0}, Case{nan, -80, 0}, Case{-inf, -80, 0},
                 Case{inf, 20, 10}, Case{6.0206f, 6.0206f, 2}}) {
    AudioMixer m;
    m.ExposeVolume("MasterVolume", "Master");
    ASSERT_TRUE(m.SetFloat("MasterVolume", c.in));
    // Starts far outside the range, so a GetFloat that returned true without writing would show.
    float v = 1234;
    ASSERT_TRUE(m.GetFloat("MasterVolume", v));
    EXPECT_FLOAT_EQ(v, c.stored) << c.in;
    EXPECT_NEAR(m.master()->effectiveGain(), c.gain, 1e-4f) << c.in;
    EXPECT_TRUE(std::isfinite(m.master()->effectiveGain()));
  }
}

TEST(AudioMixerTest, UnknownParametersAndGroupsAreRefused) {
  AudioMixer m;
  Fill(m);
  float v = 5;
  EXPECT_FALSE(m.SetFloat("Nope", -3));
  EXPECT_FALSE(m.GetFloat("Nope", v));
  // A refused read leaves the caller's variable alone.
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(m.ExposeVolume("X", "Nowhere"));
  EXPECT_EQ(m.AddGroup("Music"), nullptr);           // taken
  EXPECT_EQ(m.AddGroup("Loose", "Nowhere"), nullptr);  // no parent
}

TEST(AudioMixerTest, LoadsGroupsAndParametersFromContent) {
  AudioMixer m;
  std::string error;
  ASSERT_TRUE(m.Load(nlohmann::json::parse(R"({"type":"AudioMixer",
      "groups":[{"name":"Music","parent":"Master"},{"name":"Sfx"},{"name":"Hits","parent":"Sfx"}],
      "parameters":{"MusicVolume":"Music","HitsVolume":"Hits"}})"),
                     error))
      << error;
  ASSERT_TRUE(m.FindGroup("Hits"));
  EXPECT_EQ(m.FindGroup("Hits")->parent(), m.FindGroup("Sfx").get());
  EXPECT_TRUE(m.HasParameter("HitsVolume"));

  AudioMixer bad;
  EXPECT_FALSE(bad.Load(nlohmann::json::parse(R"({"groups":[{"name":"A","parent":"B"}]})"), error));
  // The error has to quote the entry at fault: the group here, the parameter below.
  EXPECT_NE(error.find("\"A\""), std::string::npos);
  AudioMixer badParam;
  EXPECT_FALSE(badParam.Load(nlohmann::json::parse(R"({"parameters":{"V":"Missing"}})"), error));
  EXPECT_NE(error.find("\"V\""), std::string::npos);
}

}  // namespace
