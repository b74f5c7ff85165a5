#include "Output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Errors.h"
#include "Platform.h"

namespace numbrado::cli {

Output::Output(const std::string& path)
    : stream_(path, NamedStream::Mode::Write), data_(new char[kBlockBytes + kMaxRoom]) {
  // Our blocks are large already: no second copy through the stdio buffer.
  std::setvbuf(stream_.File(), nullptr, _IONBF, 0);
}

Output::~Output() = default;

void Output::Fail() {
  const int error = errno;
  if (error == EPIPE) throw PipeClosed{};
  throw RunError("cannot write to " + stream_.Name() + ": " + (error != 0 ? std::strerror(error) : "write failed"));
}

void Output::Append(std::string_view text) {
  while (!text.empty()) {
    if (used_ >= kBlockBytes) Flush();
    const std::size_t n = std::min(text.size(), kBlockBytes - used_);
    std::memcpy(data_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void Output::Flush() {
  if (used_ == 0) return;
  // Told before the first bytes go out: a reader that stops after them
  // (| head -1) has still been told.
  Begun();
  switch (platform::WriteBlock(stream_.File(), data_.get(), used_)) {
    case platform::WriteResult::Written: break;
    case platform::WriteResult::PipeClosed: throw PipeClosed{};
    case platform::WriteResult::Failed: Fail();
  }
  used_ = 0;
}

void Output::Begun() {
  if (!onFirstWrite_) return;
  const std::function<void()> call = std::move(onFirstWrite_);
  onFirstWrite_ = nullptr;
  call();
}

void Output::Close() {
  Flush();
  errno = 0;
  if (std::fflush(stream_.File()) != 0 || std::ferror(stream_.File())) Fail();
  if (stream_.Close() != 0) Fail();
  Begun();
}

void WriteToStandardOutput(std::string_view text) {
  Output out;
  out.Append(text);
  out.Close();
}

void AppendJsonString(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace numbrado::cli
