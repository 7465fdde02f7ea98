/*
 * Runs a die roll as a coroutine that scales its tuned durations to the requested total. Result is
 * set before the final wait, so it is already valid while the settled face is showing.
 */
#include "world/fx/DiceRoller.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/draw/SpriteRenderer.h"

namespace Dunmarrow {

void DiceRoller::Awake() {
  if (!diceRenderer) diceRenderer = GetComponent<engine::SpriteRenderer>();
  Show(false);
}

bool DiceRoller::Shown() const {
  engine::SpriteRenderer* r = diceRenderer.get();
  return r && r->enabled();
}

void DiceRoller::Show(bool shown) {
  if (engine::SpriteRenderer* r = diceRenderer.get()) r->setEnabled(shown);
}

void DiceRoller::ShowFace(int index) {
  engine::SpriteRenderer* r = diceRenderer.get();
  if (!r || index < 0 || index >= static_cast<int>(faces.size())) return;
  r->setSprite(faces[static_cast<size_t>(index)]);
}

engine::Routine DiceRoller::Roll(float totalDuration) {
  // With no renderer or no faces the roll ends at once and Result keeps its earlier value.
  if (!diceRenderer || faces.empty()) co_return;
  // A non-numeric length plays at natural speed; a negative one counts as 0.
  if (std::isnan(totalDuration)) totalDuration = rollDuration + resultDuration;
  totalDuration = std::max(totalDuration, 0.0f);
  const float natural = rollDuration + resultDuration;
  // With the defaults, a total of 2 s against a natural 1 s gives a scale of 2: 1 s of flicking at
  // 0.2 s a face, then 1 s of result.
  const float scale = natural > 0 ? totalDuration / natural : 1.0f;
  const float r = rollDuration * scale, i = faceInterval * scale, d = resultDuration * scale;
  const int n = static_cast<int>(faces.size());

  Show(true);
  // Without a positive interval the flicking would never advance: it is skipped.
  if (i > 0 && std::isfinite(i)) {
    float elapsed = 0;
    // Counts the requested waits, not measured time, so the number of flicks does not depend on
    // the frame rate.
    while (elapsed < r) {
      ShowFace(engine::Random::Range(0, n));
      elapsed += i;
      co_await engine::WaitForSeconds{i};
    }
  }
  Result = engine::Random::Range(1, n + 1);
  ShowFace(Result - 1);
  co_await engine::WaitForSeconds{d};
  Show(false);
}

engine::Routine DiceRoller::Roll() { return Roll(rollDuration + resultDuration); }

engine::RoutineHandle DiceRoller::RollOnDie(float totalDuration) { return StartRoutine(Roll(totalDuration)); }

void DiceRoller::ResetRoll() {
  // A stopped roll never reaches its own final Show(false), so the die is hidden here.
  StopAllRoutines();
  Show(false);
}

}  // namespace Dunmarrow
