#pragma once
#include <optional>
#include <string>

#include "engine/text/TextLayout.h"
#include "engine/text/TextSettings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

// A label: rich text (the game's tags) in a font size of canvas units, aligned in its
// rectangle, wrapped to its width, optionally shrunk or grown to fit (auto-size). Reports its
// measured size to the layout (preferred width unwrapped, preferred height at its width).
class Text : public Graphic, public ILayoutElement {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string t);
  float fontSize() const { return fontSize_; }
  void setFontSize(float s);
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; }
  bool wrap() const { return wrap_; }
  void setWrap(bool w);
  // Off: tags and escapes show as written (text typed by the player).
  bool richText() const { return richText_; }
  void setRichText(bool r);
  bool bold() const { return bold_; }
  void setBold(bool b);
  bool italic() const { return italic_; }
  void setItalic(bool i);
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float v);
  float characterSpacing() const { return characterSpacing_; }
  void setCharacterSpacing(float v);
  // Auto-size: the largest whole size in [min, max] at which the text fits the rectangle.
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool a);
  float fontSizeMin = 10.0f;
  float fontSizeMax = 72.0f;

  // The characters shown, tags removed and escapes decoded (tests read labels with it).
  std::string visibleText() const;
  // The size actually used (auto-size applied for the current rectangle).
  float EffectiveFontSize() const;
  // Layout settings in canvas units (fontSize, alignment, wrap, colour).
  TextSettings Settings(float fontSize) const;
  // The layout drawn last (in screen pixels), built for the current rectangle and scale.
  const TextLayout& CurrentLayout();
  // Screen x of the caret before source byte `source` (end of text for text().size()).
  float CaretScreenX(size_t source);

  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  float preferredWidth() const override;
  float preferredHeight() const override;
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }

  void Draw(Renderer2D& renderer, float groupAlpha) override;

 private:
  void Changed();
  bool LayoutStale(const TextSettings& s, Vec2 box) const;

  std::string text_;
  float fontSize_ = 24.0f;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  bool richText_ = true;
  bool bold_ = false, italic_ = false;
  float lineSpacing_ = 0, characterSpacing_ = 0;
  bool autoSize_ = false;

  // Drawing cache: rebuilt only when the text, its settings or its box change.
  TextLayout layout_;
  bool layoutValid_ = false;
  std::string layoutText_;
  TextSettings layoutSettings_;
  Vec2 layoutBox_{};
  // Measured sizes for the layout, kept until the text or its settings change.
  mutable bool prefWValid_ = false, prefHValid_ = false;
  mutable float prefW_ = 0, prefH_ = 0, prefHWidth_ = 0, prefWSize_ = 0, prefHSize_ = 0;
  // Auto-size cache.
  mutable bool fitValid_ = false;
  mutable float fitSize_ = 0;
  mutable Vec2 fitBox_{};
  mutable float fitMin_ = 0, fitMax_ = 0;
};

}  // namespace engine::ui
