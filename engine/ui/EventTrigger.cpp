/*
 * Looks up, appends and raises entries of one list, in the order they were added.
 */
#include "engine/ui/EventTrigger.h"

namespace engine::ui {

EventTrigger::Entry* EventTrigger::Find(EventTriggerType type) {
  for (auto& e : triggers_)
    if (e->eventID == type) return e.get();
  return nullptr;
}

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type) {
  triggers_.push_back(std::make_unique<Entry>());
  triggers_.back()->eventID = type;
  return *triggers_.back();
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& d) {
  // Matches are gathered before the first callback runs, so a callback that adds entries cannot
  // upset the walk over triggers_.
  std::vector<Entry*> matching;
  for (auto& e : triggers_)
    if (e->eventID == type) matching.push_back(e.get());
  for (Entry* e : matching) e->callback.Raise(d);
}

}  // namespace engine::ui
