#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/content/ContentDatabase.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprites.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiRenderer.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::ui;

namespace {

namespace fs = std::filesystem;

const Color kBack{0, 0, 0, 1};
const Color kPanel{0.2f, 0.2f, 0.25f, 1};
const Color kButton{0.3f, 0.4f, 0.5f, 1};
const Color kTrack{0.35f, 0.35f, 0.35f, 1};
const Color kFill{0.9f, 0.6f, 0.1f, 1};
const Color kRowA{0.8f, 0.2f, 0.2f, 1};
const Color kRowB{0.2f, 0.3f, 0.8f, 1};
const Color kDial{0.1f, 0.9f, 0.9f, 1};
const Color kIcon{0, 1, 0, 1};  // the test icon sheet's picture 0

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

bool Near(Color a, Color b, float tol = 0.03f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// A small window drawn offscreen: a panel with a button, a slider, a scroll view, a radial dial
// and a rich-text title with an inline icon.
class UiRenderTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    content_ = dataDir() / "content";
    WriteFile(content_ / "Palettes/test.json",
              R"({"type": "Palette", "colors": {".": "transparent", "g": "#00ff00", "w": "#ffffff"}})");
    WriteFile(content_ / "Fonts/FloatingTextIcons.json", R"({
      "type": "SpriteSheet", "palette": "test",
      "sprites": {"0": {"rows": ["gggg", "gggg", "gggg", "gggg"]}}})");
    ContentDatabase::SetRoot(content_);
    Sprites::Clear();
    Screen::ClearOverrides();
    ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(480, 320));
  }
  void TearDown() override {
    Renderer2D::Instance().ReleaseTarget();
    Sprites::Clear();
    ContentDatabase::SetRoot({});
    TestWorld::TearDown();
  }
  Color At(float x, float y) { return Renderer2D::Instance().ReadPixel(static_cast<int>(x), static_cast<int>(y)); }
  // Whether any pixel in the screen rectangle is near `c`.
  bool Any(const Rect& r, Color c) {
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
        if (Near(At(static_cast<float>(x), static_cast<float>(y)), c, 0.08f)) return true;
    return false;
  }
  static RectTransform* Place(Component* c, float x, float y) {
    RectTransform* r = RectTransform::Of(c);
    r->setAnchors({0, 1}, {0, 1});
    r->setPivot({0, 1});
    r->setAnchoredPosition({x, -y});  // from the panel's top-left, y down
    return r;
  }
  fs::path content_;
};

}  // namespace

TEST_F(UiRenderTest, ASmallWindowDrawsWhereItsControlsAre) {
  Canvas* canvas = UiFactory::CreateCanvas("Canvas", 0, {480, 320});
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);  // the screen follows the offscreen target
  Image* panel = UiFactory::CreatePanel(canvas->gameObject(), kPanel);
  panel->rectTransform()->StretchToParent(10, 10, 10, 10);  // 460 x 300 from (10, 10)
  GameObject* p = panel->gameObject();

  Text* title = UiFactory::CreateText(p, "Loot <sprite=0> <color=#FF3030>hot</color>", 22, "Title");
  Place(title, 10, 8)->setSizeDelta({300, 30});

  Button* buy = UiFactory::CreateButton(p, "Buy", {120, 40});
  buy->targetGraphic()->setColor(kButton);
  Place(buy, 10, 50);

  Slider* slider = UiFactory::CreateSlider(p, {200, 20});
  Place(slider, 10, 110);
  slider->gameObject()->FindChild("Background")->GetComponent<Image>()->setColor(kTrack);
  slider->fillRect()->GetComponent<Image>()->setColor(kFill);
  slider->setValue(0.5f);

  ScrollRect* scroll = UiFactory::CreateScrollView(p, {200, 120});
  scroll->GetComponent<Image>()->setColor(kPanel);
  Place(scroll, 240, 50);
  for (int i = 0; i < 6; ++i) {
    Image* row = UiFactory::CreateImage(scroll->content()->gameObject(), {10, 10}, i % 2 ? kRowB : kRowA, "Row");
    row->gameObject()->AddComponent<LayoutElement>()->setPreferredHeight(36);
  }

  ShapeImage* dial = UiFactory::CreateShape(p, {80, 80}, kDial, "Dial");
  Place(dial, 10, 170);
  dial->shape = ShapeImage::Shape::Circle;
  dial->fillOrigin = 2;  // from the top, clockwise: a quarter covers the upper right
  dial->setFillAmount(0.25f);

  Frames(1);  // layout
  Renderer2D& r = Renderer2D::Instance();
  r.BeginFrame();
  r.Clear(kBack);
  UiRenderer::DrawCanvases(r);
  fs::path png = fs::temp_directory_path() / "dm_ui_window.png";
  EXPECT_TRUE(r.SavePng(png.string()));

  // Outside the panel, the clear colour; inside, the panel.
  EXPECT_TRUE(Near(At(4, 4), kBack));
  EXPECT_TRUE(Near(At(15, 15), kPanel));
  // The button's face (left of its label).
  Rect b = buy->rectTransform()->worldRect();
  EXPECT_TRUE(Near(At(b.x + 4, b.y + b.h / 2), kButton));
  // The slider's fill reaches halfway; the track shows beyond it.
  Rect s = slider->GetComponent<RectTransform>()->worldRect();
  EXPECT_TRUE(Near(At(s.x + s.w * 0.2f, s.y + s.h / 2), kFill));
  EXPECT_TRUE(Near(At(s.x + s.w * 0.85f, s.y + s.h / 2), kTrack));
  // The scroll view shows its first rows and clips the rest at its bottom edge.
  Rect v = scroll->GetComponent<RectTransform>()->worldRect();
  EXPECT_TRUE(Near(At(v.x + v.w / 2, v.y + v.h - 10), kRowA));
  EXPECT_TRUE(Any({v.x, v.y, v.w, v.h}, kRowB));
  EXPECT_TRUE(Near(At(v.x + v.w / 2, v.y - 3), kPanel));
  // The dial's quarter: upper right filled, upper left not.
  Rect d = dial->rectTransform()->worldRect();
  EXPECT_TRUE(Near(At(d.x + d.w * 0.7f, d.y + d.h * 0.7f), kDial));
  EXPECT_TRUE(Near(At(d.x + d.w * 0.3f, d.y + d.h * 0.7f), kPanel));
  EXPECT_TRUE(Near(At(d.x + d.w * 0.7f, d.y + d.h * 0.3f), kPanel));

  if (!FontLibrary::available()) GTEST_SKIP() << "no system font: text not checked";
  // The title shows the icon and red text inside its own box, and nothing outside the panel.
  Rect t = title->rectTransform()->worldRect();
  EXPECT_TRUE(Any(t, kIcon));
  EXPECT_TRUE(Any(t, {1.0f, 0.19f, 0.19f, 1}));
  EXPECT_TRUE(Any(b, Color::White()));  // the button's label
}

TEST_F(UiRenderTest, HiddenAndFadedObjectsDrawAccordingly) {
  Canvas* canvas = UiFactory::CreateCanvas("Canvas", 0, {480, 320});
  Image* a = UiFactory::CreatePanel(canvas->gameObject(), kRowA, "A");
  Image* b = UiFactory::CreateImage(canvas->gameObject(), {100, 100}, kRowB, "B");
  Frames(1);
  Renderer2D& r = Renderer2D::Instance();
  r.BeginFrame();
  r.Clear(kBack);
  UiRenderer::DrawCanvases(r);
  EXPECT_TRUE(Near(At(240, 160), kRowB));  // the later sibling on top
  EXPECT_TRUE(Near(At(10, 10), kRowA));

  b->gameObject()->SetActive(false);
  a->setColor({1, 1, 1, 0.5f});
  r.Clear(kBack);
  UiRenderer::DrawCanvases(r);
  EXPECT_TRUE(Near(At(240, 160), {0.5f, 0.5f, 0.5f, 1}));
  canvas->setEnabled(false);
  r.Clear(kBack);
  UiRenderer::DrawCanvases(r);
  EXPECT_TRUE(Near(At(240, 160), kBack));
}
