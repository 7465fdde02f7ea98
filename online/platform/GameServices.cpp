#include "online/platform/GameServices.h"

#include "engine/storage/Paths.h"
#include "online/platform/LocalGameServices.h"

namespace Dunmarrow::Platform {

namespace {
struct Current {
  std::shared_ptr<GameServices> services;
  bool made = false;  // made here for `dataDir`, not installed
  std::filesystem::path dataDir;
};
Current& Slot() {
  static Current current;
  return current;
}
}  // namespace

std::shared_ptr<GameServices> GameServices::CurrentShared() {
  auto& s = Slot();
  // The record follows the data folder (a test's, or the one a flag chose).
  const auto dir = engine::Paths::DataDir();
  if (!s.services || (s.made && s.dataDir != dir)) {
    s.services = std::make_shared<LocalGameServices>(dir);
    s.made = true;
    s.dataDir = dir;
  }
  return s.services;
}

GameServices& GameServices::Current() { return *CurrentShared(); }

void GameServices::Install(std::shared_ptr<GameServices> services) {
  auto& s = Slot();
  s.services = std::move(services);
  s.made = false;
}

}  // namespace Dunmarrow::Platform
