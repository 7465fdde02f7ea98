#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {
class GameObject;
}
namespace Dunmarrow::NPC {
class AmbientCreatureData;
}
namespace Dunmarrow::Tasks {
class ProceduralTaskGenerator;
}

namespace Dunmarrow::MapGeneration {

class MapGenerationConfig;
class TerrainSettings;

// The animals of a segment, placed after its tasks, enemies and meetings: each entry of the
// recipe's creature list puts a few of its creature on free cells of its band (valid by the
// band's shape rules, clear of blocking colliders, tasks and the segment's other animals).
// They go under the segment's task root from their own pool, so they leave with the segment.
//
// The placement draws from a stream of its own, taken from the shared source without drawing
// from it, and so does every placed animal: a map with animals lays out its tasks, enemies
// and drops exactly as it would without them.
class AnimalPlacement {
 public:
  static constexpr int SpotsPerAnimal = 8;

  struct Entry {
    const NPC::AmbientCreatureData* creature = nullptr;
    const TerrainSettings* band = nullptr;
    int least = 0;
    int most = 0;
    std::vector<std::string> nearTasks;  // empty: anywhere on the band
    float nearDistance = 3;
  };

  // The usable entries of the recipe, in list order. An entry whose creature or band is
  // unknown (or a follower, or a band of another map) is logged here, once per map, and left out.
  static std::vector<Entry> BuildEntries(const MapGenerationConfig* cfg);

  // The stream of the segment starting at localMinX.
  explicit AnimalPlacement(float localMinX);

  // How many of the entry's creature this segment gets: uniform in [least, most].
  int CountFor(const Entry& entry);

  // One animal of the entry somewhere in [localMinX, localMaxX) of the generator, under
  // `parent`: the placed object, or nullptr when no free spot turned up.
  engine::GameObject* TrySpawn(Tasks::ProceduralTaskGenerator& gen, const Entry& entry, float localMinX,
                               float localMaxX, engine::GameObject* parent);

 private:
  bool FindSpot(Tasks::ProceduralTaskGenerator& gen, const Entry& entry, float localMinX, float localMaxX,
                engine::Vec2& pos);

  engine::Rng rng_;
  std::vector<engine::Vec2> cells_;
  std::vector<engine::Vec2> taskSpots_;
  std::vector<engine::Vec2> anchors_;
  std::vector<engine::Vec2> animals_;  // placed so far in this segment
};

}  // namespace Dunmarrow::MapGeneration
