/*
 * Tells the player when saves fail or a file could not be loaded, and decides whether closing the
 * window may quit the game. Changes pass through Refresh, which has Compose word the notice from
 * the oracle's health and the pending quit warning, and stops early if the words are the same.
 * quitWarnedAt_ holds the time of that warning, or -1 for none; it affects the wording, the close
 * button and the answer to AllowQuit. Create must set panel before Refresh has any effect.
 */
#include "town/SaveNoticeUI.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/core/Oracle.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::GameObject;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using Harrowick::Oracle;

namespace {
constexpr engine::Vec2 kSize{1040, 148};

// "03/14/2025 16:05:09" -> "16:05"
std::string ClockText(const std::string& stamp) { return stamp.size() >= 16 ? stamp.substr(11, 5) : stamp; }
}  // namespace

SaveNoticeUI* SaveNoticeUI::Create(GameObject* parent) {
  // The root stays active so the notice hears every change; only its frame shows and hides.
  RectTransform* root = RectTransform::Create("Save Notice", parent);
  root->setAnchors({0.5f, 1}, {0.5f, 1});
  root->setPivot({0.5f, 1});
  root->setSizeDelta(kSize);
  root->setAnchoredPosition({0, -20});
  auto* notice = root->gameObject()->AddComponent<SaveNoticeUI>();

  engine::ui::Image* frame = WindowSkin::Frame(root->gameObject(), "panel_inner", kSize, "Frame");
  frame->rectTransform()->StretchToParent();
  engine::ui::Image* icon = WindowSkin::Frame(frame->gameObject(), "warning", {64, 60}, "Icon");
  WindowSkin::PlaceTopLeft(icon->gameObject(), 28, (kSize.y - 60) / 2, {64, 60});
  icon->raycastTarget = false;
  engine::ui::Text* label =
      WindowSkin::Label(frame->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::MiddleLeft, "Text");
  // Leaves 116 on the left for the icon and 84 on the right for the close button, so the text gets
  // 840 by 120.
  WindowSkin::PlaceTopLeft(label->gameObject(), 116, 14, {kSize.x - 116 - 84, kSize.y - 28});
  label->setWrap(true);
  engine::ui::Button* close = WindowSkin::CloseButton(frame->gameObject());
  WindowSkin::PlaceTopLeft(close->gameObject(), kSize.x - 16 - 14 * WindowSkin::kPixel, 16,
                           {14 * WindowSkin::kPixel, 14 * WindowSkin::kPixel});
  close->onClick.Subscribe([notice] {
    notice->quitWarnedAt_ = -1;
    if (Oracle::oracle) Oracle::oracle->DismissLoadProblem();
    // Called directly, so closing the notice does not depend on the dismissal raising the health
    // event.
    notice->Refresh();
  });
  frame->gameObject()->SetActive(false);

  notice->panel = frame;
  notice->text = label;
  notice->closeButton = close;
  // A refresh before panel was set returned early; this one picks up any problem that already
  // existed.
  notice->Refresh();
  return notice;
}

void SaveNoticeUI::Awake() { instance_ = this; }

void SaveNoticeUI::OnEnable() {
  healthSub_ = Oracle::SaveHealthChanged.Subscribe([this] { Refresh(); });
  Refresh();
}

void SaveNoticeUI::OnDisable() {
  Oracle::SaveHealthChanged.Unsubscribe(healthSub_);
  healthSub_ = 0;
}

void SaveNoticeUI::OnDestroy() {
  // A newer notice may have taken instance_, and destroying an older one must not clear it.
  if (instance_ == this) instance_ = nullptr;
}

// Uses unscaled time, so the warning also lapses while game time is slowed or stopped.
void SaveNoticeUI::Update() {
  // The warning before quitting holds only for a while.
  if (quitWarnedAt_ >= 0 && engine::Time::unscaledTimeAsDouble() - quitWarnedAt_ > QuitAgainSeconds) {
    quitWarnedAt_ = -1;
    Refresh();
  }
}

std::string SaveNoticeUI::Compose() const {
  const Oracle* o = Oracle::oracle;
  if (!o) return {};
  const auto& h = o->Health();
  // Slots count from 0 and file names from 1; the clamp keeps the result within File 1 to File 3.
  const int file = std::clamp(o->CurrentSlot(), 0, 2) + 1;
  std::vector<std::string> parts;
  if (quitWarnedAt_ >= 0) {
    if (h.writeFailing)
      parts.push_back(fmt::format("Your game could not be saved ({}). Close the window again to quit without saving.",
                                  h.writeProblem));
    else
      parts.push_back(fmt::format("This game is not saved anywhere, because File {} could not be read. Close the "
                                  "window again to quit anyway.",
                                  file));
  } else if (h.writeFailing) {
    parts.push_back(fmt::format("Your game could not be saved: {}. The game tries again every 30 seconds; {}.",
                                h.writeProblem,
                                h.lastGoodWrite.empty() ? "nothing of this session is saved yet"
                                                        : "the last save is from " + ClockText(h.lastGoodWrite) + " UTC"));
  }
  // Left out only when the quit warning above already says that the file could not be read. If
  // writing fails as well, the warning speaks of that instead, and the load problem still needs
  // its own line.
  if (!h.loadProblem.empty() && (quitWarnedAt_ < 0 || !h.slotUnreadable || h.writeFailing)) parts.push_back(h.loadProblem);
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "\n") + p;
  return out;
}

void SaveNoticeUI::Refresh() {
  if (!panel) return;  // not built yet
  std::string next = Compose();
  // Also keeps a headless run from printing the same notice again on each health event.
  if (next == shown_) return;
  const bool wasShown = !shown_.empty();
  shown_ = std::move(next);
  if (text) text->setText(shown_);
  if (panel) panel->gameObject()->SetActive(!shown_.empty());
  // Only a notice about a loaded save can be closed; the others go when saving works.
  const Oracle* o = Oracle::oracle;
  const bool closable = o && quitWarnedAt_ < 0 && !o->SavesFailing();
  if (closeButton) closeButton->gameObject()->SetActive(closable);
  if (!engine::Platform::headless()) return;
  if (!shown_.empty()) {
    std::string line = shown_;
    for (char& c : line)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "Notice: %s\n", line.c_str());
    // Remembers whether the last printed notice came with a failing write. Without it, dismissing
    // a load notice would print that saving works again.
    printedProblem_ = o && o->Health().writeFailing;
  } else if (wasShown && printedProblem_) {
    std::fprintf(stderr, "Notice: saving works again.\n");
    printedProblem_ = false;
  }
}

bool SaveNoticeUI::WarnBeforeQuit() {
  Oracle* o = Oracle::oracle;
  if (!o || !o->SavesFailing()) return false;
  // One more try: a disk that has room again saves the game on the way out.
  if (o->Health().writeFailing && !o->Health().slotUnreadable) {
    try {
      o->SaveToFile();
    } catch (const std::exception&) {
    }
    // The oracle's state decides, so a throw and a quiet failure count the same.
    if (!o->SavesFailing()) return false;
  }
  const double now = engine::Time::unscaledTimeAsDouble();
  // Warned at second 100, a close at 107 quits, while one at 111 warns again and starts a new
  // period.
  if (quitWarnedAt_ >= 0 && now - quitWarnedAt_ <= QuitAgainSeconds) return false;
  quitWarnedAt_ = now;
  Refresh();
  return true;
}

// Without a notice there is nothing to show a warning on, so the game may quit.
bool SaveNoticeUI::AllowQuit() { return !instance_ || !instance_->WarnBeforeQuit(); }

}  // namespace Dunmarrow::UI
