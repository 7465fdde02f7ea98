/*
 * Rolls a piece's salvage drops from its core, adds them to the resources in one batch, then
 * records the statistics and asks for a save. The piece itself is not changed.
 */
#include "gear/SalvageService.h"

#include <exception>

#include "engine/core/Log.h"
#include "foundation/core/EventHandler.h"
#include "gear/CoreSO.h"
#include "gear/CraftingService.h"
#include "gear/EquipmentController.h"
#include "gear/ForgeStatistics.h"
#include "world/resources/DropResolver.h"
#include "world/resources/ResourceManager.h"

namespace Dunmarrow::Gear {

using Upgrades::DropResolver;
using Upgrades::ResourceManager;


int SalvageService::Salvage(const GearItem* item, bool isAuto) {
  ResourceManager* rm = ResourceManager::Instance();
  // A piece without a core, such as one rebuilt from a save, yields nothing.
  if (!item || !rm || !item->core || item->core->salvageDrops.empty()) return 0;
  auto results = DropResolver::RollDrops(item->core->salvageDrops, item->core->salvageAdditionalLootChances, 0, true);
  int entries = 0;
  rm->BeginBatch();
  try {
    for (const auto& r : results) {
      rm->Add(r.resource, r.count, false, false, true);
      ++entries;
      ForgeStatistics::RecordSalvageYield(r.resource, r.count);
    }
  } catch (...) {
    // The batch has to be closed on this path too, or it would stay open after the exception.
    rm->EndBatch();
    throw;
  }
  rm->EndBatch();
  if (entries == 0) return 0;
  ForgeStatistics::RecordSalvage(CraftingService::Instance(), EquipmentController::Instance(), *item, entries);
  // The drops are already added, so a failed save is logged and the count is still returned.
  try {
    Harrowick::EventHandler::SaveData();
  } catch (const std::exception& e) {
    engine::Log::Error("SaveData after salvage failed: {}", e.what());
  }
  return entries;
}

}  // namespace Dunmarrow::Gear
