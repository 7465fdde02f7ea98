#pragma once
// Shared pieces of the save tests: a world with a fresh save folder, a late-game save,
// file operations that fail or stop at a chosen step, and content without a content folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/storage/Clock.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/DiskFileOps.h"
#include "foundation/save/GameData.h"
#include "foundation/save/SaveContent.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/migrations/SaveMigrationRunner.h"
#include "tests/foundation/save/LateGameSave.h"
#include "support/TestWorld.h"

namespace save_test {

using Harrowick::SaveData::GameData;
using save_samples::LateGameSave;
namespace fs = std::filesystem;

// 2025-03-14 16:05:09 UTC
inline std::chrono::system_clock::time_point PinnedNow() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1741968309));
}

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline std::string ReadText(const fs::path& p) {
  auto b = ReadBytes(p);
  return std::string(b.begin(), b.end());
}

// File operations that break at one chosen step. Steps count every call that changes the disk
// (CreateDirectories, Write, Flush, Rename, Remove), from 1.
//  - Fail: that step throws as a full disk or a refused rename would; later steps work.
//  - Crash: that step is cut short (a write lands half its bytes) and the process is gone:
//    every later step throws without touching anything.
class FaultFileOps : public Harrowick::SaveData::SaveFileOps {
 public:
  enum class Mode { None, Fail, Crash };
  Mode mode = Mode::None;
  int at = 0;
  int steps = 0;
  bool crashed = false;
  bool corruptReads = false;  // reads return one flipped bit
  // Reads that fail as a bad sector or a missing permission would: the next `failReads` reads
  // (-1: all of them) of files named `failReadsOf` (empty: any file) throw with `readErrno`.
  int failReads = 0;
  int readErrno = EIO;
  std::string failReadsOf;
  int reads = 0;
  // Every write fails as on a full disk (nothing of it lands).
  bool diskFull = false;
  std::vector<std::string> log;

  bool Exists(const fs::path& p) override { return disk_.Exists(p); }
  void CreateDirectories(const fs::path& p) override {
    Step("mkdir " + p.filename().string(), ENOSPC);
    disk_.CreateDirectories(p);
  }
  void Write(const fs::path& p, std::span<const uint8_t> bytes) override {
    if (diskFull) {
      log.push_back("write " + p.filename().string() + " (disk full)");
      throw std::system_error(ENOSPC, std::generic_category(), "injected full disk: " + p.filename().string());
    }
    if (Step("write " + p.filename().string(), ENOSPC, [&] { disk_.Write(p, bytes.first(bytes.size() / 2)); })) return;
    disk_.Write(p, bytes);
  }
  void Flush(const fs::path& p) override {
    Step("flush " + p.filename().string(), EIO);
    disk_.Flush(p);
  }
  void Rename(const fs::path& from, const fs::path& to) override {
    Step("rename " + from.filename().string() + " " + to.filename().string(), EACCES);
    disk_.Rename(from, to);
  }
  void Remove(const fs::path& p) override {
    Step("remove " + p.filename().string(), EACCES);
    disk_.Remove(p);
  }
  std::vector<uint8_t> Read(const fs::path& p) override {
    if (crashed) throw std::runtime_error("the process has stopped");
    ++reads;
    if (failReads != 0 && (failReadsOf.empty() || p.filename() == failReadsOf)) {
      if (failReads > 0) --failReads;
      throw std::system_error(readErrno, std::generic_category(), "injected read failure: " + p.filename().string());
    }
    auto b = disk_.Read(p);
    if (corruptReads && !b.empty()) b[b.size() / 2] ^= 0x10;
    return b;
  }

 private:
  // Returns true when the step was cut short by a crash (after the partial action ran).
  template <class Partial = void (*)()>
  bool Step(const std::string& what, int err, Partial partial = [] {}) {
    if (crashed) throw std::runtime_error("the process has stopped");
    ++steps;
    log.push_back(what);
    if (steps != at) return false;
    if (mode == Mode::Fail) throw std::system_error(err, std::generic_category(), "injected failure: " + what);
    if (mode == Mode::Crash) {
      partial();
      crashed = true;
      throw std::runtime_error("the process stopped during " + what);
    }
    return false;
  }
  Harrowick::SaveData::DiskFileOps disk_;
};

// Content for the completion percentage and the migrations, without a content folder.
class FakeContent : public Harrowick::SaveData::SaveContent {
 public:
  int quests = 0;
  int resourceCount = -1;  // -1: the size of `resources`
  std::vector<ResourceInfo> resources;
  std::vector<BuffRecipeInfo> buffs;
  std::optional<CauldronThresholds> cauldron;
  std::vector<std::string> infinity;
  std::vector<StatDef> stats;
  std::vector<RarityDef> rarities;

  int QuestCount() override { return quests; }
  int ResourceCount() override { return resourceCount >= 0 ? resourceCount : static_cast<int>(resources.size()); }
  std::vector<ResourceInfo> Resources() override { return resources; }
  std::vector<BuffRecipeInfo> BuffRecipes() override { return buffs; }
  std::optional<CauldronThresholds> Cauldron() override { return cauldron; }
  std::vector<std::string> InfinityStats() override { return infinity; }
  std::vector<StatDef> StatDefs() override { return stats; }
  std::vector<RarityDef> Rarities() override { return rarities; }
};

// A world with an empty data folder and every piece of save state back at its start.
class SaveWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::Log::SetConsoleEnabled(false);
    Harrowick::SaveData::SaveManager::Instance().SetFileOps(nullptr);
    Harrowick::SaveData::SaveManager::Instance().SetCurrentSlot("Save1");
    Harrowick::SaveData::SaveContent::Install(std::make_shared<FakeContent>());
    Harrowick::SaveData::Migrations::SaveMigrationRunner::ClearRegistered();
    Harrowick::AppInfo::SetVersion("");
    Harrowick::Oracle::SessionStats() = {};
    reportSub_ = Harrowick::Utilities::FeedbackForm::Submitted.Subscribe(
        [this](const std::string& c, const std::string& t) { reports.emplace_back(c, t); });
  }
  void TearDown() override {
    Harrowick::Utilities::FeedbackForm::Submitted.Unsubscribe(reportSub_);
    Harrowick::SaveData::SaveManager::Instance().SetFileOps(nullptr);
    Harrowick::SaveData::SaveContent::Install(nullptr);
    Harrowick::SaveData::Migrations::SaveMigrationRunner::ClearRegistered();
    Harrowick::AppInfo::SetVersion("");
    engine::Clock::UseSystem();
    engine::Prefs::SetFailWrites(false);
    TestWorld::TearDown();
    engine::Log::SetConsoleEnabled(true);
  }

  fs::path SlotDir(int number = 1) const { return dataDir() / "Saves" / ("Save" + std::to_string(number)); }
  int ReportCount(const std::string& category) const {
    int n = 0;
    for (auto& r : reports) n += r.first == category;
    return n;
  }
  // Starts the game as the app does: "Boot" holds the root, which loads "Main".
  Harrowick::Oracle* Boot(std::function<void(Harrowick::Oracle&)> configure = nullptr) {
    rt().RegisterScene("Boot", [configure] {
      auto* go = engine::Runtime::Current().CreateObject("Oracle");
      auto* o = go->AddComponent<Harrowick::Oracle>();
      if (configure) configure(*o);
    });
    rt().RegisterScene("Main", [] {});
    rt().LoadSceneNow("Boot");
    return Harrowick::Oracle::oracle;
  }
  // Boots and runs until "Main" is ready and the load event went out.
  Harrowick::Oracle* BootReady(std::function<void(Harrowick::Oracle&)> configure = nullptr) {
    auto* o = Boot(std::move(configure));
    Frames(4);
    return o;
  }
  FakeContent& Content() {
    return static_cast<FakeContent&>(Harrowick::SaveData::SaveContent::Current());
  }

  std::vector<std::pair<std::string, std::string>> reports;

 private:
  engine::EventToken reportSub_ = 0;
};

}  // namespace save_test
