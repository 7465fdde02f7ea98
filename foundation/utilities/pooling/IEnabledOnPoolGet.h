#pragma once

namespace Harrowick::Utilities::Pooling {

// A component the pools switch back on when they hand its object out again
// (tasks disable themselves when finished and must work on their next use).
class IEnabledOnPoolGet {
 public:
  virtual ~IEnabledOnPoolGet() = default;
};

}  // namespace Harrowick::Utilities::Pooling
