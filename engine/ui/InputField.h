#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/IDeselectHandler.h"
#include "engine/ui/ISelectHandler.h"
#include "engine/ui/IUpdateSelectedHandler.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Graphic;
class Image;
class Text;

// A one-line text box. A press focuses it; while focused it takes the typed text from
// engine::Input (Backspace deletes the last character, Enter submits, Escape restores the text
// it had when focused, Ctrl+V pastes). Every typed character passes the length limit, the
// built-in validation and the validator function, any of which may refuse it. The text is
// shown literally (tags typed by the player never take effect).
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler, public IUpdateSelectedHandler {
 public:
  enum class CharacterValidation { None, Integer, Decimal, Alphanumeric };
  // (text so far, insert position in characters, typed character) -> the character to insert,
  // or 0 to refuse it.
  using Validator = std::function<char32_t(const std::string& text, int charIndex, char32_t added)>;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  // Cut to the limit and, with a built-in validation, filtered; raises onValueChanged on change.
  void setText(const std::string& t) { SetText(t, true); }
  void SetTextWithoutNotify(const std::string& t) { SetText(t, false); }
  // Characters (code points), 0 for none.
  int characterLimit() const { return limit_; }
  void setCharacterLimit(int n);
  CharacterValidation characterValidation = CharacterValidation::None;
  Validator onValidateInput;
  // What the box shows of the text (a password hidden behind stars); unset shows it as typed.
  std::function<std::string(const std::string& text)> displayFilter;

  Text* textComponent() const;
  void setTextComponent(Text* t);
  Graphic* placeholder() const;
  void setPlaceholder(Graphic* g);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // Typing, as the keyboard does it (tests call these directly).
  void AppendText(const std::string& utf8);
  void Backspace();
  void Submit();
  void Cancel();

  // Characters (code points) in the text.
  static int CharacterCount(const std::string& utf8);

  void OnSelect(PointerEventData& d) override;
  void OnDeselect(PointerEventData& d) override;
  void OnUpdateSelected(PointerEventData& d) override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  bool selectOnPress() const override { return true; }

 private:
  void SetText(const std::string& t, bool notify);
  bool Insert(char32_t c);
  char32_t Validate(const std::string& text, int pos, char32_t c) const;
  void Refresh();
  void UpdateCaret();

  std::string text_;
  std::string original_;
  int limit_ = 0;
  bool focused_ = false;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  Ref<Image> caret_;
};

}  // namespace engine::ui
