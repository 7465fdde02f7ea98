#include "engine/text/RichText.h"

namespace engine {
std::vector<RichSpan> RichText::Parse(std::string_view text, const RichStyle& base) { return Plain(text, base); }
std::vector<RichSpan> RichText::Plain(std::string_view text, const RichStyle& base) {
  RichSpan s;
  s.text = std::string(text);
  s.style = base;
  return {s};
}
std::string RichText::Escape(std::string_view text) { return std::string(text); }
std::string RichText::StripTags(std::string_view text) { return std::string(text); }
uint32_t RichText::NextCodepoint(std::string_view s, size_t& i) { return static_cast<unsigned char>(s[i++]); }
}  // namespace engine
