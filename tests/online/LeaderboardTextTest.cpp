/*
 * Checks the static text helpers behind the leaderboard screens. LeaderboardEntryUI turns raw
 * names and a metadata string into text ready for display, and LeaderboardsPanelUI trims the rows
 * around the player and formats scores. The helpers need no scene or backend, so each case simply
 * feeds in a value and compares the result. Text that came from players has its markup characters
 * escaped before the helper adds tags of its own.
 */
#include <gtest/gtest.h>

#include "online/ui/LeaderboardEntryUI.h"
#include "online/ui/LeaderboardsPanelUI.h"

using Dunmarrow::UI::LeaderboardEntryUI;
using Dunmarrow::UI::LeaderboardsPanelUI;

namespace {

// Only a '#' followed by exactly four digits at the end counts as a discriminator. Names with two,
// five or non-digit characters there are shown whole and unstyled, though markup in them is still
// escaped.
TEST(LeaderboardText, NamesShowTheirDiscriminatorAndNeverInjectMarkup) {
  struct Case {
    const char* raw;
    const char* shown;
  } cases[] = {
      {"", ""},
      {"Bob#1234", "<b>Bob</b><i><size=70%>#1234</size></i>"},
      {"Bob#12", "Bob#12"},
      {"Bob#12345", "Bob#12345"},
      {"Bob#12a4", "Bob#12a4"},
      {"<b>Bob</b>", "&lt;b&gt;Bob&lt;/b&gt;"},
      {"A&B<i>#0001", "<b>A&amp;B&lt;i&gt;</b><i><size=70%>#0001</size></i>"},
  };
  for (auto c : cases) EXPECT_EQ(LeaderboardEntryUI::FormatNameWithDiscriminator(c.raw), c.shown) << c.raw;
  EXPECT_EQ(LeaderboardEntryUI::Cap(std::string(80, 'x'), 50).size(), 50u);
  // Three two-byte characters capped at 2 leave four bytes, so the cap can't cut a UTF-8 sequence
  // in half.
  EXPECT_EQ(LeaderboardEntryUI::Cap("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");  // whole characters
}

TEST(LeaderboardText, VersionLabelsComeFromTheMetadataOrStayEmpty) {
  EXPECT_EQ(LeaderboardEntryUI::VersionLabel(R"({"GameVersionCreated":"1.2.0","LastGameVersion":"1.3.1"})"),
            "Save created with V1.2.0\nScore submitted with V1.3.1");
  // One usable key is enough for both lines; the missing version leaves its line ending in V.
  EXPECT_EQ(LeaderboardEntryUI::VersionLabel(R"({"LastGameVersion":"1.3"})"), "Save created with V\nScore submitted with V1.3");
  EXPECT_EQ(LeaderboardEntryUI::VersionLabel(std::nullopt), "");
  EXPECT_EQ(LeaderboardEntryUI::VersionLabel(R"({"Other":"x"})"), "");
  EXPECT_EQ(LeaderboardEntryUI::VersionLabel(R"({"GameVersionCreated":"1.2)"), "");  // broken JSON
  // A number is not taken as a version string, and with no other key the label is empty.
  EXPECT_EQ(LeaderboardEntryUI::VersionLabel(R"({"GameVersionCreated":5})"), "");
  EXPECT_EQ(LeaderboardEntryUI::VersionLabel(R"({"GameVersionCreated":"<color=red>1"})"),
            "Save created with V&lt;color=red&gt;1\nScore submitted with V");
  const auto longVersion = LeaderboardEntryUI::VersionLabel(R"({"GameVersionCreated":")" + std::string(300, '9') + "\"}");
  // The fixed wording takes 42 characters with its line break, so the 300 digits must have been
  // cut to 37 or fewer.
  EXPECT_LT(longVersion.size(), 80u);
}

TEST(LeaderboardText, TrimKeepsTheEntriesNearestThePlayer) {
  // Ranks run upwards from the first argument, leaving rank c.above free for the player between
  // the two lists.
  auto entries = [](int from, int n) {
    std::vector<LeaderboardsPanelUI::Entry> v;
    for (int i = 0; i < n; ++i) v.push_back({"p", "n", from + i, 0, {}});
    return v;
  };
  struct Case {
    int above, below, limit, keptAbove, keptBelow;
  } cases[] = {{40, 30, 50, 25, 25}, {40, 10, 50, 40, 10}, {10, 40, 50, 10, 40}, {3, 4, 50, 3, 4}, {40, 30, 49, 24, 25}};
  // Each side is due half the limit, and room one side can't fill goes to the other: 40 above and
  // 10 below fit 50 untouched. An odd limit of 49 gives its spare row to the side below, 24 and
  // 25.
  for (auto c : cases) {
    auto above = entries(0, c.above), below = entries(c.above + 1, c.below);
    LeaderboardsPanelUI::TrimAroundPlayer(above, below, c.limit);
    EXPECT_EQ(static_cast<int>(above.size()), c.keptAbove) << c.above << "/" << c.below;
    EXPECT_EQ(static_cast<int>(below.size()), c.keptBelow) << c.above << "/" << c.below;
    if (!above.empty()) {
      EXPECT_EQ(above.back().rank, c.above - 1);  // the nearest stay
    }
    if (!below.empty()) {
      EXPECT_EQ(below.front().rank, c.above + 1);
    }
  }
  // The fraction is dropped, not rounded up to 1,234,568.
  EXPECT_EQ(LeaderboardsPanelUI::FormatScore(1234567.9), "1,234,567");
}

}  // namespace
