#pragma once
#include <string>

#include "engine/core/Event.h"
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

// What layers below the run loop read of it. The run loop registers itself; until then Get()
// hands out the neutral one: no Mildred quest, and no death is ever raised.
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

  // The quest whose hand-in brings Mildred onto the maps; empty for none.
  virtual const std::string& MildredQuestId() const {
    static const std::string none;
    return none;
  }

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
