#pragma once
#include "online/backend/OnlineBackend.h"

namespace Harrowick::SVC {

// The one start-up of the online services: initialise the backend and sign in anonymously.
// Every caller shares the same task; a failed attempt, a lapsed sign-in (the backend refused the
// session and reads signed out again) or a replaced backend starts a new one on the next call.
class SvcInitializer {
 public:
  static Dunmarrow::Online::Task<Dunmarrow::Online::Nothing> EnsureInitializedAsync();
  // Before the first scene: gets the sign-in under way.
  static void AutoInit();
  static void RegisterStartupHooks();
  static void ResetForTests();

 private:
  static Dunmarrow::Online::Task<Dunmarrow::Online::Nothing> InitializeAndSignInAsync(
      Dunmarrow::Online::OnlineBackend& backend);
};

}  // namespace Harrowick::SVC
