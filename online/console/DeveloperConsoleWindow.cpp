/*
 * Builds the console's window and runs it from frame to frame. A submitted line is echoed into the
 * log, executed, and its answer written row by row in the colour of success or failure. The
 * component sits on the canvas root and only the window under it is hidden, so Update still reads
 * the backquote key while the console is closed. Work that must wait is left in two flags:
 * refocus_ is taken up by Update and scrollToEnd_ by LateUpdate, both only while the window is
 * open.
 */
#include "online/console/DeveloperConsoleWindow.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/platform/KeyCodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "online/console/ConsoleAuth.h"
#include "online/console/ConsoleCommands.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow {

using UI::WindowSkin;
using engine::ui::TextAnchor;

namespace {

// Over every other screen, the save notices included.
constexpr int kSortingOrder = 500;
constexpr float kInputH = 56;
constexpr engine::Color kFailure{0.96f, 0.52f, 0.42f, 1};

}  // namespace

DeveloperConsoleWindow* DeveloperConsoleWindow::Create() {
  engine::ui::Canvas* canvas = engine::ui::UiFactory::CreateCanvas("Developer Console", kSortingOrder);
  engine::GameObject* root = canvas->gameObject();

  auto* panel = WindowSkin::Window(root, {Width, Height}, "Developer Console", "Console Window");
  auto* pr = panel->rectTransform();
  pr->setAnchors({0.5f, 1}, {0.5f, 1});
  pr->setPivot({0.5f, 1});
  pr->setAnchoredPosition({0, -56});
  engine::GameObject* win = panel->gameObject();

  auto* lock = WindowSkin::Label(win, "", WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleLeft, "Lock");
  WindowSkin::PlaceTopLeft(lock->gameObject(), 40, 28, {420, 36});
  auto* hint = WindowSkin::Label(win, "` shows and hides the console", WindowSkin::kSmallSize, WindowSkin::kMuted,
                                 TextAnchor::MiddleRight, "Hint");
  auto* hr = hint->rectTransform();
  hr->setAnchors({1, 1}, {1, 1});
  hr->setPivot({1, 1});
  hr->setSizeDelta({420, 36});
  hr->setAnchoredPosition({-100, -28});
  auto* close = WindowSkin::CloseButton(win, "Close Console");
  auto* cr = engine::ui::RectTransform::Of(close);
  cr->setAnchors({1, 1}, {1, 1});
  cr->setPivot({1, 1});
  cr->setAnchoredPosition({-10, -10});

  // The log and the input line stretch with the window, which narrows on a narrow screen.
  const float pad = 32, top = 72;
  auto* logFrame = WindowSkin::Frame(win, "panel_inner", {Width - 2 * pad, 100}, "Output");
  // The bottom inset is the input line's own margin and height plus a gap, so the log ends above
  // it at any window size.
  logFrame->rectTransform()->StretchToParent(pad, pad, top, pad + kInputH + WindowSkin::kGap);
  engine::ui::RectTransform* content = WindowSkin::ScrollList(logFrame->gameObject(), 16, 2, 40);

  engine::ui::InputField* field =
      engine::ui::UiFactory::CreateInputField(win, "Type a command; help lists them", {Width - 2 * pad, kInputH}, "Input");
  auto* ir = engine::ui::RectTransform::Of(field->gameObject());
  ir->setAnchors({0, 0}, {1, 0});
  ir->setPivot({0.5f, 0});
  // With the anchors at both sides, the x value is added to the parent's width: 1500 - 64 leaves
  // 1436, and a narrower window shrinks the line with it.
  ir->setSizeDelta({-2 * pad, kInputH});
  ir->setAnchoredPosition({0, pad});
  WindowSkin::Apply(field->gameObject()->GetComponent<engine::ui::Image>(), "panel_inner");
  field->gameObject()->AddComponent<engine::ui::RectMask2D>();
  for (auto* t : field->gameObject()->GetComponentsInChildren<engine::ui::Text>(true)) {
    t->setFontSize(WindowSkin::kBodySize);
    t->setColor(t->gameObject()->name() == "Placeholder" ? WindowSkin::kMuted : WindowSkin::kNumber);
    t->rectTransform()->StretchToParent(20, 20, 6, 6);
  }
  field->setCharacterLimit(240);
  // The key that shows and hides the console never lands in the line.
  field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t { return c == U'`' ? 0 : c; };
  field->displayFilter = &DeveloperConsoleWindow::Masked;

  auto* ui = root->AddComponent<DeveloperConsoleWindow>();
  ui->window = win;
  ui->input = field;
  ui->scroll = logFrame->gameObject()->GetComponent<engine::ui::ScrollRect>();
  ui->lines = content;
  ui->lockText = lock;
  close->onClick.Subscribe([ui] { ui->Hide(); }, ui);
  field->onSubmit.Subscribe([ui](const std::string& line) { ui->Submit(line); }, ui);
  ui->Write("Developer console. Type help for the commands.", WindowSkin::kMuted);
  win->SetActive(false);
  return ui;
}

// Compares the first six characters after leading spaces with "login " in any letter case; the
// text up to and including that space stays readable. "  Login ab" shows as "  Login **".
std::string DeveloperConsoleWindow::Masked(const std::string& typed) {
  const auto start = typed.find_first_not_of(' ');
  if (start == std::string::npos || typed.size() < start + 6) return typed;
  std::string head = typed.substr(start, 6);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head != "login ") return typed;
  std::string shown = typed.substr(0, start + 6);
  // Bytes of the form 10xxxxxx continue a UTF-8 character and add no star, so a two-byte "é"
  // counts once.
  for (size_t i = start + 6; i < typed.size(); ++i)
    if ((static_cast<unsigned char>(typed[i]) & 0xC0) != 0x80) shown += '*';  // one star a character
  return shown;
}

// The subscription holds a bare pointer to this component, so it is dropped before the component
// goes.
void DeveloperConsoleWindow::OnDestroy() {
  if (auto* f = input.get()) f->onSubmit.UnsubscribeOwner(this);
}

bool DeveloperConsoleWindow::IsOpen() const {
  auto* w = window.get();
  return w && w->activeSelf();
}

// The width is 40 less than the canvas, up to Width: a canvas 1200 wide gives 1160, one 1920 wide
// gives 1500. It is set on each opening, so a resize while open takes effect the next time.
void DeveloperConsoleWindow::Show() {
  auto* w = window.get();
  if (!w) return;
  // As wide as the screen allows.
  if (auto* canvas = engine::ui::RectTransform::Of(gameObject()); canvas && canvas->rect().w > 0)
    if (auto* frame = engine::ui::RectTransform::Of(w)) frame->setSizeDelta({std::min(Width, canvas->rect().w - 40), Height});
  w->SetActive(true);
  RefreshLock();
  scrollToEnd_ = true;
  refocus_ = true;
}

void DeveloperConsoleWindow::Hide() {
  auto* w = window.get();
  if (!w) return;
  if (auto* f = input.get()) {
    f->DeactivateInputField();
    f->SetTextWithoutNotify("");  // a half-typed password does not wait in the box
  }
  w->SetActive(false);
}

void DeveloperConsoleWindow::Toggle() {
  if (IsOpen())
    Hide();
  else
    Show();
}

void DeveloperConsoleWindow::Submit(const std::string& line) {
  if (auto* f = input.get()) f->SetTextWithoutNotify("");
  refocus_ = true;
  // The log gets only the echo, while Execute needs the line as typed, password included. An empty
  // echo ends here, with nothing run or written.
  const std::string echo = ConsoleCommands::Echo(line);
  if (echo.empty()) return;
  Write("> " + echo, WindowSkin::kGold);
  const ConsoleCommands::Result r = ConsoleCommands::Execute(line);
  size_t from = 0;
  // One row for each line of output: "a\nb" writes a and b, and a trailing newline adds an empty
  // row. Empty output writes nothing.
  while (from <= r.output.size() && !r.output.empty()) {
    const size_t end = r.output.find('\n', from);
    Write(r.output.substr(from, end == std::string::npos ? std::string::npos : end - from),
          r.ok ? WindowSkin::kText : kFailure);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  RefreshLock();
}

void DeveloperConsoleWindow::Write(const std::string& text, engine::Color color) {
  log_.push_back(text);
  engine::ui::RectTransform* content = lines.get();
  if (content) {
    auto* row = WindowSkin::Label(content->gameObject(), text, WindowSkin::kSmallSize, color, TextAnchor::UpperLeft, "Line");
    row->setRichText(false);  // names and messages show as typed
    row->setWrap(true);
  }
  if (log_.size() > MaxLines) {
    log_.erase(log_.begin());
    if (content)
      for (engine::GameObject* oldest : content->gameObject()->children())
        if (!oldest->isDestroying()) {
          engine::Destroy(oldest);
          break;
        }
  }
  scrollToEnd_ = true;
}

void DeveloperConsoleWindow::RefreshLock() {
  const int unlocked = ConsoleAuth::IsAuthenticated() ? 1 : 0;
  // shownLock_ starts at -1, matching neither state, so the first call always sets the label;
  // later calls touch it only on a change.
  if (unlocked == shownLock_) return;
  shownLock_ = unlocked;
  if (auto* t = lockText.get()) {
    t->setText(unlocked ? "Developer commands unlocked" : "Locked: login <password>");
    t->setColor(unlocked ? WindowSkin::kGold : WindowSkin::kMuted);
  }
}

void DeveloperConsoleWindow::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCodes::Backquote)) {
    Toggle();
    // A console just opened gets its input focus in a later Update, since refocus_ is read further
    // down.
    return;
  }
  if (!IsOpen()) return;
  if (engine::Input::GetKeyDown(engine::KeyCodes::Escape)) {
    // Only the console closes; the town's windows behind it stay as they are.
    engine::Input::UseKey(engine::KeyCodes::Escape);
    Hide();
    return;
  }
  RefreshLock();
  if (refocus_) {
    refocus_ = false;
    if (auto* f = input.get()) f->ActivateInputField();
  }
}

void DeveloperConsoleWindow::LateUpdate() {
  if (!scrollToEnd_ || !IsOpen()) return;
  scrollToEnd_ = false;
  // The layout must take in the new rows first, or the scroll would go to the end of the old
  // content.
  engine::ui::Canvas::ForceUpdateCanvases();
  if (auto* s = scroll.get()) s->setVerticalNormalizedPosition(0);
}

}  // namespace Dunmarrow
