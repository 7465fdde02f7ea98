#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// Which sheet an object's art comes from. The object's animations and renderers name their
// sprites in `defaultSheet` ("slime:idle_0"); setting another sheet (a variant drawn with the
// same sprite names, "slime_teal") makes every SpriteResolver below draw from it instead, once
// it re-resolves.
class SpriteLibrary : public Component {
 public:
  // The sheet the object's sprite ids are written in.
  std::string defaultSheet;

  // The sheet drawn now; empty means defaultSheet.
  const std::string& spriteLibraryAsset() const { return asset_.empty() ? defaultSheet : asset_; }
  void setSpriteLibraryAsset(const std::string& sheet) { asset_ = sheet == defaultSheet ? std::string() : sheet; }

 private:
  std::string asset_;
};

}  // namespace engine
