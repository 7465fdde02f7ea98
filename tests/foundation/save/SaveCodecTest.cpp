/*
 * Tests SaveCodec from three sides: objects that are encoded and decoded again, payloads written
 * with the JSON library's own CBOR encoder, and bytes that are damaged or hostile in size. The
 * round trips show that nothing is lost, the handwritten payloads reach states that Encode would
 * not write, such as missing or unknown fields, and the damaged ones must fail with a message and
 * no object. Decode reports success and the object separately, so both are checked.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>

#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveTestSupport.h"

namespace {

using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveCodec;
using nlohmann::json;
using save_test::LateGameSave;

// A failed decode is recorded but does not stop the test, and the result is then empty. Callers
// therefore assert on the returned value before they dereference it.
std::optional<GameData> RoundTrip(const GameData& d) {
  auto bytes = SaveCodec::Encode(d);
  std::optional<GameData> out;
  std::string error;
  EXPECT_TRUE(SaveCodec::Decode(bytes, out, error)) << error;
  return out;
}

// A payload written by hand: the envelope around a GameData given as JSON.
std::vector<uint8_t> Payload(const json& gameData) {
  // Format and version come from the codec, so a rejected payload points to its GameData and not
  // to the envelope. The JSON library sorts object keys by byte value, which puts GameData ahead
  // of format and version: the decoder cannot count on seeing the version first.
  json env = {{"format", SaveCodec::kFormat}, {"version", SaveCodec::kVersion}, {"GameData", gameData}};
  return json::to_cbor(env);
}

std::optional<GameData> DecodeJson(const json& gameData) {
  std::optional<GameData> out;
  std::string error;
  EXPECT_TRUE(SaveCodec::Decode(Payload(gameData), out, error)) << error;
  return out;
}

template <class T>
bool SameBits(T a, T b) {
  // Comparing with == would not do: it calls 0.0 and -0.0 equal and a NaN different from itself.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(SaveCodec, LateGameSaveRoundTripsFieldForField) {
  GameData d = LateGameSave();
  auto back = RoundTrip(d);
  ASSERT_TRUE(back);
  // Plain equality is enough because the sample contains no NaN, which would make even a perfect
  // copy compare unequal.
  EXPECT_EQ(*back, d);
}

TEST(SaveCodec, NewGameRoundTripsIncludingInfiniteAggregates) {
  GameData d;
  // An aggregate with nothing recorded holds plus and minus infinity, values for which JSON has no
  // number, so the binary form has to carry them.
  GameData::ForgeStats::StatAgg fresh;
  (*d.Forge->StatRolls)["Damage"] = fresh;
  auto back = RoundTrip(d);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, d);
  auto& agg = *back->Forge->StatRolls->at("Damage");
  EXPECT_EQ(agg.min, std::numeric_limits<float>::infinity());
  EXPECT_EQ(agg.max, -std::numeric_limits<float>::infinity());
}

TEST(SaveCodec, FloatsAndDoublesKeepTheirExactBits) {
  // Covers signed zeros, the smallest denormals, the largest finite values, infinities and NaN.
  // The literal 16777217 is 2^24 + 1, which a float cannot hold, so it is already 16777216 before
  // it is encoded.
  const float floats[] = {0.0f, -0.0f, 1e-45f, std::numeric_limits<float>::min(), 3.4028235e38f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 0.1f, 16777217.0f};
  const double doubles[] = {0.0, -0.0, 5e-324, 1.7976931348623157e308, 0.1, 1e300,
                            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  // Each float passes through a top-level field and a nested one; the doubles below take a field
  // and a map value.
  for (float f : floats) {
    GameData d;
    d.CurrentTime = f;
    d.General->MaxRunDistance = f;
    auto back = RoundTrip(d);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameBits(back->CurrentTime, f)) << f;
    EXPECT_TRUE(SameBits(back->General->MaxRunDistance, f)) << f;
  }
  for (double v : doubles) {
    GameData d;
    d.PlayTime = v;
    (*d.EnemyKills)["Slime"] = v;
    auto back = RoundTrip(d);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameBits(back->PlayTime, v)) << v;
    EXPECT_TRUE(SameBits(back->EnemyKills->at("Slime"), v)) << v;
  }
}

TEST(SaveCodec, AbsentAndEmptyStayDistinct) {
  GameData d;
  d.DateQuitString = std::nullopt;
  d.DateStarted = std::string();
  // Quests becomes absent while SkillData is present but empty. Below, Oak is a key with a null
  // value and Pine a key with a default record, and the task set contains null as a member; each
  // of these must come back in the same state.
  d.Quests.reset();
  d.SkillData->clear();
  d.General.reset();
  d.BuffSlots = std::vector<GameData::Text>{std::nullopt, std::string(), std::string("Haste")};
  (*d.Resources)["Oak"] = std::nullopt;
  (*d.Resources)["Pine"] = GameData::ResourceEntry{};
  d.CompletedNpcTasks->insert(std::nullopt);
  d.CompletedNpcTasks->insert(std::string("Mildred"));
  auto back = RoundTrip(d);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->DateQuitString.has_value());
  ASSERT_TRUE(back->DateStarted.has_value());
  EXPECT_EQ(*back->DateStarted, "");
  EXPECT_FALSE(back->Quests.has_value());
  ASSERT_TRUE(back->SkillData.has_value());
  EXPECT_TRUE(back->SkillData->empty());
  EXPECT_FALSE(back->General.has_value());
  EXPECT_EQ(*back->BuffSlots, *d.BuffSlots);
  EXPECT_FALSE(back->Resources->at("Oak").has_value());
  EXPECT_TRUE(back->Resources->at("Pine").has_value());
  EXPECT_TRUE(back->CompletedNpcTasks->count(std::nullopt));
  EXPECT_EQ(*back, d);
}

TEST(SaveCodec, MissingFieldsReadAsZeroNotAsNewGameValues) {
  // Decoding starts from zeros and absent containers, not from the defaults of a new game.
  // CauldronEvaLevel would be 1 and MaxRunDistance 50 in a new save, but both read as 0 here, and
  // the nested records follow the same rule. Filling gaps is a separate step.
  auto d = DecodeJson({{"SchemaVersion", 3}, {"General", json::object()}, {"Forge", {{"TotalCrafts", 2}}}});
  ASSERT_TRUE(d);
  EXPECT_EQ(d->SchemaVersion, 3);
  EXPECT_EQ(d->CauldronEvaLevel, 0);
  EXPECT_EQ(d->DisciplePercent, 0.0f);
  EXPECT_EQ(d->OfflineTimeCap, 0.0);
  EXPECT_FALSE(d->SavedPreferences.has_value());
  EXPECT_FALSE(d->BuffSlots.has_value());
  EXPECT_FALSE(d->Resources.has_value());
  ASSERT_TRUE(d->General.has_value());
  EXPECT_EQ(d->General->MaxRunDistance, 0.0f);
  EXPECT_EQ(d->General->NextRunNumber, 0);
  EXPECT_FALSE(d->General->RecentRuns.has_value());
  ASSERT_TRUE(d->Forge.has_value());
  EXPECT_EQ(d->Forge->TotalCrafts, 2);
  EXPECT_EQ(d->Forge->HighRollTopPercentThreshold, 0.0f);
  EXPECT_FALSE(d->Forge->StatRolls.has_value());
}

TEST(SaveCodec, UnknownFieldsAreSkippedAndOrderDoesNotMatter) {
  // Keys are written in sorted order, so Gone comes first: the decoder has to step over its whole
  // nested value, or PlayTime after it would be misread. The same holds inside Oak, where Retired
  // sits between Amount and Tier.
  json g = {{"Gone", {{"deep", {1, 2, {{"x", "y"}}}}}},
            {"PlayTime", 12.5},
            {"Resources", {{"Oak", {{"Tier", 2}, {"Retired", true}, {"Amount", 7.0}}}}},
            {"SchemaVersion", 4}};
  auto d = DecodeJson(g);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->SchemaVersion, 4);
  EXPECT_EQ(d->PlayTime, 12.5);
  auto& oak = *d->Resources->at("Oak");
  EXPECT_EQ(oak.Amount, 7.0);
  EXPECT_EQ(oak.Tier, 2);
  EXPECT_FALSE(oak.Earned);
}

TEST(SaveCodec, IntegerMapKeysStayIntegers) {
  // CBOR allows integers as map keys, unlike JSON, and zero and negative keys have to survive too.
  GameData d;
  (*d.Forge->AffixCountDistribution)[0] = 5;
  (*d.Forge->AffixCountDistribution)[-3] = 1;
  (*d.Forge->AffixCountDistribution)[4] = 9;
  (*d.TaskRecords)[17] = GameData::TaskRecord{3, 1.5f, 2.5f};
  auto back = RoundTrip(d);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back->Forge->AffixCountDistribution, *d.Forge->AffixCountDistribution);
  EXPECT_EQ(back->TaskRecords->at(17)->TotalCompleted, 3);
}

TEST(SaveCodec, ANullGameDataDecodesToNoObject) {
  // A null GameData is a valid payload: Decode returns true and leaves the object empty, so
  // callers must not take success as proof that there is one.
  std::optional<GameData> out;
  std::string error;
  ASSERT_TRUE(SaveCodec::Decode(Payload(nullptr), out, error)) << error;
  EXPECT_FALSE(out.has_value());
}

TEST(SaveCodec, DamagedPayloadsFailWithAMessage) {
  auto good = SaveCodec::Encode(LateGameSave());
  json tooNew = {{"format", SaveCodec::kFormat}, {"version", 99}, {"GameData", json::object()}};
  json otherFormat = {{"format", "Spreadsheet"}, {"version", 1}, {"GameData", json::object()}};
  // A complete payload with one byte left over, which fails only if the decoder checks that it
  // used up its input.
  auto trailing = good;
  trailing.push_back(0x00);
  // The size rows announce far more than follows: the text claims 0x00100000, or 1048576 bytes,
  // and brings one. The last three are well-formed CBOR with a value that does not fit its field:
  // text for a number, 2^40 for a 32-bit integer, and 1 for a bool, which is not converted.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a map", {0x01}},
      {"newer version", json::to_cbor(tooNew)},
      {"other format", json::to_cbor(otherFormat)},
      {"trailing byte", trailing},
      {"map claiming 2^32 entries", {0xba, 0xff, 0xff, 0xff, 0xff}},
      {"text longer than the data", {0xa1, 0x7a, 0x00, 0x10, 0x00, 0x00, 'a'}},
      {"indefinite length", {0xbf, 0xff}},
      {"reserved header", {0xbc}},
      {"nested too deeply", std::vector<uint8_t>(200, 0x81)},
      {"wrong type", Payload({{"SchemaVersion", "one"}})},
      {"int out of range", Payload({{"SchemaVersion", 1LL << 40}})},
      {"bool from number", Payload({{"DuckHelmetSanitized", 1}})},
  };
  for (auto& c : cases) {
    // Both start empty for every row, so a half-filled object or a missing message would show.
    std::optional<GameData> out;
    std::string error;
    EXPECT_FALSE(SaveCodec::Decode(c.bytes, out, error)) << c.name;
    EXPECT_FALSE(out.has_value()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(SaveCodec, EveryTruncationOfAPayloadFailsCleanly) {
  auto good = SaveCodec::Encode(LateGameSave());
  // Cuts the payload at 0, 7, 14 bytes and so on, not at every length. The span passes a prefix
  // without copying it.
  for (size_t n = 0; n < good.size(); n += 7) {
    std::optional<GameData> out;
    std::string error;
    ASSERT_FALSE(SaveCodec::Decode(std::span(good.data(), n), out, error)) << n;
  }
}

TEST(SaveCodec, AFloodOfNullEntriesCannotClaimUnboundedMemory) {
  // A list of 10 million null runs: 10 MB of input that would need about a gigabyte of records.
  std::vector<uint8_t> bytes = Payload({{"General", {{"RecentRuns", json::array()}}}});
  // Replace the empty list (0x80) by a huge one followed by the nulls.
  auto pos = std::find(bytes.begin(), bytes.end(), 0x80);
  // The first 0x80 is the list itself: before it come only map headers, text headers and ASCII
  // keys, none of which has that value.
  ASSERT_NE(pos, bytes.end());
  size_t at = static_cast<size_t>(pos - bytes.begin());
  const uint32_t n = 10'000'000;
  // An array header with a four-byte count, most significant byte first: 10,000,000 is 0x00989680,
  // giving 00 98 96 80.
  std::vector<uint8_t> head = {0x9a, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  std::vector<uint8_t> flood(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  flood.insert(flood.end(), head.begin(), head.end());
  // Every announced entry is really there at one byte each, so comparing the count with the
  // remaining input would not stop it; only a limit on the decoded size does.
  flood.insert(flood.end(), n, 0xf6);
  // The + 1 skips the empty list that was replaced. The rest of the envelope follows, so the
  // payload stays well formed and the error must be about memory.
  flood.insert(flood.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 1, bytes.end());
  std::optional<GameData> out;
  std::string error;
  EXPECT_FALSE(SaveCodec::Decode(flood, out, error));
  EXPECT_NE(error.find("memory"), std::string::npos) << error;
}

TEST(SaveCodec, JsonTextCarriesTheSameData) {
  GameData d = LateGameSave();
  std::optional<GameData> back;
  std::string error;
  // The text form needs its own check for TaskRecords, whose integer keys cannot be JSON object
  // keys as they are.
  ASSERT_TRUE(SaveCodec::DecodeJsonText(SaveCodec::EncodeJsonText(d), back, error)) << error;
  EXPECT_EQ(back->Resources, d.Resources);
  EXPECT_EQ(back->General, d.General);
  EXPECT_EQ(back->TaskRecords, d.TaskRecords);
}

}  // namespace
