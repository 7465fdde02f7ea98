#pragma once

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::Buffs {

// A row of the buff window's recipe list as an object template (registered in the current
// runtime on first use): the recipe's icon in a slot, its name, its description lines and the
// "Choose" button, held by a BuffRecipeUIReferences. The row is as tall as its description.
class BuffRecipeRowTemplate {
 public:
  static constexpr const char* Name = "BuffRecipeRow";
  static constexpr float Width = 960;
  // Height of a row with `lines` lines of description.
  static float HeightFor(int lines);

  static const engine::Prefab& Row();

 private:
  static engine::GameObject* Build();
};

}  // namespace Dunmarrow::Buffs
