#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "foundation/save/GameData.h"

namespace engine::ui {
class Text;
}

namespace Dunmarrow::Gear {
class CraftingService;
class StatDefSO;
}  // namespace Dunmarrow::Gear

namespace Dunmarrow::Gear::UI {

// The forge statistics report in one rich-text label, rebuilt only when marked dirty, at most
// once per refresh interval of real time and only while shown.
class ForgeStatsUIController : public engine::Component {
 public:
  using ForgeStats = Harrowick::SaveData::GameData::ForgeStats;

  engine::Ref<engine::ui::Text> statsText;
  float refreshIntervalSeconds = 0.75f;
  bool dirty = true;

  void RefreshNow();
  void MarkDirty() { dirty = true; }
  void OnIvanXpChanged(int level, float current, float needed);
  std::string BuildStatsText(const ForgeStats* forge);

  // The best sum of the k largest affix scores a slot can carry.
  static float ComputeTheoreticalMaxForSlot(const std::string& slot);
  // (lowest, highest, k) of the k-affix score sums over every stat.
  static std::tuple<float, float, int> ComputeTheoreticalBestStatScoreRange();
  static std::string FormatStopReason(const std::string& key);
  static std::vector<std::string> OrderCoresByPreferred(const std::vector<std::string>& names);
  static std::vector<std::string> OrderRaritiesByTier(const std::vector<std::string>& names);
  std::vector<std::string> OrderStatIdsByPreferred(const std::vector<std::string>& keys);
  std::string GetIconForStatId(const std::string& key);
  static std::string MakeMSpaces(int n);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine RefreshRoutine();
  const StatDefSO* LookupStat(const std::string& key);

  std::map<std::string, const StatDefSO*> idToStat;  // keys lower-cased
  bool idToStatBuilt = false;
  engine::RoutineHandle refreshRoutine;
  engine::EventToken xpToken_ = 0;
  engine::Ref<CraftingService> xpSource_;
};

}  // namespace Dunmarrow::Gear::UI
