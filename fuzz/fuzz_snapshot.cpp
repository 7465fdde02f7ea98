// Fuzzes the snapshot reader: header parsing, payload decoding and the file read. It must never
// crash, and reading must never change a file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>

#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveHeader.h"
#include "foundation/save/SaveManager.h"
#include "fuzz/FuzzWorld.h"

namespace {

using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveCodec;
using Harrowick::SaveData::SaveHeader;
using Harrowick::SaveData::SaveManager;

struct World {
  std::filesystem::path slotDir;
};

// Runs its setup once, on the first call. The slot folder has to exist because the target writes
// the snapshot file into it directly.
World& Get() {
  static World w = [] {
    World w;
    auto dir = fuzz_world::Setup();
    w.slotDir = dir / "Saves" / "Save1";
    std::filesystem::create_directories(w.slotDir);
    SaveManager::Instance().SetCurrentSlot("Save1");
    return w;
  }();
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto& w = Get();
  // scripts/fuzz.sh asks for a valid snapshot as a starting point.
  if (const char* seed = std::getenv("DM_FUZZ_WRITE_SEED")) {
    GameData d;
    d.PlayTime = 99.5;
    (*d.EnemyKills)["Slime"] = 3;
    (*d.Resources)["Oak"] = GameData::ResourceEntry{12, true, 1.5, 2};
    SaveManager::Instance().SaveAsync(d);
    std::ifstream in(w.slotDir / "snapshot.bin", std::ios::binary);
    std::ofstream(seed, std::ios::binary) << in.rdbuf();
    // A seed run ends here, before any input is tried.
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& w = Get();
  std::span<const uint8_t> bytes(data, size);

  std::optional<GameData> decoded;
  std::string error;
  // A failed decode has to give a reason; silence counts as a failure.
  if (!SaveCodec::Decode(bytes, decoded, error) && error.empty()) std::abort();

  int headerSize = 0;
  auto header = SaveHeader::FromBytes(bytes, headerSize, "fuzz");
  // The header must lie inside the input: a reported size of 40 for 30 bytes would place the
  // payload past the end.
  if (header && (headerSize < 0 || static_cast<size_t>(headerSize) > size)) std::abort();

  const auto path = w.slotDir / "snapshot.bin";
  {
    // The inner block closes the stream, so the bytes are on file before the reader opens the
    // path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::optional<GameData> read;
  bool ok = SaveManager::Instance().TryReadSnapshot(path, read);
  // The return value and the optional must agree: success without data, or data after a failure,
  // aborts.
  if (ok != read.has_value()) std::abort();
  std::ifstream in(path, std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Lengths are compared first, so memcmp stays within both buffers; it is skipped for empty
  // input, where data may be null.
  if (after.size() != size || (size > 0 && std::memcmp(after.data(), data, size) != 0)) std::abort();
  return 0;
}
