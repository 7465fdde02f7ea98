/*
 * Draws into offscreen targets and reads pixels back. The fixture writes a temporary content
 * folder, points ContentDatabase at it and opens a black 96 by 64 target on the shared Renderer2D.
 * The first tests probe chosen pixels of simple shapes, sprites, fills and text; two later ones
 * draw the same scene with a drawing shortcut on and then off, and demand identical pixels.
 * Renderer, sprites and content root are global state, so TearDown resets them, and a test that
 * turns a shortcut off turns it on again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/content/ContentDatabase.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprites.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Parent folders are made first because ofstream doesn't create them. The temporary stream closes
// at the end of its statement, so the file is complete on return.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// A temporary content folder with a palette, a small sheet and an icon sheet.
class DrawOffscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep apart the folders of tests that run at the same time.
    root_ = fs::temp_directory_path() / ("dm_draw_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    WriteFile(root_ / "Palettes/test.json",
              R"({"type": "Palette", "colors": {".": "transparent", "r": "#ff0000", "g": "#00ff00", "b": "#0000ff",
                  "w": "#ffffff", "K": "#202020", "h": "#00ff0080", "q": "#ffe0c040"}})");
    // The sprites cover solid art (red, halves, plate), art with holes (tuft, frame) and art with
    // part-transparent pixels (haze, tree, glass). The pixel comparisons below depend on this mix,
    // since blending and covering take different paths through it. Rows are listed from top to
    // bottom.
    WriteFile(root_ / "Sprites/things.json", R"({
      "type": "SpriteSheet", "palette": "test", "pixelsPerUnit": 4,
      "sprites": {
        "red": {"rows": ["rrrr", "rrrr", "rrrr", "rrrr"]},
        "halves": {"rows": ["rrbb", "rrbb", "gggg", "gggg"], "pivot": [0.5, 0.5]},
        "frame": {"rows": ["bbbbbb", "bgggb.", "bgrrgb", "bgrrgb", "bgggb.", "bbbbbb"], "border": [2, 2, 2, 2]},
        "tuft": {"rows": ["..g..", ".gg.g", "ggrgg", "Kgggb"], "pivot": [0.5, 0.5]},
        "haze": {"rows": ["hhqq", "hrrq", "qrrh", "..hh"], "pivot": [0.5, 0.5]},
        "plate": {"rows": ["KKKKKK", "KwwwwK", "KwrgwK", "KwbbwK", "KwwwwK", "KKKKKK"], "border": [2, 1, 2, 2]},
        "tree": {"rows": [".gbg.", "gbgbg", "bgrgg", ".gKg.", "..K..", "qhKhq"]},
        "glass": {"rows": ["bbbbbb", "bhhhhb", "bhqqhb", "bhqqhb", "bhhhhb", "bb..bb"], "border": [2, 2, 2, 2]}
      }})");
    // Icon 0 is plain green so the text test can tell it from white letters.
    WriteFile(root_ / "Fonts/FloatingTextIcons.json", R"({
      "type": "SpriteSheet", "palette": "test",
      "sprites": {"0": {"rows": ["gggg", "gggg", "gggg", "gggg"]}, "1": {"rows": ["w"]}}})");
    ContentDatabase::SetRoot(root_);
    // Drops sprites loaded under an earlier root, which would otherwise hide the files just
    // written.
    Sprites::Clear();
    ASSERT_TRUE(Renderer2D::Instance().CreateOffscreen(96, 64));
    Renderer2D::Instance().BeginFrame();
    Renderer2D::Instance().Clear(Color::Black());
  }
  void TearDown() override {
    Renderer2D::Instance().ReleaseTarget();
    Sprites::Clear();
    ContentDatabase::SetRoot({});
    // The error_code overload reports a failed removal without throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Renderer2D& r() { return Renderer2D::Instance(); }
  // The PNG is kept next to the test binary's temp folder for a look.
  void Save(const std::string& name) {
    fs::path out = fs::temp_directory_path() / ("dm_" + name + ".png");
    EXPECT_TRUE(r().SavePng(out.string()));
  }
  // Compares all four channels, alpha included. The default tolerance of 0.02 is about 5 steps of
  // an 8-bit channel.
  static bool Near(Color a, Color b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
  }
  fs::path root_;
};

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

}  // namespace

TEST_F(DrawOffscreen, RectanglesUseBottomLeftOrigin) {
  // Covers x 10 to 13 and y 5 to 7; the far edges, 14 and 8, lie outside. The probes sit on both
  // sides of these limits.
  r().FillRect({10, 5, 4, 3}, kRed);
  EXPECT_TRUE(Near(r().ReadPixel(10, 5), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(13, 7), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(14, 7), kBlack));
  EXPECT_TRUE(Near(r().ReadPixel(10, 8), kBlack));
  EXPECT_TRUE(Near(r().ReadPixel(10, 4), kBlack));
}

TEST_F(DrawOffscreen, ClipDropsOutsideAndAnEmptyClipHidesEverything) {
  r().PushClip({0, 0, 20, 20});
  r().PushClip({10, 10, 30, 30});  // intersects to 10..20
  r().FillRect({0, 0, 96, 64}, kRed);
  EXPECT_TRUE(Near(r().ReadPixel(15, 15), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(25, 15), kBlack));
  EXPECT_TRUE(Near(r().ReadPixel(5, 5), kBlack));
  r().PopClip();
  r().PushClip({50, 50, 0, 0});
  r().FillRect({0, 0, 96, 64}, kBlue);
  r().FillCircle({48, 32}, 20, kBlue);
  EXPECT_TRUE(Near(r().ReadPixel(48, 32), kBlack));
  r().PopClip();
  r().PopClip();
  r().PopClip();  // one too many is harmless
  // This lies outside each of the clips pushed above, so it shows up only if the surplus pop left
  // no clip behind.
  r().FillRect({90, 60, 2, 2}, kGreen);
  EXPECT_TRUE(Near(r().ReadPixel(91, 61), kGreen));
}

TEST_F(DrawOffscreen, SpriteTintAndFlip) {
  const Sprite* s = Sprites::Get("things:halves");
  ASSERT_NE(s, nullptr);
  r().DrawSprite(*s, {0, 0, 40, 40});
  // Rows run top to bottom: red/blue on top, green below.
  EXPECT_TRUE(Near(r().ReadPixel(5, 35), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(35, 35), kBlue));
  EXPECT_TRUE(Near(r().ReadPixel(20, 5), kGreen));
  // Flipped both ways, the red top-left quarter lands at the bottom right, blue at the bottom left
  // and the green half on top.
  r().DrawSprite(*s, {50, 0, 40, 40}, Color{1, 1, 1, 1}, true, true);
  EXPECT_TRUE(Near(r().ReadPixel(55, 5), kBlue));
  EXPECT_TRUE(Near(r().ReadPixel(85, 5), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(70, 35), kGreen));
  r().Clear(kBlack);
  r().DrawSprite(*Sprites::Get("things:red"), {0, 0, 8, 8}, Color{0, 1, 1, 0.5f});
  EXPECT_TRUE(Near(r().ReadPixel(4, 4), kBlack, 0.03f));  // red times cyan is black
}

TEST_F(DrawOffscreen, SlicedKeepsCornersAndStretchesTheMiddle) {
  const Sprite* s = Sprites::Get("things:frame");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->hasBorder());
  // The border takes 2 pixels on each side, so the 2 by 2 red middle has to stretch over 56 by 36.
  r().DrawSliced(*s, {0, 0, 60, 40});
  EXPECT_TRUE(Near(r().ReadPixel(0, 0), kBlue));
  EXPECT_TRUE(Near(r().ReadPixel(1, 1), kGreen));    // corner pixel kept at 1:1
  EXPECT_TRUE(Near(r().ReadPixel(30, 20), kRed));    // stretched centre
  EXPECT_TRUE(Near(r().ReadPixel(59, 39), kBlue));
  r().Clear(kBlack);
  r().DrawSliced(*s, {0, 0, 60, 40}, Color::White(), 1.0f, false);
  EXPECT_TRUE(Near(r().ReadPixel(30, 20), kBlack));  // no centre
}

TEST_F(DrawOffscreen, LinearAndRadialFills) {
  const Sprite* s = Sprites::Get("things:red");
  ASSERT_NE(s, nullptr);
  // A quarter of 40 pixels fills x 0 to 9, so 5 is painted and 15 is not. The vertical fill from
  // the top covers y 20 to 39 in the same way.
  r().DrawFilled(*s, {0, 0, 40, 40}, Color::White(), FillMethod::Horizontal, FillOrigin::Left, 0.25f);
  EXPECT_TRUE(Near(r().ReadPixel(5, 20), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(15, 20), kBlack));
  r().DrawFilled(*s, {50, 0, 40, 40}, Color::White(), FillMethod::Vertical, FillOrigin::Top, 0.5f);
  EXPECT_TRUE(Near(r().ReadPixel(70, 35), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(70, 5), kBlack));
  r().Clear(kBlack);
  // A quarter clockwise from the top is the top-right quadrant.
  r().DrawFilled(*s, {0, 0, 40, 40}, Color::White(), FillMethod::Radial360, FillOrigin::RadialTop, 0.25f, true);
  EXPECT_TRUE(Near(r().ReadPixel(30, 30), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(10, 30), kBlack));
  EXPECT_TRUE(Near(r().ReadPixel(30, 10), kBlack));
  // Counter-clockwise goes to the top-left instead; nonsense amounts draw nothing.
  r().DrawFilled(*s, {50, 0, 40, 40}, Color::White(), FillMethod::Radial360, FillOrigin::RadialTop, 0.25f, false);
  EXPECT_TRUE(Near(r().ReadPixel(60, 30), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(80, 30), kBlack));
  // Comparing the draw count shows that a NaN or negative amount is dropped before it becomes a
  // draw, which looking at pixels alone could not prove.
  int before = r().drawCount();
  r().DrawFilled(*s, {0, 0, 40, 40}, Color::White(), FillMethod::Radial360, 0, std::nanf(""));
  r().DrawFilled(*s, {0, 0, 40, 40}, Color::White(), FillMethod::Radial360, 0, -1.0f);
  EXPECT_EQ(r().drawCount(), before);
}

TEST_F(DrawOffscreen, ArcsAndRings) {
  // The band runs from 15 to 20 pixels off the centre; y 47 is 17 above it and so inside.
  r().DrawRing({30, 30}, 20, 15, kGreen);
  EXPECT_TRUE(Near(r().ReadPixel(30, 30), kBlack));
  EXPECT_TRUE(Near(r().ReadPixel(30, 47), kGreen));
  r().FillArc({70, 30}, 20, 0, 90, 180, kRed);  // from 3 o'clock clockwise to 9: the lower half
  EXPECT_TRUE(Near(r().ReadPixel(70, 20), kRed));
  EXPECT_TRUE(Near(r().ReadPixel(70, 40), kBlack));
  Save("arcs");
}

TEST_F(DrawOffscreen, TextAndIconLandWhereTheLayoutPutsThem) {
  if (!FontLibrary::available()) GTEST_SKIP() << "no system font";
  r().Clear(kBlack);
  TextSettings ts;
  ts.fontSize = 20;
  ts.color = Color::White();
  Rect box{4, 4, 88, 56};
  TextLayout layout = TextLayout::Build("Hello <sprite=0>", ts, {box.w, box.h});
  r().DrawText(layout, box);
  Save("hello");
  // Five letters, the space and the icon make 7 glyphs; the sprite tag counts as one.
  ASSERT_EQ(layout.glyphs().size(), 7u);
  const LayoutGlyph& icon = layout.glyphs().back();
  ASSERT_EQ(icon.sprite, 0);
  // The icon's centre, from the layout's top-left (y down) to target pixels (y up).
  int ix = static_cast<int>(box.x + icon.x + icon.w / 2);
  int iy = static_cast<int>(box.y + box.h - icon.y - icon.h / 2);
  EXPECT_TRUE(Near(r().ReadPixel(ix, iy), kGreen)) << ix << "," << iy;
  // "Hello" leaves white ink inside its glyph boxes and nothing right of the icon.
  int white = 0;
  for (size_t k = 0; k < 5; ++k) {
    const LayoutGlyph& g = layout.glyphs()[k];
    for (int y = 0; y < static_cast<int>(g.h); ++y)
      for (int x = 0; x < static_cast<int>(g.w); ++x) {
        // The glyph's top edge is a boundary between pixels, so its first row is the one just
        // below it, hence the extra -1 before going down by y.
        Color c = r().ReadPixel(static_cast<int>(box.x + g.x) + x, static_cast<int>(box.y + box.h - g.y) - 1 - y);
        // Counts nearly solid white and skips the softened letter edges. The floor of 40 below is
        // loose because the font depends on the system.
        if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++white;
      }
  }
  EXPECT_GT(white, 40);
  // Two pixels of margin allow for the icon's edge falling between pixels.
  int right = static_cast<int>(box.x + icon.x + icon.w) + 2;
  for (int x = right; x < 96; ++x)
    for (int y = 0; y < 64; ++y) ASSERT_TRUE(Near(r().ReadPixel(x, y), kBlack)) << x << "," << y;
}

// Scaled pictures are copied from copies kept at their drawn size from the second frame they
// are drawn in; every picture, tint, mirror, clip and position between pixels gives exactly
// the pixels of scaling it as it is drawn.
TEST_F(DrawOffscreen, KeptScaledCopiesGiveThePixelsOfScalingEachCopy) {
  // Replaces the fixture's smaller target, so that the whole grid of sprites fits.
  ASSERT_TRUE(r().CreateOffscreen(240, 160));
  const char* names[] = {"things:red", "things:halves", "things:tuft", "things:haze"};
  const Color tints[] = {Color::White(), Color{1, 0.5f, 0.25f, 1}, Color{1, 1, 1, 0.5f}, Color{0.5f, 1, 1, 0.75f}};
  auto frame = [&] {
    r().BeginFrame();
    // A background of many colours, so every blend shows.
    for (int x = 0; x < 240; x += 10)
      for (int y = 0; y < 160; y += 10)
        r().FillRect({static_cast<float>(x), static_cast<float>(y), 10, 10},
                     Color::FromRgba8(static_cast<uint8_t>(x), static_cast<uint8_t>(y + 60), static_cast<uint8_t>(x ^ y), 255));
    // 4 sprites, 4 tints and 3 flip states give 48 pictures, laid out 8 to a row in 6 rows.
    int i = 0;
    for (const char* n : names)
      for (const Color& tint : tints)
        for (int flip = 0; flip < 3; ++flip, ++i) {
          const Sprite* s = Sprites::Get(n);
          // The fractions move pictures off whole pixels, by 0, 0.4 or 0.8 across depending on the
          // flip state, so rounding differences would show.
          const float x = static_cast<float>(i % 8) * 29.0f + 0.4f * static_cast<float>(flip);
          const float y = static_cast<float>(i / 8) * 25.0f + 0.7f;
          const float size = flip == 1 ? 12.5f : 20.0f;  // 3.1 and 5 times the art
          // The 1.25 fits tuft's 5 by 4 art. The 4 by 4 art is stretched unevenly: at size 20 it
          // grows 6.25 times across and 5 times up. Flip state 0 mirrors nothing, 1 mirrors
          // across, 2 mirrors both ways.
          r().DrawSprite(*s, {x, y, size * 1.25f, size}, tint, flip > 0, flip > 1);
        }
    // Nine-sliced frames, one see-through, and pictures cut by a clip or by the target's edge.
    r().DrawSliced(*Sprites::Get("things:frame"), {150.3f, 4.6f, 80, 30}, tints[1], 2.0f);
    r().DrawSliced(*Sprites::Get("things:glass"), {6.2f, 120.5f, 70, 36}, tints[3], 3.0f);
    r().DrawSliced(*Sprites::Get("things:glass"), {90, 120, 50, 30}, Color::White(), 1.5f, false);
    // Opaque panels, whole, without their middle, and smaller than their borders.
    r().DrawSliced(*Sprites::Get("things:plate"), {150.7f, 100.2f, 61.3f, 27.6f}, Color::White(), 2.5f);
    r().DrawSliced(*Sprites::Get("things:plate"), {212.5f, 100.5f, 22, 17}, tints[1], 3.0f, false);
    r().DrawSliced(*Sprites::Get("things:plate"), {150, 130, 7.5f, 5.2f}, Color::White(), 3.0f);
    r().PushClip({100, 20, 40, 40});
    // This one lies wholly inside the clip of x 100 to 140; the next starts at 90.5 and is cut on
    // its left.
    r().DrawSprite(*Sprites::Get("things:tuft"), {110.5f, 30.2f, 20, 16});
    r().DrawSprite(*Sprites::Get("things:tuft"), {90.5f, 30.2f, 20, 16});
    r().PopClip();
    // From here pictures run over the target's left, bottom, right and top edges, where only a
    // part of a scaled copy may be used.
    r().DrawSprite(*Sprites::Get("things:halves"), {-6.5f, 60, 20, 20}, tints[1]);
    r().DrawSprite(*Sprites::Get("things:tuft"), {-7.3f, 90.2f, 17, 13});
    r().DrawSprite(*Sprites::Get("things:tuft"), {120.6f, -5.5f, 17, 13}, tints[2]);
    r().DrawSprite(*Sprites::Get("things:haze"), {230, 150, 20, 20}, tints[3]);
    r().DrawSprite(*Sprites::Get("things:haze"), {228.2f, 70.4f, 15, 13}, tints[1]);
    // Whole pictures with a see-through shadow, scaled by whole factors and not.
    r().DrawSprite(*Sprites::Get("things:tree"), {150.3f, 40.6f, 15, 18});
    r().DrawSprite(*Sprites::Get("things:tree"), {170, 40, 20, 24}, tints[1]);
    r().DrawSprite(*Sprites::Get("things:tree"), {195.5f, 39.5f, 16, 19});
    r().DrawSprite(*Sprites::Get("things:tree"), {215, 40, 15, 18}, Color::White(), true);
  };
  auto pixels = [&] {
    std::vector<Color> px;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x) px.push_back(r().ReadPixel(x, y));
    return px;
  };
  // The first frame shows a size for the first time; later frames can draw from kept copies, and
  // the third is the one read back.
  for (int f = 0; f < 3; ++f) frame();
  // Without this the test would pass even if no copy was ever kept, since both runs would then
  // scale directly.
  EXPECT_GT(r().keptCopyCount(), 30);
  const std::vector<Color> kept = pixels();
  r().SetKeepScaledCopies(false);
  frame();
  EXPECT_EQ(r().keptCopyCount(), 0);
  const std::vector<Color> direct = pixels();
  // Turned back on because the renderer is shared with the tests that follow.
  r().SetKeepScaledCopies(true);
  int differ = 0;
  // Exact comparison, not Near, so a rounding difference of a single step counts. Counting gives
  // one failure instead of up to 38400.
  for (size_t i = 0; i < kept.size(); ++i)
    if (!(kept[i].r == direct[i].r && kept[i].g == direct[i].g && kept[i].b == direct[i].b && kept[i].a == direct[i].a))
      ++differ;
  EXPECT_EQ(differ, 0);
}

// A background fill put off until something is drawn over it, and then made only where that
// drawing is not opaque, gives the pixels of filling it first, whatever comes after.
TEST_F(DrawOffscreen, APutOffBackgroundGivesThePixelsOfFillingItFirst) {
  ASSERT_TRUE(r().CreateOffscreen(160, 100));
  // Declared before the lambda that captures it by reference; it is created and filled further
  // down, before the first call of frame.
  RenderTexture patch;
  auto frame = [&] {
    r().BeginFrame();
    r().Clear(kBlack);
    r().PushClip({4, 3, 150, 94});
    // The request covers the whole target, but the clip limits it to x 4 to 153 and y 3 to 96. A
    // fill made later must still use the clip in force here.
    r().FillBackground({0, 0, 160, 100}, Color::FromRgba8(40, 90, 140, 255));
    r().DrawSprite(*Sprites::Get("things:red"), {10.5f, 10.2f, 30, 30});      // opaque: covers
    r().DrawSprite(*Sprites::Get("things:tuft"), {30.5f, 20.2f, 25, 20});     // see-through: over the fill
    r().FillRect({50, 40, 30, 20}, Color{1, 1, 0, 0.5f});
    r().FillRect({70, 5, 20, 20}, kGreen);
    r().DrawLine({5, 95}, {60, 85}, kRed);
    r().FillCircle({30, 55}, 10, Color{0, 0, 1, 0.6f});
    r().DrawSliced(*Sprites::Get("things:frame"), {95.5f, 10.5f, 40, 30}, Color::White(), 2.0f);
    r().DrawSprite(*Sprites::Get("things:haze"), {140, 80, 24, 24}, Color{1, 1, 1, 0.8f});
    if (patch.ready()) r().DrawTexture(patch, 100, 50);
    r().PopClip();
    // Parts of the background are not drawn over at all, yet they must hold the fill colour when
    // the pixels are read after this.
    r().FinishFrame();
  };
  ASSERT_TRUE(patch.Create(20, 16));
  // Sends drawing into the patch until EndTextureDrawing, so the blue fill doesn't land in the
  // offscreen target.
  ASSERT_TRUE(r().BeginTextureDrawing(patch));
  r().FillRect({0, 0, 20, 16}, kBlue);
  r().EndTextureDrawing();
  // True of this patch because the fill covered its full 20 by 16 pixels in solid blue. The mark
  // must match the pixels, as an opaque picture may spare the background beneath it.
  patch.SetOpaque(true);
  auto pixels = [&] {
    std::vector<Color> px;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 160; ++x) px.push_back(r().ReadPixel(x, y));
    return px;
  };
  for (int f = 0; f < 3; ++f) frame();
  const std::vector<Color> putOff = pixels();
  r().SetPutOffBackground(false);
  frame();
  const std::vector<Color> filled = pixels();
  r().SetPutOffBackground(true);
  int differ = 0;
  for (size_t i = 0; i < putOff.size(); ++i)
    if (!(putOff[i].r == filled[i].r && putOff[i].g == filled[i].g && putOff[i].b == filled[i].b && putOff[i].a == filled[i].a))
      ++differ;
  EXPECT_EQ(differ, 0);
  EXPECT_TRUE(Near(r().ReadPixel(2, 2), kBlack)) << "the clip holds for the fill";
}

// A kept copy belongs to its texture: a new texture with other pixels, even one made where a
// freed one was, is never drawn from the old one's copy.
TEST_F(DrawOffscreen, AKeptCopyIsNeverTakenForANewTexture) {
  // The sprite and its texture die at the end of a round, so the next 4 by 4 texture may get the
  // same address. Colours alternate between red and blue, so a copy found by address alone would
  // show the wrong one.
  for (int round = 0; round < 6; ++round) {
    const Color want = round % 2 ? kBlue : kRed;
    Sprite s;
    s.texture = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) s.texture->SetPixel(x, y, want);
    s.rect = {0, 0, 4, 4};
    // Three frames, so that the second and third can draw from a kept copy.
    for (int f = 0; f < 3; ++f) {
      r().BeginFrame();
      r().Clear(kBlack);
      // 12 pixels from 4 is a scale of 3, which makes this a scaled picture and so one that may be
      // kept. The probe at (15, 15) lies inside its span of 10 to 21.
      r().DrawSprite(s, {10, 10, 12, 12});
    }
    EXPECT_TRUE(Near(r().ReadPixel(15, 15), want)) << "round " << round;
  }
}
