// Where a command's output goes: standard output or a file, written in
// large blocks from one reused buffer, every write checked.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "NamedStream.h"

namespace numbrado::cli {

class Output {
 public:
  static constexpr std::size_t kBlockBytes = cli::kBlockBytes;
  // The most that Room may ask for at once.
  static constexpr std::size_t kMaxRoom = std::size_t{64} << 10;

  // Standard output for an empty path or "-"; otherwise the file, created
  // or truncated. Throws RunError when the file cannot be opened.
  explicit Output(const std::string& path = {});
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Append(std::string_view text);
  void Append(char c) {
    if (used_ == kBlockBytes) Flush();
    data_[used_++] = c;
  }
  void AppendDecimal(std::uint32_t v) { Commit(WriteDecimal(Room(10), v)); }

  // A pointer with at least n <= kMaxRoom bytes free behind it; Commit
  // takes the end of what was written there.
  char* Room(std::size_t n) {
    if (kBlockBytes + kMaxRoom - used_ < n) Flush();
    return data_.get() + used_;
  }
  void Commit(char* end) {
    used_ = static_cast<std::size_t>(end - data_.get());
    if (used_ >= kBlockBytes) Flush();
  }

  // Writes out the buffer. Throws RunError (full disk, ...) or PipeClosed.
  void Flush();
  // Flushes and, for a file, closes it: a failure at the end is still a
  // failure. Throws RunError or PipeClosed.
  void Close();

  // The descriptor written to, for telling where the output goes.
  int Descriptor() const { return stream_.Descriptor(); }
  // Called once, just before the first bytes are written, or at Close when
  // there were none: only then does the output really begin.
  void OnFirstWrite(std::function<void()> call) { onFirstWrite_ = std::move(call); }

  // The decimal digits of v at p (no sign, no padding); gives the end.
  static char* WriteDecimal(char* p, std::uint32_t v);

 private:
  // Throws the error that the last write or close met.
  [[noreturn]] void Fail();
  void Begun();

  NamedStream stream_;
  std::unique_ptr<char[]> data_;  // kBlockBytes + kMaxRoom
  std::size_t used_ = 0;
  std::function<void()> onFirstWrite_;
};

// Writes `text` to standard output and closes it, as a command that prints
// one text (a help, a report) ends. Throws as Output::Close.
void WriteToStandardOutput(std::string_view text);

// `text` as a JSON string, quotes and escapes included, at the end of `out`.
void AppendJsonString(std::string& out, std::string_view text);

inline char* Output::WriteDecimal(char* p, std::uint32_t v) {
  return std::to_chars(p, p + 10, v).ptr;  // at most 10 digits: always fits
}

}  // namespace numbrado::cli
