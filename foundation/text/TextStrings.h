/*
 * Supplies ready-made rich-text tags that callers join to their own text by plain concatenation.
 * The strings are constant and inline, so all files including this header share one copy of each.
 */
#pragma once
#include <functional>
#include <string>

namespace Harrowick::Utilities {

// Rich-text colour and icon pieces the game's texts are built from.
class TextStrings {
 public:
  // The colour entries are opening tags only: text that follows keeps the colour until EndColour
  // is appended.
  static inline const std::string ColourHighlight = "<color=#B6FFFF>";
  static inline const std::string ColourGreen = "<color=#98C560>";
  static inline const std::string ColourGreenAlt = "<color=#91CC95>";
  static inline const std::string ColourWhite = "<color=#CCCCCC>";
  static inline const std::string ColourGrey = "<color=#A5A5A5>";
  static inline const std::string ColourOrange = "<color=#C69B60>";
  static inline const std::string ColourRed = "<color=#C56260>";
  static inline const std::string IconWithColour = "<sprite=0 color=#00000>";
  static inline const std::string EndColour = "</color>";
  // A sprite tag stands alone and takes no closing tag, so it can be dropped in anywhere.
  static inline const std::string HealthIcon = "<sprite=0>";
  static inline const std::string DamageIcon = "<sprite=24>";
  static inline const std::string AttackSpeedIcon = "<sprite=150>";
  static inline const std::string RangeIcon = "<sprite=5>";
  static inline const std::string MoveSpeedIcon = "<sprite=11>";
  static inline const std::string GoldIcon = "<sprite=4>";
};

}  // namespace Harrowick::Utilities
