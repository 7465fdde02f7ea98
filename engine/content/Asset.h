#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace engine {

// Base of every content asset: one JSON file under the content folder.
// A file names its type in the field "type"; the database builds the registered
// C++ type for it and calls Load with the whole file.
//
//   struct TaskData : engine::Asset {
//     float duration = 1;
//     bool Load(const nlohmann::json& j, std::string& error) override {
//       duration = j.value("duration", 1.0f);
//       return true;
//     }
//   };
//   engine::ContentDatabase::RegisterType<TaskData>("TaskData");
class Asset {
 public:
  Asset() = default;
  virtual ~Asset();
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  // Reads the type's own fields. Returns false with a message for a broken file;
  // a thrown json exception counts as broken too, so j.at() may be used freely.
  virtual bool Load(const nlohmann::json& j, std::string& error);

  std::string name;      // file stem, e.g. "Oak Tree"
  std::string path;      // relative to the content root without ".json", e.g. "Tasks/Oak Tree"
  std::string typeName;  // the file's "type" field
};

}  // namespace engine
