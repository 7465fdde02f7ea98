#pragma once

namespace engine {

// Outcome of a path search.
enum class PathStatus {
  Complete,  // the path ends at the destination
  Partial,   // the destination cannot be reached (or lies off the grid): the path ends at the closest reachable spot
  Failed,    // no path at all (no walkable node)
};

}  // namespace engine
