/*
 * Checks how sprite sheets are read from JSON and how sprites are then found by name. The first
 * fixture hands JSON text straight to SpriteSheet::FromJson with a palette made in code, and
 * compares the resulting pixels as rows of letters. It covers two grades of failure: a bad sprite
 * is dropped or loses one property while its sheet loads, and a bad sheet is refused with a
 * reason. The second fixture writes real files to a temporary folder and goes through the Sprites
 * lookup, including its caching and logging.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/draw/Sprites.h"
#include "engine/draw/SpriteSheet.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

const Color kClear = Color::Clear();
const Color kRed = Color::FromRgba8(255, 0, 0), kBlue = Color::FromRgba8(0, 0, 255);
// The two colours of a locked icon, equal to the palette's K and g, so Rows can show them as
// letters.
const Color kDark = Color::FromRgba8(0x3a, 0x38, 0x46), kRim = Color::FromRgba8(0x5b, 0x5a, 0x6a);

class SpriteSheetFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running with an incomplete palette.
    ASSERT_TRUE(palette.Set('r', "#ff0000"));
    ASSERT_TRUE(palette.Set('b', "#0000ff"));
    ASSERT_TRUE(palette.Set('K', "#3a3846"));
    ASSERT_TRUE(palette.Set('g', "#5b5a6a"));
  }
  // The extra text is pasted in front of "sprites", so it must end with a comma when it is not
  // empty. A refused sheet is recorded as a failure and returned as null.
  std::unique_ptr<SpriteSheet> Sheet(const std::string& sprites, const std::string& extra = "") {
    std::string error;
    auto j = nlohmann::json::parse(R"({"type": "SpriteSheet", )" + extra + R"("sprites": )" + sprites + "}");
    auto s = SpriteSheet::FromJson("t", j, &palette, error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  // The sprite's pixels as palette letters ('?' for anything else).
  static std::vector<std::string> Rows(const Sprite& s) {
    std::vector<std::string> out;
    // Row 0 is the top one, so the result reads like the rows in the JSON.
    for (int y = 0; y < static_cast<int>(s.rect.h); ++y) {
      std::string row;
      for (int x = 0; x < static_cast<int>(s.rect.w); ++x) {
        Color c = s.GetPixel(x, y);
        // Colours are compared exactly; a pixel that is even slightly off shows up as '?'.
        row += c == kClear ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : c == kDark ? 'K' : c == kRim ? 'g' : '?';
      }
      out.push_back(row);
    }
    return out;
  }
  Palette palette;
};

}  // namespace

TEST_F(SpriteSheetFormat, RowsRunTopToBottomWithDefaultsFromTheSheet) {
  auto s = Sheet(R"({"a": {"rows": ["r.b", "bbr"]}})", R"("pixelsPerUnit": 8, )");
  const Sprite* a = s->Find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Rows(*a), (std::vector<std::string>{"r.b", "bbr"}));
  EXPECT_EQ(a->name, "t:a");
  // Without a pivot in the JSON it is the middle of the bottom edge.
  EXPECT_EQ(a->pivot, (Vec2{0.5f, 0.0f}));
  EXPECT_FLOAT_EQ(a->pixelsPerUnit, 8.0f);
  // 3 x 2 pixels at 8 per unit are 0.375 x 0.25 units.
  EXPECT_EQ(a->worldSize(), (Vec2{3.0f / 8, 2.0f / 8}));
  EXPECT_FALSE(a->hasBorder());
  EXPECT_TRUE(s->problems().empty());
}

TEST_F(SpriteSheetFormat, SheetColoursOverrideThePalette) {
  // The sheet turns r into blue and adds z as red, so "rz" is drawn as blue, red. Other palette
  // letters would still work.
  auto s = Sheet(R"({"a": {"rows": ["rz"]}})", R"("colors": {"r": "#0000ff", "z": "#ff0000"}, )");
  EXPECT_EQ(Rows(*s->Find("a")), (std::vector<std::string>{"br"}));
}

// An inherited pivot is mirrored, 1 - 0.25 = 0.75, and the first and third border values change
// places. A pivot written on the flipped sprite itself is taken as it stands. The parsed object
// keeps its keys sorted, chain before mirror before src, so a reference may point to a later
// entry.
TEST_F(SpriteSheetFormat, LikeCopiesAndFlipXMirrorsPictureInheritedPivotAndBorder) {
  auto s = Sheet(R"({
      "src": {"rows": ["rrb.", "r..b", "rrbb"], "pivot": [0.25, 0.5], "border": [1, 0, 2, 1]},
      "copy": {"like": "src"},
      "mirror": {"like": "src", "flipX": true},
      "own": {"like": "src", "flipX": true, "pivot": [0.1, 0.2]},
      "chain": {"like": "mirror", "flipX": true}})");
  EXPECT_EQ(Rows(*s->Find("copy")), Rows(*s->Find("src")));
  const Sprite* m = s->Find("mirror");
  EXPECT_EQ(Rows(*m), (std::vector<std::string>{".brr", "b..r", "bbrr"}));
  EXPECT_FLOAT_EQ(m->pivot.x, 0.75f);
  EXPECT_FLOAT_EQ(m->pivot.y, 0.5f);
  EXPECT_EQ(m->border, (Rect{2, 0, 1, 1}));
  EXPECT_EQ(s->Find("own")->pivot, (Vec2{0.1f, 0.2f}));
  // Two flips cancel out, for the pixels and for the pivot alike.
  EXPECT_EQ(Rows(*s->Find("chain")), Rows(*s->Find("src")));
  EXPECT_FLOAT_EQ(s->Find("chain")->pivot.x, 0.25f);
}

TEST_F(SpriteSheetFormat, LockedIsADarkSilhouetteWithALighterRim) {
  auto s = Sheet(R"({
      "icon": {"rows": [".rrr.", "rrbrr", "rrrrr", ".rrr."], "pivot": [0.5, 0.5]},
      "icon_locked": {"derive": "locked", "of": "icon"}})");
  const Sprite* l = s->Find("icon_locked");
  ASSERT_NE(l, nullptr);
  // A filled pixel becomes rim when one of its four sides meets a clear pixel or the edge of the
  // picture; a clear corner does not count, so the second pixel of row 1 stays dark. The blue
  // pixel is lost in the silhouette.
  EXPECT_EQ(Rows(*l), (std::vector<std::string>{".ggg.", "gKKKg", "gKKKg", ".ggg."}));
  EXPECT_EQ(l->pivot, (Vec2{0.5f, 0.5f}));
}

TEST_F(SpriteSheetFormat, BordersMustFit) {
  auto s = Sheet(R"({"ok": {"rows": ["rrr", "rbr", "rrr"], "border": [1, 1, 1, 1]},
                     "wide": {"rows": ["rrr", "rbr", "rrr"], "border": [2, 0, 2, 0]},
                     "neg": {"rows": ["rrr"], "border": [-1, 0, 0, 0]}})");
  EXPECT_EQ(s->Find("ok")->border, (Rect{1, 1, 1, 1}));
  // The side borders need 2 + 2 = 4 columns and the picture has 3. The sprite stays and only its
  // border is dropped.
  EXPECT_FALSE(s->Find("wide")->hasBorder());
  EXPECT_FALSE(s->Find("neg")->hasBorder());
  // One problem for the oversized border and one for the negative value.
  EXPECT_EQ(s->problems().size(), 2u);
}

TEST_F(SpriteSheetFormat, BrokenSpritesAreLeftOutAndTheRestLoads) {
  // Created before the sheet is parsed, because the warnings are logged during parsing.
  LogCapture log;
  auto s = Sheet(R"({
      "good": {"rows": ["rb"]},
      "ragged": {"rows": ["rb", "r"]},
      "unknown": {"rows": ["rx"]},
      "empty": {"rows": []},
      "nothing": {"pivot": [0, 0]},
      "lost": {"like": "nobody"},
      "loopA": {"like": "loopB"}, "loopB": {"like": "loopA"},
      "badPivot": {"rows": ["r"], "pivot": [2, 0]}})");
  EXPECT_NE(s->Find("good"), nullptr);
  for (const char* n : {"ragged", "unknown", "empty", "nothing", "lost", "loopA", "loopB"})
    EXPECT_EQ(s->Find(n), nullptr) << n;
  ASSERT_NE(s->Find("badPivot"), nullptr);
  // An out-of-range pivot does not cost the sprite; it gets the default pivot instead.
  EXPECT_EQ(s->Find("badPivot")->pivot, (Vec2{0.5f, 0.0f}));
  // Rows are counted from 0, and the first row sets the expected length.
  EXPECT_TRUE(log.Contains("ragged: row 1 has length 1, expected 2", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("unknown: row 0 uses the unknown key 'x'", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("refers to itself", LogLevel::Warning));
}

// Calls FromJson directly, since Sheet would record each refusal as a failure.
TEST_F(SpriteSheetFormat, ABrokenSheetIsRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"type": "SpriteSheet"})", "needs an object \"sprites\""},
      {R"({"type": "SpriteSheet", "sprites": []})", "needs an object \"sprites\""},
      {R"({"type": "SpriteSheet", "pixelsPerUnit": 0, "sprites": {}})", "pixelsPerUnit"},
      {R"({"type": "SpriteSheet", "colors": {"ab": "#fff"}, "sprites": {}})", "one character"},
      {R"({"type": "SpriteSheet", "colors": {"a": "blue"}, "sprites": {}})", "one character"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_EQ(SpriteSheet::FromJson("t", nlohmann::json::parse(c.json), &palette, error), nullptr) << c.json;
    // The value "blue" has a valid one-letter key but is no hex colour; both colour mistakes share
    // one message.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(SpriteSheetFormat, HugeRowsAreRefused) {
  std::string row(2000, 'r');
  auto s = Sheet(R"({"big": {"rows": [")" + row + R"("]}, "small": {"rows": ["r"]}})");
  EXPECT_EQ(s->Find("big"), nullptr);
  EXPECT_NE(s->Find("small"), nullptr);
}

namespace {

class SpritesFromContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests running at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("dm_sprites_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted run with the same name may have left behind.
    fs::remove_all(root_);
    Write("Palettes/p.json", R"({"type": "Palette", "colors": {"r": "#ff0000"}})");
    Write("Sprites/hero.json", R"({"type": "SpriteSheet", "palette": "p", "sprites": {"idle_0": {"rows": ["rr"]}}})");
    Write("Sprites/nopal.json", R"({"type": "SpriteSheet", "palette": "missing", "sprites": {"a": {"rows": ["r"]}}})");
    Write("Fonts/FloatingTextIcons.json",
          R"({"type": "SpriteSheet", "palette": "p", "sprites": {"0": {"rows": ["r"]}, "3": {"rows": ["rr"]}}})");
    ContentDatabase::SetRoot(root_);
    Sprites::Clear();
  }
  void TearDown() override {
    Sprites::Clear();
    ContentDatabase::SetRoot({});
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot break the
    // teardown.
    fs::remove_all(root_, ec);
  }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
};

}  // namespace

TEST_F(SpritesFromContent, LooksUpSheetColonSprite) {
  const Sprite* s = Sprites::Get("hero:idle_0");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->rect.w, 2.0f);
  // The same pointer again: the second lookup is answered from the loaded sheet.
  EXPECT_EQ(Sprites::Get("hero:idle_0"), s);
  const SpriteSheet* icons = Sprites::GetSheet(Sprites::kIconSheet);
  ASSERT_NE(icons, nullptr);
  // At takes the number as the sprite's name, not as a position: the sheet has two sprites, "0"
  // and "3", so At(3) finds one and At(1) does not.
  EXPECT_EQ(icons->At(3)->rect.w, 2.0f);
  EXPECT_EQ(icons->At(1), nullptr);
  EXPECT_EQ(icons->At(-1), nullptr);
}

TEST_F(SpritesFromContent, MissingThingsAreNullAndLoggedOnce) {
  LogCapture log;
  EXPECT_EQ(Sprites::Get("hero:nope"), nullptr);
  EXPECT_EQ(Sprites::Get("hero:nope"), nullptr);
  EXPECT_EQ(Sprites::Get("ghost:idle"), nullptr);
  EXPECT_EQ(Sprites::Get("no colon"), nullptr);
  EXPECT_EQ(Sprites::Get(""), nullptr);
  size_t warnings = 0;
  for (auto& e : log.entries())
    if (e.text.find("hero:nope") != std::string::npos) ++warnings;
  // Two failed lookups of the same id, but a single warning, so a sprite missing in every frame
  // does not flood the log.
  EXPECT_EQ(warnings, 1u);
  EXPECT_TRUE(log.Contains("\"ghost\""));
}

// The sheet fails as a whole, and the error names both the file and the palette it asked for.
TEST_F(SpritesFromContent, ASheetWithAMissingPaletteIsReportedByFile) {
  LogCapture log;
  EXPECT_EQ(Sprites::Get("nopal:a"), nullptr);
  EXPECT_TRUE(log.Contains("Sprites/nopal.json", LogLevel::Error));
  EXPECT_TRUE(log.Contains("the palette \"missing\" does not exist", LogLevel::Error));
  EXPECT_NE(Sprites::Get("hero:idle_0"), nullptr);  // the others still load
}

TEST_F(SpritesFromContent, SheetsMadeInCodeComeFirst) {
  Palette pal;
  pal.Set('r', "#ff0000");
  std::string error;
  // The "type" entry is left out here; FromJson accepts the sheet without it.
  auto sheet = SpriteSheet::FromJson("hero", nlohmann::json::parse(R"({"sprites": {"idle_0": {"rows": ["rrr"]}}})"),
                                     &pal, error);
  ASSERT_TRUE(sheet) << error;
  Sprites::Add(std::move(sheet));
  // The file's idle_0 is 2 pixels wide and this one 3, so the width tells which sheet answered.
  EXPECT_EQ(Sprites::Get("hero:idle_0")->rect.w, 3.0f);
}
