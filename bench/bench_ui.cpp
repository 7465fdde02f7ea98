// A UI tree of 1,000 elements (a column of 100 rows, each a row of 9 cells with labels):
// a full four-pass layout, an unchanged frame (the change checks alone), a frame after one
// cell changed, and hit testing, each as a share of the 16.7 ms frame at 60 Hz.
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using namespace engine;
using namespace engine::ui;


// The cells belong to the runtime's objects, so a Tree is of no use after Runtime::Reset. The
// count covers rows and cells but not the column: 100 + 900 = 1,000.
struct Tree {
  RectTransform* root = nullptr;
  std::vector<LayoutElement*> cells;
  int elements = 0;
};

Tree Build() {
  Runtime::Reset();
  // Keeps console output out of the measured time.
  Log::SetConsoleEnabled(false);
  Screen::SetSize(1920, 1080);
  Canvas* canvas = UiFactory::CreateCanvas();
  Tree t;
  t.root = RectTransform::Create("Column", canvas->gameObject());
  t.root->AnchorAt({0.5f, 1}, {1200, 0}, {}, {0.5f, 1});
  auto* column = t.root->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->setChildForceExpandHeight(false);
  column->setSpacing(2);
  t.root->gameObject()->AddComponent<ContentSizeFitter>()->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int r = 0; r < 100; ++r) {
    RectTransform* row = RectTransform::Create("Row", t.root);
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->setChildForceExpandHeight(false);
    h->setSpacing(4);
    ++t.elements;
    for (int c = 0; c < 9; ++c) {
      // Cells 0, 3 and 6 of a row are labels and the other six are icons, which makes 300 texts
      // and 600 images.
      if (c % 3 == 0) {
        Text* label = UiFactory::CreateText(row->gameObject(), "<color=#98C560>" + std::to_string(r * 9 + c) + "</color> Wood");
        t.cells.push_back(label->gameObject()->AddComponent<LayoutElement>());
      } else {
        Image* icon = UiFactory::CreateImage(row->gameObject(), {40, 40});
        auto* le = icon->gameObject()->AddComponent<LayoutElement>();
        le->setPreferredWidth(40);
        le->setPreferredHeight(40);
        t.cells.push_back(le);
      }
      ++t.elements;
    }
  }
  // Does the first layout here, so that the benchmarks start from a settled tree; otherwise the
  // first measured update would include it.
  Canvas::ForceUpdateCanvases();
  return t;
}

// The elapsed time spans the whole loop, so one division gives the seconds per iteration.
void Report(benchmark::State& state, std::chrono::steady_clock::duration elapsed, int elements) {
  const double seconds = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
  state.counters["frame_share_pct"] = bench::FrameSharePct(seconds);
  state.counters["elements"] = elements;
}

void BM_UiLayoutFull1000(benchmark::State& state) {
  Tree t = Build();
  auto start = std::chrono::steady_clock::now();
  // Rebuilds from the root although nothing has changed since the last pass.
  for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(t.root);
  Report(state, std::chrono::steady_clock::now() - start, t.elements);
  Runtime::Reset();
}
BENCHMARK(BM_UiLayoutFull1000)->Unit(benchmark::kMicrosecond);

void BM_UiUnchangedFrame1000(benchmark::State& state) {
  Tree t = Build();
  auto start = std::chrono::steady_clock::now();
  // No element is touched between calls, so what remains is the cost of finding that out.
  for (auto _ : state) CanvasUpdateRegistry::PerformUpdate();
  Report(state, std::chrono::steady_clock::now() - start, t.elements);
  Runtime::Reset();
}
BENCHMARK(BM_UiUnchangedFrame1000)->Unit(benchmark::kMicrosecond);

void BM_UiOneCellChanged1000(benchmark::State& state) {
  Tree t = Build();
  float h = 40;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Alternates 41, 40, 41 and so on. Build left the icons at 40, so each iteration, the first
    // included, sets a height that differs from the current one.
    h = h == 40 ? 41 : 40;
    // Index 900 / 2 + 1 = 451 is cell 1 of row 50, an icon with a fixed preferred height; 450
    // would be a label.
    t.cells[t.cells.size() / 2 + 1]->setPreferredHeight(h);
    CanvasUpdateRegistry::PerformUpdate();
  }
  Report(state, std::chrono::steady_clock::now() - start, t.elements);
  Runtime::Reset();
}
BENCHMARK(BM_UiOneCellChanged1000)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest1000(benchmark::State& state) {
  Tree t = Build();
  Rect r = t.root->worldRect();
  // The middle of the column, read after Build has laid it out, so that the ray lands inside the
  // tree.
  Vec2 p{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  auto start = std::chrono::steady_clock::now();
  // Keeps the compiler from dropping a call whose result is not used.
  for (auto _ : state) benchmark::DoNotOptimize(GraphicRaycaster::RaycastTop(p));
  Report(state, std::chrono::steady_clock::now() - start, t.elements);
  Runtime::Reset();
}
BENCHMARK(BM_UiHitTest1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
