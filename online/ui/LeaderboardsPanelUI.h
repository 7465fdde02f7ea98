#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "online/ui/LeaderboardEntryUI.h"
#include "online/wire/WireTypes.h"

namespace Dunmarrow::UI {

// The distance boards: the global or the seasonal one, the top or the entries around the
// player, with the player's own row apart and a refresh button. Rows are a fixed pool.
class LeaderboardsPanelUI : public engine::Component {
 public:
  enum class Board { DistanceReached = 0 };
  using Entry = Online::Wire::LeaderboardEntry;

  engine::Ref<engine::GameObject> entriesContainer;
  int poolSize = 50;
  engine::Ref<LeaderboardEntryUI> playerEntry, seasonalInfoEntry;
  std::vector<engine::Ref<LeaderboardEntryUI>> entrySlots;
  engine::Ref<engine::ui::Button> refreshButton, toggleButton, seasonalToggleButton;
  engine::Ref<engine::ui::Text> toggleText, seasonalToggleText;
  engine::Ref<engine::GameObject> refreshButtonObject, refreshAnimationObject;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<engine::ui::Text> boardLabel;
  Board currentBoard = Board::DistanceReached;
  bool showTop = false;
  bool showSeasonal = false;

  // Builds the window under `canvas`, hidden.
  static LeaderboardsPanelUI* Create(engine::GameObject* canvas);

  void RefreshNow() { RefreshAsync(); }
  void OnToggleClicked();
  void OnSeasonalToggleClicked();
  std::string LeaderboardId(Board) const;
  static bool IsSeasonalEligible();
  static std::string FormatScore(double score);
  bool Refreshing() const { return refreshing; }

  // Keeps at most `limit` entries around the player: half above (the nearest), the rest below.
  static void TrimAroundPlayer(std::vector<Entry>& above, std::vector<Entry>& below, int limit);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void RefreshAsync();
  void Finish();
  void FailDisplay();
  void TopFill(std::vector<Entry> results, std::optional<Entry> mine);
  void AroundFill(std::vector<Entry> results, std::optional<Entry> mine, std::optional<int64_t> total);
  void FillRows(const std::vector<Entry>& above, const std::vector<Entry>& below);
  void UpdateLabels();
  void WithPlayerName(std::function<void(const std::string&)> then);

  bool refreshing = false;
  bool forceScrollTopNext = false;
  engine::EventToken loadToken = 0;
};

}  // namespace Dunmarrow::UI
