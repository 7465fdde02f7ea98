#pragma once
#include <string>

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::Tasks {

class MeetingData;

// The object templates of the townspeople met on the map, built in code from the meeting
// assets (folder "Meetings") and registered under each asset's name ("Witch1"): the person
// standing with a two-frame idle, a chat point beside them and the meeting task.
class MeetingTemplates {
 public:
  // Registers the templates of every meeting asset with the current world; a broken asset
  // is logged with its file and skipped.
  static void RegisterAll();
  // The template of that name (meetings registered on first use), or nullptr.
  static const engine::Prefab* Find(const std::string& name);
  // Builds one person (inactive; pools activate it).
  static engine::GameObject* Build(const MeetingData& data, const std::string& name);
};

}  // namespace Dunmarrow::Tasks
