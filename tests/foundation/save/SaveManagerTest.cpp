/*
 * Tests how the store writes, rotates and reads the snapshots of a slot. A save goes to a
 * temporary file, is read back for verification, and only then pushes snapshot.bin to prev1 and
 * prev1 to prev2, with meta.json beside them. A load tries the three snapshots from newest to
 * oldest and takes the first that reads well. The tests save games numbered by play time, damage
 * or remove files, and tell from the number which snapshot was loaded. The store is a single
 * shared instance, so slot and file operations set on it last beyond the call.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveHeader.h"
#include "foundation/save/SaveTestSupport.h"

namespace {

namespace fs = std::filesystem;

using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveManager;
using save_test::LateGameSave;
using save_test::ReadBytes;
using save_test::WriteBytes;

class SaveManagerTest : public save_test::SaveWorld {
 protected:
  SaveManager& store() { return SaveManager::Instance(); }
  // The play time serves as a label that survives the round trip through the file.
  GameData Numbered(int n) {
    GameData d;
    d.PlayTime = n;
    return d;
  }
  // Returns -1 when nothing was found, a value that no numbered save here uses.
  double LoadedPlayTime() {
    auto r = store().LoadAsync();
    return r.found ? r.data->PlayTime : -1;
  }
  std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(SaveManagerTest, FirstWriteCreatesTheSlotWithOnlySnapshotAndMeta) {
  // Nothing creates the slot folder before the first write.
  EXPECT_FALSE(fs::exists(SlotDir(1)));
  EXPECT_TRUE(store().SaveAsync(Numbered(1)));
  EXPECT_EQ(Files(SlotDir(1)), (std::vector<std::string>{"meta.json", "snapshot.bin"}));
}

TEST_F(SaveManagerTest, RotationKeepsTheLastThree) {
  // With three places, save 1 falls out when save 4 is written, leaving 4, 3 and 2.
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(store().SaveAsync(Numbered(i)));
  std::optional<GameData> d;
  ASSERT_TRUE(store().TryReadSnapshot(SlotDir(1) / "snapshot.bin", d));
  EXPECT_EQ(d->PlayTime, 4);
  ASSERT_TRUE(store().TryReadSnapshot(SlotDir(1) / "snapshot.prev1.bin", d));
  EXPECT_EQ(d->PlayTime, 3);
  ASSERT_TRUE(store().TryReadSnapshot(SlotDir(1) / "snapshot.prev2.bin", d));
  EXPECT_EQ(d->PlayTime, 2);
  // The exact list also shows that no temporary file stays behind.
  EXPECT_EQ(Files(SlotDir(1)),
            (std::vector<std::string>{"meta.json", "snapshot.bin", "snapshot.prev1.bin", "snapshot.prev2.bin"}));
}

TEST_F(SaveManagerTest, MetaDescribesTheSnapshotByteForByte) {
  Harrowick::AppInfo::SetVersion("1.2.17");
  // A fraction of seven digits shows that meta.json keeps the full tick precision.
  engine::Clock::SetFixed(save_test::PinnedNow() + std::chrono::microseconds(123456) + std::chrono::nanoseconds(700));
  GameData d;
  // The quotes force escaping in the JSON text.
  d.GameVersionCreated = "1.0.\"3\"";
  ASSERT_TRUE(store().SaveAsync(d));
  auto file = ReadBytes(SlotDir(1) / "snapshot.bin");
  // 26 header bytes with the build id, then the checksum text "crc32:" and 8 hex digits.
  const size_t headerSize = 26 + 14;
  // sizeBytes counts the encoded game only, without the 40 header bytes.
  size_t payload = file.size() - headerSize;
  // Compared as text and not parsed, so the order of keys and the absence of spaces are fixed as
  // well.
  EXPECT_EQ(save_test::ReadText(SlotDir(1) / "meta.json"),
            "{\"schemaVersion\":1,\"timestampUtc\":\"2025-03-14T16:05:09.1234567Z\",\"buildId\":\"1.2.17\",\"sizeBytes\":" +
                std::to_string(payload) +
                ",\"integrity\":\"ok\",\"createdVersion\":\"1.0.\\\"3\\\"\",\"lastVersion\":\"\"}");
  auto bytes = Harrowick::SaveData::SaveCodec::Encode(d);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + headerSize, file.end()), bytes);
  // Low byte of the checksum text's length, 6 + 8 = 14. The text itself follows the two length
  // bytes at offset 26.
  EXPECT_EQ(file[24], 14);
  EXPECT_EQ(std::string(file.begin() + 26, file.begin() + 32), "crc32:");
}

TEST_F(SaveManagerTest, SlotNamesAreExact) {
  store().SetCurrentSlot("Save2");
  // Names become folder names, so wrong case, numbers outside 1 to 3, paths and stray spaces are
  // refused instead of being adapted.
  for (const char* bad : {"save2", "Save4", "Save0", "", "../Save1", "Save1 "})
    EXPECT_THROW(store().SetCurrentSlot(bad), std::out_of_range) << bad;
  // A refused name leaves the earlier choice in place.
  EXPECT_EQ(store().CurrentSlotName(), "Save2");
}

TEST_F(SaveManagerTest, ATooSmallSnapshotFallsBackToTheOlderOne) {
  ASSERT_TRUE(store().SaveAsync(Numbered(1)));
  ASSERT_TRUE(store().SaveAsync(Numbered(2)));
  // One byte short of the smallest header: 4 + 8 + 2 + 4 + 2 = 20 with both texts empty.
  WriteBytes(SlotDir(1) / "snapshot.bin", std::vector<uint8_t>(19, 0));
  engine::LogCapture log;
  EXPECT_EQ(LoadedPlayTime(), 1);
  EXPECT_TRUE(log.Contains("is too small (19 bytes < minimum header size 20).", engine::LogLevel::Warning));
}

TEST_F(SaveManagerTest, DamagedSnapshotsFallBackInOrder) {
  // Each entry breaks a different guard. Byte 13 is the high byte of the build id length, so
  // flipping 0x80 adds 32768 to it. Byte 11 is the top of the timestamp; setting its low six bits
  // keeps the kind but lifts the ticks past year 9999. A single byte missing or added at the end
  // has to be noticed too.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"cut in the header", [](auto& b) { b.resize(22); }},
      {"cut in the payload", [](auto& b) { b.resize(b.size() / 2); }},
      {"one byte short", [](auto& b) { b.pop_back(); }},
      {"payload bit flipped", [](auto& b) { b[40] ^= 0x40; }},
      {"build id length flipped", [](auto& b) { b[13] ^= 0x80; }},
      {"timestamp out of range", [](auto& b) { b[11] |= 0x3f; }},
      {"trailing garbage", [](auto& b) { b.push_back(0x42); }},
      {"zeroed", [](auto& b) { std::fill(b.begin(), b.end(), 0); }},
  };
  for (auto& c : cases) {
    // Every case starts from an empty slot, so damage from the previous one cannot rotate into the
    // older snapshots.
    fs::remove_all(SlotDir(1));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(store().SaveAsync(Numbered(i)));
    // The two newer snapshots get the same damage, so the load has to pass both and reach save 1
    // in prev2.
    for (const char* f : {"snapshot.bin", "snapshot.prev1.bin"}) {
      auto b = ReadBytes(SlotDir(1) / f);
      c.damage(b);
      WriteBytes(SlotDir(1) / f, b);
    }
    EXPECT_EQ(LoadedPlayTime(), 1) << c.name;
  }
}

TEST_F(SaveManagerTest, AFailedVerificationTouchesNothing) {
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(store().SaveAsync(Numbered(i)));
  std::map<std::string, std::vector<uint8_t>> before;
  for (auto& e : fs::directory_iterator(SlotDir(1))) before[e.path().filename().string()] = ReadBytes(e.path());
  auto faults = std::make_shared<save_test::FaultFileOps>();
  // Writing succeeds but the data read back is altered, so the save fails at verification, before
  // the rotation.
  faults->corruptReads = true;
  store().SetFileOps(faults);
  engine::LogCapture log;
  EXPECT_FALSE(store().SaveAsync(Numbered(4)));
  EXPECT_TRUE(log.Contains("Verification failed after writing temp snapshot for slot 'Save1'", engine::LogLevel::Warning));
  store().SetFileOps(nullptr);
  std::map<std::string, std::vector<uint8_t>> after;
  for (auto& e : fs::directory_iterator(SlotDir(1))) after[e.path().filename().string()] = ReadBytes(e.path());
  // Comparing names and contents covers the rotation, meta.json and a leftover temporary file at
  // once.
  EXPECT_EQ(after, before);
}

TEST_F(SaveManagerTest, OnlyAMissingCurrentSnapshotIsLogged) {
  ASSERT_TRUE(store().SaveAsync(Numbered(1)));
  fs::remove(SlotDir(1) / "snapshot.bin");
  // meta.json alone does not make a slot loadable.
  ASSERT_TRUE(fs::exists(SlotDir(1) / "meta.json"));
  engine::LogCapture log;
  auto r = store().LoadAsync();
  EXPECT_FALSE(r.found);
  EXPECT_TRUE(log.Contains("Save snapshot not found at '", engine::LogLevel::Warning));
  // All three snapshots are absent, but older ones are normally missing in a young slot, so just
  // the current one earns this warning.
  size_t notFound = 0;
  for (auto& e : log.entries()) notFound += e.text.find("Save snapshot not found") != std::string::npos;
  EXPECT_EQ(notFound, 1u);
  EXPECT_TRUE(log.Contains("No valid save found for slot 'Save1'. Checked: '", engine::LogLevel::Warning));
}

// A gap in the rotation does not end the search: with the two newer files gone, the load goes on
// to prev2.
TEST_F(SaveManagerTest, OnlyTheOldestSnapshotIsEnough) {
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(store().SaveAsync(Numbered(i)));
  fs::remove(SlotDir(1) / "snapshot.bin");
  fs::remove(SlotDir(1) / "snapshot.prev1.bin");
  auto r = store().LoadAsync();
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.data->PlayTime, 1);
  EXPECT_EQ(r.path.filename(), "snapshot.prev2.bin");
}

TEST_F(SaveManagerTest, AnUnreadableSnapshotIsReported) {
  ASSERT_TRUE(store().SaveAsync(Numbered(1)));
  auto b = ReadBytes(SlotDir(1) / "snapshot.bin");
  // Flipping all eight bits changes the byte whatever it held.
  b[30] ^= 0xff;
  WriteBytes(SlotDir(1) / "snapshot.bin", b);
  engine::LogCapture log;
  std::optional<GameData> d;
  EXPECT_FALSE(store().TryReadSnapshot(SlotDir(1) / "snapshot.bin", d));
  // After a failure the output holds no game, so a caller cannot go on with half-read data.
  EXPECT_FALSE(d.has_value());
  EXPECT_TRUE(log.Contains("Failed to read snapshot at '", engine::LogLevel::Error));
  ASSERT_EQ(ReportCount("Save.ReadSnapshot"), 1);
  // The report opens with path and slot, in this order.
  EXPECT_EQ(reports.back().second.rfind("path: " + (SlotDir(1) / "snapshot.bin").string() + "\nslot: Save1\n", 0), 0u);
}

TEST_F(SaveManagerTest, ASnapshotOfNoObjectIsRejected) {
  ASSERT_TRUE(store().SaveAsync(Numbered(1)));
  // The encoder takes a GameData, so an envelope with a null game has to be put together as raw
  // CBOR.
  nlohmann::json env = {{"format", Harrowick::SaveData::SaveCodec::kFormat}, {"version", 1}, {"GameData", nullptr}};
  // A default header carries no checksum text, so the payload is refused for its content and not
  // for a mismatch. That is a warning, unlike the error for an unreadable file.
  Harrowick::SaveData::SaveHeader h;
  auto header = h.ToBytes();
  auto payload = nlohmann::json::to_cbor(env);
  header.insert(header.end(), payload.begin(), payload.end());
  WriteBytes(SlotDir(1) / "snapshot.bin", header);
  engine::LogCapture log;
  std::optional<GameData> d;
  EXPECT_FALSE(store().TryReadSnapshot(SlotDir(1) / "snapshot.bin", d));
  EXPECT_TRUE(log.Contains("returned null.", engine::LogLevel::Warning));
}

}  // namespace
