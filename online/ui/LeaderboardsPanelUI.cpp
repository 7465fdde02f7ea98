/*
 * Builds the leaderboards window and fills its fixed pool of rows from chained asynchronous
 * requests. Opening the window, its buttons and a data load all lead to RefreshAsync, which lets
 * one refresh run at a time. It fetches a page or the range around the player, then the player's
 * own score, and passes both to TopFill or AroundFill; these sort, trim and place the rows around
 * the separate player row. Each path, failed ones included, must end in Finish, or the refreshing
 * flag stays set and later refreshes are ignored.
 */
#include "online/ui/LeaderboardsPanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "online/svc/LeaderboardClient.h"
#include "online/svc/LocalProfile.h"
#include "online/svc/SvcLeaderboardIds.h"
#include "town/TownWindowManager.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using Harrowick::SVC::LeaderboardClient;
using Online::Task;
using Online::Wire::PlayerRange;
using Online::Wire::ScorePage;
using engine::ui::TextAnchor;

namespace {

constexpr float kWidth = 980, kHeight = 760, kRowH = 44;
// The header row sits under the corner close button; the list fills the rest of the window.
constexpr float kHeaderY = 72, kHeaderH = 48, kListTop = kHeaderY + kHeaderH + 16, kListInset = 12;
// The list starts at 72 + 48 + 16 = 136, so it is 920 wide and 760 - 136 - 28 = 596 high; a row is
// then 920 - 24 - 8 = 888 wide.
constexpr float kListW = kWidth - 60, kListH = kHeight - kListTop - 28;
constexpr float kRowW = kListW - 2 * kListInset - 8;

// Makes the pool rows, the player's row and the seasonal notice alike; only the colour differs for
// the player.
LeaderboardEntryUI* MakeRow(engine::GameObject* parent, const std::string& name, bool player) {
  auto* back = WindowSkin::Frame(parent, "panel_inner", {kRowW, kRowH}, name);
  back->raycastTarget = false;
  back->gameObject()->AddComponent<engine::ui::LayoutElement>()->setPreferredHeight(kRowH);
  auto* row = back->gameObject()->AddComponent<LeaderboardEntryUI>();
  auto color = player ? WindowSkin::kGold : WindowSkin::kText;
  auto label = [&](const char* n, float x, float w, TextAnchor a, float size) {
    auto* t = WindowSkin::Label(back->gameObject(), "", size, color, a, n);
    WindowSkin::PlaceTopLeft(t->gameObject(), x, 4, {w, kRowH - 8});
    return t;
  };
  row->rankText = label("Rank", 12, 120, TextAnchor::MiddleLeft, WindowSkin::kSmallSize);
  row->nameText = label("Name", 140, 300, TextAnchor::MiddleLeft, WindowSkin::kSmallSize);
  row->scoreText = label("Score", 440, 140, TextAnchor::MiddleRight, WindowSkin::kSmallSize);
  // Wide enough for each of its two lines to stay on one.
  row->versionText = label("Version", 600, kRowW - 600 - 12, TextAnchor::MiddleLeft, 14);
  // Set here as well as in Awake, which finds no name label if it runs as soon as the component is
  // added. Without rich text the bold and size tags would show as letters.
  row->nameText->setRichText(true);
  return row;
}

std::string Group(int64_t v) { return engine::NumberFormat::N(v); }

// A stable sort keeps entries of equal rank in the order they arrived. The trimming and the row
// order both rely on ascending ranks.
void SortByRank(std::vector<LeaderboardsPanelUI::Entry>& v) {
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
}

}  // namespace

LeaderboardsPanelUI* LeaderboardsPanelUI::Create(engine::GameObject* canvas) {
  auto* window = WindowSkin::Window(canvas, {kWidth, kHeight}, "Leaderboards", "Leaderboards Window")->gameObject();
  auto* board = WindowSkin::Label(window, "Global Distance Reached", WindowSkin::kBodySize, WindowSkin::kGold,
                                  TextAnchor::MiddleLeft, "Board Label");
  WindowSkin::PlaceTopLeft(board->gameObject(), 40, kHeaderY, {350, kHeaderH});
  auto button = [&](const std::string& caption, float x, float w, const std::string& name) {
    auto* b = WindowSkin::Button(window, caption, {w, kHeaderH}, name);
    WindowSkin::PlaceTopLeft(b->gameObject(), x, kHeaderY, {w, kHeaderH});
    return b;
  };
  auto* view = button("Around Me", 400, 200, "View Switch");
  auto* season = button("Global", 610, 170, "Board Switch");
  auto* refresh = button("Refresh", 790, 150, "Refresh Button");
  // The spinner has the same place and size as the refresh button, so only one of the two may be
  // visible. RefreshAsync and Finish swap them.
  auto* spinner = WindowSkin::Label(window, "Loading...", WindowSkin::kSmallSize, WindowSkin::kMuted,
                                    TextAnchor::MiddleCenter, "Refreshing");
  WindowSkin::PlaceTopLeft(spinner->gameObject(), 790, kHeaderY, {150, kHeaderH});
  spinner->gameObject()->SetActive(false);
  auto* close = WindowSkin::CornerCloseButton(window);
  close->gameObject()->setName("Close Leaderboards");
  close->onClick.Subscribe([w = engine::Ref<engine::GameObject>(window)] {
    if (auto* g = w.get()) g->SetActive(false);
    if (auto* m = TownWindowManager::Instance()) m->UpdateTownButtonsVisibility();
  });

  auto* back = WindowSkin::Frame(window, "panel_inner", {kListW, kListH}, "Rows");
  WindowSkin::PlaceTopLeft(back->gameObject(), 30, kListTop, {kListW, kListH});
  auto* content = WindowSkin::ScrollList(back->gameObject(), kListInset, 6, 60)->gameObject();
  auto* scroll = back->gameObject()->GetComponent<engine::ui::ScrollRect>();

  auto* ui = window->AddComponent<LeaderboardsPanelUI>();
  ui->boardLabel = board;
  ui->toggleButton = view;
  ui->toggleText = view->gameObject()->GetComponentInChildren<engine::ui::Text>();
  ui->seasonalToggleButton = season;
  ui->seasonalToggleText = season->gameObject()->GetComponentInChildren<engine::ui::Text>();
  ui->refreshButton = refresh;
  ui->refreshButtonObject = refresh->gameObject();
  ui->refreshAnimationObject = spinner->gameObject();
  ui->scrollRect = scroll;
  ui->entriesContainer = content;
  ui->seasonalInfoEntry = MakeRow(content, "Seasonal Notice", false);
  // The notice reuses an ordinary row: its rank label is stretched to 888 - 24 = 864 by 84 and
  // wraps, and the row is made two rows high to hold it.
  ui->seasonalInfoEntry->rankText->setWrap(true);
  WindowSkin::PlaceTopLeft(ui->seasonalInfoEntry->rankText->gameObject(), 12, 2, {kRowW - 24, 2 * kRowH - 4});
  ui->seasonalInfoEntry->GetComponent<engine::ui::LayoutElement>()->setPreferredHeight(2 * kRowH);
  ui->playerEntry = MakeRow(content, "Player Row", true);
  // poolSize is both the number of rows made here and the number of entries asked for in a
  // refresh, so raising it after Create would fetch entries that have no row.
  for (int i = 0; i < ui->poolSize; ++i) {
    auto* r = MakeRow(content, "Row " + std::to_string(i + 1), false);
    r->gameObject()->SetActive(false);
    ui->entrySlots.emplace_back(r);
  }
  // Called once the references above are set, because Awake skips a button that is still null.
  ui->Awake();
  window->SetActive(false);
  return ui;
}

void LeaderboardsPanelUI::Awake() {
  // A token other than 0 means the subscriptions are in place, so a second call cannot bind the
  // buttons twice.
  if (loadToken) return;
  if (auto* b = refreshButton.get()) b->onClick.Subscribe([this] { RefreshNow(); }, this);
  if (auto* b = toggleButton.get()) b->onClick.Subscribe([this] { OnToggleClicked(); }, this);
  if (auto* b = seasonalToggleButton.get()) b->onClick.Subscribe([this] { OnSeasonalToggleClicked(); }, this);
  if (auto* n = seasonalInfoEntry.get()) n->SetActive(false);
  // Once, for the window's life: a slot switch also refreshes a hidden window.
  loadToken = Harrowick::EventHandler::OnLoadData.Subscribe([this] { RefreshNow(); });
}

void LeaderboardsPanelUI::OnEnable() {
  // Each opening picks the board anew from eligibility and drops the last choice of board, while
  // showTop keeps its value.
  showSeasonal = IsSeasonalEligible();
  UpdateLabels();
  if (auto* n = seasonalInfoEntry.get()) n->SetActive(false);
  RefreshAsync();
}

void LeaderboardsPanelUI::OnDestroy() {
  for (auto* b : {refreshButton.get(), toggleButton.get(), seasonalToggleButton.get()})
    if (b) b->onClick.UnsubscribeOwner(this);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken);
  // Back to 0, the value Awake reads as not subscribed.
  loadToken = 0;
}

std::string LeaderboardsPanelUI::LeaderboardId(Board) const {
  return showSeasonal ? Harrowick::SVC::SvcLeaderboardIds::DistanceReachedSeasonal
                      : Harrowick::SVC::SvcLeaderboardIds::DistanceReached;
}

bool LeaderboardsPanelUI::IsSeasonalEligible() {
  // With no oracle yet the player counts as not eligible.
  return Harrowick::Oracle::oracle && Harrowick::Oracle::oracle->IsSeasonalEligible();
}

std::string LeaderboardsPanelUI::FormatScore(double score) {
  // NaN and infinities have no sensible number to show. Other scores are rounded down, so 1234.9
  // counts as 1234 and never as a distance not yet reached.
  if (!std::isfinite(score)) return "-";
  return engine::NumberFormat::N(std::floor(score), 0);
}

void LeaderboardsPanelUI::UpdateLabels() {
  if (auto* l = boardLabel.get()) l->setText(showSeasonal ? "Seasonal Distance Reached" : "Global Distance Reached");
  // The captions name the view and board shown now, not the one a click would bring.
  if (auto* t = toggleText.get()) t->setText(showTop ? "Top" : "Around Me");
  if (auto* t = seasonalToggleText.get()) t->setText(showSeasonal ? "Seasonal" : "Global");
  // The view switch is locked on the seasonal board for a save that is not eligible, since a
  // refresh forces the top view there anyway.
  if (auto* b = toggleButton.get()) b->setInteractable(!(showSeasonal && !IsSeasonalEligible()));
}

void LeaderboardsPanelUI::OnToggleClicked() {
  showTop = !showTop;
  // The wish to scroll up is kept until TopFill has drawn its rows, as the list is still the old
  // one at this point.
  if (showTop) forceScrollTopNext = true;
  UpdateLabels();
  RefreshAsync();
}

void LeaderboardsPanelUI::OnSeasonalToggleClicked() {
  showSeasonal = !showSeasonal;
  // The view is changed before the labels are written, so they already show the forced top view.
  if (showSeasonal && !IsSeasonalEligible() && !showTop) showTop = true;
  if (showTop) forceScrollTopNext = true;
  UpdateLabels();
  RefreshAsync();
}

// Both lists must be sorted by ascending rank. Room that one side does not need goes to the other:
// with a limit of 50, 45 above and 10 below, the first split keeps 25 and 10, and the second look
// at the upper side raises it to 40. An odd limit of 49 splits into 24 above and 25 below. A
// negative limit counts as 0 and empties both.
void LeaderboardsPanelUI::TrimAroundPlayer(std::vector<Entry>& above, std::vector<Entry>& below, int limit) {
  limit = std::max(0, limit);
  const size_t total = above.size() + below.size();
  if (total <= static_cast<size_t>(limit)) return;
  size_t keepAbove = std::min(above.size(), static_cast<size_t>(limit / 2));
  size_t keepBelow = std::min(below.size(), static_cast<size_t>(limit) - keepAbove);
  keepAbove = std::min(above.size(), static_cast<size_t>(limit) - keepBelow);
  // The nearest entries above are at the end of their list, so the front is cut; below they come
  // first, so the tail is cut.
  above.erase(above.begin(), above.end() - static_cast<long>(keepAbove));
  below.resize(keepBelow);
}

// The callback gets a usable name in any outcome: a failed lookup, a missing name or one of blanks
// only becomes "Player". It may run after the caller has returned, so it must own what it
// captures.
void LeaderboardsPanelUI::WithPlayerName(std::function<void(const std::string&)> then) {
  Harrowick::SVC::LocalProfile::GetMyDisplayNameAsync().Then(
      this, [then](const Task<std::optional<std::string>>& t) {
        std::string n = t.Succeeded() && t.Value() ? *t.Value() : "";
        if (n.find_first_not_of(" \t\r\n") == std::string::npos) n = "Player";
        then(n);
      });
}

void LeaderboardsPanelUI::RefreshAsync() {
  // A call during a running refresh is dropped, not queued.
  if (refreshing) return;
  refreshing = true;
  if (auto* o = refreshButtonObject.get()) o->SetActive(false);
  if (auto* o = refreshAnimationObject.get()) o->SetActive(true);
  if (auto* n = seasonalInfoEntry.get()) {
    if (showSeasonal && !IsSeasonalEligible()) {
      auto* o = Harrowick::Oracle::oracle;
      const std::string m = o ? o->MinimumSeasonalGameVersion() : "?";
      // An unset version and an empty one both end up as "?" in the notice.
      std::string c = o ? o->saveData.GameVersionCreated.value_or("") : "";
      if (c.empty()) c = "?";
      if (auto* t = n->rankText.get())
        t->setText("To submit seasonal leaderboard scores your save must be created on version " + m +
                   " or later.\nYour save was created with version " + c);
      for (auto* t : {n->nameText.get(), n->scoreText.get(), n->versionText.get()})
        if (t) t->setText("");
      n->SetActive(true);
      // The notice goes with the top view only, so the view is switched before the choice of
      // request below.
      if (!showTop) {
        showTop = true;
        UpdateLabels();
      }
    } else {
      n->SetActive(false);
    }
  }
  // The id is fixed once and captured, so the page, the player's score and the total come from the
  // same board even if the switch is clicked meanwhile.
  const std::string id = LeaderboardId(currentBoard);
  if (showTop) {
    LeaderboardClient::GetTopAsync(poolSize, id).Then(this, [this, id](const Task<ScorePage>& page) {
      if (page.Faulted()) return FailDisplay();
      auto results = page.Value().entries;
      // The page is already good here, so a failed own score is treated like having no entry and
      // the page is still shown.
      LeaderboardClient::GetMyScoreAsync(id).Then(this, [this, results](const Task<std::optional<Entry>>& mine) {
        TopFill(results, mine.Succeeded() ? mine.Value() : std::nullopt);
      });
    });
  } else {
    LeaderboardClient::GetAroundPlayerWithTotalAsync(poolSize, id).Then(this, [this, id](const Task<PlayerRange>& r) {
      if (r.Faulted()) return FailDisplay();
      auto results = r.Value().entries;
      auto total = r.Value().total;
      LeaderboardClient::GetMyScoreAsync(id).Then(this, [this, results, total, id](const Task<std::optional<Entry>>& mine) {
        auto own = mine.Succeeded() ? mine.Value() : std::nullopt;
        // The range may already carry the total, which saves a request. Otherwise it is asked for
        // separately, and if that fails too the total is drawn as "?".
        if (total) return AroundFill(results, own, total);
        LeaderboardClient::GetTotalCountAsync(id).Then(this, [this, results, own](const Task<std::optional<int64_t>>& t) {
          AroundFill(results, own, t.Succeeded() ? t.Value() : std::nullopt);
        });
      });
    });
  }
}

void LeaderboardsPanelUI::Finish() {
  refreshing = false;
  if (auto* o = refreshButtonObject.get()) o->SetActive(true);
  if (auto* o = refreshAnimationObject.get()) o->SetActive(false);
  // FillRows hands out positions from 0, which pushes a visible notice down, so it is moved back
  // to the top last.
  if (auto* n = seasonalInfoEntry.get())
    if (n->gameObject()->activeSelf()) n->gameObject()->SetAsFirstSibling();
}

// Clears the pool so no old entries stay under a failed refresh, and leaves the player's row with
// dashes as the only result.
void LeaderboardsPanelUI::FailDisplay() {
  for (auto& r : entrySlots)
    if (auto* row = r.get()) row->SetActive(false);
  if (!playerEntry) return Finish();
  WithPlayerName([this](const std::string& name) {
    if (auto* p = playerEntry.get()) {
      p->Set("- / -", name, "-");
      p->SetVersion(std::nullopt);
      p->SetActive(true);
    }
    Finish();
  });
}

// Places the rows in the order above, player, below. With 2 above and 3 below, the pool rows get
// positions 0, 1, 3, 4 and 5 and the player's row gets 2. Entries beyond the pool are left out,
// and unused slots are hidden.
void LeaderboardsPanelUI::FillRows(const std::vector<Entry>& above, const std::vector<Entry>& below) {
  size_t slot = 0;
  int position = 0;
  auto fill = [&](const Entry& e) {
    if (slot >= entrySlots.size()) return;
    if (auto* row = entrySlots[slot].get()) {
      // Ranks count from 0 in the data, so 1 is added for display. A name that is empty or only
      // spaces becomes "-".
      row->Set(Group(e.rank + 1), e.playerName.find_first_not_of(' ') == std::string::npos ? "-" : e.playerName,
               FormatScore(e.score));
      row->SetVersion(e.metadata);
      row->SetActive(true);
      row->gameObject()->SetSiblingIndex(position++);
    }
    ++slot;
  };
  for (const auto& e : above) fill(e);
  // The player's row takes a position only while active, so callers must show or hide it before
  // calling FillRows.
  if (auto* p = playerEntry.get())
    if (p->gameObject()->activeSelf()) p->gameObject()->SetSiblingIndex(position++);
  for (const auto& e : below) fill(e);
  for (; slot < entrySlots.size(); ++slot)
    if (auto* row = entrySlots[slot].get()) row->SetActive(false);
}

void LeaderboardsPanelUI::TopFill(std::vector<Entry> results, std::optional<Entry> mine) {
  SortByRank(results);
  // The player is found on the page by rank, not by name. If the rank is not there, the page is
  // drawn plain and the player's row is hidden.
  const bool onPage = mine && std::any_of(results.begin(), results.end(), [&](const Entry& e) { return e.rank == mine->rank; });
  if (!onPage) {
    if (auto* p = playerEntry.get()) p->SetActive(false);
    if (results.size() > static_cast<size_t>(poolSize)) results.resize(static_cast<size_t>(poolSize));
    FillRows(results, {});
    if (forceScrollTopNext && scrollRect) scrollRect->setVerticalNormalizedPosition(1);
    forceScrollTopNext = false;
    return Finish();
  }
  std::vector<Entry> above, below;
  for (const auto& e : results)
    if (e.rank < mine->rank) above.push_back(e);
    else if (e.rank > mine->rank) below.push_back(e);
  // One place is kept for the player's row, so at most poolSize - 1 other entries remain, 49 with
  // the default.
  TrimAroundPlayer(above, below, std::max(0, poolSize - 1));
  auto own = *mine;
  // Captures copies, because it may run only once a name has been looked up, when the locals here
  // are gone.
  auto show = [this, own, above, below](const std::string& name) {
    if (auto* p = playerEntry.get()) {
      p->Set(Group(own.rank + 1), name, FormatScore(own.score));
      p->SetVersion(own.metadata);
      p->SetActive(true);
    }
    FillRows(above, below);
    if (auto* s = scrollRect.get()) {
      // The scroll position is 1 at the top and 0 at the bottom. With 10 above and 39 below n is
      // 50, so the list goes to 1 - 10/49, about 0.8. The test for n >= 2 avoids a division by
      // zero.
      const int n = std::clamp(static_cast<int>(above.size() + below.size()) + 1, 1, poolSize);
      s->setVerticalNormalizedPosition(forceScrollTopNext ? 1.0f
                                       : n >= 2 ? std::clamp(1.0f - static_cast<float>(above.size()) / (n - 1), 0.0f, 1.0f)
                                                : 1.0f);
    }
    forceScrollTopNext = false;
    Finish();
  };
  // The name in the entry is used at once; the lookup is only for an entry without one.
  if (own.playerName.find_first_not_of(' ') != std::string::npos) show(own.playerName);
  else WithPlayerName(show);
}

void LeaderboardsPanelUI::AroundFill(std::vector<Entry> results, std::optional<Entry> mine, std::optional<int64_t> total) {
  SortByRank(results);
  std::vector<Entry> above, below;
  for (const auto& e : results) {
    // The player's own entry is left out, since the separate row stands for it.
    if (mine && e.rank == mine->rank) continue;
    // Without an own entry everything goes below, so the player's row comes first and the best
    // ranks received follow it.
    if (mine && e.rank < mine->rank) above.push_back(e);
    else below.push_back(e);
  }
  TrimAroundPlayer(above, below, poolSize);
  auto show = [this, mine, total, above, below](const std::string& name) {
    if (auto* p = playerEntry.get()) {
      // Rank 11 of 200 reads "12 / 200"; with no entry and no total it reads "- / ?".
      p->Set((mine ? Group(mine->rank + 1) : std::string("-")) + " / " + (total ? Group(*total) : std::string("?")), name,
             mine ? FormatScore(mine->score) : "-");
      p->SetVersion(mine ? mine->metadata : std::nullopt);
      p->SetActive(true);
    }
    FillRows(above, below);
    if (auto* s = scrollRect.get()) {
      const int n = std::clamp(static_cast<int>(above.size() + below.size()) + 1, 1, poolSize);
      s->setVerticalNormalizedPosition(n >= 2 ? std::clamp(1.0f - static_cast<float>(above.size()) / (n - 1), 0.0f, 1.0f) : 1.0f);
    }
    Finish();
  };
  if (mine && mine->playerName.find_first_not_of(' ') != std::string::npos) show(mine->playerName);
  else WithPlayerName(show);
}

}  // namespace Dunmarrow::UI
