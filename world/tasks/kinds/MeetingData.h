#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Math.h"

namespace engine {
class AnimatorController;
class Sprite;
}  // namespace engine

namespace Dunmarrow::Tasks {

class TaskData;

// Content type "MeetingData" (folder "Meetings"): one person met on the map and what they
// say. The asset's name is the name of the person's object template, which map recipes give
// in their meeting entries.
//   {"type": "MeetingData", "npcId": "Witch1", "portrait": "portraits:witch",
//    "idleFrames": ["npcs:witch_0", "npcs:witch_1"], "lines": ["...", "..."]}
class MeetingData : public engine::Asset {
 public:
  MeetingData();
  ~MeetingData() override;

  std::string npcId;
  std::string displayName;
  std::string portrait;                 // sprite id of the dialogue portrait
  std::vector<std::string> idleFrames;  // sprite ids of the standing person, looped
  float idleFps = 1.5f;
  engine::Vec2 chatPoint{-1.0f, 0.0f};  // where the hero stands to talk, from the person's feet
  std::string sortingLayer = "Characters";
  std::vector<std::string> lines;
  // Others standing with the person (the second farmer), each with its own idle.
  struct Companion {
    std::vector<std::string> idleFrames;
    float idleFps = 1.5f;
    engine::Vec2 offset{1.0f, 0.0f};
    std::shared_ptr<engine::AnimatorController> idle;
  };
  std::vector<Companion> companions;
  // Optional: the task kind whose experience (and statistics entry) the meeting gives.
  engine::AssetRef<TaskData> task;

  const engine::Sprite* PortraitSprite() const;
  // The person's looping idle, built from idleFrames (nullptr without frames).
  const engine::AnimatorController* IdleController() const;

  bool Load(const nlohmann::json& j, std::string& error) override;
  // Content problems, each a sentence naming this asset (empty: fine).
  std::vector<std::string> Validate() const;

 private:
  std::shared_ptr<engine::AnimatorController> idle_;
};

}  // namespace Dunmarrow::Tasks
