#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace Harrowick {

// The static hub of the save cycle and a few game-wide moments.
// Persistence contract: on OnSaveData every data owner copies its live state into the save,
// on OnLoadData it rebuilds from it, on OnResetData it drops it (another save follows).
// Handlers run in subscription order on the raiser's thread; a handler that throws ends the
// raise and the error reaches the raiser. A raise uses the handlers subscribed when it began:
// one unsubscribed by an earlier handler still runs in that raise.
class EventHandler {
 public:
  inline static engine::Event<> UpdateUiEvent;
  inline static engine::Event<float> AwayFor;
  inline static engine::Event<> OnSaveData;
  inline static engine::Event<> OnLoadData;
  inline static engine::Event<> OnResetData;
  inline static engine::Event<const std::optional<std::string>&> OnQuestHandin;
  inline static engine::Event<> OnRunStarted;
  inline static engine::Event<> OnRunEnded;

  // Raises OnSaveData at most once per engine frame.
  static void SaveData();
  static void LoadData() { OnLoadData.RaiseAsBegun(); }
  static void ResetData() { OnResetData.RaiseAsBegun(); }
  static void QuestHandin(const std::optional<std::string>& questId) { OnQuestHandin.RaiseAsBegun(questId); }
  static void RunStarted() { OnRunStarted.RaiseAsBegun(); }
  static void RunEnded() { OnRunEnded.RaiseAsBegun(); }
  static void UpdateUi() { UpdateUiEvent.RaiseAsBegun(); }
  static void AwayForTime(float time) { AwayFor.RaiseAsBegun(time); }

 private:
  inline static int32_t _lastSaveFrame = -1;
  // Expires when the runtime whose frames _lastSaveFrame counts is replaced.
  inline static std::weak_ptr<int> frameOwner_;
};

}  // namespace Harrowick
