/*
 * Feeds marked-up strings to RichText and looks at the spans that come out: how the text is split,
 * which style each piece carries and where it began in the input. A table of cases compares the
 * split as a short description string, and single tests then check styles, nesting, escaping and
 * offsets. Parsing starts from a base style, to which the text returns once its tags are closed.
 * Neighbouring text of equal style is expected as one span, so the span counts also check merging.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/RichText.h"

using engine::Color;
using engine::RichSpan;
using engine::RichStyle;
using engine::RichText;
using Kind = engine::RichSpan::Kind;

namespace {

// White and size 20 are what the expected values below count from; a size of 50%, for example,
// comes out as 10.
RichStyle Base() {
  RichStyle b;
  b.color = Color::White();
  b.size = 20.0f;
  return b;
}

// A colour that does not parse is reported with its text, but the calling test goes on.
Color Hex(const char* h) {
  Color c;
  EXPECT_TRUE(Color::TryParseHtml(h, c)) << h;
  return c;
}

// A compact picture of the spans: text pieces with their colour, "[s]" for sprites, "|" for breaks.
std::string Describe(const std::vector<RichSpan>& spans) {
  std::string out;
  for (auto& s : spans) {
    // The blank goes between spans only, so no spans at all give an empty string, as the empty
    // input in the table expects.
    if (!out.empty()) out += ' ';
    if (s.kind == Kind::LineBreak) {
      out += '|';
    } else if (s.kind == Kind::Sprite) {
      out += "[" + std::to_string(s.sprite) + "]";
    } else {
      out += "'" + s.text + "'";
    }
  }
  return out;
}

}  // namespace

struct ParseCase {
  const char* input;
  const char* spans;  // Describe() of the result
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsIntoSpans) {
  EXPECT_EQ(Describe(RichText::Parse(GetParam().input, Base())), GetParam().spans);
}

// The second string is the Describe form, which leaves styles out: 'a' 'b' 'c' shows that the
// colour split the text, not which colour it was. Of the entities here &lt;, &gt; and &amp; are
// decoded while &quot; stays as written. In "1 <2 <b>3</b>" the first bracket opens no tag and
// stays text, yet the real tag after it still works.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(
        ParseCase{"plain", "'plain'"},
        ParseCase{"", ""},
        ParseCase{"a<color=#FF0000>b</color>c", "'a' 'b' 'c'"},
        ParseCase{"x<sprite=4>y", "'x' [4] 'y'"},
        ParseCase{"<sprite=12 color=#00FF00>", "[12]"},
        ParseCase{"<sprite index=7>", "[7]"},
        ParseCase{"line1\nline2<br>line3", "'line1' | 'line2' | 'line3'"},
        ParseCase{"&lt;b&gt; &amp; &quot;", "'<b> & &quot;'"},
        // Unknown or malformed tags stay as text.
        ParseCase{"<wave>hi</wave>", "'<wave>hi</wave>'"},
        ParseCase{"<size=abc>x", "'<size=abc>x'"},
        ParseCase{"<color=#GG0000>x", "'<color=#GG0000>x'"},
        ParseCase{"<sprite=-1>", "'<sprite=-1>'"},
        ParseCase{"a < b > c", "'a < b > c'"},
        ParseCase{"1 <2 <b>3</b>", "'1 <2 ' '3'"},
        ParseCase{"open <b", "'open <b'"},
        // Tags that change nothing leave one span.
        ParseCase{"a<font-weight=400>b</font-weight>c", "'abc'"},
        ParseCase{"</color></b></size>x", "'x'"}));

TEST(RichText, ColourIsAStackAndAStrayCloseNeverUnderflows) {
  auto spans = RichText::Parse("a<color=#FF0000>b<color=#00FF0080>c</color>d</color>e</color>f", Base());
  // The colours run white, red, half-clear green, red, white. The second close returns to white
  // and the third finds nothing left to take off, so e and f share a style and become one span.
  ASSERT_EQ(spans.size(), 5u);  // "ef" merge: both in the base colour
  EXPECT_EQ(spans[0].style.color, Color::White());
  EXPECT_EQ(spans[1].style.color, Hex("#FF0000"));
  EXPECT_EQ(spans[2].style.color, Hex("#00FF0080"));
  EXPECT_EQ(spans[3].style.color, Hex("#FF0000"));
  EXPECT_EQ(spans[4].text, "ef");
  EXPECT_EQ(spans[4].style.color, Color::White());
}

TEST(RichText, StrayCloseAfterAnEmptyColourOverridePopsTheEnclosingColour) {
  // Time texts write "</color>" after every unit even when no override colour was opened.
  auto spans = RichText::Parse("<color=#C56260>1m</color> 2s</color> tail", Base());
  // The first close ends the only colour opened, the second changes nothing, and the white pieces
  // on both its sides join.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].text, "1m");
  EXPECT_EQ(spans[0].style.color, Hex("#C56260"));
  EXPECT_EQ(spans[1].text, " 2s tail");
  EXPECT_EQ(spans[1].style.color, Color::White());
}

TEST(RichText, SpriteColourTintsOnlyWhenGivenAndValid) {
  auto spans = RichText::Parse("<color=#FF0000><sprite=3><sprite=3 color=#00FF00><sprite=0 color=#00000>", Base());
  ASSERT_EQ(spans.size(), 3u);
  // The first icon stands inside red text and still counts as untinted; a tint comes from the
  // sprite tag's own colour.
  EXPECT_FALSE(spans[0].spriteTinted);
  EXPECT_TRUE(spans[1].spriteTinted);
  EXPECT_EQ(spans[1].spriteColor, Hex("#00FF00"));
  // Five digits are no colour: the icon is still shown, untinted.
  EXPECT_EQ(spans[2].kind, Kind::Sprite);
  EXPECT_EQ(spans[2].sprite, 0);
  EXPECT_FALSE(spans[2].spriteTinted);
}

TEST(RichText, SizesArePercentOfTheBaseAndNest) {
  auto spans = RichText::Parse("<size=50%>a<size=150%>b</size>c</size>d<size=12>e", Base());
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_FLOAT_EQ(spans[0].style.size, 10.0f);
  // 150% is taken of the base 20 and gives 30; taken of the enclosing 10 it would be 15. Each
  // close goes back one step, to 10 and then to 20, and a bare 12 is an absolute size.
  EXPECT_FLOAT_EQ(spans[1].style.size, 30.0f);
  EXPECT_FLOAT_EQ(spans[2].style.size, 10.0f);
  EXPECT_FLOAT_EQ(spans[3].style.size, 20.0f);
  EXPECT_FLOAT_EQ(spans[4].style.size, 12.0f);
}

TEST(RichText, HugeSizesAreCapped) {
  auto spans = RichText::Parse("<size=1000000%>x", Base());
  ASSERT_EQ(spans.size(), 1u);
  // Uncapped, this would be 10000 times the base, or 200000.
  EXPECT_LE(spans[0].style.size, 512.0f);
}

TEST(RichText, BoldItalicWeightMonospaceAndLineHeight) {
  auto spans = RichText::Parse(
      "<b>b<b>bb</b>b</b>n<i>i</i><font-weight=600>w</font-weight><font-weight=400>n</font-weight>"
      "<mspace=0.5em>m</mspace><mspace=12>p</mspace><line-height=80%>l",
      Base());
  std::vector<std::pair<std::string, RichStyle>> got;
  for (auto& s : spans) got.push_back({s.text, s.style});
  // The inner </b> leaves the outer bold open, so the four b letters form one span, and the other
  // seven pieces follow it in order. A weight of 600 already counts as bold. Values keep their
  // written number with a flag for the unit: 0.5 with mspaceEm set, 12 without it, and 80 for a
  // line height in percent.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0].first, "bbbb");
  EXPECT_TRUE(got[0].second.bold);
  EXPECT_EQ(got[1].first, "n");
  EXPECT_FALSE(got[1].second.bold);
  EXPECT_TRUE(got[2].second.italic);
  EXPECT_EQ(got[3].first, "w");
  EXPECT_TRUE(got[3].second.bold);
  EXPECT_EQ(got[4].first, "n");  // weight 400 is regular
  EXPECT_FALSE(got[4].second.bold);
  EXPECT_EQ(got[5].first, "m");
  EXPECT_FLOAT_EQ(got[5].second.mspace, 0.5f);
  EXPECT_TRUE(got[5].second.mspaceEm);
  EXPECT_FLOAT_EQ(got[6].second.mspace, 12.0f);
  EXPECT_FALSE(got[6].second.mspaceEm);
  EXPECT_FLOAT_EQ(got[7].second.lineHeight, 80.0f);
  EXPECT_FALSE(got[7].second.lineHeightPx);
}

TEST(RichText, EscapeKeepsOutsideTextLiteral) {
  std::string name = "<color=#FF0000>Bob</color> & <sprite=1>";
  std::string escaped = RichText::Escape(name);
  // The ampersand is replaced too. Otherwise a name that contains "&lt;" itself would turn into a
  // bracket when parsed.
  EXPECT_EQ(escaped, "&lt;color=#FF0000&gt;Bob&lt;/color&gt; &amp; &lt;sprite=1&gt;");
  auto spans = RichText::Parse("Hi " + escaped, Base());
  ASSERT_EQ(spans.size(), 1u);
  // Parsing undoes the escape exactly once, so the name returns letter for letter and its tags
  // have no effect.
  EXPECT_EQ(spans[0].text, "Hi " + name);
  EXPECT_EQ(spans[0].style.color, Color::White());
  // Escaping an escape shows the escape itself.
  EXPECT_EQ(RichText::StripTags(RichText::Escape("&lt;")), "&lt;");
}

TEST(RichText, StripTagsKeepsVisibleText) {
  // The icon leaves nothing behind, while the blank after it and the newline stay and &amp; is
  // decoded.
  EXPECT_EQ(RichText::StripTags("<b>5</b><sprite=4> <color=#FFF>gold</color>\n&amp;"), "5 gold\n&");
}

TEST(RichText, SourceOffsetsPointIntoTheInput) {
  std::string text = "ab<color=#FF0000>cd</color><sprite=2>";
  auto spans = RichText::Parse(text, Base());
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].source, 0u);
  // A text span points at its first visible character, here 17, behind the 15 characters of the
  // colour tag; a sprite span points at the start of its own tag, here 27.
  EXPECT_EQ(spans[1].source, text.find("cd"));
  EXPECT_EQ(spans[2].source, text.find("<sprite"));
}

TEST(RichText, NextCodepointDecodesUtf8AndReplacesBadBytes) {
  std::string s = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xC0\xAF";
  // NextCodepoint moves i forward itself, and the loop ends only because bad bytes are stepped
  // over as well. The characters take one to four bytes, then FF is skipped alone and C0 AF as a
  // pair.
  size_t i = 0;
  std::vector<uint32_t> cps;
  while (i < s.size()) cps.push_back(RichText::NextCodepoint(s, i));
  // A stray byte and an overlong pair each read as one replacement character.
  EXPECT_EQ(cps, (std::vector<uint32_t>{'A', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 0xFFFD}));
}
