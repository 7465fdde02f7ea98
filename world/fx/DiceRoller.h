#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Dunmarrow {

// The hero's combat die: a roll shows it, flicks through random faces, settles on a result
// from 1 to the number of faces and hides it again. Combat reads Result after the roll.
class DiceRoller : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> diceRenderer;  // the one on the same object when not set
  std::vector<const engine::Sprite*> faces = std::vector<const engine::Sprite*>(6, nullptr);
  float rollDuration = 0.5f;
  float faceInterval = 0.1f;
  float resultDuration = 0.5f;
  int Result = 1;

  // One roll stretched to totalDuration seconds of game time. Run it on any host; RollOnDie
  // runs it on the die itself, so ResetRoll can stop it.
  engine::Routine Roll(float totalDuration);
  engine::Routine Roll();
  engine::RoutineHandle RollOnDie(float totalDuration);
  // Stops the die's running routines and hides it.
  void ResetRoll();

  bool Shown() const;

  void Awake() override;

 private:
  void Show(bool shown);
  void ShowFace(int index);
};

}  // namespace Dunmarrow
