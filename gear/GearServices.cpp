/*
 * Creates four objects in the current runtime, each carrying one manager component of the same
 * name, and hands the crafting service its configuration.
 */
#include "gear/GearServices.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "gear/CraftingService.h"
#include "gear/EquipmentController.h"
#include "gear/GearContent.h"
#include "gear/MeetIvanReward.h"
#include "gear/SalvageService.h"

namespace Dunmarrow::Gear {

void GearServices::Create() {
  auto& rt = engine::Runtime::Current();
  rt.CreateObject("EquipmentController")->AddComponent<EquipmentController>();
  engine::GameObject* go = rt.CreateObject("CraftingService");
  auto* crafting = go->AddComponent<CraftingService>();
  // Set after AddComponent returns, so code run while the component is being added does not see it
  // yet.
  crafting->config = GearContent::Config();
  rt.CreateObject("SalvageService")->AddComponent<SalvageService>();
  rt.CreateObject("MeetIvanReward")->AddComponent<MeetIvanReward>();
}

}  // namespace Dunmarrow::Gear
