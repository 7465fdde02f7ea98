#include "foundation/save/migrations/GearStatMath.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Math.h"

namespace Harrowick::SaveData::Migrations {

bool GearStatMath::EqualsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool GearStatMath::IsBlank(const std::optional<std::string>& s) {
  return !s || std::all_of(s->begin(), s->end(), [](unsigned char c) { return std::isspace(c); });
}

const GearStatMath::StatDef* GearStatMath::ResolveStatByIdOrName(const std::vector<StatDef>& all,
                                                                  const std::optional<std::string>& idOrName) {
  if (IsBlank(idOrName)) return nullptr;
  for (auto& d : all)
    if (!IsBlank(d.id) && EqualsIgnoreCase(d.id, *idOrName)) return &d;
  for (auto& d : all)
    if (EqualsIgnoreCase(d.name, *idOrName)) return &d;
  return nullptr;
}

bool GearStatMath::MatchesStatId(const std::optional<std::string>& statId, const StatDef* def) {
  if (!def || IsBlank(statId)) return false;
  if (!IsBlank(def->id) && EqualsIgnoreCase(*statId, def->id)) return true;
  return EqualsIgnoreCase(*statId, def->name);
}

double GearStatMath::ToNormalizedQuantileLinear(const StatDef* def, float observedValue, const RarityDef* rarity) {
  if (!def) return 0;
  const float lo = def->minRoll, hi = def->maxRoll;
  if (engine::Mathf::Approximately(lo, hi)) return 0;
  const double range = static_cast<double>(hi) - lo;
  if (rarity) {
    double floor = std::clamp(static_cast<double>(rarity->floorPercent) / 100.0, 0.0, 1.0);
    double atFloor = lo + range * floor;
    double tolerance = std::max(std::fabs(range), 1e-6) * 1e-5;
    if (std::fabs(observedValue - atFloor) <= tolerance) return floor;
  }
  double v = std::clamp(static_cast<double>(observedValue), static_cast<double>(std::min(lo, hi)),
                        static_cast<double>(std::max(lo, hi)));
  return std::clamp((v - lo) / range, 0.0, 1.0);
}

}  // namespace Harrowick::SaveData::Migrations
