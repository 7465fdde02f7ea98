/*
 * Tests moving a save in and out of the game as text: "DM1:" followed by URL-safe base64 of a raw
 * deflate stream and a checksum. Most tests build such a string, by exporting or by packing an
 * encoded GameData themselves, import it into the current slot, and then look at the live save,
 * the files, the preferences, the events and the reports. An import has to take effect in all of
 * these or in none. The fixture boots a game first, because export and import work on the running
 * game's save.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include "engine/platform/Base64.h"
#include "engine/platform/Platform.h"
#include "foundation/core/EventHandler.h"
#include "foundation/save/SaveChecksum.h"
#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveImportExport.h"
#include "foundation/save/SaveTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Harrowick::EventHandler;
using Harrowick::Oracle;
using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveCodec;
using Harrowick::SaveData::SaveImportExport;

// Made with Python's zlib (raw stream, level 9) and base64.urlsafe_b64encode, padding stripped.
const char* kStandardToolsExport =
    "DM1:Hcg9CsJAEEDhaOM1UlrpGizEyl-0EBQTsB7MrK7J7srMbsRO8CQS7L2Sh9AmjcGPV71SSksaHM280UBkL50YCpyBg0OBxMqaxnEB-n-"
    "ex00O10RprEav9y2oZfXH2AE5TFn0uiLqRiLqh2IwFKLuPAWfp2TNvIAVFpi31BbZetojP_ZryEo51tYbV43awZ-cAxlMP2mikJpq4qWMc-"
    "v4ftopPocJcMZfXAI7_AE";

// Inflates with zlib directly, so the export is checked against an independent decoder. It stops
// at the end of the deflate stream and ignores what follows, such as the four checksum bytes.
std::vector<uint8_t> RawInflateWithZlib(const std::vector<uint8_t>& in) {
  z_stream zs{};
  // Negative window bits select a raw stream without zlib header or trailer; 15 is the largest
  // window, 32 KiB.
  EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
  // Z_FINISH has to deliver the whole output in one call, so a payload above these 4 MiB would not
  // reach Z_STREAM_END.
  std::vector<uint8_t> out(1 << 22);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

// A C string passed here ends at its first zero byte, so test data with embedded zeros needs
// another way in.
std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class SaveImportExportTest : public save_test::SaveWorld {
 protected:
  // Subscribes after booting, so events raised during the boot do not end up in the list.
  void SetUp() override {
    SaveWorld::SetUp();
    oracle = BootReady();
    ASSERT_TRUE(oracle && oracle->loaded);
    resetSub = EventHandler::OnResetData.Subscribe([this] { events.push_back("reset"); });
    loadSub = EventHandler::OnLoadData.Subscribe([this] { events.push_back("load"); });
  }
  // The handlers capture this fixture while the events are static and outlive it, so they have to
  // be removed before the object goes away.
  void TearDown() override {
    EventHandler::OnResetData.Unsubscribe(resetSub);
    EventHandler::OnLoadData.Unsubscribe(loadSub);
    SaveWorld::TearDown();
  }
  // Leaves out the third argument, the player's agreement, so replacing a longer game is refused
  // with a question in error.
  bool Import(const std::optional<std::string>& text) { return SaveImportExport::TryImportToCurrentSlot(text, error); }
  // Every file of the data folder: the three slots, their archives and the preferences.
  std::map<std::string, std::vector<uint8_t>> AllFiles() {
    // Writes pending preference changes out first; otherwise a change still held in memory would
    // escape the comparison.
    engine::Prefs::Save();
    std::map<std::string, std::vector<uint8_t>> out;
    for (auto& e : fs::recursive_directory_iterator(dataDir()))
      if (e.is_regular_file()) out[e.path().string()] = save_test::ReadBytes(e.path());
    return out;
  }

  Oracle* oracle = nullptr;
  std::optional<std::string> error;
  std::vector<std::string> events;
  engine::EventToken resetSub = 0, loadSub = 0;
};

TEST_F(SaveImportExportTest, ExportThenImportRestoresTheSaveAndRotates) {
  oracle->saveData = save_test::LateGameSave();
  oracle->SaveToFile();
  // A copy, because the import later replaces the live data this is compared with.
  const GameData exported = oracle->saveData;
  auto text = SaveImportExport::ExportCurrentSlot(true);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("DM1:", 0), 0u);
  // Neither the two standard base64 characters that URLs treat specially, nor padding, nor
  // whitespace may appear, so the text survives being pasted.
  EXPECT_EQ(text->find_first_of("+/=\n\r "), std::string::npos);
  EXPECT_EQ(engine::Platform::GetClipboard(), *text);
  auto before = save_test::ReadBytes(SlotDir(1) / "snapshot.bin");

  oracle->saveData.PlayTime = 1;  // the live game moves on
  events.clear();
  ASSERT_TRUE(Import(*text)) << error.value_or("");
  EXPECT_FALSE(error.has_value());
  EXPECT_EQ(oracle->saveData, exported);
  // The order matters: the reset has to come before the load that rebuilds from the new data.
  EXPECT_EQ(events, (std::vector<std::string>{"reset", "load"}));
  // The import writes through the normal save path, so the snapshot it replaced moves to prev1
  // unchanged.
  EXPECT_EQ(save_test::ReadBytes(SlotDir(1) / "snapshot.prev1.bin"), before);
  std::optional<GameData> onDisk;
  ASSERT_TRUE(Harrowick::SaveData::SaveManager::Instance().TryReadSnapshot(SlotDir(1) / "snapshot.bin", onDisk));
  EXPECT_EQ(*onDisk, exported);
  // Preference keys count slots from 0 while folders count from 1, so Slot0 belongs to SlotDir(1).
  // The value is stored as a float, and the default of -1 would reveal a missing key.
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Slot0_Playtime", -1), static_cast<float>(exported.PlayTime));
}

TEST_F(SaveImportExportTest, TheExportIsStandardBase64AndRawDeflate) {
  auto text = SaveImportExport::ExportCurrentSlot(false);
  ASSERT_TRUE(text);
  // Skips the four characters of "DM1:".
  std::string b64 = text->substr(4);
  // Undoes the URL-safe alphabet, then restores the padding, because the standard decoder is given
  // standard base64.
  for (char& c : b64) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (b64.size() % 4) b64.push_back('=');
  std::vector<uint8_t> compressed;
  ASSERT_TRUE(engine::Base64::Decode(b64, compressed));
  EXPECT_EQ(RawInflateWithZlib(compressed), SaveCodec::Encode(oracle->saveData));
}

// Besides the usual "foobar" series, two inputs force the characters in which the alphabets
// differ: FB FF gives the six-bit values 62, 63, 60, so "-_8", and FB EF BE gives 62 four times,
// so "----".
TEST_F(SaveImportExportTest, Base64FollowsTheStandardVectors) {
  struct Case {
    const char* in;
    const char* url;
  } cases[] = {{"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"},
               {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"}, {"\xfb\xef\xbe", "----"}};
  for (auto& c : cases) {
    EXPECT_EQ(SaveImportExport::Base64UrlEncode(Bytes(c.in)), c.url) << c.in;
    EXPECT_EQ(SaveImportExport::Base64UrlDecode(c.url), Bytes(c.in)) << c.url;
  }
  // Four characters carry three bytes; a fifth one alone carries six bits, too few for a byte.
  EXPECT_THROW(SaveImportExport::Base64UrlDecode("Zm9vY"), std::runtime_error);  // 4k+1 characters
  EXPECT_THROW(SaveImportExport::Base64UrlDecode("Zm9v*A"), std::runtime_error);
  // Padding is accepted at the end but not in the middle.
  EXPECT_THROW(SaveImportExport::Base64UrlDecode("Zm=v"), std::runtime_error);
  // Line breaks are skipped, as a mail or chat program may have wrapped the text.
  EXPECT_EQ(SaveImportExport::Base64UrlDecode("Zm9v\nYmFy\r\n"), Bytes("foobar"));
}

TEST_F(SaveImportExportTest, AStringMadeByStandardToolsImports) {
  ASSERT_TRUE(Import(std::string(kStandardToolsExport))) << error.value_or("");
  auto& d = oracle->saveData;
  EXPECT_EQ(d.PlayTime, 4321.5);
  EXPECT_EQ(d.CauldronEvaLevel, 7);
  EXPECT_EQ(d.DateStarted, "01/02/2024 08:00:00");
  EXPECT_EQ(d.Resources->at("Oak")->Amount, 12.0);
  EXPECT_TRUE(d.Resources->at("Oak")->Earned);
  // The load repair ran before the owners rebuilt: the slot preferences and collections exist.
  EXPECT_TRUE(d.SavedPreferences.has_value());
  EXPECT_TRUE(d.Quests && d.SkillData && d.EnemyKills && d.CauldronTotals);
  ASSERT_EQ(d.BuffSlots->size(), 5u);
  EXPECT_EQ((*d.BuffSlots)[2], "Haste");
}

// A string as the export makes it, from any payload: the stream, then the checksum (or none, as
// older strings end), then whatever else a test wants to follow.
std::string MakeString(const std::vector<uint8_t>& payload, std::optional<uint32_t> crc,
                       const std::vector<uint8_t>& extra = {}) {
  auto bytes = SaveImportExport::Deflate(payload);
  // Tests whether a checksum was given, not its value, so a checksum of 0 is still appended. The
  // bytes go out lowest first: 0x01020304 becomes 04 03 02 01.
  if (crc)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(*crc >> (8 * i)));
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  return "DM1:" + SaveImportExport::Base64UrlEncode(bytes);
}
// The checksum covers the encoded payload before compression, not the deflated bytes.
uint32_t Crc(const std::vector<uint8_t>& payload) { return Harrowick::SaveData::SaveChecksum::Crc32(payload); }

TEST_F(SaveImportExportTest, RefusedInputsChangeNothing) {
  auto valid = *SaveImportExport::ExportCurrentSlot(false);
  std::string lower = valid;
  lower[0] = 'd';
  lower[1] = 'm';
  // One byte above the inflate limit. Zeros compress so well that the text stays under the input
  // limit and the refusal has to come from inflating.
  auto bomb = SaveImportExport::Deflate(std::vector<uint8_t>(SaveImportExport::MaxInflatedBytes + 1, 0));
  GameData game = save_test::LateGameSave();
  const auto payload = SaveCodec::Encode(game);
  GameData badDate = game;
  // 0xFF never occurs in valid UTF-8. The checksum is computed over this payload and matches, so
  // the refusal has to come from decoding the text.
  badDate.DateQuitString = std::string("03/14/2025 16:05:0") + char(0xff);
  const auto badDatePayload = SaveCodec::Encode(badDate);
  const auto emptyPayload = SaveCodec::Encode(GameData{});
  // A well-formed envelope whose game is null, which decodes without a technical failure and still
  // holds nothing to import.
  nlohmann::json nothing = {{"format", SaveCodec::kFormat}, {"version", 1}, {"GameData", nullptr}};
  const auto nothingPayload = nlohmann::json::to_cbor(nothing);
  const char* empty = SaveImportExport::EmptyError;
  const char* notSave = SaveImportExport::NotASaveError;
  const char* damaged = SaveImportExport::DamagedError;
  const char* noGame = SaveImportExport::NoGameError;
  // Sizes are chosen to sit on the edges. "Too long" is 4 + (limit - 3), one over the limit.
  // Cutting 12 characters removes 9 bytes, the whole checksum and 5 bytes of the stream. Cutting 2
  // characters removes one or two checksum bytes, or leaves an impossible 4k+1 length, and both
  // count as damage. "x" makes five trailing bytes and "tails!" six, where a checksum has exactly
  // four.
  struct Case {
    const char* name;
    std::optional<std::string> input;
    const char* error;
    bool reported;  // technical failures are reported, plain refusals are not
  } cases[] = {
      {"absent", std::nullopt, empty, false},
      {"empty", std::string(), empty, false},
      {"spaces", std::string("   \t "), empty, false},
      {"lower-case prefix", lower, notSave, false},
      {"leading space", " " + valid, notSave, false},
      {"too long", "DM1:" + std::string(SaveImportExport::MaxInputLength - 3, 'A'), SaveImportExport::TooLongError, false},
      {"4k+1 characters", std::string("DM1:AAAAA"), damaged, true},
      {"not base64", std::string("DM1:@@@@"), damaged, true},
      {"not deflate", "DM1:" + SaveImportExport::Base64UrlEncode(Bytes("hello world")), damaged, true},
      {"not a save", MakeString(Bytes("hello world"), std::nullopt), damaged, true},
      {"inflates too far", "DM1:" + SaveImportExport::Base64UrlEncode(bomb), damaged, true},
      {"truncated", valid.substr(0, valid.size() - 12), damaged, true},
      {"checksum cut short", valid.substr(0, valid.size() - 2), damaged, true},
      {"checksum does not match", MakeString(payload, Crc(payload) ^ 0x100), damaged, true},
      {"text after the checksum", MakeString(payload, Crc(payload), Bytes("x")), damaged, true},
      {"text after an older string", MakeString(payload, std::nullopt, Bytes("tails!")), damaged, true},
      {"a quit date with an invalid UTF-8 byte", MakeString(badDatePayload, Crc(badDatePayload)), damaged, true},
      {"an empty save", MakeString(emptyPayload, Crc(emptyPayload)), noGame, false},
      {"no game at all", MakeString(nothingPayload, Crc(nothingPayload)), noGame, false},
  };
  oracle->saveData.PlayTime = 77;
  oracle->SaveToFile();
  // Preferences are settled and written before the baseline is taken, so later differences in the
  // files come from an import.
  engine::Prefs::SetInt("SaveSlot", 0);
  ASSERT_TRUE(engine::Prefs::Save());
  const GameData live = oracle->saveData;
  const auto files = AllFiles();
  for (auto& c : cases) {
    // Reports and events are cleared per case, so the counts below belong to this input alone.
    reports.clear();
    events.clear();
    EXPECT_FALSE(Import(c.input)) << c.name;
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(*error, c.error) << c.name;
    // The check has to agree with the import. It runs before the reports are counted, and the
    // count must still be 1, so checking may not file an import report of its own.
    EXPECT_FALSE(SaveImportExport::CheckImport(c.input).ok) << c.name;
    if (c.reported) {
      ASSERT_EQ(ReportCount("SaveImportExport.Import"), 1) << c.name;
      // The report gives the length of the whole text, prefix included. Reading c.input is valid
      // here because the absent case is not a reported one.
      EXPECT_EQ(reports[0].second.rfind("inputLength: " + std::to_string(c.input->size()) + "\n", 0), 0u) << c.name;
    } else {
      EXPECT_EQ(ReportCount("SaveImportExport.Import"), 0) << c.name;
    }
    EXPECT_EQ(oracle->saveData, live) << c.name;
    EXPECT_TRUE(events.empty()) << c.name;
    EXPECT_EQ(AllFiles(), files) << c.name;
    // The default "?" tells a lost key from a stored empty date.
    EXPECT_EQ(engine::Prefs::GetString("Slot0_Date", "?"), live.DateQuitString.value_or("")) << c.name;
    EXPECT_TRUE(engine::Prefs::Save()) << c.name;
  }
  // The same string undamaged imports, with and without its checksum.
  EXPECT_TRUE(SaveImportExport::CheckImport(MakeString(payload, Crc(payload))).ok);
  // The form without a checksum stays importable, since older strings end with the stream.
  EXPECT_TRUE(Import(MakeString(payload, std::nullopt))) << error.value_or("");
}

TEST_F(SaveImportExportTest, AShorterGameReplacesTheCurrentOneOnlyWhenThePlayerAgrees) {
  // 12000 seconds, shown to the player as 3 h 20 min; the imported game has 2700 seconds, shown as
  // 45 min.
  oracle->saveData.PlayTime = 3 * 3600 + 20 * 60;
  oracle->SaveToFile();
  const GameData live = oracle->saveData;
  const auto files = AllFiles();
  GameData shorter = save_test::LateGameSave();
  shorter.PlayTime = 45 * 60;
  const auto payload = SaveCodec::Encode(shorter);
  const std::string text = MakeString(payload, Crc(payload));

  auto check = SaveImportExport::CheckImport(text);
  ASSERT_TRUE(check.ok);
  EXPECT_TRUE(check.replacesLongerGame);
  EXPECT_EQ(check.question,
            "This save has 45 min of play time, less than the 3 h 20 min of the game in File 1. Replace that game with it?");
  EXPECT_FALSE(Import(text));
  // Without agreement the import fails and hands back the very question that the check offers, so
  // a caller can show either.
  EXPECT_EQ(error, check.question);
  EXPECT_EQ(oracle->saveData, live);
  EXPECT_EQ(AllFiles(), files);
  EXPECT_TRUE(events.empty());

  // The last argument is the player's agreement; the same text now goes through.
  ASSERT_TRUE(SaveImportExport::TryImportToCurrentSlot(text, error, true)) << error.value_or("");
  EXPECT_EQ(oracle->saveData.PlayTime, 45 * 60);
  // A longer game needs no question.
  GameData longer = shorter;
  // 18000 seconds against the 2700 now live.
  longer.PlayTime = 5 * 3600;
  const auto longerPayload = SaveCodec::Encode(longer);
  EXPECT_FALSE(SaveImportExport::CheckImport(MakeString(longerPayload, Crc(longerPayload))).replacesLongerGame);
  EXPECT_TRUE(Import(MakeString(longerPayload, Crc(longerPayload)))) << error.value_or("");
}

TEST_F(SaveImportExportTest, TheLengthLimitIncludesThePrefix) {
  // 4 + (limit - 4) is exactly the limit. The content is no save, so the import still fails, but
  // for another reason than its length.
  std::string exact = "DM1:" + std::string(SaveImportExport::MaxInputLength - 4, 'A');
  EXPECT_FALSE(Import(exact));
  EXPECT_NE(error.value_or(""), "Input too long");
}

TEST_F(SaveImportExportTest, APaddedOrUnpaddedStringImports) {
  auto text = *SaveImportExport::ExportCurrentSlot(false);
  while ((text.size() - 4) % 4 != 0) text.push_back('=');
  EXPECT_TRUE(Import(text)) << error.value_or("");
}

TEST_F(SaveImportExportTest, AnImportThatCannotBeWrittenLeavesTheLiveSave) {
  oracle->saveData.PlayTime = 55;
  oracle->SaveToFile();
  GameData other;
  // Longer than the live 55 seconds, so the import does not stop at the question and gets as far
  // as writing.
  other.PlayTime = 9000;
  auto payload = SaveCodec::Encode(other);
  std::string text = "DM1:" + SaveImportExport::Base64UrlEncode(SaveImportExport::Deflate(payload));
  auto faults = std::make_shared<save_test::FaultFileOps>();
  faults->mode = save_test::FaultFileOps::Mode::Fail;
  faults->at = 2;  // the temporary snapshot
  // Installed after SaveToFile, so the baseline is written normally and the fault hits only the
  // import.
  Harrowick::SaveData::SaveManager::Instance().SetFileOps(faults);
  const GameData live = oracle->saveData;
  events.clear();
  EXPECT_FALSE(Import(text));
  EXPECT_EQ(oracle->saveData, live);
  // No event may fire for a failed write, or listeners would rebuild from data that was not
  // adopted.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(ReportCount("SaveImportExport.Import"), 1);
}

TEST_F(SaveImportExportTest, AnOldSaveIsMigratedOnImport) {
  Harrowick::AppInfo::SetVersion("1.2.20");
  GameData old;
  // Some play time is needed, because a default GameData is refused as holding no game.
  old.PlayTime = 100;
  old.LastGameVersion = "1.2.11";
  old.GameVersionCreated = "1.2.11";
  std::string text =
      "DM1:" + SaveImportExport::Base64UrlEncode(SaveImportExport::Deflate(SaveCodec::Encode(old)));
  // Puts a snapshot on disk; without one the migration has nothing to back up and creates no
  // Archive folder.
  oracle->SaveToFile();
  ASSERT_TRUE(Import(text)) << error.value_or("");
  EXPECT_EQ(oracle->saveData.LastGameVersion, "1.2.20");
  EXPECT_TRUE(oracle->saveData.DuckHelmetSanitized);
  EXPECT_TRUE(fs::exists(SlotDir(1) / "Archive"));
}

// Uses no fixture, because the point is to export when no game is running: the result is empty and
// nothing is thrown.
TEST(SaveImportExportStatic, ExportWithoutARootIsNone) {
  engine::Runtime::Reset();
  EXPECT_FALSE(SaveImportExport::ExportCurrentSlot(false).has_value());
}

}  // namespace
