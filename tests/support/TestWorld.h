#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/FramePacing.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Prefs.h"

namespace testing_support {

// A fresh world, clock, random source and an empty data folder for each test.
class TestWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::ClearScript();
    engine::Random::InitState(1234);
    dataDir_ = std::filesystem::temp_directory_path() /
               ("dm_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    engine::Paths::SetDataDir(dataDir_);
    engine::Prefs::DeleteAll();
    engine::FramePacing::Reset();
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::Random::ClearScript();
    engine::Prefs::DeleteAll();
    engine::FramePacing::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    engine::Paths::SetDataDir({});
  }
  engine::Runtime& rt() { return engine::Runtime::Current(); }
  // Advances n frames of dt seconds each.
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) rt().Tick(dt);
  }
  // Advances game time by about `seconds` in 1/60 s frames.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  std::filesystem::path dataDir_;
};

}  // namespace testing_support
