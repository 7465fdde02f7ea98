/*
 * Listens for quest hand-ins while enabled and equips a newly built weapon when the matching quest
 * id arrives. OnEnable subscribes and keeps the token that OnDisable needs to end the
 * subscription.
 */
#include "gear/MeetIvanReward.h"

#include "engine/content/ContentDatabase.h"
#include "foundation/core/EventHandler.h"
#include "gear/CoreSO.h"
#include "gear/EquipmentController.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"

namespace Dunmarrow::Gear {

void MeetIvanReward::OnEnable() {
  // The handler holds a weak reference to the component's life, so a call that comes after it has
  // expired does not touch this.
  std::weak_ptr<int> alive = life();
  token_ = Harrowick::EventHandler::OnQuestHandin.Subscribe(
      [this, alive](const std::optional<std::string>& id) {
        if (!alive.expired()) OnQuestHandinHandler(id);
      },
      this);
}

void MeetIvanReward::OnDisable() { Harrowick::EventHandler::OnQuestHandin.Unsubscribe(token_); }

void MeetIvanReward::OnQuestHandinHandler(const std::optional<std::string>& questId) {
  if (!questId || *questId != QuestId) return;
  using engine::ContentDatabase;
  auto* rarity = ContentDatabase::LoadOne<RaritySO>("Gear/Rarity Assets/Eznorb");
  auto* core = ContentDatabase::LoadOne<CoreSO>("Gear/Cores/Eznorb");
  auto* damage = ContentDatabase::LoadOne<StatDefSO>("Gear/StatDef/Damage");
  // One missing asset cancels the whole reward, so no piece is made with a null rarity, core or
  // stat.
  if (!rarity || !core || !damage) return;
  auto piece = std::make_shared<GearItem>();
  piece->slot = "Weapon";
  piece->rarity = rarity;
  piece->core = core;
  piece->affixes.push_back({damage, 1.0f});
  if (auto* eq = EquipmentController::Instance()) eq->Equip(piece);
}

}  // namespace Dunmarrow::Gear
