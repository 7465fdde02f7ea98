// Every sound recipe of the game renders to a sound that is neither silent nor clipped, music
// loops run 20 to 40 seconds, and effects stay short. With DM_RENDER_AUDIO_DIR set, every recipe
// is also written there as a WAV file for listening and measuring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/content/ContentDatabase.h"

using namespace engine;

namespace {

struct Level {
  float peak = 0;
  double rms = 0;
  bool finite = true;
};

Level Measure(const AudioSamples& s) {
  Level l;
  double sum = 0;
  for (float v : s.data) {
    if (!std::isfinite(v)) l.finite = false;
    l.peak = std::max(l.peak, std::abs(v));
    sum += static_cast<double>(v) * v;
  }
  l.rms = s.data.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.data.size()));
  return l;
}

class AudioContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContentDatabase::SetRoot({});
    AudioSystem::RegisterContentTypes();
  }
};

TEST_F(AudioContentTest, EveryRecipeRendersAudibleAndUnclipped) {
  auto clips = ContentDatabase::LoadAll<AudioClip>("Audio");
  ASSERT_GE(clips.size(), 20u);
  for (auto* c : clips) {
    SCOPED_TRACE(c->path);
    auto s = c->Render();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames(), c->samples());
    Level l = Measure(*s);
    EXPECT_TRUE(l.finite);
    EXPECT_LE(l.peak, 0.95f);
    EXPECT_GE(l.peak, 0.3f);
    EXPECT_GT(l.rms, 0.01);
    if (c->path.rfind("Audio/Music/", 0) == 0) {
      EXPECT_TRUE(c->recipe()->loops());
      EXPECT_GE(c->length(), 20.0f);
      EXPECT_LE(c->length(), 40.0f);
      EXPECT_EQ(c->channels(), 2);
    } else {
      EXPECT_FALSE(c->recipe()->loops());
      EXPECT_LE(c->length(), 3.0f);
    }
  }
}

TEST_F(AudioContentTest, RenderToWavFilesWhenAsked) {
  const char* dir = std::getenv("DM_RENDER_AUDIO_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "set DM_RENDER_AUDIO_DIR to write every sound as a WAV file";
  std::filesystem::create_directories(dir);
  for (auto* c : ContentDatabase::LoadAll<AudioClip>("Audio")) {
    std::string error;
    EXPECT_TRUE(WavWriter::Write(std::filesystem::path(dir) / (c->name + ".wav"), *c->Render(), &error)) << error;
  }
}

}  // namespace
