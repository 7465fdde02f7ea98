/*
 * Turns the affixes of a piece into text, one line for each affix that has a stat. Both builders
 * sort a copy of the affixes, then write label and value through the same helpers. The craft
 * summary also indexes the equipped piece by hero stat, puts a comparison icon before each line
 * and ends with the stats that only the equipped piece has.
 */
#include "gear/ui/GearStatTextBuilder.h"

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/text/CalcUtils.h"
#include "gear/StatDefSO.h"
#include "gear/StatSortOrder.h"
#include "world/resources/StatIconLookup.h"

namespace Dunmarrow::Gear::UI {

using Harrowick::Utilities::CalcUtils;
using Hero::HeroStatMapping;
using Upgrades::StatIconLookup;
using Key = StatIconLookup::StatKey;

namespace {

// Differences up to this size in either direction count as equal, so float rounding doesn't show
// as a gain or a loss.
constexpr float kMargin = 1e-4f;

std::string ValueText(float value, bool percent) {
  std::string s = CalcUtils::FormatNumber(value, false, 400, false, 0.5f);
  if (percent) s += "%";
  return s;
}

std::string Label(HeroStatMapping m, const std::string& name) {
  std::string tag = StatIconLookup::GetIconTag(m);
  return tag.empty() ? name : tag;
}

// Works on a copy, so the item keeps its own order, and affixes of equal rank stay in that order.
// An affix without a stat sorts as Damage only to give the comparison a key; the builders skip it
// later.
std::vector<GearAffix> Sorted(const GearItem& item) {
  std::vector<GearAffix> list = item.affixes;
  std::stable_sort(list.begin(), list.end(), [](const GearAffix& a, const GearAffix& b) {
    auto ma = a.stat ? a.stat->heroMapping : HeroStatMapping::Damage;
    auto mb = b.stat ? b.stat->heroMapping : HeroStatMapping::Damage;
    return StatSortOrder::Compare(ma, mb) < 0;
  });
  return list;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\n";
    out += lines[i];
  }
  return out;
}

}  // namespace

std::string GearStatTextBuilder::BuildCraftResultSummary(const GearItem& item, const GearItem* current) {
  // What a line for a lost stat needs, kept by hero stat so it can be written without going back
  // to the affix.
  struct Equipped {
    float value;
    bool percent;
    std::string name;
  };
  std::map<HeroStatMapping, Equipped> equipped;
  if (current)
    for (const auto& a : current->affixes)
      if (a.stat) equipped[a.stat->heroMapping] = {a.value, a.stat->isPercent, a.stat->GetName()};

  std::vector<std::string> lines;
  std::vector<HeroStatMapping> seen;
  for (const auto& a : Sorted(item)) {
    if (!a.stat) continue;
    const HeroStatMapping m = a.stat->heroMapping;
    std::string prefix;
    auto it = equipped.find(m);
    if (it == equipped.end()) {
      prefix = StatIconLookup::GetIconTag(Key::Plus);
    } else {
      const float d = a.value - it->second.value;
      // New 12 against equipped 10 gives d = 2 and the up arrow; 10 against 10 gives the right
      // arrow.
      prefix = StatIconLookup::GetIconTag(d > kMargin ? Key::UpArrow : d < -kMargin ? Key::DownArrow : Key::RightArrow);
    }
    if (!prefix.empty()) prefix += " ";
    lines.push_back(prefix + Label(m, a.stat->GetName()) + " " + ValueText(a.value, a.stat->isPercent));
    seen.push_back(m);
  }
  std::vector<HeroStatMapping> missing;
  for (const auto& [m, e] : equipped)
    if (std::find(seen.begin(), seen.end(), m) == seen.end()) missing.push_back(m);
  // The map yields its keys in enum order, so the lost stats need their own sort to follow the
  // display order of the lines above.
  std::stable_sort(missing.begin(), missing.end(),
                   [](HeroStatMapping a, HeroStatMapping b) { return StatSortOrder::Compare(a, b) < 0; });
  for (HeroStatMapping m : missing) {
    const auto& e = equipped[m];
    std::string minus = StatIconLookup::GetIconTag(Key::Minus);
    if (!minus.empty()) minus += " ";
    lines.push_back(minus + Label(m, e.name) + " " + ValueText(0, e.percent));
  }
  return Join(lines);
}

std::string GearStatTextBuilder::BuildEquippedStatsText(const GearItem* item) {
  // An empty slot gives the minus icon alone, while a piece with no usable affix gives an empty
  // text.
  if (!item) return StatIconLookup::GetIconTag(Key::Minus);
  std::vector<std::string> lines;
  for (const auto& a : Sorted(*item)) {
    if (!a.stat) continue;
    lines.push_back(Label(a.stat->heroMapping, a.stat->GetName()) + " " + ValueText(a.value, a.stat->isPercent));
  }
  return Join(lines);
}

}  // namespace Dunmarrow::Gear::UI
