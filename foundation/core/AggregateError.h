#pragma once
#include <exception>
#include <string>
#include <vector>

namespace Harrowick::Utilities {

// Several failures reported as one (for example every handler that failed in one pass).
class AggregateError : public std::exception {
 public:
  AggregateError(std::string message, std::vector<std::exception_ptr> inner)
      : message_(std::move(message)), inner_(std::move(inner)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::vector<std::exception_ptr>& inner() const { return inner_; }
  // The inner failures with nested aggregates opened up, in order.
  std::vector<std::exception_ptr> Flatten() const;

 private:
  std::string message_;
  std::vector<std::exception_ptr> inner_;
};

}  // namespace Harrowick::Utilities
