#include "foundation/core/EventHandler.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Harrowick {

void EventHandler::SaveData() {
  // A fresh runtime (each test starts one) counts frames from 0 again, so the guard belongs to
  // the runtime it was taken in: a token held by one of its events dies with it.
  if (frameOwner_.expired()) {
    auto token = std::make_shared<int>(0);
    engine::Runtime::Current().quittingEvent.Subscribe([token] {});
    frameOwner_ = token;
    _lastSaveFrame = -1;
  }
  auto frame = static_cast<int32_t>(engine::Time::frameCount());
  if (frame == _lastSaveFrame) return;
  _lastSaveFrame = frame;
  OnSaveData.RaiseAsBegun();
}

}  // namespace Harrowick
