#pragma once
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Pathfinder;
}
namespace Dunmarrow::Tasks {
class ProceduralTaskGenerator;
class TaskController;
}  // namespace Dunmarrow::Tasks

namespace Dunmarrow::MapGeneration {

class MapGenerationConfig;
class TilemapChunkGenerator;

// The run's endless map as a window of three segments. It builds the first three when the
// map starts; whenever the hero reaches the first column of the newest segment it drops the
// oldest one with everything on it and builds the next one at the far end. Building a segment
// paints its terrain and decorations (TilemapChunkGenerator), places its tasks, enemies and
// meetings (ProceduralTaskGenerator), then clears decorations under the placed tasks. After
// every change the path-finding grid is recentred over the three segments.
//
// Sits on the map object beside TilemapChunkGenerator, ProceduralTaskGenerator and
// TaskController (found there on Awake); the recipe comes from MapGenerationConfig::current.
// Generation starts on its own (Start); the run loop only creates and removes the map.
class SegmentedMapGenerator : public engine::Component {
 public:
  struct Segment {
    int startX = 0;                        // first cell column
    engine::Ref<engine::GameObject> tasks;  // root of its tasks, enemies, meetings and animals
    engine::Ref<engine::GameObject> decor;  // root of its decoration objects
  };

  static constexpr const char* TasksPoolName = "SegmentTasks";
  static constexpr const char* DecorPoolName = "SegmentDecor";
  static constexpr int WindowSize = 3;
  static constexpr int ColumnsPerYield = 8;
  static constexpr int PlacementsPerFrame = 10;

  // Set on the map template (or left to their defaults).
  engine::Vec2i segmentSize{64, 18};           // the recipe's segment size replaces it on Awake
  engine::Ref<engine::GameObject> segmentParent;  // parent of the task roots; default: own object
  engine::Ref<engine::GameObject> decorParent;    // parent of the decoration roots; default: segmentParent
  engine::Ref<engine::Pathfinder> pathfinder;     // the map's grid path finder (optional)

  // Found on Awake on the same object when not set.
  engine::Ref<TilemapChunkGenerator> chunkGenerator;      // optional
  engine::Ref<Tasks::ProceduralTaskGenerator> taskGenerator;  // required for tasks
  engine::Ref<Tasks::TaskController> controller;          // required; its hero drives the window

  void Awake() override;
  void Start() override;
  void Update() override;

  // Takes the recipe's segment size; nothing without a recipe.
  void ApplyConfig(const MapGenerationConfig* cfg);

  // --- read-only views ---
  // The live segments, oldest first.
  const std::deque<Segment>& Segments() const { return segments_; }
  int NextSegmentX() const { return nextSegmentX_; }
  // A shift of the window is under way.
  bool Generating() const { return generating_; }
  bool GridInitialized() const { return gridInitialized_; }
  // The first three segments are built and the grid covers them.
  bool StartupFinished() const { return startupFinished_; }
  // How many shifts have completed.
  int ShiftCount() const { return shiftCount_; }

  // Raised after each new segment is complete (terrain, tasks, decorations cleared), with
  // its first column; and after the grid has been moved over the window.
  engine::Event<int> SegmentCreated;
  engine::Event<> WindowMoved;

 private:
  engine::Routine StartupRoutine();
  engine::Routine ShiftSegments();
  engine::Routine CreateSegment();
  void RemoveSegment(const Segment& seg);
  void MoveGraph();
  void SettlePhysics();

  std::deque<Segment> segments_;
  std::vector<engine::Ref<engine::GameObject>> tmpRemovalList_;
  int nextSegmentX_ = 0;
  bool generating_ = false;
  bool gridInitialized_ = false;
  bool startupFinished_ = false;
  bool startupStarted_ = false;
  int shiftCount_ = 0;
  bool abandoned_ = false;  // the segment roots were taken back: the map is going away
};

}  // namespace Dunmarrow::MapGeneration
