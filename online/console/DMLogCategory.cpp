/*
 * Turns log categories into display names and typed text back into categories, matching against
 * those same names.
 */
#include "online/console/DMLogCategory.h"

#include <cctype>

namespace Dunmarrow {

const char* DMLogCategoryName(DMLogCategory category) {
  switch (category) {
    case DMLogCategory::General: return "General";
    case DMLogCategory::Hero: return "Hero";
    case DMLogCategory::Task: return "Task";
    case DMLogCategory::Combat: return "Combat";
    case DMLogCategory::Map: return "Map";
    case DMLogCategory::Resource: return "Resource";
    case DMLogCategory::Quest: return "Quest";
    case DMLogCategory::Buff: return "Buff";
    case DMLogCategory::Upgrade: return "Upgrade";
    case DMLogCategory::Run: return "Run";
  }
  // Reached only by a value outside the enum, such as one cast from an int.
  return "General";
}

std::optional<DMLogCategory> ParseDMLogCategory(const std::string& text) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = lower(text);
  for (DMLogCategory c : kAllDMLogCategories) {
    // "COMBAT" and "3" both give Combat. Numbers are compared as text with what std::to_string
    // prints, so "03", "+3" or "10" match nothing.
    if (lower(DMLogCategoryName(c)) == wanted || std::to_string(static_cast<int>(c)) == text) return c;
  }
  return std::nullopt;
}

}  // namespace Dunmarrow
