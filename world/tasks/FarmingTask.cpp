/*
 * Shows a crop growing while the inherited timer runs. Tick advances a second timer by the same
 * scaled step, picks the growth sprite from it and hides the plant and the wet soil once the work
 * is complete. An interruption only dries the soil, so growth carries on from where it stopped.
 */
#include "world/tasks/FarmingTask.h"
#include "world/tasks/TaskWorker.h"

#include "engine/draw/SpriteRenderer.h"

namespace Dunmarrow::Tasks {

engine::GameObject* FarmingTask::Target() {
  engine::GameObject* p = wateringPoint.get();
  return p ? p : gameObject();
}

void FarmingTask::SetPlantShown(bool shown) {
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->setEnabled(shown);
}

void FarmingTask::SetWetShown(bool shown) {
  if (engine::SpriteRenderer* r = wetSpriteRenderer.get()) r->setEnabled(shown);
}

bool FarmingTask::PlantShown() const {
  engine::SpriteRenderer* r = spriteRenderer.get();
  return r && r->enabled();
}

void FarmingTask::OnEnable() {
  ContinuousTask::OnEnable();
  SetPlantShown(true);
  SetWetShown(false);
  if (engine::SpriteRenderer* r = spriteRenderer.get(); r && !growthStages.empty()) r->setSprite(growthStages[0]);
  currentStage_ = 0;
}

void FarmingTask::StartTask() {
  ContinuousTask::StartTask();
  localTimer_ = 0;
  currentStage_ = 0;
  // Read once per start, so the stage length stays fixed until the next StartTask.
  duration_ = TaskDuration();
  if (!PlantShown()) SetPlantShown(true);
}

void FarmingTask::OnArrival(Tasks::TaskWorker* hero) {
  ContinuousTask::OnArrival(hero);
  if (!IsComplete()) SetWetShown(true);
}

void FarmingTask::Tick(Tasks::TaskWorker* hero) {
  // Taken before the base tick, so the tick that finishes the work still adds its step.
  const bool wasComplete = IsComplete();
  ContinuousTask::Tick(hero);
  if (!wasComplete) localTimer_ += ScaledStep();
  engine::SpriteRenderer* r = spriteRenderer.get();
  if (r && growthStages.size() >= 4) {
    // Each stage lasts a quarter: with a duration of 8, q is 2 and a timer of 5 gives stage 2.
    // With duration 0 all thresholds are 0, so the first tick gives stage 3.
    const float q = duration_ > 0 ? 0.25f * duration_ : 0.0f;
    int stage = 0;
    if (localTimer_ >= 3 * q)
      stage = 3;
    else if (localTimer_ >= 2 * q)
      stage = 2;
    else if (localTimer_ >= q)
      stage = 1;
    if (stage != currentStage_) {
      // Falling back to stage 0 only resets the counter; the shown sprite stays.
      if (stage > 0)
        if (const engine::Sprite* s = growthStages[static_cast<size_t>(stage)]) r->setSprite(s);
      currentStage_ = stage;
    }
  }
  if (IsComplete() && PlantShown()) {
    SetPlantShown(false);
    SetWetShown(false);
  }
}

void FarmingTask::OnInterrupt(Tasks::TaskWorker* hero) {
  ContinuousTask::OnInterrupt(hero);
  SetWetShown(false);
}

void FarmingTask::OnTaskCompleted(Tasks::TaskWorker* hero) {
  SetPlantShown(false);
  SetWetShown(false);
  SetIsExhausted(true);
}

}  // namespace Dunmarrow::Tasks
