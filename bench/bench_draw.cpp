// Rich text of 2,000 glyphs: layout alone, and layout plus drawing into an offscreen
// software target, each as a share of the 16.7 ms frame at 60 Hz.
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprites.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"

namespace {

constexpr int kGlyphs = 2000;

// Text as the game writes it: colours, weights, monospaced numbers and icons.
std::string MakeText() {
  const std::string piece =
      "<color=#98C560>Wood</color> <sprite=0> <mspace=0.6em>12.3</mspace><font-weight=400> K</font-weight> "
      "<b>bold</b> <color=#C56260>-5</color> <size=80%>small</size>\n";
  std::string text;
  while (true) {
    std::string next = text + piece;
    engine::TextLayout l = engine::TextLayout::Build(next, engine::TextSettings{}, {0, 0});
    if (l.glyphs().size() > static_cast<size_t>(kGlyphs)) break;
    text = std::move(next);
  }
  // Top up to the glyph count with plain letters.
  size_t have = engine::TextLayout::Build(text, engine::TextSettings{}, {0, 0}).glyphs().size();
  text += std::string(kGlyphs - have, 'x');
  return text;
}

void Report(benchmark::State& state, std::chrono::steady_clock::duration elapsed, size_t glyphs) {
  const double seconds = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
  state.counters["frame_share_pct"] = bench::FrameSharePct(seconds);
  state.counters["glyphs"] = static_cast<double>(glyphs);
}

engine::TextSettings Settings() {
  engine::TextSettings ts;
  ts.fontSize = 16;
  return ts;
}

void BM_RichTextLayout2000Glyphs(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const std::string text = MakeText();
  const auto ts = Settings();
  size_t glyphs = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine::TextLayout l = engine::TextLayout::Build(text, ts, {1200, 0});
    glyphs = l.glyphs().size();
    benchmark::DoNotOptimize(l);
  }
  Report(state, std::chrono::steady_clock::now() - start, glyphs);
}
BENCHMARK(BM_RichTextLayout2000Glyphs)->Unit(benchmark::kMicrosecond);

void BM_RichTextParse2000Glyphs(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const std::string text = MakeText();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(engine::RichText::Parse(text, engine::RichStyle{}));
  Report(state, std::chrono::steady_clock::now() - start, kGlyphs);
}
BENCHMARK(BM_RichTextParse2000Glyphs)->Unit(benchmark::kMicrosecond);

// Drawing a prepared layout: what a label pays per frame when its text did not change.
void BM_RichTextDraw2000Glyphs(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  auto& r = engine::Renderer2D::Instance();
  if (!r.CreateOffscreen(1280, 720)) {
    state.SkipWithError("no offscreen target");
    return;
  }
  const std::string text = MakeText();
  const auto ts = Settings();
  const engine::Rect box{0, 0, 1280, 720};
  engine::TextLayout l = engine::TextLayout::Build(text, ts, {box.w, box.h});
  r.DrawText(l, box);  // glyph bitmaps and textures made once, outside the timing
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    r.BeginFrame();
    r.DrawText(l, box);
  }
  Report(state, std::chrono::steady_clock::now() - start, l.glyphs().size());
  r.ReleaseTarget();
}
BENCHMARK(BM_RichTextDraw2000Glyphs)->Unit(benchmark::kMicrosecond);

// Layout and drawing every frame: a text that changes each frame.
void BM_RichTextLayoutAndDraw2000Glyphs(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  auto& r = engine::Renderer2D::Instance();
  if (!r.CreateOffscreen(1280, 720)) {
    state.SkipWithError("no offscreen target");
    return;
  }
  const std::string text = MakeText();
  const auto ts = Settings();
  const engine::Rect box{0, 0, 1280, 720};
  r.DrawText(text, box, ts);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    r.BeginFrame();
    r.DrawText(text, box, ts);
  }
  Report(state, std::chrono::steady_clock::now() - start, kGlyphs);
  r.ReleaseTarget();
}
BENCHMARK(BM_RichTextLayoutAndDraw2000Glyphs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
