#include "engine/text/TextLayout.h"

namespace engine {
TextLayout TextLayout::Build(std::string_view text, const TextSettings& settings, Vec2 box) {
  RichStyle base;
  return Build(RichText::Parse(text, base), settings, box);
}
TextLayout TextLayout::Build(const std::vector<RichSpan>&, const TextSettings&, Vec2 box) {
  TextLayout l;
  l.box_ = box;
  return l;
}
Vec2 TextLayout::Measure(std::string_view text, const TextSettings& settings, float maxWidth) {
  return Build(text, settings, {maxWidth, 0}).size();
}
float TextLayout::PreferredWidth(std::string_view text, const TextSettings& settings) { return Measure(text, settings).x; }
float TextLayout::PreferredHeight(std::string_view text, const TextSettings& settings, float width) {
  return Measure(text, settings, width).y;
}
float TextLayout::FitFontSize(std::string_view, const TextSettings& settings, Vec2, float, float) { return settings.fontSize; }
float TextLayout::CaretX(size_t) const { return 0; }
}  // namespace engine
