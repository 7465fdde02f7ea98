/*
 * Keeps the text of a one-line box as UTF-8 and edits it only at its end. While the object is
 * selected, OnUpdateSelected turns keys into AppendText, Backspace, Submit and Cancel; typed
 * characters go through Insert, and Refresh then copies the text to the text component. Focus and
 * the event system's selection are kept in step from both sides, with the focused_ flag stopping
 * the two from calling each other endlessly. Submit and Cancel both end in DeactivateInputField,
 * which raises onEndEdit. The caret is placed separately in LateUpdate.
 */
#include "engine/ui/InputField.h"

#include <SDL_keycode.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/text/RichText.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
// The lead byte tells the sequence length and each further byte carries six bits: U+00E9 becomes
// C3 A9 (0xC0 | 3, then 0x80 | 0x29).
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr float kCaretBlink = 0.53f;
}  // namespace

int InputField::CharacterCount(const std::string& utf8) {
  int n = 0;
  for (size_t i = 0; i < utf8.size();) {
    RichText::NextCodepoint(utf8, i);
    ++n;
  }
  return n;
}

void InputField::setCharacterLimit(int n) {
  limit_ = n < 0 ? 0 : n;
  if (limit_ > 0 && CharacterCount(text_) > limit_) SetText(text_, true);
}

Text* InputField::textComponent() const { return textComponent_.get(); }

void InputField::setTextComponent(Text* t) {
  textComponent_ = t;
  if (t) t->setRichText(false);
  Refresh();
}

Graphic* InputField::placeholder() const { return placeholder_.get(); }

void InputField::setPlaceholder(Graphic* g) {
  placeholder_ = g;
  Refresh();
}

// Returns the character or 0 to refuse it. A minus is taken only at position 0 and a decimal point
// only once, so unfinished input such as "-" or "." is accepted and a listener that parses numbers
// must expect it.
char32_t InputField::Validate(const std::string& text, int pos, char32_t c) const {
  switch (characterValidation) {
    case CharacterValidation::None: return c;
    case CharacterValidation::Integer:
      if (IsDigit(c)) return c;
      if (c == '-' && pos == 0 && text.find('-') == std::string::npos) return c;
      return 0;
    case CharacterValidation::Decimal:
      if (IsDigit(c)) return c;
      if (c == '-' && pos == 0 && text.find('-') == std::string::npos) return c;
      if (c == '.' && text.find('.') == std::string::npos) return c;
      return 0;
    case CharacterValidation::Alphanumeric: return IsDigit(c) || IsLetter(c) ? c : 0;
  }
  return c;
}

bool InputField::Insert(char32_t c) {
  if (c < 0x20 || c == 0x7F) return false;  // control characters never go in
  // Text is added at the end, so the character count is also the insert position given to both
  // validators.
  int count = CharacterCount(text_);
  if (limit_ > 0 && count >= limit_) return false;
  c = Validate(text_, count, c);
  if (c == 0) return false;
  // Runs after the built-in check and may replace the character; its answer is not put through
  // Validate again.
  if (onValidateInput) c = onValidateInput(text_, count, c);
  if (c == 0 || c < 0x20) return false;
  AppendUtf8(text_, c);
  return true;
}

// Unlike typing, this skips onValidateInput. Refused characters are dropped and the rest kept, so
// "1a2" under Integer becomes "12".
void InputField::SetText(const std::string& t, bool notify) {
  std::string old = text_;
  text_.clear();
  for (size_t i = 0; i < t.size();) {
    char32_t c = RichText::NextCodepoint(t, i);
    if (limit_ > 0 && CharacterCount(text_) >= limit_) break;
    if (characterValidation != CharacterValidation::None) {
      c = Validate(text_, CharacterCount(text_), c);
      if (c == 0) continue;
    }
    AppendUtf8(text_, c);
  }
  Refresh();
  if (notify && text_ != old) onValueChanged.Raise(text_);
}

// Each accepted character raises onValueChanged on its own, so pasting three raises it three
// times. A line break submits and drops what follows: "ab\ncd" adds only "ab".
void InputField::AppendText(const std::string& utf8) {
  if (!IsInteractable()) return;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = RichText::NextCodepoint(utf8, i);
    if (c == '\n' || c == '\r') {
      Submit();
      return;
    }
    if (Insert(c)) {
      Refresh();
      onValueChanged.Raise(text_);
    }
  }
}

void InputField::Backspace() {
  if (!IsInteractable() || text_.empty()) return;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a whole code point
  // goes: for C3 A9 both bytes are erased.
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  Refresh();
  onValueChanged.Raise(text_);
}

void InputField::Submit() {
  if (!focused_) return;
  // Listeners get a copy, so one that changes the field's text does not alter the string being
  // passed round.
  std::string t = text_;
  onSubmit.Raise(t);
  DeactivateInputField();
}

void InputField::Cancel() {
  if (!focused_) return;
  // The old text is put back before deactivating, so onEndEdit reports the restored text.
  if (text_ != original_) {
    text_ = original_;
    Refresh();
    onValueChanged.Raise(text_);
  }
  DeactivateInputField();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  // Set before the selection changes below: if that leads to OnSelect, the nested call returns at
  // the guard above. DeactivateInputField clears the flag early for the same reason.
  focused_ = true;
  // Cancel goes back to this snapshot.
  original_ = text_;
  hasSelection_ = true;
  Apply();
  Refresh();
  // Focus from code takes the keyboard too.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  hasSelection_ = false;
  Apply();
  Refresh();
  std::string t = text_;
  onEndEdit.Raise(t);
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
}

void InputField::OnSelect(PointerEventData&) { ActivateInputField(); }
void InputField::OnDeselect(PointerEventData&) { DeactivateInputField(); }

void InputField::OnUpdateSelected(PointerEventData&) {
  if (!focused_) return;
  // Escape is handled first and ends the frame's input, so text typed in the same frame is not
  // added.
  if (Input::GetKeyDown(SDLK_ESCAPE)) {
    Cancel();
    return;
  }
  bool ctrl = Input::GetKey(SDLK_LCTRL) || Input::GetKey(SDLK_RCTRL);
  if (ctrl && Input::GetKeyDown(SDLK_v)) AppendText(Platform::GetClipboard());
  if (Input::GetKeyDown(SDLK_BACKSPACE)) Backspace();
  const std::string& typed = Input::textInput();
  // With Ctrl held the typed text is ignored, so a shortcut such as Ctrl+V does not also insert
  // its letter.
  if (!typed.empty() && !ctrl) AppendText(typed);
  // Comes after the typed text so that characters from the same frame are part of what is
  // submitted. Focus is tested again because a line break in that text may have submitted already.
  if (focused_ && (Input::GetKeyDown(SDLK_RETURN) || Input::GetKeyDown(SDLK_KP_ENTER))) Submit();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
  // The caret is an object of its own under the text, so it is switched off directly.
  if (Image* c = caret_.get()) c->setEnabled(false);
}

void InputField::Refresh() {
  // The filter changes only what is shown; text_ and the events keep the real text.
  if (Text* t = textComponent_.get()) t->setText(displayFilter ? displayFilter(text_) : text_);
  if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty() && !focused_);
}

void InputField::UpdateCaret() {
  Text* t = textComponent_.get();
  if (!t) return;
  Image* caret = caret_.get();
  // Created on first focus and reused afterwards. It ignores layout so that a group on the text
  // object does not move it, and takes no raycasts so that it does not block presses on the box.
  if (!caret && focused_) {
    RectTransform* tr = t->rectTransform();
    if (!tr) return;
    RectTransform* cr = RectTransform::Create("Caret", tr->gameObject());
    cr->gameObject()->AddComponent<LayoutElement>()->setIgnoreLayout(true);
    caret = cr->gameObject()->AddComponent<Image>();
    caret->raycastTarget = false;
    caret->setColor(t->color());
    caret_ = caret;
  }
  if (!caret) return;
  // One blink lasts 1.06 seconds, visible for the first 0.53. Unscaled time keeps it going while
  // game time is stopped.
  bool visible = focused_ && std::fmod(Time::unscaledTime(), 2 * kCaretBlink) < kCaretBlink;
  caret->setEnabled(visible);
  if (!visible) return;
  RectTransform* tr = t->rectTransform();
  RectTransform* cr = caret->rectTransform();
  if (!tr || !cr) return;
  float sx = tr->worldScale().x;
  // Measured on the shown text, so it fits filtered text too. The screen distance is divided by
  // the scale to get local units: text starting at 100, caret at 160 and scale 2 give 30.
  float x = (t->CaretScreenX(t->text().size()) - tr->worldRect().x) / (sx != 0 ? sx : 1);
  float h = t->EffectiveFontSize() * 1.1f;
  cr->setAnchors({0, 0.5f}, {0, 0.5f});
  cr->setPivot({0, 0.5f});
  cr->setSizeDelta({2, h});
  cr->setAnchoredPosition({x, 0});
}

void InputField::LateUpdate() { UpdateCaret(); }

}  // namespace engine::ui
