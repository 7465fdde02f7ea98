/*
 * Shows one core's icon, its owned amount and how many crafts the stock allows. Refresh recomputes
 * all three from the resource manager; it runs on enabling and on inventory changes while
 * subscribed. Without a manager the icon is hidden and both counts are zero.
 */
#include "gear/ui/CoreSlotUIReferences.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/text/CalcUtils.h"
#include "gear/CoreSO.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"

namespace Dunmarrow::Gear::UI {

using Harrowick::Utilities::CalcUtils;
using Upgrades::ResourceManager;

namespace {
std::string Count(double v) { return CalcUtils::FormatNumber(v, std::fabs(v) < 1000, 400, false, 0.5f); }
}  // namespace

void CoreSlotUIReferences::Awake() {
  // Keeps the original sprite before Refresh can replace it with the unknown icon.
  if (auto* img = coreImage.get()) baseCoreSprite = img->sprite();
}

void CoreSlotUIReferences::OnEnable() {
  if (auto* rm = ResourceManager::Instance()) {
    inventory_ = rm;
    std::weak_ptr<int> alive = life();
    inventoryToken_ = rm->OnInventoryChanged.Subscribe([this, alive] {
      if (!alive.expired()) Refresh();
    });
  }
  Refresh();
}

void CoreSlotUIReferences::OnDisable() {
  auto* rm = ResourceManager::Instance();
  // The token belongs to the manager that issued it, so it is used only if that manager is still
  // the current one.
  if (rm && rm == inventory_) rm->OnInventoryChanged.Unsubscribe(inventoryToken_);
  inventory_ = nullptr;
  inventoryToken_ = 0;
}

void CoreSlotUIReferences::SetSelected(bool isSelected) {
  if (auto* img = selectionImage.get()) img->gameObject()->SetActive(isSelected);
}

void CoreSlotUIReferences::Refresh() {
  ResourceManager* rm = ResourceManager::Instance();
  const bool known = coreResource && rm && rm->IsUnlocked(coreResource);
  const double owned = coreResource && rm ? std::floor(rm->GetAmount(coreResource)) : 0.0;
  if (auto* img = coreImage.get()) {
    if (known) {
      if (!baseCoreSprite) baseCoreSprite = img->sprite();
      // An unlocked core with less than one whole unit still shows, but with the unknown icon.
      if (owned >= 1) img->setSprite(baseCoreSprite ? baseCoreSprite : coreResource->IconSprite());
      else img->setSprite(coreResource->UnknownIconSprite());
    }
    img->setEnabled(known);
  }
  if (auto* t = coreCountText.get()) t->setText(Count(owned));
  if (auto* t = craftCountText.get()) {
    double crafts = owned;
    if (rm) {
      const double ingots = ingotResource ? rm->GetAmount(ingotResource) : 0.0;
      // With 7 cores, 23 ingots and a cost of 4, floor(5.75) allows 5 crafts. At a cost of zero or
      // less the ingots set no limit, and without a core each craft counts as one ingot.
      if (core && core->ingotCost > 0) crafts = std::min(owned, std::floor(ingots / core->ingotCost));
      else if (!core) crafts = std::min(owned, std::floor(ingots));
    }
    t->setText(Count(std::max(0.0, crafts)));
  }
}

}  // namespace Dunmarrow::Gear::UI
