#include "Output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include "Errors.h"

namespace numbrado::cli {

namespace {

#ifdef _WIN32
// Windows' own words for a reader that has gone away.
bool IsClosedPipe(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
}
#endif

}  // namespace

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
#ifdef _WIN32
  // Straight to the handle: the C runtime can lose both the system's error
  // and how much of the block went out (Wine's says EINVAL for a pipe
  // closed in the middle of a block).
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(Descriptor()));
  for (const char* p = data_.get(); p < data_.get() + used_;) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(data_.get() + used_ - p);
    if (!WriteFile(handle, p, size, &written, nullptr) || written == 0) {
      const DWORD system = GetLastError();
      if (IsClosedPipe(system)) throw PipeClosed{};
      errno = system == ERROR_DISK_FULL || system == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
      Fail();
    }
    p += written;
  }
#else
  errno = 0;
  const std::size_t written = std::fwrite(data_.get(), 1, used_, stream_.File());
  if (written != used_) Fail();
#endif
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

}  // namespace numbrado::cli
