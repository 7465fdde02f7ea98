/*
 * Checks the synthesiser from the bottom up: note text becomes pitches and beats, a voice turns a
 * pitch into samples, a recipe layers voices into an effect or a music loop, and a clip renders a
 * recipe in place or on a worker. Exact samples are rarely compared; loudness and a measured pitch
 * stand for what is heard. The broken inputs must be refused with an error that points at the
 * faulty part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NoteSequence.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SynthVoice.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"

using namespace engine;
using nlohmann::json;

namespace {

// Root mean square over [from, to), with the end cut to the data. An empty range gives 0 and
// avoids a division by zero.
double Rms(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, v.size());
  double s = 0;
  for (size_t i = from; i < to; ++i) s += static_cast<double>(v[i]) * v[i];
  return to > from ? std::sqrt(s / static_cast<double>(to - from)) : 0;
}

// Frequency by autocorrelation over a stretch of a note (the first strong peak, refined).
double Pitch(const std::vector<float>& v, int rate, size_t from, size_t to) {
  to = std::min(to, v.size());
  // Searches periods of 2000 Hz down to 60 Hz, which at 44100 Hz means lags of 22 to 735 samples.
  int minLag = rate / 2000, maxLag = rate / 60;
  // Holds one lag beyond maxLag, because the peak search below reads the neighbour on each side.
  std::vector<double> c(static_cast<size_t>(maxLag) + 2, 0.0);
  double best = 0;
  for (int lag = minLag; lag <= maxLag + 1; ++lag) {
    double sum = 0, e1 = 0, e2 = 0;
    for (size_t i = from; i + lag < to; ++i) {
      sum += static_cast<double>(v[i]) * v[i + lag];
      e1 += static_cast<double>(v[i]) * v[i];
      e2 += static_cast<double>(v[i + lag]) * v[i + lag];
    }
    // Dividing by the energy of both stretches keeps a fading note from favouring short lags.
    c[static_cast<size_t>(lag)] = e1 > 0 && e2 > 0 ? sum / std::sqrt(e1 * e2) : 0;
    best = std::max(best, c[static_cast<size_t>(lag)]);
  }
  for (int lag = minLag + 1; lag <= maxLag; ++lag) {
    double a = c[lag - 1], b = c[lag], d = c[lag + 1];
    // Multiples of the period match almost as well as the period itself. Taking the first peak
    // within 90% of the best, and not the best, avoids reporting a note an octave too low.
    if (b >= 0.9 * best && b >= a && b >= d) {
      // Fits a parabola through the three points to find the peak between whole lags. Values 0.8,
      // 1.0 and 0.9 give -0.1 / -0.6, so the peak lies 0.17 samples to the right. Three equal
      // values give 0/0, which the next line treats as no shift.
      double shift = (a - d) / (2 * (a - 2 * b + d));
      return rate / (lag + (std::isfinite(shift) ? shift : 0));
    }
  }
  return 0;
}

TEST(NoteSequenceTest, PitchesFollowMidiNumbering) {
  struct Case {
    const char* text;
    int midi;
  };
  // The number is 12 * (octave + 1) plus the step within the octave: F#3 is 48 + 6 = 54. C-1 and
  // G9 are the two ends of the range, and E#4 is the same key as F4.
  for (Case c : {Case{"C4", 60}, Case{"A4", 69}, Case{"F#3", 54}, Case{"Bb2", 46}, Case{"b3", 59}, Case{"C-1", 0},
                 Case{"G9", 127}, Case{"E#4", 65}}) {
    int m = -5;
    EXPECT_TRUE(NoteSequence::ParsePitch(c.text, m)) << c.text;
    EXPECT_EQ(m, c.midi) << c.text;
  }
  // G#9 and C10 are well formed but would be 128 and 132, above the highest note 127.
  for (const char* bad : {"", "H4", "C", "C10", "C4x", "#4", "G#9"}) {
    int m = 0;
    EXPECT_FALSE(NoteSequence::ParsePitch(bad, m)) << bad;
  }
  EXPECT_NEAR(NoteSequence::MidiToFrequency(69), 440.0, 1e-9);
  EXPECT_NEAR(NoteSequence::MidiToFrequency(60), 261.6256, 1e-3);
}

TEST(NoteSequenceTest, TokensCarryLengthsVelocitiesChordsAndRests) {
  std::vector<NoteSequence::Note> n;
  std::string error;
  // Six notes come out, as the bar line is only for the reader. A length holds until the next one
  // is given, so "x" and "-" both last the third of a beat set by the rest before them.
  ASSERT_TRUE(NoteSequence::Parse("C4:0.5 E4 | C4+E4+G4:2@0.8 r:1/3 x - ", n, error)) << error;
  ASSERT_EQ(n.size(), 6u);
  EXPECT_DOUBLE_EQ(n[1].beats, 0.5);  // carried over
  EXPECT_EQ(n[2].pitches, (std::vector<int>{60, 64, 67}));
  EXPECT_FLOAT_EQ(n[2].velocity, 0.8f);
  EXPECT_TRUE(n[3].pitches.empty());
  EXPECT_NEAR(n[3].beats, 1.0 / 3.0, 1e-12);
  // "x" names no pitch and leaves it to the sound that plays the note.
  EXPECT_EQ(n[4].pitches, (std::vector<int>{NoteSequence::kOwnPitch}));
  EXPECT_TRUE(n[5].pitches.empty());
  EXPECT_NEAR(NoteSequence::TotalBeats(n), 0.5 + 0.5 + 2 + 1.0 / 3 * 3, 1e-9);

  for (const char* bad : {"C4:0", "C4:-1", "C4:x", "C4@3", "C4+:1", "Q4", "C4:1/0"}) {
    n.clear();
    EXPECT_FALSE(NoteSequence::Parse(bad, n, error)) << bad;
    // The error must quote the faulty token, so that it can be found in a long tune.
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

TEST(SynthVoiceTest, EnvelopeRisesDecaysHoldsAndReleases) {
  SynthVoice v;
  v.attack = 0.1f;
  v.decay = 0.2f;
  v.sustain = 0.5f;
  v.release = 0.4f;
  // The arguments are the time since the note began and the gate, the time at which it is let go.
  // The attack ends at 0.1 s, the decay reaches 0.5 at 0.3 s, and the release runs from 1.0 s to
  // 1.4 s.
  EXPECT_FLOAT_EQ(v.EnvelopeAt(0, 1), 0.0f);
  EXPECT_FLOAT_EQ(v.EnvelopeAt(0.05, 1), 0.5f);
  EXPECT_FLOAT_EQ(v.EnvelopeAt(0.1, 1), 1.0f);
  EXPECT_FLOAT_EQ(v.EnvelopeAt(0.3, 1), 0.5f);
  EXPECT_FLOAT_EQ(v.EnvelopeAt(0.9, 1), 0.5f);
  // A straight line would give 0.25 here. The release is curved: 0.5 * 0.5² = 0.125.
  EXPECT_FLOAT_EQ(v.EnvelopeAt(1.2, 1), 0.125f);  // halfway through the release
  EXPECT_NEAR(v.EnvelopeAt(1.4, 1), 0.0f, 1e-6f);
  // A gate shorter than the attack releases from where it got to.
  EXPECT_FLOAT_EQ(v.EnvelopeAt(0.05, 0.05), 0.5f);
}

TEST(SynthVoiceTest, OscillatorsAndThePluckedStringPlayInTune) {
  for (const char* wave : {"sine", "triangle", "square", "saw", "pluck"}) {
    SynthVoice v;
    std::string error;
    ASSERT_TRUE(v.Parse(json{{"wave", wave}, {"envelope", {{"attack", 0.001}, {"sustain", 1}}}}, error)) << error;
    auto note = v.Render(220.0, 0, 0, 0.5, 1, 44100, 7);
    // The gate of 0.5 s is followed by a release of 0.1 s, which the JSON leaves at its default.
    ASSERT_NEAR(static_cast<double>(note.size()), (0.5 + 0.1) * 44100, 1.0);
    // Listens from 0.1 s to 0.4 s, clear of the attack and the release.
    EXPECT_NEAR(Pitch(note, 44100, 4410, 17640), 220.0, 2.5) << wave;
    EXPECT_GT(Rms(note, 0, 22050), 0.05) << wave;
  }
}

TEST(SynthVoiceTest, SlidesMoveThePitchAndLowPassFiltersDarken) {
  SynthVoice v;
  std::string error;
  ASSERT_TRUE(v.Parse(json{{"wave", "sine"}, {"envelope", {{"sustain", 1}}}}, error));
  auto slide = v.Render(200.0, 800.0, 0.4, 0.6, 1, 44100, 1);
  // The slide is even in pitch, not in hertz: 200 * 4^(t / 0.4). The window's middle is 0.025 s,
  // so the exponent is 0.0625. The later window starts at 0.5 s, after the slide has ended at 800
  // Hz.
  EXPECT_NEAR(Pitch(slide, 44100, 0, 2205), 200.0 * std::pow(4.0, 0.0625), 6.0);  // mid-window of 50 ms
  EXPECT_NEAR(Pitch(slide, 44100, 22050, 26460), 800.0, 6.0);

  SynthVoice bright, dark;
  ASSERT_TRUE(bright.Parse(json{{"wave", "noise"}, {"envelope", {{"sustain", 1}}}}, error));
  ASSERT_TRUE(dark.Parse(json{{"wave", "noise"}, {"envelope", {{"sustain", 1}}}, {"filter", {{"type", "lowpass"}, {"cutoff", 300}}}},
                         error));
  // Both voices get the same seed, so the filter is the only difference between them.
  EXPECT_LT(Rms(dark.Render(440, 0, 0, 0.3, 1, 44100, 3)), 0.4 * Rms(bright.Render(440, 0, 0, 0.3, 1, 44100, 3)));
}

TEST(SoundRecipeTest, EffectLengthIsTheLastReleasePlusEffectsAndRendersExactly) {
  SoundRecipe r;
  std::string error;
  ASSERT_TRUE(r.Parse(json::parse(R"({"layers":[
      {"wave":"noise","duration":0.05,"envelope":{"release":0.05}},
      {"wave":"sine","start":0.1,"duration":0.2,"envelope":{"release":0.1},"repeat":2,"interval":0.05}]})"),
                      9, error))
      << error;
  EXPECT_FALSE(r.loops());
  EXPECT_EQ(r.channels(), 1);
  EXPECT_EQ(r.noteCount(), 3u);
  // The second layer's repeat starts at 0.1 + 0.05 s, sounds for 0.2 s and releases for 0.1 s; 5
  // ms are added at the end. The noise layer is over by 0.1 s and does not count.
  EXPECT_NEAR(r.lengthSeconds(), 0.15 + 0.2 + 0.1 + 0.005, 1e-6);
  auto s = r.Render();
  EXPECT_EQ(s.frames(), r.frames());
  float peak = 0;
  for (float v : s.data) peak = std::max(peak, std::abs(v));
  // The result is scaled so that its peak is 0.85, however many layers are summed.
  EXPECT_NEAR(peak, 0.85f, 1e-4f);
  EXPECT_FLOAT_EQ(s.data.back(), 0.0f);  // faded out
  // The same recipe and seed give the same samples.
  EXPECT_EQ(r.Render().data, s.data);
}

TEST(SoundRecipeTest, MusicLoopsLastExactlyTheirBeatsAndWrapRingingNotes) {
  SoundRecipe r;
  std::string error;
  ASSERT_TRUE(r.Parse(json::parse(R"({"music":{"tempo":120,"beats":8,
      "instruments":{"pad":{"wave":"triangle","envelope":{"attack":0.01,"release":0.8}}},
      "tracks":[{"instrument":"pad","notes":"r:7 A4:1","legato":1}]}})"),
                      1, error))
      << error;
  EXPECT_TRUE(r.loops());
  EXPECT_EQ(r.channels(), 2);
  // Eight beats at 120 per minute last 4 s. The release of the last note adds nothing to the
  // length, or the loop would drift off the beat.
  EXPECT_DOUBLE_EQ(r.lengthSeconds(), 4.0);
  auto s = r.Render();
  ASSERT_EQ(s.frames(), 4 * 44100);
  // The last note's release sounds at the start of the loop.
  std::vector<float> left;
  for (int64_t i = 0; i < s.frames(); ++i) left.push_back(s.Sample(i, 0));
  // A4 plays from 3.5 s to 4 s, and its 0.8 s release wraps to the start. The stretch from 2 s to
  // 3 s lies in the rest and must stay quiet.
  EXPECT_GT(Rms(left, 0, 4410), 0.05);
  EXPECT_LT(Rms(left, 2 * 44100, 3 * 44100), 0.01);
  // A jump between the last and first sample would be heard as a click on each pass.
  EXPECT_NEAR(left.front(), left.back(), 0.05f);
}

TEST(SoundRecipeTest, BrokenRecipesSayWhatIsWrong) {
  struct Case {
    const char* recipe;
    const char* says;
  };
  // Layers and tracks are counted from 1 in the errors. The "past the tune" row needs 3 + 2 = 5
  // beats in a tune of 4.
  for (Case c : {
           Case{R"({})", "either \"layers\" or \"music\""},
           Case{R"({"layers":[]})", "non-empty"},
           Case{R"({"layers":[{"wave":"sine"}],"music":{}})", "either"},
           Case{R"({"layers":[{"wave":"kazoo"}]})", "layer 1: \"wave\""},
           Case{R"({"layers":[{"wave":"sine"},{"duration":-1}]})", "layer 2: \"duration\""},
           Case{R"({"layers":[{"envelope":{"sustain":2}}]})", "\"sustain\" must lie within 0..1"},
           Case{R"({"layers":[{"filter":{"type":"comb"}}]})", "filter \"type\""},
           Case{R"({"layers":[{"note":"H9"}]})", "\"note\""},
           Case{R"({"layers":[{"freq":"high"}]})", "\"freq\" must be a number"},
           Case{R"({"layers":[{"duration":200}]})", "\"duration\""},
           Case{R"({"music":{"instruments":{"a":{}},"tracks":[{"instrument":"b","notes":"C4"}]}})", "track 1: names no instrument"},
           Case{R"({"music":{"beats":4,"instruments":{"a":{}},"tracks":[{"instrument":"a","notes":"C4:3 D4:2"}]}})", "past the tune"},
           Case{R"({"music":{"instruments":{"a":{}},"tracks":[{"instrument":"a","notes":"C4:1 Z"}]}})", "\"Z\""},
           Case{R"({"music":{"tempo":0,"instruments":{"a":{}},"tracks":[{"instrument":"a","notes":"C4"}]}})", "\"tempo\""},
       }) {
    SoundRecipe r;
    std::string error;
    EXPECT_FALSE(r.Parse(json::parse(c.recipe), 1, error)) << c.recipe;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.recipe << " -> " << error;
  }
}

TEST(SoundRecipeTest, ABrokenContentFileIsReportedByNameAndSkipped) {
  auto root = std::filesystem::temp_directory_path() / ("dm_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Audio");
  std::ofstream(root / "Audio" / "Good.json") << R"({"type":"AudioClip","layers":[{"wave":"sine"}]})";
  std::ofstream(root / "Audio" / "Bad.json") << R"({"type":"AudioClip","layers":[{"wave":"sine","volume":"loud"}]})";
  ContentDatabase::SetRoot(root);
  // The "type" in the files is matched against registered types, so this comes before LoadAll.
  AudioSystem::RegisterContentTypes();
  LogCapture log;
  auto clips = ContentDatabase::LoadAll<AudioClip>("Audio");
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->name, "Good");
  EXPECT_TRUE(log.Contains("Audio/Bad", LogLevel::Error));
  EXPECT_TRUE(log.Contains("\"volume\" must be a number"));
  ContentDatabase::SetRoot({});
  std::filesystem::remove_all(root);
}

}  // namespace

namespace {

TEST(AudioClipTest, ABackgroundRenderGivesTheSameSamplesAsRenderingInPlace) {
  const char* recipe = R"({"music":{"tempo":140,"beats":16,"instruments":{"a":{"wave":"pluck"}},
      "tracks":[{"instrument":"a","notes":"C4 E4 G4 C5 | C4 E4 G4 C5 | A3 C4 E4 A4 | G3 B3 D4 G4"}]}})";
  std::string error;
  auto inPlace = AudioClip::FromRecipe("tune", json::parse(recipe), error);
  auto background = AudioClip::FromRecipe("tune", json::parse(recipe), error);
  ASSERT_TRUE(inPlace && background) << error;
  // The list may hold null and the same clip twice; the clip must still come out right.
  AudioClip::RenderInBackground({background.get(), nullptr, background.get()});
  // The worker may already be done by now, so either state is accepted.
  EXPECT_TRUE(background->isRendered() || background->isRenderingInBackground());
  auto waited = background->Render();  // waits for the worker
  ASSERT_TRUE(background->isRendered());
  EXPECT_FALSE(background->isRenderingInBackground());
  // These are two separate clips, so the samples are compared and not the pointers.
  EXPECT_EQ(waited->data, inPlace->Render()->data);
  EXPECT_EQ(waited->frames(), background->samples());
}

}  // namespace
