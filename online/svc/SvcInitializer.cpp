/*
 * Keeps one start-up task for the process and hands it to every caller, so requests made while the
 * sign-in is still running wait for the same attempt. The task initialises the backend if needed
 * and then signs in, and a failure in either step faults it. Later calls reuse the task until one
 * of the restart conditions holds.
 */
#include "online/svc/SvcInitializer.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"

namespace Harrowick::SVC {

using Dunmarrow::Online::BackendError;
using Dunmarrow::Online::Nothing;
using Dunmarrow::Online::OnlineBackend;
using Dunmarrow::Online::PlayerInfo;
using Dunmarrow::Online::Task;

namespace {
std::optional<Task<Nothing>> _initTask;
// Only compared by address, to notice that the current backend is no longer the one the task was
// started for.
const OnlineBackend* _taskBackend = nullptr;
}  // namespace

Task<Nothing> SvcInitializer::EnsureInitializedAsync() {
  auto& backend = OnlineBackend::Current();
  // A task still running for the same backend matches none of these conditions, so it is shared
  // rather than restarted.
  bool startOver = !_initTask || _initTask->Faulted() || _taskBackend != &backend;
  // A completed sign-in that the backend has since dropped (a refused session) is redone.
  if (!startOver && _initTask->Succeeded() && !backend.IsSignedIn()) startOver = true;
  if (startOver) {
    _taskBackend = &backend;
    _initTask = InitializeAndSignInAsync(backend);
  }
  return *_initTask;
}

Task<Nothing> SvcInitializer::InitializeAndSignInAsync(OnlineBackend& backend) {
  Task<Nothing> out;
  auto signIn = [out] {
    // Fetched again because this may run after an asynchronous initialisation, when the current
    // backend can be a different one.
    auto& backend = OnlineBackend::Current();
    if (backend.IsSignedIn()) {
      out.Complete(Nothing{});
      return;
    }
    backend.SignInAnonymously().Then({}, [out](const Task<PlayerInfo>& t) {
      if (t.Faulted()) {
        out.Fail(t.Error());
        return;
      }
      engine::Log::Info("SVC signed in. PlayerId={}", t.Value().playerId);
      out.Complete(Nothing{});
    });
  };
  if (backend.IsInitialized()) {
    signIn();
  } else {
    backend.Initialize().Then({}, [out, signIn](const Task<Nothing>& t) {
      if (t.Faulted()) out.Fail(t.Error());
      else signIn();
    });
  }
  return out;
}

void SvcInitializer::AutoInit() { EnsureInitializedAsync(); }

void SvcInitializer::RegisterStartupHooks() {
  engine::StartupHooks::Add(engine::StartupPhase::BeforeSceneLoad, [] { AutoInit(); });
}

void SvcInitializer::ResetForTests() {
  _initTask.reset();
  _taskBackend = nullptr;
}

}  // namespace Harrowick::SVC
