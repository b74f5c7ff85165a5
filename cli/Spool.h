// Where output waits, in a temporary file, until the whole input has
// proved good (check --each): a bad ticket at the end leaves stdout empty.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "Output.h"

namespace numbrado::cli {

class Spool {
 public:
  // Creates the temporary file. Throws RunError.
  Spool();
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Room for one short line (at most kMaxLine bytes); Commit takes its end.
  static constexpr std::size_t kMaxLine = 64;
  char* Room() {
    if (buffer_.size() - used_ < kMaxLine) Spill();
    return buffer_.data() + used_;
  }
  void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  // Everything spooled, in order, to `out`. Throws RunError.
  void CopyTo(Output& out);

 private:
  void Spill();

  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::size_t used_ = 0;
  std::uint64_t spooled_ = 0;  // bytes written to the file
};

}  // namespace numbrado::cli
