#pragma once

namespace Harrowick::SVC {

// The board ids of the online services.
struct SvcLeaderboardIds {
  static constexpr const char* DistanceReached = "Distance_Reached";
  static constexpr const char* DistanceReachedSeasonal = "Distance_Reached_Seasonal";
  static constexpr const char* DistanceTravelled = "Distance_Travelled";
  static constexpr const char* Kills = "Kills";
  static constexpr const char* Tasks = "Tasks";
};

}  // namespace Harrowick::SVC
