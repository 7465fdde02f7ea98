#include "online/game/OnlineGame.h"

#include "online/svc/SvcInitializer.h"
#include "online/svc/SvcLeaderboardsReporter.h"

namespace Dunmarrow::Online {

void OnlineGame::RegisterStartupHooks() {
  Harrowick::SVC::SvcInitializer::RegisterStartupHooks();
  Harrowick::SVC::SvcLeaderboardsReporter::RegisterStartupHooks();
}

}  // namespace Dunmarrow::Online
