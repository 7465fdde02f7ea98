/*
 * Lays out short texts and compares lines, glyphs and sizes with each other or with values worked
 * out from the settings. Glyph widths depend on the font found, so most expectations are built
 * from measured widths instead of fixed pixels. The fixture's tests share one TextSettings, which
 * a test may change before it builds. The last test stands outside the fixture because it has to
 * run without a font.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/TextLayout.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so a machine without a font reports
  // skipped tests and not failed ones. Size 20 is the base of the em and percent values below.
  void SetUp() override {
    if (!FontLibrary::available()) GTEST_SKIP() << "no system font";
    ts.fontSize = 20;
  }
  float Width(const std::string& text) { return TextLayout::PreferredWidth(text, ts); }
  TextSettings ts;
};

}  // namespace

TEST_F(TextLayoutTest, WrapsAtSpacesAndIgnoresTrailingSpaces) {
  float word = Width("aaa");
  // One pixel more than the first two words need, so the third has to wrap while rounding cannot
  // push out the second.
  TextLayout l = TextLayout::Build("aaa bbb ccc", ts, {Width("aaa bbb") + 1, 0});
  ASSERT_EQ(l.lines().size(), 2u);
  EXPECT_FLOAT_EQ(l.lines()[1].width, Width("ccc"));
  EXPECT_FLOAT_EQ(l.lines()[0].width, Width("aaa bbb"));
  EXPECT_FLOAT_EQ(Width("aaa   "), word);
  // Without wrapping everything stays on one line.
  ts.wrap = false;
  EXPECT_EQ(TextLayout::Build("aaa bbb ccc", ts, {10, 0}).lines().size(), 1u);
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksBetweenCharacters) {
  // The spare half pixel keeps rounding from pushing out the fourth letter. Ten letters at about
  // four to a line need three lines or more; the exact number depends on the letter widths.
  TextLayout l = TextLayout::Build("abcdefghij", ts, {Width("abcd") + 0.5f, 0});
  ASSERT_GE(l.lines().size(), 3u);
  for (auto& line : l.lines()) EXPECT_LE(line.width, Width("abcd") + 0.5f);
  EXPECT_EQ(l.glyphs().size(), 10u);  // nothing lost
  // A width smaller than one character still makes progress.
  EXPECT_EQ(TextLayout::Build("abc", ts, {1, 0}).lines().size(), 3u);
}

TEST_F(TextLayoutTest, LineBreaksAndEmptyLinesKeepTheirHeight) {
  TextLayout one = TextLayout::Build("a", ts, {0, 0});
  // Two newlines and one <br> are three breaks and so give four lines, the middle two of them
  // empty.
  TextLayout three = TextLayout::Build("a\n\n<br>b", ts, {0, 0});
  ASSERT_EQ(three.lines().size(), 4u);
  EXPECT_FLOAT_EQ(three.height(), one.height() * 4);
  EXPECT_FLOAT_EQ(TextLayout::Build("", ts, {0, 0}).height(), one.height());
  ts.lineSpacing = 5;
  // The spacing goes between lines and not after the last one, so two lines add 5 once.
  EXPECT_FLOAT_EQ(TextLayout::Build("a\nb", ts, {0, 0}).height(), one.height() * 2 + 5);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  float w = Width("ab");
  // Offsets are expected on whole pixels: a width of 21 in a box of 100 leaves 39.5 on each side
  // when centred, which rounds to 40.
  for (auto [h, dx] : {std::pair{TextAlignH::Left, 0.0f}, {TextAlignH::Center, std::round((100 - w) / 2)},
                       {TextAlignH::Right, std::round(100 - w)}}) {
    ts.alignH = h;
    TextLayout l = TextLayout::Build("ab", ts, {100, 0});
    EXPECT_FLOAT_EQ(l.lines()[0].x, dx);
    // Glyph pens already include the offset of their line, so a caller must not add the line's x
    // again.
    EXPECT_FLOAT_EQ(l.glyphs()[0].penX, dx);
  }
  float lineH = TextLayout::Build("a", ts, {0, 0}).height();
  for (auto [v, top] : {std::pair{TextAlignV::Top, 0.0f}, {TextAlignV::Middle, std::round((80 - lineH) / 2)},
                        {TextAlignV::Bottom, std::round(80 - lineH)}}) {
    ts.alignV = v;
    EXPECT_FLOAT_EQ(TextLayout::Build("a", ts, {100, 80}).lines()[0].top, top);
  }
}

TEST_F(TextLayoutTest, MonospaceGivesEveryCharacterTheSameAdvance) {
  TextLayout l = TextLayout::Build("<mspace=0.5em>1118</mspace>", ts, {0, 0});
  ASSERT_EQ(l.glyphs().size(), 4u);
  // Half an em at size 20 is 10, so four characters are 40 wide, narrow 1 or not. A bare number
  // counts as pixels and an unclosed tag holds to the end: two letters at 7 make 14.
  for (auto& g : l.glyphs()) EXPECT_FLOAT_EQ(g.advance, 10.0f);
  EXPECT_FLOAT_EQ(l.width(), 40.0f);
  EXPECT_FLOAT_EQ(TextLayout::Build("<mspace=7>ab", ts, {0, 0}).width(), 14.0f);
}

TEST_F(TextLayoutTest, SizeAndLineHeightChangeTheLine) {
  float base = TextLayout::Build("a", ts, {0, 0}).height();
  float big = TextLayout::Build("<size=200%>a", ts, {0, 0}).height();
  EXPECT_NEAR(big, base * 2, 2.0f);
  // Each line takes the height of its own text, so the enlarged first line does not stretch the
  // second. With a line height of 50% two lines together are as tall as one normal line.
  EXPECT_NEAR(TextLayout::Build("<size=200%>a</size>\na", ts, {0, 0}).height(), big + base, 0.01f);
  EXPECT_NEAR(TextLayout::Build("<line-height=50%>a\na", ts, {0, 0}).height(), base, 0.01f);
  EXPECT_GT(Width("<b>abc</b>"), Width("abc"));
  EXPECT_FLOAT_EQ(Width("<font-weight=700>abc"), Width("<b>abc</b>"));
  EXPECT_FLOAT_EQ(Width("<font-weight=400>abc"), Width("abc"));
}

TEST_F(TextLayoutTest, IconsAreAsTallAsTheLettersAndAdvance) {
  TextLayout l = TextLayout::Build("a<sprite=5>b", ts, {0, 0});
  // The icon counts as one glyph among the letters, and the pen moves on by its advance.
  ASSERT_EQ(l.glyphs().size(), 3u);
  const LayoutGlyph& icon = l.glyphs()[1];
  EXPECT_EQ(icon.sprite, 5);
  // Must be the font the fixture's settings lead to, size 20 and regular, or the metrics compared
  // below would belong to other text.
  GlyphCache& font = FontLibrary::Get(20, false, false);
  EXPECT_FLOAT_EQ(icon.h, font.ascent() + font.descent());
  EXPECT_FLOAT_EQ(l.glyphs()[2].penX, icon.penX + icon.advance);
  EXPECT_FLOAT_EQ(icon.y, l.lines()[0].baseline - font.ascent());
}

TEST_F(TextLayoutTest, PreferredSizesAndAutoSize) {
  std::string text = "The quick brown fox jumps over the lazy dog";
  float w = Width(text);
  EXPECT_GT(w, 200.0f);
  EXPECT_FLOAT_EQ(TextLayout::Measure(text, ts).x, w);
  float narrow = TextLayout::PreferredHeight(text, ts, w / 3);
  // A third of the width needs at least three lines against one; the factor 2.5 leaves some slack.
  EXPECT_GT(narrow, TextLayout::PreferredHeight(text, ts, w + 1) * 2.5f);
  // The largest size that fits, and the smallest when nothing fits.
  float size = TextLayout::FitFontSize(text, ts, {w, 30}, 8, 40);
  // At size 20 the text is exactly w wide, so the width holds the result near 20 although the
  // range goes up to 40.
  EXPECT_LE(size, 20.0f + 1);
  TextSettings at = ts;
  at.fontSize = size;
  Vec2 m = TextLayout::Measure(text, at, w);
  EXPECT_LE(m.x, w);
  EXPECT_LE(m.y, 30.0f);
  // One size up has to break the width or the height, which shows that the fit did not stop too
  // early.
  at.fontSize = size + 1;
  Vec2 over = TextLayout::Measure(text, at, w);
  EXPECT_TRUE(over.x > w || over.y > 30.0f);
  EXPECT_FLOAT_EQ(TextLayout::FitFontSize(text, ts, {5, 5}, 8, 40), 8.0f);
}

TEST_F(TextLayoutTest, CaretFollowsSourceOffsets) {
  std::string text = "ab<b>cd</b>";
  TextLayout l = TextLayout::Build(text, ts, {0, 0});
  EXPECT_FLOAT_EQ(l.CaretX(0), 0.0f);
  // Offsets count bytes of the source, tags included: c is at 5 in the text but is the third
  // glyph. The end of the text, behind the closing tag, maps to the right edge of the last glyph.
  EXPECT_FLOAT_EQ(l.CaretX(text.find('c')), l.glyphs()[2].penX);
  EXPECT_FLOAT_EQ(l.CaretX(text.size()), l.glyphs()[3].penX + l.glyphs()[3].advance);
}

TEST_F(TextLayoutTest, PlainTextShowsTagsAsWritten) {
  ts.richText = false;
  TextLayout l = TextLayout::Build("<b>&amp;", ts, {0, 0});
  // Three characters of the tag and five of the entity, none of them interpreted.
  EXPECT_EQ(l.glyphs().size(), 8u);
}

TEST_F(TextLayoutTest, SmallCapsDrawLowerCaseAsSmallerCapitals) {
  ts.smallCaps = true;
  TextLayout l = TextLayout::Build("Aa", ts, {0, 0});
  ASSERT_EQ(l.glyphs().size(), 2u);
  EXPECT_EQ(l.glyphs()[1].codepoint, static_cast<uint32_t>('A'));
  EXPECT_LT(l.glyphs()[1].advance, l.glyphs()[0].advance);
}

TEST(TextWithoutFont, MeasuresWithFixedMetricsAndSaysWhy) {
  // The capture has to be in place before the paths change, so that the error about the font lands
  // in it.
  LogCapture log;
  FontLibrary::SetFontPaths("/nonexistent/font.ttf", "");
  TextSettings ts;
  ts.fontSize = 20;
  Vec2 size = TextLayout::Measure("abc\ndef", ts);
  EXPECT_GT(size.x, 0.0f);
  EXPECT_GT(size.y, 0.0f);
  EXPECT_FALSE(FontLibrary::available());
  EXPECT_TRUE(log.Contains("No font was found", LogLevel::Error));
  // The paths are static state that outlives this test, so the made-up one must not stay set.
  FontLibrary::SetFontPaths("", "");
}
