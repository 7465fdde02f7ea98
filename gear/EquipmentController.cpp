/*
 * Holds the equipped pieces in a map keyed by slot name and carries them to and from the save's
 * records. Awake ties LoadState and SaveState to the global load and save events; loading rebuilds
 * pieces through FromRecord, saving turns them back through ToRecord. The equipmentLoaded flag
 * joins the two directions: it is set only at the end of a load, and SaveState checks it before
 * replacing stored pieces. Totals are summed afresh from the live affixes on each call, so there
 * is no cached sum to refresh.
 */
#include "gear/EquipmentController.h"

#include <exception>

#include "engine/core/Log.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/migrations/GearStatMath.h"
#include "gear/GearContent.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"
#include "gear/StatDefUtils.h"
#include "gear/StatRollMath.h"

namespace Dunmarrow::Gear {

using Harrowick::EventHandler;
using Harrowick::Oracle;
using Harrowick::SaveData::GearAffixRecord;
using Harrowick::SaveData::GearItemRecord;
using Harrowick::SaveData::Migrations::GearStatMath;

namespace {
// A string of whitespace only returns empty before substr could throw on npos. For " Helm " b is 1
// and e is 4, so four characters are kept.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
}  // namespace

void EquipmentController::Awake() {
  Singleton::Awake();
  // An object that is not the registered instance stops here, before it can subscribe and handle
  // each save and load a second time.
  if (Instance() != this) return;
  Services::IEquipmentController::SetInstance(this);
  // The hub outlives every scene; a world freed without its destroy hooks must never be called.
  std::weak_ptr<int> alive = life();
  // The tokens are kept because OnDestroy needs them to remove exactly these two handlers.
  saveToken_ = EventHandler::OnSaveData.Subscribe([this, alive] { if (!alive.expired()) SaveState(); }, this);
  loadToken_ = EventHandler::OnLoadData.Subscribe([this, alive] { if (!alive.expired()) LoadState(); }, this);
}

void EquipmentController::OnDestroy() {
  // Only the registered instance subscribed in Awake, so only it has handlers and a service
  // pointer to withdraw.
  if (Instance() == this) {
    EventHandler::OnSaveData.Unsubscribe(saveToken_);
    EventHandler::OnLoadData.Unsubscribe(loadToken_);
    Services::IEquipmentController::ClearInstance(this);
  }
  Singleton::OnDestroy();
}

GearItemPtr EquipmentController::GetEquipped(const std::string& slot) const {
  // Using find keeps the lookup const and adds no empty entry for an unfilled slot. The name must
  // match exactly, case included.
  auto it = equippedBySlot.find(slot);
  return it == equippedBySlot.end() ? nullptr : it->second;
}

// A null piece or a blank slot is ignored. The slot name becomes the key as it stands, without the
// matching ResolveSlotName does on load.
void EquipmentController::Equip(GearItemPtr item) {
  if (!item || GearStatMath::IsBlank(item->slot)) return;
  try {
    equippedBySlot[item->slot] = item;
    // Raised after the map changes, so listeners that read the totals already see the new piece.
    OnEquipmentChangedEvent.Raise();
    if (equipmentLoaded) SaveState();
  } catch (const std::exception& e) {
    engine::Log::Error("EquipmentController: Equip failed (slot='{}', rarity='{}'). {}", item->slot,
                       item->rarity ? item->rarity->name : std::string("null"), e.what());
  }
}

// Different stats that share a mapping add up here: affixes of 3 and 4.5 give 7.5. GetTotalForStat
// counts one definition only.
float EquipmentController::GetTotalForMapping(Hero::HeroStatMapping mapping) const {
  float sum = 0;
  for (const auto& [slot, item] : equippedBySlot) {
    if (!item) continue;
    for (const auto& a : item->affixes)
      if (a.stat && a.stat->heroMapping == mapping) sum += a.value;
  }
  return sum;
}

float EquipmentController::GetTotalForStat(const Services::IStatDefinition* stat) const {
  if (!stat) return 0;
  float sum = 0;
  for (const auto& [slot, item] : equippedBySlot) {
    if (!item) continue;
    // Compares addresses, so the caller must pass the same stat object the affix points to; an
    // equal id on another object does not match.
    for (const auto& a : item->affixes)
      if (a.stat && static_cast<const Services::IStatDefinition*>(a.stat) == stat) sum += a.value;
  }
  return sum;
}

float EquipmentController::GetCritChance(const StatDefSO* critStat) const { return GetTotalForStat(critStat); }

GearItemRecord EquipmentController::ToRecord(const GearItem& item, const std::string& slotKey) {
  GearItemRecord r;
  r.slot = slotKey;
  // A rarity name that found no asset on load is written back unchanged, so it survives a load and
  // save.
  if (item.rarity) r.rarity = item.rarity->name;
  else if (item.unknownRarity) r.rarity = item.unknownRarity;
  // Created up front, so a piece without affixes stores an empty list and not a missing one.
  r.affixes.emplace();
  for (const auto& a : item.affixes) {
    if (!a.stat) continue;
    GearAffixRecord ar;
    ar.statId = a.stat->Key();
    ar.quality = StatRollMath::ToNormalizedQuantileLinear(a.stat, a.value, item.rarity);
    // The zero tells FromRecord to trust the quality. With a positive value here, a lowest roll of
    // quality 0 would be read back as that raw value.
    ar.value = 0;
    r.affixes->push_back(ar);
  }
  // Affixes of stats this build does not know go back exactly as they were read.
  for (const auto& u : item.unknownAffixes) r.affixes->push_back(u);
  return r;
}

void EquipmentController::SaveState() {
  Oracle* root = Oracle::oracle;
  if (!root) return;
  auto& stored = root->saveData.EquipmentBySlot;
  // Until a load succeeded the live set says nothing about the stored one.
  if (!equipmentLoaded && stored && !stored->empty()) return;
  try {
    // Built aside and moved in last, so a failure part way leaves the stored map as it was.
    std::map<std::string, std::optional<GearItemRecord>> next;
    for (const auto& [key, item] : equippedBySlot) {
      if (!item) continue;
      try {
        next[key] = ToRecord(*item, key);
      } catch (const std::exception& e) {
        engine::Log::Error("EquipmentController: Failed to serialize equipment for slot '{}'. {}", key, e.what());
      }
    }
    stored = std::move(next);
  } catch (const std::exception& e) {
    engine::Log::Error("EquipmentController: SaveState failed. {}", e.what());
  }
}

std::optional<std::string> EquipmentController::ResolveSlotName(const std::optional<std::string>& recordSlot,
                                                                const std::optional<std::string>& dictKeySlot) const {
  // The record's slot gets both passes before the map key is tried. The list's own spelling is
  // returned, so " helm " becomes "Helmet" and "boots" becomes "Boots" with the default list, and
  // exact lookups then find the piece.
  for (const auto* candidate : {&recordSlot, &dictKeySlot}) {
    if (GearStatMath::IsBlank(*candidate)) continue;
    std::string s = Trim(**candidate);
    if (GearStatMath::EqualsIgnoreCase(s, "Helm")) s = "Helmet";
    for (const auto& slot : slots)
      if (slot == s) return slot;
    for (const auto& slot : slots)
      if (GearStatMath::EqualsIgnoreCase(slot, s)) return slot;
  }
  return std::nullopt;
}

// Only an unresolved slot rejects the piece. Unknown rarities and stats are kept in raw form on
// the item for ToRecord. Rarity has to be resolved before the affixes, because turning a quality
// into a value depends on it.
GearItemPtr EquipmentController::FromRecord(const GearItemRecord& record, const std::string& key,
                                            const std::vector<RaritySO*>& rarities,
                                            const std::vector<StatDefSO*>& stats) const {
  auto slot = ResolveSlotName(record.slot, key);
  if (!slot) return nullptr;
  auto item = std::make_shared<GearItem>();
  item->slot = *slot;
  if (!GearStatMath::IsBlank(record.rarity)) {
    // Exact first, then ignoring case, as the migrations match rarities.
    const RaritySO* found = nullptr;
    for (RaritySO* r : rarities)
      if (r && r->name == *record.rarity) {
        found = r;
        break;
      }
    if (!found)
      for (RaritySO* r : rarities)
        if (r && GearStatMath::EqualsIgnoreCase(r->name, *record.rarity)) {
          found = r;
          break;
        }
    item->rarity = found;
    if (!found) {
      item->unknownRarity = record.rarity;
      engine::Log::Warning("EquipmentController: Rarity '{}' not found in Resources – item sprite may be missing for slot '{}'.",
                           *record.rarity, *slot);
    }
  }
  if (record.affixes) {
    for (const auto& ar : *record.affixes) {
      if (!ar) continue;
      const StatDefSO* stat = nullptr;
      if (ar->statId) {
        for (StatDefSO* s : stats)
          if (s && (s->id == *ar->statId || s->name == *ar->statId)) {
            stat = s;
            break;
          }
        if (!stat) stat = StatDefUtils::ResolveStatByIdOrName(stats, *ar->statId);
      }
      // Also taken when the record has no statId. The whole record is copied, quality and value
      // included.
      if (!stat) {
        item->unknownAffixes.push_back(*ar);
        engine::Log::Warning("EquipmentController: Stat '{}' not found in Resources — affix skipped for slot '{}'.",
                             ar->statId.value_or(""), *slot);
        continue;
      }
      const double q = ar->quality;
      const float v = ar->value;
      float value;
      // A quality from 0 to 1 is converted through the stat's range; outside it the raw value is
      // used. A quality of practically 0 beside a positive value counts as unset: q = 0, v = 12
      // gives 12, while q = 0, v = 0 is converted.
      if (q >= 0.0 && q <= 1.0 && (q > 1e-12 || v <= 0)) value = StatRollMath::FromNormalizedQuantileLinear(stat, q, item->rarity);
      else value = v;
      item->affixes.push_back({stat, value});
    }
  }
  return item;
}

void EquipmentController::LoadState() {
  Oracle* root = Oracle::oracle;
  if (!root) return;
  // A failed load must not let the next save replace the stored pieces with an empty set.
  equipmentLoaded = false;
  equippedBySlot.clear();
  try {
    const auto& stored = root->saveData.EquipmentBySlot;
    if (!stored) return;
    const auto& rarities = GearContent::Rarities();
    const auto& stats = GearContent::Stats();
    // Empty asset lists only cost a warning, since FromRecord keeps the names and affixes it
    // cannot resolve.
    if (rarities.empty())
      engine::Log::Warning("EquipmentController: No RaritySO assets found in Resources – cannot fully reconstruct gear visuals.");
    if (stats.empty())
      engine::Log::Warning("EquipmentController: No StatDefSO assets found in Resources – cannot reconstruct gear affixes.");
    for (const auto& [key, record] : *stored) {
      if (!record) continue;
      try {
        GearItemPtr item = FromRecord(*record, key, rarities, stats);
        // Keyed by the resolved slot, not the stored key; if two records resolve to the same slot,
        // the later one in map order wins.
        if (item) equippedBySlot[item->slot] = item;
      } catch (const std::exception& e) {
        engine::Log::Error("EquipmentController: Failed to reconstruct item for slot key '{}'. {}", key, e.what());
      }
    }
    OnEquipmentChangedEvent.Raise();
    // Set last, so an exception above leaves it false, and a listener that equips a piece during
    // the event does not trigger a save.
    equipmentLoaded = true;
  } catch (const std::exception& e) {
    engine::Log::Error("EquipmentController: LoadState failed. {}", e.what());
  }
}

}  // namespace Dunmarrow::Gear
