/*
 * Fills a stat upgrade from JSON and answers which level band applies and what a requirement costs
 * at a level. Load stops at the first bad value and returns false, so a failed load leaves the
 * object partly filled. ThresholdFor picks the band whose requirements Cost then prices.
 */
#include "world/services/StatUpgrade.h"

#include <algorithm>
#include <cmath>

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Upgrades {

// The increase counts from the band's own minLevel: with minLevel 10, amount 20 and increase 5,
// level 12 costs 20 + 2 x 5 = 30. A level below the band costs the plain amount.
double StatUpgrade::Threshold::Cost(const Threshold& band, const ResourceRequirement& requirement, int level) {
  return static_cast<double>(requirement.amount) +
         static_cast<double>(std::max(0, level - band.minLevel)) * static_cast<double>(requirement.amountIncreasePerLevel);
}

// With bands 0 to 10 and 10 to 20, level 10 falls in the second; where bands overlap, the earlier
// one wins.
const StatUpgrade::Threshold* StatUpgrade::ThresholdFor(int level) const {
  for (const auto& t : thresholds)
    if (t.Holds(level)) return &t;
  return nullptr;
}

bool StatUpgrade::Load(const nlohmann::json& j, std::string& error) {
  using engine::JsonFields::ReadInt;
  using engine::JsonFields::ReadNumber;
  using engine::JsonFields::ReadText;
  baseValue = 0;
  statIncreasePerLevel = 1;
  description.clear();
  // Bands are appended below, so a repeated load would otherwise keep the old ones.
  thresholds.clear();
  if (!ReadNumber(j, "baseValue", baseValue, error) || !ReadNumber(j, "statIncreasePerLevel", statIncreasePerLevel, error) ||
      !ReadText(j, "description", description, error))
    return false;
  if (!std::isfinite(baseValue) || !std::isfinite(statIncreasePerLevel)) {
    error = "baseValue and statIncreasePerLevel must be finite numbers";
    return false;
  }
  auto bands = engine::JsonFields::Lookup(j, "thresholds");
  // Missing or null thresholds are valid: the list stays empty and ThresholdFor returns null for
  // every level.
  if (bands == j.end() || bands->is_null()) return true;
  if (!bands->is_array()) {
    error = "the field \"thresholds\" must be a list of level bands";
    return false;
  }
  for (const auto& b : *bands) {
    if (!b.is_object()) {
      error = "a level band must be an object with \"minLevel\", \"maxLevel\" and \"requirements\"";
      return false;
    }
    Threshold t;
    if (!ReadInt(b, "minLevel", t.minLevel, error) || !ReadInt(b, "maxLevel", t.maxLevel, error)) return false;
    auto reqs = engine::JsonFields::Lookup(b, "requirements");
    if (reqs != b.end() && !reqs->is_null()) {
      if (!reqs->is_array()) {
        error = "a band's \"requirements\" must be a list";
        return false;
      }
      for (const auto& r : *reqs) {
        if (!r.is_object()) {
          error = "a requirement must be an object with \"resource\", \"amount\" and \"amountIncreasePerLevel\"";
          return false;
        }
        ResourceRequirement q;
        if (!engine::ReadAssetRef(r, "resource", q.resource, error) || !ReadInt(r, "amount", q.amount, error) ||
            !ReadInt(r, "amountIncreasePerLevel", q.amountIncreasePerLevel, error))
          return false;
        // Keeps Cost from going negative for loaded data.
        if (q.amount < 0 || q.amountIncreasePerLevel < 0) {
          error = "a requirement's amounts must not be negative";
          return false;
        }
        t.requirements.push_back(std::move(q));
      }
    }
    thresholds.push_back(std::move(t));
  }
  return true;
}

}  // namespace Dunmarrow::Upgrades
