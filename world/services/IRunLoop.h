#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "world/services/ServiceSlot.h"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::Services {

// What the layers below the run loop ask of it. The run loop registers itself; until it does
// (and in tests without one) the neutral loop answers: no map, no templates, no Mildred quest,
// the hero alive, nothing to do when he dies, and no death is heard.
class IRunLoop {
 public:
  virtual ~IRunLoop() = default;

  // The registered run loop, else the neutral one.
  static IRunLoop& Get() {
    static IRunLoop neutral;
    return slot_.GetOr(neutral);
  }
  // The registered run loop or null, for a caller that listens to a real one only.
  static IRunLoop* Instance() { return slot_.Get(); }
  static void SetInstance(IRunLoop* loop) { slot_.Set(loop); }
  static void ClearInstance(IRunLoop* loop) { slot_.Clear(loop); }

  // The run's map root (null in town) and where meetings open.
  virtual engine::GameObject* CurrentMap() const { return nullptr; }
  virtual engine::GameObject* MeetingParent() const { return nullptr; }
  virtual const engine::Prefab* ReaperPrefab() const { return nullptr; }
  virtual const engine::Prefab* WispPrefab() const { return nullptr; }
  virtual const engine::Prefab* GravestonePrefab() const { return nullptr; }
  virtual engine::Vec2 ReaperSpawnOffset() const { return {}; }
  virtual bool HeroDead() const { return false; }
  // The death window (run again / return) is showing.
  virtual bool DeathWindowShown() const { return false; }

  // The quest whose hand-in brings Mildred onto the maps; empty for none.
  virtual const std::string& MildredQuestId() const {
    static const std::string none;
    return none;
  }

  // The reaper has taken the hero: a queued return on death goes ahead, and the death is
  // handled even when the hero's health never reached zero.
  virtual void EnsureAutoReturnOnReapIfQueued() {}
  virtual void ForceHandleHeroDeath() {}
  // Ends the current run without the retreat bonus, records it as abandoned and returns the
  // hero to town; nothing without a run loop.
  virtual void AbandonRun() {}

  // The hero fell (raised before the death is counted in the statistics).
  engine::Event<> HeroDied;

 protected:
  IRunLoop() = default;

 private:
  inline static ServiceSlot<IRunLoop> slot_;
};

}  // namespace Dunmarrow::Services
