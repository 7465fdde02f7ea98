#pragma once
#include <string>

#include "engine/content/Asset.h"

namespace Dunmarrow::Skills {

// A trainable activity (content type "Skill", folder "Skills"), identified by its asset name.
// Task kinds name theirs; the curve, speed gain and milestones come with the skills themselves.
class Skill : public engine::Asset {
 public:
  std::string skillName;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Skills
