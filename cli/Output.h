// Where a command's output goes: standard output or a file, written in
// large blocks from one reused buffer, every write checked.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace numbrado::cli {

class Output {
 public:
  // Standard output for an empty path or "-"; otherwise the file, created
  // or truncated. Throws RunError when the file cannot be opened.
  explicit Output(const std::string& path = {});
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Text is appended here, then handed to FlushIfFull or Close.
  std::string& Buffer() { return buffer_; }

  void FlushIfFull() {
    if (buffer_.size() >= kBlockBytes) Flush();
  }
  // Writes out the buffer. Throws RunError (full disk, closed pipe, ...).
  void Flush();
  // Flushes and, for a file, closes it; a failure at the end is still a
  // failure. Throws RunError.
  void Close();

  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

 private:
  [[noreturn]] void Fail(int error);

  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::string name_;
  std::string buffer_;
};

}  // namespace numbrado::cli
