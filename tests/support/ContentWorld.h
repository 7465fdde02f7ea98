#pragma once
// A test world with its own content folder: the test writes the files it needs, then points the
// content database at it.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "foundation/core/Oracle.h"
#include "support/TestWorld.h"

namespace testing_support {

class ContentWorld : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    contentDir_ = dataDir() / "content";
  }
  void TearDown() override {
    TestWorld::TearDown();
    engine::ContentDatabase::SetRoot({});
  }

  // Writes "<content>/<path>.json".
  void WriteAsset(const std::string& path, const nlohmann::json& j) {
    auto file = contentDir_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << j.dump(2);
  }

  // The persistent root without its start-up load: the test owns saveData.
  static Harrowick::Oracle* MakeRoot() {
    Harrowick::Oracle* root = nullptr;
    {
      engine::ActivationBatch batch;
      root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
      root->setEnabled(false);
    }
    return root;
  }

  std::filesystem::path contentDir_;
};

}  // namespace testing_support
