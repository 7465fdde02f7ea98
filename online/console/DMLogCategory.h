#pragma once
#include <optional>
#include <string>

namespace Dunmarrow {

// What a developer log line is about; the console switches each one on and off.
enum class DMLogCategory { General = 0, Hero = 1, Task = 2, Combat = 3, Map = 4, Resource = 5, Quest = 6, Buff = 7, Upgrade = 8, Run = 9 };

inline constexpr DMLogCategory kAllDMLogCategories[] = {
    DMLogCategory::General, DMLogCategory::Hero,     DMLogCategory::Task,  DMLogCategory::Combat, DMLogCategory::Map,
    DMLogCategory::Resource, DMLogCategory::Quest, DMLogCategory::Buff, DMLogCategory::Upgrade, DMLogCategory::Run};

const char* DMLogCategoryName(DMLogCategory category);
// A name in any letter case ("combat") or a number ("3"); nothing for anything else.
std::optional<DMLogCategory> ParseDMLogCategory(const std::string& text);

}  // namespace Dunmarrow
