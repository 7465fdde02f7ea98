/*
 * Runs the segment window as coroutines. Startup and every shift build through CreateSegment,
 * which paints, places tasks and only then appends to segments_, so an entry in the window is a
 * finished segment. Both then sync physics, move the grid a frame later and raise WindowMoved.
 * Update starts a shift from the hero's x, and generating_ keeps shifts from overlapping. Once
 * abandoned_ is set it stays set, and nothing more is built or shifted.
 */
#include "run/map/SegmentedMapGenerator.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics2D.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/tasks/TaskWorker.h"
#include "world/map/MapGenerationConfig.h"
#include "run/map/ProceduralTaskGenerator.h"
#include "world/map/TilemapChunkGenerator.h"
#include "world/tasks/TaskController.h"

namespace Dunmarrow::MapGeneration {

using engine::GameObject;
using engine::Vec2i;
using Harrowick::Utilities::Pooling::PoolManager;

namespace {

// A pooled segment root under `parent`, keeping its local placement.
GameObject* TakeRoot(const char* pool, int startX, GameObject* parent) {
  GameObject* root = PoolManager::GetNamed(pool);
  if (!root) return nullptr;
  root->setName(std::string(pool) + "_" + std::to_string(startX));
  root->SetParent(parent, false);
  return root;
}

// A root the run loop took back into its pool (the map is being removed) is inactive.
bool TakenBack(const engine::Ref<GameObject>& root) { return !root || !root->activeInHierarchy(); }

// Children back to their pools from the last to the first, then the root itself.
void ReleaseRoot(GameObject* root) {
  if (!root) return;
  // Counting down keeps the remaining indices valid when a release takes the child out of the
  // root.
  for (int i = root->childCount() - 1; i >= 0; --i) {
    // If a release shrinks the child list by more than one, the index steps down until it is
    // inside the list again.
    if (i >= root->childCount()) continue;
    PoolManager::Release(root->GetChild(i));
  }
  PoolManager::Release(root);
}

}  // namespace

void SegmentedMapGenerator::Awake() {
  if (!chunkGenerator) chunkGenerator = GetComponent<TilemapChunkGenerator>();
  if (!taskGenerator) taskGenerator = GetComponent<Tasks::ProceduralTaskGenerator>();
  if (!controller) controller = GetComponent<Tasks::TaskController>();
  ApplyConfig(MapGenerationConfig::current);
  // The order matters: decorParent falls back to segmentParent, so that one must be filled in
  // first.
  if (!segmentParent) segmentParent = gameObject();
  if (!decorParent) decorParent = segmentParent;
}

void SegmentedMapGenerator::ApplyConfig(const MapGenerationConfig* cfg) {
  if (!cfg) return;
  segmentSize = cfg->segmentedMapSettings.segmentSize;
}

void SegmentedMapGenerator::Start() {
  // A second startup routine would build from the same nextSegmentX_ as the first one.
  if (startupStarted_) return;
  startupStarted_ = true;
  if (!taskGenerator || !controller)
    engine::Log::Warning("Map \"{}\" has no {}: its segments get terrain only.", gameObject()->name(),
                         !taskGenerator ? "task placer" : "task list");
  StartRoutine(StartupRoutine());
}

void SegmentedMapGenerator::Update() {
  // The size check also makes segments_[2] below valid, as the window holds fewer than three
  // entries during early startup and in the middle of a shift.
  if (abandoned_ || generating_ || segments_.size() < static_cast<size_t>(WindowSize)) return;
  Tasks::TaskController* list = controller.get();
  if (!list) return;
  Tasks::TaskWorker* hero = list->hero.get();
  if (!hero) return;
  // With 64-wide segments at 0, 64 and 128 the shift starts at x 128; the window is then 64, 128
  // and 192, and the next shift waits for x 192.
  if (hero->gameObject()->position().x >= static_cast<float>(segments_[2].startX)) StartRoutine(ShiftSegments());
}

engine::Routine SegmentedMapGenerator::StartupRoutine() {
  for (int i = 0; i < WindowSize; ++i) {
    co_await CreateSegment();
    if (abandoned_) co_return;
  }
  co_await engine::WaitForEndOfFrame{};
  // Physics is synced before the grid is scanned, so that collider queries from here on find the
  // new objects where they stand.
  SettlePhysics();
  co_await engine::WaitForNextFrame{};
  MoveGraph();
  startupFinished_ = true;
  WindowMoved.Raise();
}

engine::Routine SegmentedMapGenerator::ShiftSegments() {
  generating_ = true;
  if (!segments_.empty()) {
    // A copy, because pop_front destroys the element while RemoveSegment still needs its roots.
    Segment oldest = segments_.front();
    segments_.pop_front();
    RemoveSegment(oldest);
  }
  co_await CreateSegment();
  if (abandoned_) co_return;
  co_await engine::WaitForEndOfFrame{};
  SettlePhysics();
  co_await engine::WaitForNextFrame{};
  MoveGraph();
  generating_ = false;
  ++shiftCount_;
  WindowMoved.Raise();
}

void SegmentedMapGenerator::RemoveSegment(const Segment& seg) {
  // The size is not stored with the segment, so segmentSize must still be what it was when this
  // segment was painted.
  if (TilemapChunkGenerator* painter = chunkGenerator.get()) painter->ClearSegment({seg.startX, 0}, segmentSize);

  GameObject* tasks = seg.tasks.get();
  // Being under this root is what ties a listed task to its segment, so the list is purged before
  // ReleaseRoot hands the children back.
  if (Tasks::TaskController* list = controller.get(); list && tasks) {
    // Walk a copy: removing a task changes the live list.
    tmpRemovalList_.clear();
    for (GameObject* obj : list->TaskObjects()) tmpRemovalList_.emplace_back(obj);
    for (auto& ref : tmpRemovalList_)
      if (GameObject* obj = ref.get(); obj && obj->IsChildOf(tasks)) list->RemoveTaskObject(obj);
    tmpRemovalList_.clear();
  }
  ReleaseRoot(seg.tasks.get());
  ReleaseRoot(seg.decor.get());
}

engine::Routine SegmentedMapGenerator::CreateSegment() {
  const Vec2i offset{nextSegmentX_, 0};
  // Copied before the first wait, so one segment is painted, filled and counted with a single
  // size.
  const Vec2i size = segmentSize;
  engine::Ref<GameObject> decor = TakeRoot(DecorPoolName, offset.x, decorParent.get());
  if (TilemapChunkGenerator* painter = chunkGenerator.get())
    co_await painter->GenerateSegmentAsync(offset, size, decor.get(), ColumnsPerYield);
  // The map is being taken down around the segment: build nothing more into pooled roots.
  if (TakenBack(decor)) {
    // A decoration root that could not be taken from its pool ends here too, since null counts as
    // taken back. Nothing is appended and nextSegmentX_ does not advance.
    abandoned_ = true;
    co_return;
  }

  // Unlike the decoration root, a missing task root is tolerated: the segment is still appended,
  // just without tasks.
  engine::Ref<GameObject> tasks = TakeRoot(TasksPoolName, offset.x, segmentParent.get());
  if (Tasks::ProceduralTaskGenerator* placer = taskGenerator.get(); placer && tasks) {
    // With MinX at 10, a segment from 0 to 64 is filled from 10 to 64; one that ends at or before
    // MinX gets no placements.
    const float localMinX = std::max(placer->MinX(), static_cast<float>(offset.x));
    const float localMaxX = static_cast<float>(offset.x + size.x);
    if (localMinX < localMaxX) {
      co_await placer->GenerateSegmentAsync(localMinX, localMaxX, tasks.get(), PlacementsPerFrame);
      if (TakenBack(tasks)) {
        abandoned_ = true;
        co_return;
      }
      // No decoration grows under a task. Without a painter there is nothing to clear.
      Tasks::TaskController* list = placer->Controller.get();
      TilemapChunkGenerator* painter = chunkGenerator.get();
      GameObject* root = tasks.get();
      if (list && painter && root)
        for (GameObject* obj : list->TaskObjects())
          if (obj && obj->IsChildOf(root)) painter->ClearDecorAtPosition(obj->position());
    }
  }

  // Appended and advanced before the event, so listeners find the new segment at the back of the
  // window.
  segments_.push_back({offset.x, tasks, decor});
  nextSegmentX_ += size.x;
  SegmentCreated.Raise(offset.x);
}

void SegmentedMapGenerator::SettlePhysics() { engine::Physics2D::SyncTransforms(); }

void SegmentedMapGenerator::MoveGraph() {
  engine::Pathfinder* own = pathfinder.get();
  if (!own) return;
  // Enabled before active() is asked. The graph moved below is that of the active path finder,
  // which need not be this one.
  if (!own->isActiveAndEnabled()) own->setEnabled(true);
  engine::Pathfinder* active = engine::Pathfinder::active();
  if (!active || !active->isActiveAndEnabled()) return;
  engine::GridGraph* graph = active->gridGraph();
  if (!graph || segments_.size() < static_cast<size_t>(WindowSize)) return;

  const Segment& first = segments_[0];
  const Segment& third = segments_[2];
  const int left = first.startX + 1;
  const int right = third.startX + segmentSize.x - 1;
  const engine::Vec2 center{static_cast<float>(first.startX) + static_cast<float>(right - left) / 2.0f,
                            static_cast<float>(segmentSize.y) / 2.0f};

  // Agents hold their searches while the graph changes; the pause ends with this scope,
  // also when the scan throws.
  engine::PathfindingPause pause = active->PausePathfinding();
  if (!gridInitialized_) {
    // Sized only on the first move: three 64 by 18 segments give right - left = 190, hence 380 by
    // 36 nodes. Later moves change the centre alone and rely on segmentSize staying the same.
    graph->SetDimensions(std::max(2, 2 * (right - left)), std::max(2, 2 * segmentSize.y), graph->nodeSize());
    graph->center = center;
    graph->Scan();
    gridInitialized_ = true;
  } else {
    graph->center = center;
    graph->Scan();
  }
}

}  // namespace Dunmarrow::MapGeneration
