#pragma once
#include <string>

#include "engine/content/Asset.h"

namespace Dunmarrow::Quests {

// A quest definition (content type "QuestData", folder "Quests"). The world only needs the
// identifier: content that a quest unlocks names it as "requiredQuest", and the gate compares
// the save's record under questId. The quest code reads the remaining fields of the file.
class QuestData : public engine::Asset {
 public:
  std::string questId;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Quests
