/*
 * Turns styled spans into placed glyphs and lines. Build flattens the spans into one list of
 * items, cuts that list into index ranges at breaks and wrap points, sets each range along a pen
 * on a baseline, and shifts the lines for alignment last, because that needs the finished widths
 * and total height. The measuring methods and the font size search run the same Build and keep
 * only its size, so measured text wraps by the same rules as placed text.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphCache.h"

namespace engine {

namespace {

// Working record for one character, icon or break while Build runs. The style and span pointers
// borrow from the caller's span vector, so that vector must not change until Build returns; the
// finished glyphs copy the values they need.
struct Item {
  enum class Kind { Char, Icon, Break } kind = Kind::Char;
  uint32_t cp = 0;
  GlyphCache* font = nullptr;  // the char's font, or the style's font for icons and breaks
  const RichStyle* style = nullptr;
  const RichSpan* span = nullptr;
  float advance = 0;
  float kernBefore = 0;  // kerning against the previous item, dropped at a line start
  float offsetX = 0;     // extra x inside the advance (monospace centring)
  float iconW = 0, iconH = 0;
  size_t source = 0;
  bool space = false;
};

// These are the only places where a line may wrap between words. A no-break space (U+00A0) is not
// among them and so holds its neighbours together.
bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Covers ASCII only. A letter such as é comes back unchanged, so small caps leave it in the
// full-size font.
uint32_t Upper(uint32_t cp) { return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp; }

// A negative value means the font's own height, and a percentage scales that height: a natural 20
// at 150 % gives 30.
float LineHeightOf(const Item& it) {
  float natural = it.font->lineHeight();
  const RichStyle& st = *it.style;
  if (st.lineHeight < 0) return natural;
  if (st.lineHeightPx) return st.lineHeight;
  return natural * st.lineHeight / 100.0f;
}

}  // namespace

// The temporary span vector lives until the inner Build returns, which keeps the items' borrowed
// pointers valid.
TextLayout TextLayout::Build(std::string_view text, const TextSettings& settings, Vec2 box) {
  RichStyle base;
  base.color = settings.color;
  base.size = settings.fontSize;
  base.bold = settings.bold;
  base.italic = settings.italic;
  return Build(settings.richText ? RichText::Parse(text, base) : RichText::Plain(text, base), settings, box);
}

TextLayout TextLayout::Build(const std::vector<RichSpan>& spans, const TextSettings& settings, Vec2 box) {
  TextLayout out;
  out.box_ = box;
  const float wrapWidth = settings.wrap && box.x > 0 ? box.x : 0.0f;
  const SpriteSheet* icons = nullptr;
  // Tells "not looked up yet" from "looked up and missing", so a missing sheet is asked for once
  // per Build and not once per icon.
  bool iconsLooked = false;

  // 1. Characters with their fonts and advances.
  std::vector<Item> items;
  // An upper bound: a code point takes at least one byte, and the extra 1 covers the single item
  // of a break or sprite.
  size_t expected = 0;
  for (const RichSpan& span : spans) expected += span.text.size() + 1;
  items.reserve(expected);
  for (const RichSpan& span : spans) {
    const RichStyle& st = span.style;
    GlyphCache& font = FontLibrary::Get(st.size, st.bold, st.italic);
    if (span.kind == RichSpan::Kind::LineBreak) {
      Item it;
      it.kind = Item::Kind::Break;
      it.font = &font;
      it.style = &st;
      it.span = &span;
      it.source = span.source;
      items.push_back(it);
      continue;
    }
    if (span.kind == RichSpan::Kind::Sprite) {
      if (!iconsLooked) {
        icons = Sprites::GetSheet(Sprites::kIconSheet);
        iconsLooked = true;
      }
      Item it;
      it.kind = Item::Kind::Icon;
      it.font = &font;
      it.style = &st;
      it.span = &span;
      it.source = span.source;
      // Icons stand on the baseline and are as tall as the line's letters.
      it.iconH = font.ascent() + font.descent();
      // Stays square when the sheet, the sprite or its height is missing, so the icon still takes
      // up room in the line.
      float aspect = 1.0f;
      if (const Sprite* sp = icons ? icons->At(span.sprite) : nullptr; sp && sp->rect.h > 0)
        aspect = sp->rect.w / sp->rect.h;
      it.iconW = it.iconH * aspect;
      it.advance = it.iconW + settings.characterSpacing;
      // A fixed advance replaces the icon's own width and centres it: an advance of 24 with an 18
      // wide icon gives an offset of 3. A wider icon gets a negative offset and sticks out on both
      // sides.
      if (st.mspace > 0) {
        float m = st.mspaceEm ? st.mspace * st.size : st.mspace;
        it.offsetX = (m - it.iconW) * 0.5f;
        it.advance = m + settings.characterSpacing;
      }
      items.push_back(it);
      continue;
    }
    if (st.size <= 0.0f) continue;  // <size=0%> hides its text
    GlyphCache* small = settings.smallCaps ? &FontLibrary::Get(st.size * 0.8f, st.bold, st.italic) : nullptr;
    uint32_t prev = 0;
    GlyphCache* prevFont = nullptr;
    const std::string& t = span.text;
    size_t i = 0;
    while (i < t.size()) {
      size_t at = i;
      uint32_t cp = RichText::NextCodepoint(t, i);
      Item it;
      it.style = &st;
      it.span = &span;
      it.source = span.source + at;
      it.font = &font;
      if (small && cp != Upper(cp)) {
        cp = Upper(cp);
        it.font = small;
      }
      it.cp = cp;
      it.space = IsSpace(cp);
      const GlyphCache::Glyph& m = it.font->Metrics(cp == '\t' ? ' ' : cp);
      float adv = cp == '\t' ? m.advance * 4 : m.advance;
      // With 0.6 em at size 20 the cell is 12 wide, so a character of advance 8 moves in by 2.
      // Kerning is skipped in this branch, as it would upset the even columns.
      if (st.mspace > 0) {
        float mono = st.mspaceEm ? st.mspace * st.size : st.mspace;
        it.offsetX = (mono - adv) * 0.5f;
        adv = mono;
      } else if (prevFont == it.font) {
        // Kerning applies only between neighbours in the same font. The first character of a span
        // and a switch between full and small capitals get none.
        it.kernBefore = it.font->Kerning(prev, cp);
      }
      it.advance = adv + settings.characterSpacing;
      prev = cp;
      prevFont = it.font;
      items.push_back(it);
    }
  }

  // 2. Lines: greedy word wrap; a word wider than the line breaks between characters.
  struct Range {
    size_t begin, end;  // items [begin, end), without the break item
  };
  std::vector<Range> ranges;
  {
    size_t start = 0;
    float x = 0;
    size_t lastSpace = SIZE_MAX;  // last space of the current line
    for (size_t i = 0; i < items.size(); ++i) {
      Item& it = items[i];
      if (it.kind == Item::Kind::Break) {
        ranges.push_back({start, i});
        start = i + 1;
        x = 0;
        lastSpace = SIZE_MAX;
        continue;
      }
      // The placing loop below drops the same kerning at a line start. Both must agree, or lines
      // would come out wider or narrower than the wrap assumed.
      float kern = i == start ? 0.0f : it.kernBefore;
      // A space does not start a new line itself; it may hang past the wrap width, and the line's
      // width later leaves it out.
      if (it.space) {
        x += kern + it.advance;
        lastSpace = i;
        continue;
      }
      float right = x + kern + it.advance;
      // The tolerance absorbs float rounding, so text given its own measured width does not wrap
      // again. Requiring i > start keeps at least one item on each wrapped line, even in a box
      // narrower than a character.
      if (wrapWidth > 0 && right > wrapWidth + 0.01f && i > start) {
        // The space stays at the end of the old line. For "ab cd" with 10 per character and a
        // width of 45, "d" would reach 50, so the first range is [0, 3), "c" moves down with x =
        // 10, and "d" ends at 20.
        if (lastSpace != SIZE_MAX && lastSpace >= start) {
          ranges.push_back({start, lastSpace + 1});
          start = lastSpace + 1;
        } else {
          ranges.push_back({start, i});
          start = i;
        }
        lastSpace = SIZE_MAX;
        // Width of what moved to the new line.
        x = 0;
        for (size_t k = start; k < i; ++k) x += (k == start ? 0.0f : items[k].kernBefore) + items[k].advance;
        right = x + (i == start ? 0.0f : it.kernBefore) + it.advance;
        for (size_t k = start; k < i; ++k)
          if (items[k].space) lastSpace = k;
      }
      x = right;
    }
    // Runs even with no items left, so empty text yields one empty line and text ending in a break
    // yields an empty last line.
    ranges.push_back({start, items.size()});
  }

  // 3. Place the lines.
  GlyphCache& baseFont = FontLibrary::Get(settings.fontSize, settings.bold, settings.italic);
  RichStyle baseStyle;
  baseStyle.size = settings.fontSize;
  float y = 0;
  out.glyphs_.reserve(items.size());
  out.lines_.reserve(ranges.size());
  for (size_t li = 0; li < ranges.size(); ++li) {
    const Range& r = ranges[li];
    float ascent = 0, descent = 0, height = 0;
    bool any = false;
    for (size_t k = r.begin; k < r.end; ++k) {
      const Item& it = items[k];
      // The tallest font on the line sets the baseline, so mixed sizes stand on one line.
      ascent = std::max(ascent, it.font->ascent());
      descent = std::max(descent, it.font->descent());
      height = std::max(height, LineHeightOf(it));
      any = true;
    }
    // The height comes from the break that ends the line, for an empty last line from the item
    // before it, and for empty text from the base font.
    if (!any) {
      // An empty line keeps the height of the style it broke in.
      const Item* ref = r.end < items.size() ? &items[r.end] : (r.begin > 0 ? &items[r.begin - 1] : nullptr);
      GlyphCache* f = ref ? ref->font : &baseFont;
      ascent = f->ascent();
      descent = f->descent();
      height = ref ? LineHeightOf(*ref) : f->lineHeight();
    }
    LayoutLine line;
    line.top = y;
    line.baseline = y + ascent;
    line.height = height;
    line.firstGlyph = out.glyphs_.size();
    float pen = 0, inkRight = 0;
    for (size_t k = r.begin; k < r.end; ++k) {
      const Item& it = items[k];
      if (k != r.begin) pen += it.kernBefore;
      LayoutGlyph g;
      g.penX = pen;
      g.advance = it.advance;
      g.source = it.source;
      g.line = static_cast<int>(li);
      g.color = it.style->color;
      if (it.kind == Item::Kind::Icon) {
        g.sprite = it.span->sprite;
        g.tinted = it.span->spriteTinted;
        if (g.tinted) g.color = it.span->spriteColor;
        g.x = pen + it.offsetX;
        g.w = it.iconW;
        g.h = it.iconH;
        // Measured with the icon's own font, not the line's tallest one, so it matches the letters
        // of its span.
        g.y = line.baseline - it.font->ascent();
      } else {
        g.codepoint = it.cp;
        g.font = it.font;
        const GlyphCache::Glyph& m = it.font->Metrics(it.cp);
        g.x = pen + it.offsetX + static_cast<float>(m.minX);
        // maxY counts upward from the baseline while y runs down. With baseline 20, maxY 14 and
        // minY -4, the top is 6 and the height 18.
        g.y = line.baseline - static_cast<float>(m.maxY);
        g.w = static_cast<float>(m.maxX - m.minX);
        g.h = static_cast<float>(m.maxY - m.minY);
      }
      pen += it.advance;
      // Trailing spaces move the pen but not this edge, so they do not push centred or
      // right-aligned lines sideways.
      if (!it.space) inkRight = pen;
      out.glyphs_.push_back(g);
    }
    line.width = inkRight;
    line.glyphCount = out.glyphs_.size() - line.firstGlyph;
    out.lines_.push_back(line);
    y += height + settings.lineSpacing;
  }

  // 4. Sizes and alignment.
  float width = 0;
  for (auto& l : out.lines_) width = std::max(width, l.width);
  // Taken from the last line rather than from y, which already includes the spacing after it.
  float height = out.lines_.empty() ? 0.0f : out.lines_.back().top + out.lines_.back().height;
  out.width_ = width;
  out.height_ = height;
  // Without a box size the text's own extent is the reference: the widest line stays at 0 and
  // shorter ones align to it.
  const float refW = box.x > 0 ? box.x : width;
  const float refH = box.y > 0 ? box.y : height;
  float dy = 0;
  // Text taller than the box gives a negative shift: a height of 140 in a box of 100 starts at -20
  // and overflows equally above and below.
  if (settings.alignV == TextAlignV::Middle) dy = (refH - height) * 0.5f;
  else if (settings.alignV == TextAlignV::Bottom) dy = refH - height;
  for (auto& l : out.lines_) {
    float dx = 0;
    if (settings.alignH == TextAlignH::Center) dx = (refW - l.width) * 0.5f;
    else if (settings.alignH == TextAlignH::Right) dx = refW - l.width;
    // Whole pixels keep glyph bitmaps sharp.
    dx = std::round(dx);
    float ddy = std::round(dy);
    l.x = dx;
    l.top += ddy;
    l.baseline += ddy;
    for (size_t k = l.firstGlyph; k < l.firstGlyph + l.glyphCount; ++k) {
      auto& g = out.glyphs_[k];
      g.x = std::round(g.x + dx);
      // The pen position keeps its fraction; only the bitmap corners are rounded again.
      g.penX += dx;
      g.y = std::round(g.y + ddy);
    }
  }
  return out;
}

// Alignment does not affect the size, so it is reset to the simplest case. With maxWidth 0 only
// explicit breaks start new lines.
Vec2 TextLayout::Measure(std::string_view text, const TextSettings& settings, float maxWidth) {
  TextSettings s = settings;
  s.alignH = TextAlignH::Left;
  s.alignV = TextAlignV::Top;
  s.wrap = settings.wrap && maxWidth > 0;
  return Build(text, s, {maxWidth, 0}).size();
}

float TextLayout::PreferredWidth(std::string_view text, const TextSettings& settings) {
  return Measure(text, settings, 0.0f).x;
}

float TextLayout::PreferredHeight(std::string_view text, const TextSettings& settings, float width) {
  return Measure(text, settings, width).y;
}

float TextLayout::FitFontSize(std::string_view text, const TextSettings& settings, Vec2 box, float minSize,
                              float maxSize) {
  // The limits may come in either order and are rounded inward, so 10.5 and 20.7 search the sizes
  // 11 to 20.
  int lo = static_cast<int>(std::ceil(std::max(1.0f, std::min(minSize, maxSize))));
  int hi = static_cast<int>(std::floor(std::max(minSize, maxSize)));
  if (hi < lo) hi = lo;
  auto fits = [&](int size) {
    TextSettings s = settings;
    s.fontSize = static_cast<float>(size);
    Vec2 m = Measure(text, s, settings.wrap ? box.x : 0.0f);
    return (box.x <= 0 || m.x <= box.x + 0.01f) && (box.y <= 0 || m.y <= box.y + 0.01f);
  };
  // The smallest size is returned even when it overflows. Past this line lo is known to fit, which
  // the search keeps true.
  if (!fits(lo)) return static_cast<float>(lo);
  while (lo < hi) {
    // Rounding up is needed to finish: with lo 11 and hi 12, rounding down would test 11 for ever.
    // If 13 is the largest fit in 10 to 20, the tests are 15, 12, 13, 14.
    int mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return static_cast<float>(lo);
}

// Takes the first glyph at or after the offset, relying on glyphs being in source order. An offset
// inside a tag therefore lands on the next visible glyph.
float TextLayout::CaretX(size_t source) const {
  for (const auto& g : glyphs_)
    if (g.source >= source) return g.penX;
  // Without glyphs the caret uses the aligned line start, such as 50 for centred empty text in a
  // box 100 wide.
  if (glyphs_.empty()) return lines_.empty() ? 0.0f : lines_.back().x;
  return glyphs_.back().penX + glyphs_.back().advance;
}

}  // namespace engine
