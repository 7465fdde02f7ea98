/*
 * Plays a chest's lid opening at the end of the timed work. Tick keeps its own timer beside the
 * inherited one, leaves the chest closed until the playback window begins, then plays the sound
 * once and steps through openStages. StartTask resets timer, frame and sound; an interruption
 * shows the closed chest but keeps the timer.
 */
#include "world/tasks/OpenChestTask.h"
#include "world/tasks/TaskWorker.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/SpriteRenderer.h"

namespace Dunmarrow::Tasks {

engine::GameObject* OpenChestTask::Target() {
  engine::GameObject* p = openPoint.get();
  return p ? p : gameObject();
}

void OpenChestTask::ShowClosed() {
  if (engine::SpriteRenderer* r = spriteRenderer.get(); r && initialClosedSprite_) r->setSprite(initialClosedSprite_);
}

void OpenChestTask::StartTask() {
  ContinuousTask::StartTask();
  localTimer_ = 0;
  duration_ = TaskDuration();
  currentFrameIndex_ = -1;
  playedOpenSfx_ = false;
  if (engine::SpriteRenderer* r = spriteRenderer.get()) {
    // Kept from the first start, since a later start may find the lid open.
    if (!initialClosedSprite_) initialClosedSprite_ = r->currentSprite();
    r->setSprite(initialClosedSprite_);
  }
}

void OpenChestTask::OnEnable() {
  ContinuousTask::OnEnable();
  currentFrameIndex_ = -1;
  playedOpenSfx_ = false;
  ShowClosed();
}

void OpenChestTask::OnArrival(Tasks::TaskWorker* hero) {
  ContinuousTask::OnArrival(hero);
}

void OpenChestTask::PlayOpenSound(Tasks::TaskWorker* hero) {
  if (hero) hero->PlayChestOpen();
}

void OpenChestTask::Tick(Tasks::TaskWorker* hero) {
  // Lets the finishing tick count too, while ticks after completion add nothing.
  const bool wasComplete = IsComplete();
  ContinuousTask::Tick(hero);
  if (!wasComplete) localTimer_ += ScaledStep();
  engine::SpriteRenderer* r = spriteRenderer.get();
  const int frames = static_cast<int>(openStages.size());
  if (!r || frames == 0 || !(duration_ > 0)) return;
  // A task shorter than the window opens over its whole duration.
  const float window = std::min(playbackWindowSeconds, duration_);
  if (localTimer_ < duration_ - window) {
    if (currentFrameIndex_ >= 0 && initialClosedSprite_) {
      r->setSprite(initialClosedSprite_);
      currentFrameIndex_ = -1;
    }
    return;
  }
  if (!playedOpenSfx_) {
    playedOpenSfx_ = true;
    PlayOpenSound(hero);
  }
  const float progress =
      window <= 0 ? 1.0f : std::clamp(localTimer_ - (duration_ - window), 0.0f, window) / window;
  // With duration 3, window 0.5 and 5 frames, a timer of 2.75 gives progress 0.5 and frame 2;
  // progress 1 would give 5, so it is clamped to 4.
  const int frame = std::clamp(static_cast<int>(std::floor(progress * static_cast<float>(frames))), 0, frames - 1);
  if (frame != currentFrameIndex_) {
    currentFrameIndex_ = frame;
    if (const engine::Sprite* s = openStages[static_cast<size_t>(frame)]) r->setSprite(s);
  }
}

void OpenChestTask::OnInterrupt(Tasks::TaskWorker* hero) {
  ContinuousTask::OnInterrupt(hero);
  ShowClosed();
}

void OpenChestTask::OnTaskCompleted(Tasks::TaskWorker* hero) {
  if (engine::SpriteRenderer* r = spriteRenderer.get(); r && !openStages.empty())
    if (const engine::Sprite* last = openStages.back()) r->setSprite(last);
  SetIsExhausted(true);
}

}  // namespace Dunmarrow::Tasks
