#pragma once

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::Skills {

// The milestone row of the skills window as an object template (registered in the current
// runtime on first use): a framed row whose own image is the one greyed out while locked, the
// level it needs on the left and the description beside it, held by a MilestoneEntryUIReferences.
class MilestoneEntryTemplate {
 public:
  static constexpr const char* Name = "MilestoneEntry";
  static constexpr float Height = 76;
  static constexpr float LevelWidth = 96;

  static const engine::Prefab& Entry();

 private:
  static engine::GameObject* Build();
};

}  // namespace Dunmarrow::Skills
