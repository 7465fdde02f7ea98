/*
 * Holds a string with its style, measures it and draws it through TextLayout. It caches the fitted
 * font size, the preferred sizes and the built layout; Changed drops them all, and each is also
 * checked against the inputs it was made from, so a resized box is noticed without a setter call.
 * Measuring uses the unscaled size, while CurrentLayout works at world scale for Draw and the
 * caret.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/draw/Renderer2D.h"
#include "engine/text/RichText.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Covers each field that Settings fills in. A field added there is needed here too, or a change to
// it alone would leave the old layout in use.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.color == b.color && a.bold == b.bold && a.italic == b.italic &&
         a.smallCaps == b.smallCaps && a.alignH == b.alignH && a.alignV == b.alignV && a.wrap == b.wrap &&
         a.richText == b.richText && a.lineSpacing == b.lineSpacing && a.characterSpacing == b.characterSpacing;
}
}  // namespace

void Text::Changed() {
  layoutValid_ = false;
  fitValid_ = false;
  prefWValid_ = prefHValid_ = false;
  SetLayoutDirty();
}

void Text::setText(std::string t) {
  // Setting the same text again keeps the caches, so callers may do it repeatedly at little cost.
  if (t == text_) return;
  text_ = std::move(t);
  Changed();
}

void Text::setFontSize(float s) {
  if (s == fontSize_) return;
  fontSize_ = s;
  Changed();
}

void Text::setWrap(bool w) {
  if (w == wrap_) return;
  wrap_ = w;
  Changed();
}

void Text::setRichText(bool r) {
  if (r == richText_) return;
  richText_ = r;
  Changed();
}

void Text::setBold(bool b) {
  if (b == bold_) return;
  bold_ = b;
  Changed();
}

void Text::setItalic(bool i) {
  if (i == italic_) return;
  italic_ = i;
  Changed();
}

void Text::setLineSpacing(float v) {
  if (v == lineSpacing_) return;
  lineSpacing_ = v;
  Changed();
}

void Text::setCharacterSpacing(float v) {
  if (v == characterSpacing_) return;
  characterSpacing_ = v;
  Changed();
}

void Text::setAutoSize(bool a) {
  if (a == autoSize_) return;
  autoSize_ = a;
  Changed();
}

std::string Text::visibleText() const { return richText_ ? RichText::StripTags(text_) : text_; }

TextSettings Text::Settings(float size) const {
  TextSettings s;
  s.fontSize = size;
  Color c = color();
  // Alpha is left at 1 and applied in Draw, so a fade does not force a new layout; a change of
  // red, green or blue does.
  s.color = {c.r, c.g, c.b, 1.0f};
  s.bold = bold_;
  s.italic = italic_;
  // The alignment values run in rows of three, left to right and top to bottom: 5 gives 5 % 3 = 2,
  // right, and 5 / 3 = 1, middle. The enum order must stay that way.
  int a = static_cast<int>(alignment_);
  s.alignH = a % 3 == 0 ? TextAlignH::Left : a % 3 == 1 ? TextAlignH::Center : TextAlignH::Right;
  s.alignV = a / 3 == 0 ? TextAlignV::Top : a / 3 == 1 ? TextAlignV::Middle : TextAlignV::Bottom;
  s.wrap = wrap_;
  s.richText = richText_;
  s.lineSpacing = lineSpacing_;
  s.characterSpacing = characterSpacing_;
  return s;
}

float Text::EffectiveFontSize() const {
  if (!autoSize_) return fontSize_;
  RectTransform* r = rectTransform();
  Vec2 box = r ? r->size() : Vec2{};
  float lo = std::min(fontSizeMin, fontSizeMax), hi = std::max(fontSizeMin, fontSizeMax);
  // With no area to fit into, the lower limit is used and the cached fit is left alone.
  if (box.x <= 0 || box.y <= 0) return lo;
  // The box and the limits are compared here because they can change without a call to Changed.
  if (fitValid_ && fitBox_ == box && fitMin_ == lo && fitMax_ == hi) return fitSize_;
  fitSize_ = TextLayout::FitFontSize(text_, Settings(hi), box, lo, hi);
  fitBox_ = box;
  fitMin_ = lo;
  fitMax_ = hi;
  fitValid_ = true;
  return fitSize_;
}

float Text::preferredWidth() const {
  float size = EffectiveFontSize();
  // The size is part of the key, since auto sizing can change it when the box changes.
  if (!prefWValid_ || prefWSize_ != size) {
    prefW_ = TextLayout::PreferredWidth(text_, Settings(size));
    prefWSize_ = size;
    prefWValid_ = true;
  }
  return prefW_;
}

float Text::preferredHeight() const {
  RectTransform* r = rectTransform();
  // Unwrapped text uses width 0, so a change of box width alone does not discard its cached
  // height.
  float width = wrap_ && r ? r->size().x : 0.0f;
  float size = EffectiveFontSize();
  if (!prefHValid_ || prefHWidth_ != width || prefHSize_ != size) {
    prefH_ = TextLayout::PreferredHeight(text_, Settings(size), width);
    prefHWidth_ = width;
    prefHSize_ = size;
    prefHValid_ = true;
  }
  return prefH_;
}

bool Text::LayoutStale(const TextSettings& s, Vec2 box) const {
  return !layoutValid_ || layoutText_ != text_ || !(layoutBox_ == box) || !SameSettings(s, layoutSettings_);
}

const TextLayout& Text::CurrentLayout() {
  RectTransform* r = rectTransform();
  // Without a rect transform the last layout built is returned, or the default one.
  if (!r) return layout_;
  Rect wr = r->worldRect();
  float scale = std::fabs(r->worldScale().y);
  // Font size 20 at scale 1.5 is laid out at 30. A zero scale counts as 1 here, so the font size
  // does not drop to 0.
  TextSettings s = Settings(EffectiveFontSize() * (scale > 0 ? scale : 1.0f));
  s.lineSpacing *= scale;
  s.characterSpacing *= scale;
  Vec2 box{wr.w, wr.h};
  if (LayoutStale(s, box)) {
    layout_ = TextLayout::Build(text_, s, box);
    // The inputs are stored with the result, as LayoutStale compares against them on the next
    // call.
    layoutText_ = text_;
    layoutSettings_ = s;
    layoutBox_ = box;
    layoutValid_ = true;
  }
  return layout_;
}

float Text::CaretScreenX(size_t source) {
  RectTransform* r = rectTransform();
  if (!r) return 0;
  const TextLayout& l = CurrentLayout();
  // CaretX counts from the left edge of the layout box, so the rectangle's left edge is added to
  // get a screen position.
  return r->worldRect().x + l.CaretX(source);
}

void Text::Draw(Renderer2D& renderer, float groupAlpha) {
  if (text_.empty()) return;
  RectTransform* r = rectTransform();
  if (!r) return;
  Rect wr = r->worldRect();
  // Only a box empty in both directions is skipped; one with just zero width or zero height still
  // draws.
  if (wr.w <= 0 && wr.h <= 0) return;
  Color tint = tintColor();
  // Here the text's own alpha comes in: 0.5 with a group alpha of 0.5 and an opaque tint gives
  // 0.25. Fully transparent text returns before any layout is built.
  tint.a *= color().a * groupAlpha;
  if (tint.a <= 0) return;
  renderer.DrawText(CurrentLayout(), wr, tint);
}

}  // namespace engine::ui
