#include "world/quests/QuestData.h"

namespace Dunmarrow::Quests {

bool QuestData::Load(const nlohmann::json& j, std::string& error) {
  questId.clear();
  auto it = j.find("questId");
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = "the field \"questId\" must be a text";
    return false;
  }
  questId = it->get<std::string>();
  return true;
}

}  // namespace Dunmarrow::Quests
