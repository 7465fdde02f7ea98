/*
 * Pins the binary layout of the save header and the text forms of dates. The header tests
 * serialize with ToBytes, pick the bytes apart or damage them, and pass them to FromBytes, which
 * returns a header or nothing and reports the header's length through its size argument. The date
 * tests turn one moment into ticks and texts, and parse one of those texts back. The expected
 * numbers describe stored data, so changing one means existing saves would be read differently.
 */
#include <gtest/gtest.h>

#include "foundation/save/DateText.h"
#include "foundation/save/SaveHeader.h"
#include "foundation/save/SaveTestSupport.h"

namespace {

using Harrowick::SaveData::DateText;
using Harrowick::SaveData::SaveHeader;

class SaveHeaderTest : public save_test::SaveWorld {};

TEST_F(SaveHeaderTest, LayoutIsLittleEndianWithTheUtcKindBits) {
  SaveHeader h;
  h.SchemaVersion = 2;
  h.TimestampUtc = DateText::ToTicks(save_test::PinnedNow());
  h.BuildId = "1.2.17";
  h.PayloadSize = 0x01020304;
  auto b = h.ToBytes();
  // 4 schema + 8 timestamp + 2 length + 6 build id + 4 payload size + 2 length of an empty
  // checksum text = 26. The check is fatal because the lines below index into b.
  ASSERT_EQ(b.size(), 26u);
  EXPECT_EQ((std::vector<uint8_t>(b.begin(), b.begin() + 4)), (std::vector<uint8_t>{2, 0, 0, 0}));
  uint64_t stamp = 0;
  // Each byte is widened first, because shifts of up to 56 bits do not fit a 32-bit int.
  for (int i = 0; i < 8; ++i) stamp |= uint64_t(b[4 + static_cast<size_t>(i)]) << (8 * i);
  // The top two bits hold the kind, 01 for UTC, and the low 62 bits hold the ticks.
  EXPECT_EQ(stamp >> 62, 1u);
  EXPECT_EQ(static_cast<int64_t>(stamp & ((uint64_t(1) << 62) - 1)), h.TimestampUtc);
  EXPECT_EQ(b[12], 6);
  EXPECT_EQ(b[13], 0);
  EXPECT_EQ(std::string(b.begin() + 14, b.begin() + 20), "1.2.17");
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 20, b.begin() + 24)), (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(b[24], 0);
  EXPECT_EQ(b[25], 0);
  // ToBytes also fills this field, with everything before the checksum text: 26 - 2 = 24 bytes.
  EXPECT_EQ(h.RawHeaderWithoutHmac, std::vector<uint8_t>(b.begin(), b.begin() + 24));

  int size = 0;
  auto back = SaveHeader::FromBytes(b, size, "x");
  ASSERT_TRUE(back);
  EXPECT_EQ(size, 26);
  EXPECT_EQ(back->SchemaVersion, 2);
  EXPECT_EQ(back->TimestampUtc, h.TimestampUtc);
  EXPECT_EQ(back->BuildId, "1.2.17");
  EXPECT_EQ(back->PayloadSize, 0x01020304);
  EXPECT_EQ(back->HmacBase64, "");
}

TEST_F(SaveHeaderTest, ATextLongerThanTheFileFailsAtThePayloadSize) {
  SaveHeader h;
  h.BuildId = "1.2.17";
  auto b = h.ToBytes();
  b[12] = 0xff;  // n = 255, far more than the file holds
  engine::LogCapture log;
  // Starts at -1 so that the 0 below proves a failed parse resets it.
  int size = -1;
  EXPECT_FALSE(SaveHeader::FromBytes(b, size, "/saves/snapshot.bin"));
  EXPECT_EQ(size, 0);
  EXPECT_TRUE(log.Contains("Failed to parse save header for '/saves/snapshot.bin'. Exception:", engine::LogLevel::Error));
  ASSERT_EQ(ReportCount("SaveHeader.Parse"), 1);
  EXPECT_EQ(reports.back().second.rfind("sourcePath: /saves/snapshot.bin\n", 0), 0u);
}

TEST_F(SaveHeaderTest, ATimestampBeyondYear9999Fails) {
  SaveHeader h;
  auto b = h.ToBytes();
  // One tick too many still fits in 62 bits, so the kind stays UTC and only the range can be
  // refused.
  uint64_t stamp = (uint64_t(1) << 62) | uint64_t(DateText::kMaxTicks + 1);
  for (int i = 0; i < 8; ++i) b[4 + static_cast<size_t>(i)] = uint8_t(stamp >> (8 * i));
  engine::LogCapture log;
  int size = 0;
  EXPECT_FALSE(SaveHeader::FromBytes(b, size));
  EXPECT_TRUE(log.Contains("Failed to parse save header. Exception:", engine::LogLevel::Error));
}

TEST_F(SaveHeaderTest, AnOversizedTextCannotBeWritten) {
  SaveHeader h;
  // The two-byte length can describe at most 65535 characters.
  h.BuildId = std::string(70000, 'x');
  EXPECT_THROW(h.ToBytes(), std::length_error);
}

TEST(DateText, FormsOfOneMoment) {
  // Together these are 1234567 ticks of 100 ns, seven full decimals; the other two forms drop the
  // fraction.
  auto t = save_test::PinnedNow() + std::chrono::microseconds(123456) + std::chrono::nanoseconds(700);
  EXPECT_EQ(DateText::RoundTrip(DateText::ToTicks(t)), "2025-03-14T16:05:09.1234567Z");
  EXPECT_EQ(DateText::InvariantGeneral(t), "03/14/2025 16:05:09");
  EXPECT_EQ(DateText::Stamp(t), "20250314_160509");
  EXPECT_EQ(DateText::ToTicks(std::chrono::system_clock::time_point{}), DateText::kUnixEpochTicks);
  EXPECT_EQ(DateText::RoundTrip(0), "0001-01-01T00:00:00.0000000Z");
  EXPECT_EQ(DateText::RoundTrip(DateText::kMaxTicks), "9999-12-31T23:59:59.9999999Z");
}

TEST(DateText, ParsesTheInvariantForm) {
  struct Case {
    const char* text;
    bool ok;
    const char* back;
  } cases[] = {
      {"03/14/2025 16:05:09", true, "03/14/2025 16:05:09"},
      {"3/4/2025 6:05:09", true, "03/04/2025 06:05:09"},
      {"02/29/2024 00:00:00", true, "02/29/2024 00:00:00"},
      {"02/29/2023 00:00:00", false, ""},
      {"13/01/2025 00:00:00", false, ""},
      {"03/14/2025 24:00:00", false, ""},
      {"2025-03-14T16:05:09Z", false, ""},
      {"yesterday", false, ""},
      {"", false, ""},
      {"03/14/2025 16:05:09 trailing", false, ""},
  };
  // Single-digit months, days and hours parse but come back padded, hence the separate expected
  // text.
  for (auto& c : cases) {
    DateText::TimePoint t;
    EXPECT_EQ(DateText::TryParseInvariant(c.text, t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(DateText::InvariantGeneral(t), c.back) << c.text;
    }
  }
}

}  // namespace
