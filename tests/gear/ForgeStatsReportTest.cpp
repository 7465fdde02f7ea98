/*
 * Most checks here fill the forge's counters in the save, build the report as one string and
 * search it for exact lines, so spacing, bullets and line ends all count. Order is tested by
 * comparing the positions of two lines. The last test uses a real label instead and lets time
 * pass, to see when the panel redraws by itself.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "gear/GearFixture.h"
#include "gear/ui/ForgeStatsUIController.h"

namespace gear_test {
namespace {

using Dunmarrow::Gear::UI::ForgeStatsUIController;

class ForgeStatsReport : public GearFixture {
 protected:
  void SetUp() override {
    GearFixture::SetUp();
    panel = engine::GameObject::Create("Stats")->AddComponent<ForgeStatsUIController>();
  }
  std::string Report() { return panel->BuildStatsText(&forge()); }
  // Both texts must be present. Without the npos checks a missing b would pass, because npos is
  // larger than any position found. Only the first occurrence of each text is compared.
  static bool Before(const std::string& text, const std::string& a, const std::string& b) {
    auto ia = text.find(a), ib = text.find(b);
    return ia != std::string::npos && ib != std::string::npos && ia < ib;
  }
  ForgeStatsUIController* panel = nullptr;
};

TEST_F(ForgeStatsReport, AFreshSaveShowsEveryTitleWithZeroes) {
  const std::string text = Report();
  for (const char* title : {"Forge Stats", "Totals", "Ivan", "Autocraft", "Salvage", "Distributions", "Upgrades",
                            "Quality", "Per-Slot Totals", "Stat Rolls", "Conversions"})
    EXPECT_NE(text.find(std::string("<b>") + title + "</b>"), std::string::npos) << title;
  EXPECT_NE(text.find("• Total Crafts: 0\n"), std::string::npos);
  EXPECT_NE(text.find("• Level: 1\n• XP: 0 / 10\n"), std::string::npos);
  // "Created:\n" is 9 characters long. The size check comes first because size() - 9 would wrap
  // around on a shorter text. An empty Created list still prints its heading at the very end,
  // while an empty Consumed list prints none.
  EXPECT_TRUE(text.size() >= 9 && text.substr(text.size() - 9) == "Created:\n");
  EXPECT_EQ(text.find("Consumed:"), std::string::npos);
  EXPECT_NE(text.find("  • Weapon: 0%\n"), std::string::npos);
  // Without any forge data the report is a title and one sentence, with none of the sections
  // above.
  EXPECT_EQ(panel->BuildStatsText(nullptr), "<size=120%><b>Forge Stats</b></size>\nNo data yet.\n");
}

TEST_F(ForgeStatsReport, ListsSortAndNameTheirEntries) {
  auto& f = forge();
  (*f.AutocraftStopReasons)["Upgraded"] = 3;
  (*f.AutocraftStopReasons)["OutOfResources"] = 5;
  (*f.CraftsByRarity)["Nori"] = 2;  // an edited save: crafts by rarity without a total
  (*f.RarityCountsByCore)["Mythril"] = std::map<std::string, int32_t>{{"Nori", 1}};
  (*f.RarityCountsByCore)["Nori"] = std::map<std::string, int32_t>{{"Dlog", 1}, {"Nori", 3}};
  (*f.HighestRollByStat)["Damage"] = 12.5f;
  (*f.HighestRollByStat)["Defense"] = 3;
  // The threshold is a share of the stat's range counted from the bottom, so 0.75 is printed as
  // the top 25%.
  f.HighRollTopPercentThreshold = 0.75f;
  (*f.HighRollsByStat)["Damage"] = 4;
  (*f.ConversionSpentByResource)["Stone"] = 6;
  (*f.ConversionSpentByResource)["Nori Chunk"] = 2;
  (*f.CrystalsCraftedByResource)["Nori Crystal"] = 1;
  (*f.ChunksCraftedByResource)["Eznorb Chunk"] = 4;
  const std::string text = Report();
  // The stored key OutOfResources is printed as separate words.
  EXPECT_TRUE(Before(text, "  • Out of Resources: 5\n", "  • Upgraded: 3\n"));
  EXPECT_NE(text.find("  • Nori: 2\n"), std::string::npos);
  // Percentages are taken within one core: Nori has 3 + 1 = 4 results, which gives 75% and 25%.
  // Mythril's single result does not enter into them.
  EXPECT_TRUE(Before(text, "  • Nori:\n    • Nori: 3 (75.0%)\n    • Dlog: 1 (25.0%)\n", "  • Mythril:\n"));
  // The highest values line up: "12.500" is one character longer than "3.000".
  EXPECT_NE(text.find("3.000" + ForgeStatsUIController::MakeMSpaces(1) + " | (8.000)"), std::string::npos);
  EXPECT_NE(text.find("12.500 | (12.000)"), std::string::npos);
  EXPECT_NE(text.find("Times rolled in top 25% of stat:"), std::string::npos);
  // Created groups by core word in tier order; the consumed stone comes first.
  EXPECT_TRUE(Before(text, "• Eznorb Chunk: 4", "• Nori Crystal: 1"));
  EXPECT_TRUE(Before(text, "Consumed:\n• Stone: 6", "• Nori Chunk: 2\n"));
  // The longest value in a column needs no padding, so a width of zero must give an empty string.
  EXPECT_EQ(ForgeStatsUIController::MakeMSpaces(0), "");
}

TEST_F(ForgeStatsReport, SalvageAloneDoesNotRebuildTheShownReport) {
  auto* text = engine::GameObject::Create("Label")->AddComponent<engine::ui::Text>();
  panel->statsText = text;
  // Draws the first report at once, which gives the later comparisons a text to start from.
  panel->RefreshNow();
  const std::string before = text->text();
  // The counter is changed directly in the save. The panel is not told, so a second later the
  // label must still show the old text; after MarkDirty another second is enough to redraw it.
  forge().TotalSalvaged = 9;
  Seconds(1);
  EXPECT_EQ(text->text(), before);
  panel->MarkDirty();
  Seconds(1);
  EXPECT_NE(text->text(), before);
}

}  // namespace
}  // namespace gear_test
