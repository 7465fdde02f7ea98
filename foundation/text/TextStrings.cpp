/*
 * Keeps one replaceable function that turns a resource id into icon text; until one is set,
 * ResourceIcon returns an empty string.
 */
#include "foundation/text/TextStrings.h"

#include <utility>

namespace Harrowick::Utilities {

namespace {
TextStrings::IconTagLookup& lookup() {
  static TextStrings::IconTagLookup l;
  return l;
}
}  // namespace

std::string TextStrings::ResourceIcon(int resourceID) { return lookup() ? lookup()(resourceID) : std::string(); }

void TextStrings::SetResourceIconLookup(IconTagLookup l) { lookup() = std::move(l); }

}  // namespace Harrowick::Utilities
