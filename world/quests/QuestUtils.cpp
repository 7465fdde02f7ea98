/*
 * Looks a quest up by its questId in the save's quest map and reports the Completed flag; the
 * QuestData overload only passes its id on.
 */
#include "world/quests/QuestUtils.h"

#include <string>

#include "foundation/core/Oracle.h"
#include "world/quests/QuestData.h"

namespace Dunmarrow::Quests {

bool QuestUtils::QuestCompleted(std::string_view questId) {
  if (questId.empty()) return true;
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return false;
  auto& quests = root->saveData.Quests;
  if (!quests) quests.emplace();
  auto it = quests->find(std::string(questId));
  // An entry with an empty record counts as not completed.
  return it != quests->end() && it->second && it->second->Completed;
}

bool QuestUtils::QuestCompleted(const QuestData* quest) {
  if (!quest) return true;
  return QuestCompleted(std::string_view(quest->questId));
}

}  // namespace Dunmarrow::Quests
