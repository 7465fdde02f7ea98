/*
 * Turns marked-up text into a flat list of spans (text, sprite or line break), each with its full
 * style and its byte position in the source. Run() scans the input once, collecting characters in
 * `text` and passing what stands between "<" and ">" to Tag(), which changes the style stacks or
 * adds a break or sprite. Flush() closes the collected text with the style in force, so it has to
 * run before a style changes. A tag that is not understood stays visible as text. Plain(),
 * Escape(), StripTags() and NextCodepoint() are helpers that need no parser state of their own.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// A runaway <size> would ask the font code for gigantic glyphs.
constexpr float kMaxSize = 512.0f;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// `prefix` must already be lower case, as only `s` is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Removes one pair of matching quotes; a quote on one side only is kept and makes the value fail
// later on.
std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return s;
}

// A finite number filling the whole text.
std::optional<float> Number(std::string_view s) {
  s = Trim(s);
  // std::from_chars does not accept a leading plus sign, which relative sizes such as "+4" carry.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Trailing characters such as the "x" in "12x" reject the value, and so do "inf" and "nan",
  // which from_chars can read.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> Integer(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

bool ParseColour(std::string_view value, Color& out) {
  std::string v = Lower(Unquote(value));
  static const std::pair<const char*, Color> names[] = {
      {"white", Color::White()},        {"black", Color::Black()},
      {"red", {1, 0, 0, 1}},            {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},           {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}},      {"purple", {0.63f, 0.13f, 0.94f, 1}},
  };
  for (auto& [n, c] : names)
    if (v == n) {
      out = c;
      return true;
    }
  return Color::TryParseHtml(v.c_str(), out);
}

// Each value tag has its own stack, so a closing tag restores the value of the enclosing one, and
// tags of different kinds may overlap without being nested properly. Bold and italic carry no
// value and need only a depth.
struct Parser {
  const RichStyle base;
  std::vector<RichSpan> out;
  std::vector<Color> colours;
  std::vector<float> sizes;
  std::vector<int> weights;
  std::vector<std::pair<float, bool>> mspaces;
  std::vector<std::pair<float, bool>> lineHeights;
  int boldDepth = 0, italicDepth = 0;
  std::string text;
  size_t textStart = 0;

  explicit Parser(const RichStyle& b) : base(b) {}

  // Starts from the base style and lays the innermost values over it. A weight replaces the base's
  // bold setting, so 400 turns it off, but an open <b> is applied afterwards and wins.
  RichStyle Current() const {
    RichStyle s = base;
    if (!colours.empty()) s.color = colours.back();
    if (!sizes.empty()) s.size = sizes.back();
    if (!weights.empty()) s.bold = weights.back() >= 600;
    if (boldDepth > 0) s.bold = true;
    if (italicDepth > 0) s.italic = true;
    if (!mspaces.empty()) {
      s.mspace = mspaces.back().first;
      s.mspaceEm = mspaces.back().second;
    }
    if (!lineHeights.empty()) {
      s.lineHeight = lineHeights.back().first;
      s.lineHeightPx = lineHeights.back().second;
    }
    return s;
  }

  // Must be called before a stack or depth changes, or the waiting text would get the new style.
  void Flush() {
    if (text.empty()) return;
    RichSpan s;
    s.text = std::move(text);
    s.style = Current();
    s.source = textStart;
    // A moved-from string has an unspecified value, so it is emptied explicitly before reuse.
    text.clear();
    // Spans of the same style stay one span (tags that change nothing, escapes).
    if (!out.empty() && out.back().kind == RichSpan::Kind::Text && out.back().style == s.style)
      out.back().text += s.text;
    else
      out.push_back(std::move(s));
  }

  // `at` counts only for the first piece: "a&lt;b" starting at 0 becomes one span "a<b" with
  // source 0. After an escape, offsets in the span therefore no longer match offsets in the
  // source.
  void Append(std::string_view s, size_t at) {
    if (text.empty()) textStart = at;
    text += s;
  }

  // The waiting text is flushed first so that it comes before the break.
  void Break(size_t at) {
    Flush();
    RichSpan s;
    s.kind = RichSpan::Kind::LineBreak;
    s.style = Current();
    s.source = at;
    out.push_back(std::move(s));
  }

  template <typename T>
  void Pop(std::vector<T>& stack) {
    // A closing tag without an opening one is swallowed and changes nothing.
    if (!stack.empty()) stack.pop_back();
  }

  // Splits the tag at spaces and reads the index from either form. Returns false before anything
  // is flushed or added when the index is missing, malformed or negative, so the caller can still
  // show the tag as text.
  bool Sprite(std::string_view content, size_t at) {
    // "sprite=N [color=#..] [tint=1]" or "sprite index=N ..."
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < content.size()) {
      while (i < content.size() && content[i] == ' ') ++i;
      size_t j = i;
      while (j < content.size() && content[j] != ' ') ++j;
      if (j > i) parts.push_back(content.substr(i, j - i));
      i = j;
    }
    if (parts.empty()) return false;
    std::optional<int> index;
    // The lower-case copy is used to recognise the attribute name, while the value is cut from the
    // original part.
    std::string first = Lower(parts[0]);
    if (first.rfind("sprite=", 0) == 0)
      index = Integer(Unquote(parts[0].substr(7)));
    else if (first != "sprite")
      return false;
    bool tinted = false, tintFlag = false;
    Color colour = Color::White();
    for (size_t k = 1; k < parts.size(); ++k) {
      std::string p = Lower(parts[k]);
      if (p.rfind("index=", 0) == 0) {
        index = Integer(Unquote(parts[k].substr(6)));
      } else if (p.rfind("color=", 0) == 0) {
        // A colour that does not parse leaves the icon untinted rather than dropping it.
        tinted = ParseColour(parts[k].substr(6), colour);
      } else if (p.rfind("tint=", 0) == 0) {
        tintFlag = Unquote(parts[k].substr(5)) == "1";
      }
      // Other attributes (name=, anim=) are not used by the game and are ignored.
    }
    if (!index || *index < 0) return false;
    Flush();
    RichSpan s;
    s.kind = RichSpan::Kind::Sprite;
    s.style = Current();
    s.sprite = *index;
    s.source = at;
    // An explicit colour wins over tint=1, which takes the text colour in force: <sprite=3 tint=1>
    // inside <color=red> gives a red icon.
    if (tinted) {
      s.spriteTinted = true;
      s.spriteColor = colour;
    } else if (tintFlag) {
      s.spriteTinted = true;
      s.spriteColor = s.style.color;
    }
    out.push_back(std::move(s));
    return true;
  }

  // Applies one tag; false when it is not a tag we know (then it is shown as text).
  bool Tag(std::string_view content, size_t at) {
    // "a < b > c" is text: a tag starts right after its "<".
    if (content.empty() || std::isspace(static_cast<unsigned char>(content.front()))) return false;
    std::string_view c = Trim(content);
    // Handled before the split at "=", because a sprite tag can hold several of them.
    if (StartsWithNoCase(c, "sprite")) return Sprite(c, at);
    size_t eq = c.find('=');
    std::string name = Lower(Trim(c.substr(0, eq)));
    std::string_view value = eq == std::string_view::npos ? std::string_view() : Unquote(c.substr(eq + 1));
    bool hasValue = eq != std::string_view::npos;

    // Tags without a value end here, so <color> alone is shown as text; <b=1> fails further down
    // because no value tag has that name.
    if (!hasValue) {
      if (name == "b") { Flush(); ++boldDepth; return true; }
      if (name == "/b") { Flush(); boldDepth = std::max(0, boldDepth - 1); return true; }
      if (name == "i") { Flush(); ++italicDepth; return true; }
      if (name == "/i") { Flush(); italicDepth = std::max(0, italicDepth - 1); return true; }
      if (name == "/color") { Flush(); Pop(colours); return true; }
      if (name == "/size") { Flush(); Pop(sizes); return true; }
      if (name == "/font-weight") { Flush(); Pop(weights); return true; }
      if (name == "/mspace") { Flush(); Pop(mspaces); return true; }
      if (name == "/line-height") { Flush(); Pop(lineHeights); return true; }
      if (name == "br" || name == "br/" || name == "br /") { Break(at); return true; }
      return false;
    }
    // From here on each branch checks its value before it flushes and pushes, so a rejected tag
    // leaves the parser as it was.
    if (name == "color") {
      Color col;
      if (!ParseColour(value, col)) return false;
      Flush();
      colours.push_back(col);
      return true;
    }
    // Percent and em refer to the base size, a signed number to the current size. With a base of
    // 20, "150%" gives 30 and "2em" gives 40; inside <size=30>, "+4" gives 34 and "-4" gives 26.
    if (name == "size") {
      std::string v = Lower(value);
      float px;
      if (!v.empty() && v.back() == '%') {
        auto n = Number(std::string_view(v).substr(0, v.size() - 1));
        if (!n) return false;
        px = base.size * *n / 100.0f;
      } else if (v.size() > 2 && v.substr(v.size() - 2) == "em") {
        auto n = Number(std::string_view(v).substr(0, v.size() - 2));
        if (!n) return false;
        px = base.size * *n;
      } else {
        std::string_view num = v;
        if (num.size() > 2 && num.substr(num.size() - 2) == "px") num.remove_suffix(2);
        bool relative = !num.empty() && (num.front() == '+' || num.front() == '-');
        auto n = Number(num);
        if (!n) return false;
        px = relative ? Current().size + *n : *n;
      }
      Flush();
      // A large negative step ends at 0 and not below.
      sizes.push_back(std::clamp(px, 0.0f, kMaxSize));
      return true;
    }
    if (name == "font-weight") {
      auto n = Number(value);
      if (!n) return false;
      Flush();
      // Only numbers are accepted; Current() treats 600 and above as bold.
      weights.push_back(static_cast<int>(*n));
      return true;
    }
    // The number is stored with its unit and not converted here. A bare number counts as pixels;
    // the limits are 16 em or 2048 pixels.
    if (name == "mspace") {
      std::string v = Lower(value);
      bool em = false;
      if (v.size() > 2 && v.substr(v.size() - 2) == "em") {
        em = true;
        v.resize(v.size() - 2);
      } else if (v.size() > 2 && v.substr(v.size() - 2) == "px") {
        v.resize(v.size() - 2);
      }
      auto n = Number(v);
      if (!n || *n < 0) return false;
      Flush();
      mspaces.push_back({em ? std::min(*n, 16.0f) : std::min(*n, kMaxSize * 4), em});
      return true;
    }
    if (name == "line-height") {
      std::string v = Lower(value);
      // Without a percent sign the value is in pixels, marked by `true`; "120%" is stored as 120
      // with `false`. Testing for empty first keeps back() valid.
      if (v.empty() || v.back() != '%') {
        std::string_view num = v;
        if (num.size() > 2 && num.substr(num.size() - 2) == "px") num.remove_suffix(2);
        auto n = Number(num);
        if (!n || *n < 0) return false;
        Flush();
        lineHeights.push_back({std::min(*n, kMaxSize * 4), true});
        return true;
      }
      auto n = Number(std::string_view(v).substr(0, v.size() - 1));
      if (!n || *n < 0) return false;
      Flush();
      lineHeights.push_back({std::min(*n, 1000.0f), false});
      return true;
    }
    return false;
  }

  void Run(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (c == '<') {
        // Stopping at another "<" as well keeps a stray one from swallowing a real tag: in "<<b>"
        // the first is text and <b> still works.
        size_t end = s.find_first_of("<>", i + 1);
        if (end != std::string_view::npos && s[end] == '>' && Tag(s.substr(i + 1, end - i - 1), i)) {
          i = end + 1;
          continue;
        }
        // Only the "<" is taken as text; scanning resumes right after it, so escapes and line
        // breaks inside an unknown tag still take effect.
        Append("<", i);
        ++i;
        continue;
      }
      if (c == '&') {
        // The replacement is not scanned again: "&amp;lt;" becomes the text "&lt;" and not "<".
        static const std::pair<std::string_view, std::string_view> esc[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
        bool done = false;
        for (auto& [k, v] : esc) {
          if (s.compare(i, k.size(), k) == 0) {
            Append(v, i);
            i += k.size();
            done = true;
            break;
          }
        }
        if (done) continue;
        Append("&", i);
        ++i;
        continue;
      }
      if (c == '\n') {
        Break(i);
        ++i;
        continue;
      }
      // Dropped so that "\r\n" gives a single break.
      if (c == '\r') {
        ++i;
        continue;
      }
      // The character at `i` is none of the special ones here, so at least one is consumed and the
      // loop advances.
      size_t j = i;
      while (j < s.size() && s[j] != '<' && s[j] != '&' && s[j] != '\n' && s[j] != '\r') ++j;
      Append(s.substr(i, j - i), i);
      i = j;
    }
    Flush();
  }
};

}  // namespace

std::vector<RichSpan> RichText::Parse(std::string_view text, const RichStyle& base) {
  Parser p(base);
  p.Run(text);
  // `out` is a member of a local object, so it would be copied without the explicit move.
  return std::move(p.out);
}

std::vector<RichSpan> RichText::Plain(std::string_view text, const RichStyle& base) {
  std::vector<RichSpan> out;
  size_t start = 0;
  // Runs one step past the end so that the last line is closed like the others. "a\n\nb" gives a,
  // two breaks and b, with no empty text spans.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      if (i > start) {
        RichSpan s;
        s.text = std::string(text.substr(start, i - start));
        s.style = base;
        s.source = start;
        out.push_back(std::move(s));
      }
      if (i < text.size()) {
        RichSpan b;
        b.kind = RichSpan::Kind::LineBreak;
        b.style = base;
        b.source = i;
        out.push_back(std::move(b));
      }
      start = i + 1;
    }
  }
  return out;
}

// Makes text show literally when it goes through Parse(): "<b>" becomes "&lt;b&gt;", which reads
// back as "<b>". Line ends are not protected.
std::string RichText::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Sprites leave nothing behind, and escapes come out decoded, so the result is plain text that
// needs Escape() before it is parsed again.
std::string RichText::StripTags(std::string_view text) {
  std::string out;
  for (auto& s : Parse(text, RichStyle{})) {
    if (s.kind == RichSpan::Kind::Text) out += s.text;
    else if (s.kind == RichSpan::Kind::LineBreak) out += '\n';
  }
  return out;
}

// Decodes one UTF-8 character at `i` and moves `i` past it. At the end it returns 0 without
// moving; a zero byte in the text also returns 0, so a loop should test `i` against the size.
uint32_t RichText::NextCodepoint(std::string_view s, size_t& i) {
  if (i >= s.size()) return 0;
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  // A stray continuation byte or a sequence cut off by the end uses up one byte, so decoding picks
  // up again at the next one.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the first byte, five for a length of 2. The bytes C3 A9
  // give 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = b(i + k);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode read as the replacement character.
  static const uint32_t minFor[5] = {0, 0, 0x80, 0x800, 0x10000};
  // The sequence is well formed by now, so it is skipped whole even when its value is refused: C0
  // AF decodes to 0x2F, below the two-byte minimum of 0x80, and gives one replacement character.
  i += len;
  if (cp < minFor[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace engine
