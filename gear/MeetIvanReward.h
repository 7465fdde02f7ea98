#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Dunmarrow::Gear {

// Gives the starter weapon (Damage 1) when "Meeting Ivan" is handed in.
class MeetIvanReward : public engine::Component {
 public:
  static constexpr const char* QuestId = "Meeting Ivan";

  void OnQuestHandinHandler(const std::optional<std::string>& questId);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::EventToken token_ = 0;
};

}  // namespace Dunmarrow::Gear
