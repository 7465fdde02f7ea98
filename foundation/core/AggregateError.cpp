/*
 * Flatten rethrows each stored failure to learn its type: nested aggregates are expanded
 * recursively in place, other failures keep their pointer, and null entries are dropped.
 */
#include "foundation/core/AggregateError.h"

namespace Harrowick::Utilities {

std::vector<std::exception_ptr> AggregateError::Flatten() const {
  std::vector<std::exception_ptr> out;
  for (auto& e : inner_) {
    if (!e) continue;
    try {
      std::rethrow_exception(e);
    } catch (const AggregateError& agg) {
      auto more = agg.Flatten();
      out.insert(out.end(), more.begin(), more.end());
    } catch (...) {
      out.push_back(e);
    }
  }
  return out;
}

}  // namespace Harrowick::Utilities
