/*
 * Builds the town screen in code and keeps its save corner current. Create lays out three blocks
 * under one root: the title ribbon, the panel of map cards and the save corner. Each card's button
 * and statistics go into mapButtons without a click handler, for the caller to wire. The save
 * corner changes by two routes, a click on Save and a one-second ticker that runs while the
 * component is enabled, and both end in RefreshSaveStatus. That method adds the file number and
 * takes the other words from SaveStatusWords, which only reads the Oracle.
 */
#include "run/town/TownView.h"

#include <fmt/format.h>

#include <chrono>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/storage/Clock.h"
#include "engine/ui/Text.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/DateText.h"
#include "foundation/utilities/UITicker.h"
#include "world/map/MapGenerationConfig.h"
#include "run/MapTitles.h"
#include "world/ui/GeneralStatsUIReferences.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::GameObject;
using engine::Vec2;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

namespace {

// Shared by the cards and the panel around them. Inside a card the button covers 16 to 80 from the
// top, the blurb 88 to 116 and the statistics 122 to 226, so a height below 226 would push the
// statistics out of the card.
constexpr float kCardWidth = 560;
constexpr float kCardHeight = 236;

// The match is exact and case-sensitive. The result is a string literal, so the pointer stays
// valid after the call.
const char* Blurb(const std::string& map) {
  if (map == "Meadow") return "Trees, fields, fish and chests along the river.";
  if (map == "Mine") return "Ore, coal and gems in the old tunnels.";
  return "";
}

// Anchors a rectangle at one corner of its parent, `inset` from both edges.
void Corner(RectTransform* r, Vec2 anchor, Vec2 size, Vec2 inset) {
  // Anchor and pivot name the same corner, so the position is the offset between two matching
  // corners. The signs turn the inset inward: anchor {1, 1} with inset {32, 64} gives {-32, -64},
  // left and down from the top right, while {0, 1} with {40, 28} gives {40, -28}.
  r->setAnchors(anchor, anchor);
  r->setPivot(anchor);
  r->setSizeDelta(size);
  r->setAnchoredPosition({anchor.x < 0.5f ? inset.x : -inset.x, anchor.y < 0.5f ? inset.y : -inset.y});
}

}  // namespace

TownView* TownView::Create(GameObject* parent, const std::vector<const MapGeneration::MapGenerationConfig*>& maps) {
  RectTransform* root = RectTransform::Create("Town View", parent);
  root->StretchToParent();
  auto* view = root->gameObject()->AddComponent<TownView>();

  // The game's name over the top-left corner.
  engine::ui::Image* ribbon = WindowSkin::Frame(root->gameObject(), "title_ribbon", {420, 88}, "Title");
  Corner(ribbon->rectTransform(), {0, 1}, {420, 88}, {40, 28});
  // Decoration only, so it is kept out of pointer hit tests.
  ribbon->raycastTarget = false;
  engine::ui::Text* title = WindowSkin::Label(ribbon->gameObject(), "Dunmarrow", 44, WindowSkin::kTitle,
                                              TextAnchor::MiddleCenter, "Text");
  title->rectTransform()->StretchToParent(40, 40, 6, 18);
  title->setBold(true);
  title->setWrap(false);

  // The map choices down the right side.
  const float panelHeight = 96 + static_cast<float>(maps.size()) * (kCardHeight + 20);
  // Two maps give 96 + 2 * 256 = 608. Their cards fill 64 to 556 with a gap of 20 between them,
  // which leaves 52 under the last one.
  engine::ui::Image* panel = WindowSkin::Window(root->gameObject(), {kCardWidth + 64, panelHeight}, "Set Out", "Maps");
  Corner(panel->rectTransform(), {1, 1}, {kCardWidth + 64, panelHeight}, {32, 64});
  float y = 64;
  for (const MapGeneration::MapGenerationConfig* cfg : maps) {
    if (!cfg) continue;
    engine::ui::Image* card = WindowSkin::Frame(panel->gameObject(), "panel_inner", {kCardWidth, kCardHeight}, "Card");
    WindowSkin::PlaceTopLeft(card->gameObject(), 32, y, {kCardWidth, kCardHeight});
    card->raycastTarget = false;
    // The button shows this title, while the blurb is chosen by cfg->name, so rewording a title
    // does not lose its blurb.
    const std::string name = Run::MapTitles::Of(cfg);
    engine::ui::Button* button = WindowSkin::Button(card->gameObject(), name, {kCardWidth - 40, 64}, "Map Button");
    WindowSkin::PlaceTopLeft(button->gameObject(), 20, 16, {kCardWidth - 40, 64});
    engine::ui::Text* blurb =
        WindowSkin::Label(card->gameObject(), Blurb(cfg->name), WindowSkin::kSmallSize, WindowSkin::kMuted,
                          TextAnchor::UpperLeft, "Blurb");
    WindowSkin::PlaceTopLeft(blurb->gameObject(), 24, 88, {kCardWidth - 48, 28});
    blurb->setWrap(false);
    RectTransform* statsArea = RectTransform::Create("Stats Area", card->gameObject());
    WindowSkin::PlaceTopLeft(statsArea->gameObject(), 24, 122, {kCardWidth - 48, 104});
    auto* stats = References::UI::GeneralStatsUIReferences::Create(statsArea->gameObject());

    // Null configs were skipped above, so an index into mapButtons equals the index into maps only
    // when the list holds no nulls.
    MapGeneration::MapGenerationButton entry;
    entry.button = button;
    entry.config = cfg;
    entry.statsUI = stats;
    // Only the exact text "Mines" selects the mine track; every other value falls back to Main.
    entry.musicTrack =
        cfg->musicTrack == "Mines" ? Audio::AudioManager::MusicTrack::Mines : Audio::AudioManager::MusicTrack::Main;
    view->mapButtons.push_back(entry);
    y += kCardHeight + 20;
  }

  // Under the name: the save corner.
  engine::ui::Image* saves = WindowSkin::Frame(root->gameObject(), "panel_inner", {420, 72}, "Saves");
  // The ribbon ends 28 + 88 = 116 below the top edge, so 132 leaves a gap of 16 under it.
  Corner(saves->rectTransform(), {0, 1}, {420, 72}, {40, 132});
  saves->raycastTarget = false;
  engine::ui::Text* status = WindowSkin::Label(saves->gameObject(), "File 1", WindowSkin::kSmallSize, WindowSkin::kText,
                                               TextAnchor::MiddleLeft, "Status");
  WindowSkin::PlaceTopLeft(status->gameObject(), 20, 12, {250, 48});
  status->setWrap(false);
  engine::ui::Button* save = WindowSkin::Button(saves->gameObject(), "Save", {120, 52}, "Save Button");
  WindowSkin::PlaceTopLeft(save->gameObject(), 288, 10, {120, 52});
  // Saving comes first so that the refresh shows its outcome at once instead of at the next tick.
  // The view is held through a Ref and checked before use.
  save->onClick.Subscribe(
      [v = engine::Ref<TownView>(view)] {
        if (auto* o = Harrowick::Oracle::oracle) o->SaveToFile();
        if (TownView* t = v.get()) t->RefreshSaveStatus();
      },
      view);
  view->savesObject = saves->gameObject();
  view->saveButton = save;
  view->saveStatusText = status;
  return view;
}

// The first condition that applies decides: a failing write hides an unreadable slot, and either
// one hides the time of the last save. The colour tags are markup inside the label's text.
std::string TownView::SaveStatusWords(const Harrowick::Oracle* o) {
  const std::string grey = "<color=#A5A5A5>", red = "<color=#E0605A>", end = "</color>";
  if (!o) return grey + "not saved yet" + end;
  const auto& health = o->Health();
  if (health.writeFailing) return red + "save failed" + end;
  if (health.slotUnreadable) return red + "not saving" + end;
  // This session's last good write, else the stamp of the save that was loaded.
  std::string when = health.lastGoodWrite;
  if (when.empty() && o->saveData.DateQuitString) when = *o->saveData.DateQuitString;
  Harrowick::SaveData::DateText::TimePoint at{};
  // A stamp that cannot be parsed counts as no stamp, so the corner never shows a made-up time.
  if (when.empty() || !Harrowick::SaveData::DateText::TryParseInvariant(when, at)) return grey + "not saved yet" + end;
  const auto day = [](Harrowick::SaveData::DateText::TimePoint t) {
    return std::chrono::floor<std::chrono::days>(t);
  };
  const std::chrono::year_month_day date{day(at)};
  // Subtracting the start of the day leaves the time within it, and flooring to minutes drops the
  // seconds: 14:07:59 shows as 14:07.
  const auto timeOfDay = std::chrono::hh_mm_ss{std::chrono::floor<std::chrono::minutes>(at - day(at))};
  // A save made today shows its time, an older one its date with the month first, so 5 March
  // begins 03/05. The day changes at midnight UTC, not at the player's own midnight.
  const std::string shown =
      day(at) == day(engine::Clock::UtcNow())
          ? fmt::format("{:02}:{:02} UTC", timeOfDay.hours().count(), timeOfDay.minutes().count())
          : fmt::format("{:02}/{:02}/{}", static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                        static_cast<int>(date.year()));
  return grey + "saved " + shown + end;
}

// CurrentSlot counts from 0 and the label from 1, so slot 0 reads "File 1", as does a missing
// Oracle. Comparing before setting leaves the label alone on ticks where nothing changed.
void TownView::RefreshSaveStatus() {
  engine::ui::Text* t = saveStatusText.get();
  if (!t) return;
  const Harrowick::Oracle* o = Harrowick::Oracle::oracle;
  const int slot = o ? o->CurrentSlot() + 1 : 1;
  std::string text = "File " + std::to_string(slot) + " " + SaveStatusWords(o);
  if (t->text() != text) t->setText(text);
}

// Refreshes directly so the label is current without waiting for the ticker. The owner and the key
// "saves" must match the Unsubscribe call in OnDisable.
void TownView::OnEnable() {
  RefreshSaveStatus();
  if (auto* ticker = UITicker::Instance()) ticker->Subscribe(this, "saves", [this] { RefreshSaveStatus(); }, 1.0f);
}

void TownView::OnDisable() {
  // The ticker's callback captures this, so the subscription has to end with the view. Asking
  // HasInstance first means Instance is called only when a ticker already exists.
  if (UITicker::HasInstance())
    if (auto* ticker = UITicker::Instance()) ticker->Unsubscribe(this, "saves");
}

}  // namespace Dunmarrow::UI
