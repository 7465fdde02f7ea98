/*
 * Turns a finished task's drop table into inventory amounts and one floating text. GenerateDrops
 * rolls the table at the object's x, scales each count by skill and buff multipliers, adds the
 * results in one batch, and sums equal resources for BuildDropText to format. Skills are optional;
 * without an inventory or taskData nothing happens.
 */
#include "world/tasks/ResourceGeneratingTask.h"

#include <fmt/format.h>

#include <cmath>

#include "foundation/core/StaticReferences.h"
#include "world/fx/FloatingText.h"
#include "world/skills/SkillController.h"
#include "world/resources/DropResolver.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/resources/ResourceManager.h"
#include "world/services/IBuffManager.h"
#include "world/tasks/TaskData.h"

namespace Dunmarrow::Tasks {

namespace {

// Closes the inventory batch also when an add throws.
struct BatchGuard {
  Upgrades::ResourceManager* inventory;
  // The pointer must not be null; GenerateDrops returns before this when there is no inventory.
  explicit BatchGuard(Upgrades::ResourceManager* m) : inventory(m) { inventory->BeginBatch(); }
  ~BatchGuard() { inventory->EndBatch(); }
  BatchGuard(const BatchGuard&) = delete;
  BatchGuard& operator=(const BatchGuard&) = delete;
};

}  // namespace

std::string ResourceGeneratingTask::BuildDropText(const std::vector<DropLine>& drops) {
  std::string text;
  for (size_t i = 0; i < drops.size(); ++i) {
    // The separator goes before each entry but the first: indexes 1 and 2 follow a comma, index 3
    // starts a new line.
    if (i > 0) text += (i % 3 == 0) ? "\n" : ", ";
    // Floors instead of letting the format round: 2.7 shows as 2, not 3.
    const double whole = std::floor(drops[i].amount);
    text += fmt::format("{}{:.0f}", Upgrades::ResourceIconLookup::GetIconTag(drops[i].resourceID), whole);
  }
  return text;
}

void ResourceGeneratingTask::GenerateDrops() {
  if (!resourceManager_) resourceManager_ = Upgrades::ResourceManager::Instance();
  Upgrades::ResourceManager* inventory = resourceManager_.get();
  if (!inventory || !taskData) return;

  const float x = gameObject()->position().x;
  std::vector<Upgrades::DropResolver::DropResult> results =
      Upgrades::DropResolver::RollDrops(taskData->resourceDrops, taskData->additionalLootChances, x, false);

  struct Summed {
    Upgrades::Resource* resource;
    double amount;
  };
  std::vector<Summed> summed;
  {
    BatchGuard batch(inventory);
    auto* skills = Skills::SkillController::Instance();
    const Services::IBuffManager& buffs = Services::IBuffManager::Get();
    for (const auto& r : results) {
      float amount = static_cast<float>(r.count);
      if (skills) {
        // A count of 2 with an effect multiplier of 2, a gain multiplier of 1.5 and a buff of 1.25
        // ends as 2 * 2 * 1.5 * 1.25 = 7.5.
        const float doubled = static_cast<float>(r.count) *
                              static_cast<float>(skills->GetEffectMultiplier(associatedSkill, Skills::MilestoneType::DoubleResources));
        amount = skills->GetResourceGainMultiplier() * doubled;
      }
      amount *= buffs.ResourceGainMultiplier();
      inventory->Add(r.resource, amount, false, true, true);
      // Only what the inventory takes shows in the text.
      if (!r.resource || !(amount > 0)) continue;
      // Fractions are summed before flooring: two drops of 1.5 show as 3, not as 1 and 1.
      auto it = std::find_if(summed.begin(), summed.end(), [&](const Summed& s) { return s.resource == r.resource; });
      if (it == summed.end())
        summed.push_back({r.resource, static_cast<double>(amount)});
      else
        it->amount += amount;
    }
  }
  // Nothing was gained, so no empty text is spawned.
  if (summed.empty()) return;

  std::vector<DropLine> lines;
  lines.reserve(summed.size());
  for (const Summed& s : summed) lines.push_back({s.resource->resourceID, s.amount});
  const std::string text = BuildDropText(lines);

  using Harrowick::SaveData::StaticReferences;
  if (StaticReferences::ItemDropFloatingText())
    FloatingText::SpawnResourceText(text, gameObject()->position() + engine::Vec2{0, 1}, FloatingText::DefaultColor, 8,
                                    nullptr, StaticReferences::DropFloatingTextDuration());
}

}  // namespace Dunmarrow::Tasks
