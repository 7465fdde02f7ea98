#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace Harrowick::Utilities {

// Short rich-text numbers in the player's notation, time spans, and bulk-buy cost formulas.
class CalcUtils {
 public:
  // Values of the saved notation choice; anything else reads as standard.
  static constexpr int NotationStandard = 0;
  static constexpr int NotationScientific = 1;
  static constexpr int NotationEngineering = 2;

  // Overrides where the save's settings are read from (tests, tools). A missing function reads
  // the live save through StaticReferences, or, before a save is loaded, standard notation,
  // time scale 1 and UseScaledTimeForValues off.
  struct SettingsSource {
    std::function<int()> notation;
    std::function<float()> timeScale;
    std::function<bool()> useScaledTimeForValues;
  };
  static void SetSettingsSource(SettingsSource source);
  static void ClearSettingsSource();

  // Suffix per power of 1000 (104 steps), and the energy and power steps.
  static const std::array<std::string_view, 104> Prefix;
  static const std::array<std::string_view, 9> EnergyPrefixJ;
  static const std::array<std::string_view, 9> EnergyPrefixW;
  // Placeholder -> text, applied in this order by ReplacePlaceholders.
  static const std::array<std::pair<std::string_view, std::string_view>, 1> replacements;

  // What FormatNumber shows of a value, without the text: two values with equal Shown get the
  // same text (for the same style arguments), so a label can be rewritten only when it changes.
  struct Shown {
    int notation = NotationStandard;
    int form = 0;      // zero, not finite, whole number, digits, scientific, engineering
    int step = 0;      // power of 1000 of the digits
    int decimals = 0;  // of the digits
    double value = 0;  // the number the text prints (a NaN never equals itself: always rebuilt)
    bool operator==(const Shown&) const = default;
  };
  static Shown ShownNumber(double x, bool hideDecimal = false);
  static Shown ShownNumberIn(int notation, double x, bool hideDecimal = false);
  static std::string FormatShown(const Shown& shown, bool hideDecimal = false, float fontWeight = 400.0f,
                                 bool useMspace = false, float mspaceSize = 0.5f);

  static std::string FormatNumber(double x, bool hideDecimal = false, float fontWeight = 400.0f, bool useMspace = false,
                                  float mspaceSize = 0.5f);
  // The same in a given notation, whatever the save holds.
  static std::string FormatNumberIn(int notation, double x, bool hideDecimal = false, float fontWeight = 400.0f,
                                    bool useMspace = false, float mspaceSize = 0.5f);

  static std::string FormatTime(double time, bool showDecimal = false, bool mspace = true, float mspaceSize = 0.6f,
                                bool shortForm = true, bool absolutevalue = true, const std::string& colourOverride = "");
  static std::string FormatUnits(int units, bool mspace = true, float mspaceSize = 0.6f, bool isMs = false);
  static std::string Plural(const std::string& str, double num);
  static std::string FormatEnergy(double x, bool type);
  static std::string FormatProduction(double production, bool invert = false);
  static std::string FormatTimeRemaining(double timeRemaining, bool showDecimal = false, bool shortForm = true,
                                         bool na = true);
  static std::string ReplacePlaceholders(const std::string& input);
  // The characters (code points) of `s` in random order.
  static std::string Scramble(const std::string& s);

  static double BuyXCost(double numberToBuy, double baseCost, double exponent, double currentLevel,
                         double costMultiplier = 1.0);
  static double BuyMaxCost(double currencyOwned, double baseCost, double exponent, double currentLevel);
  static int MaxAffordable(double currencyOwned, double baseCost, double exponent, double currentLevel,
                           double costMultiplier = 1.0);
  static double TriangleNumber(double n);
  static double CostToLevel(double xpForFirstlevel, double lvl, double exponent);
  // (level, remaining experience)
  static std::pair<int, double> RecalculateLevel(double xpForFirstLevel, double exponent, double totalXp);

 private:
  static int CurrentNotation();
  static float CurrentTimeScale();
  static bool CurrentUseScaledTimeForValues();
};

}  // namespace Harrowick::Utilities
