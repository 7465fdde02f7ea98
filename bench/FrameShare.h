#pragma once
// Every benchmark gives its figure the same way: as a percentage of one 60 Hz frame
// ("frame_share_pct"), or as a ratio to a baseline measured in the same run.
namespace bench {
inline constexpr double kFrameSeconds = 1.0 / 60.0;
inline double FrameSharePct(double seconds) { return seconds / kFrameSeconds * 100.0; }
}  // namespace bench
