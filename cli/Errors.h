// The two ways a run can fail, told apart by their exit status.
#pragma once

#include <stdexcept>

namespace numbrado::cli {

// Bad usage: unknown option, missing or malformed value. Exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A refused batch or an I/O error. Exit status 1.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitRunError = 1;
inline constexpr int kExitUsage = 2;

}  // namespace numbrado::cli
