#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace Dunmarrow::Town {

// The jokes the town's joke box tells (content type "JokeList").
class JokeList : public engine::Asset {
 public:
  std::vector<std::string> jokes;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Town
