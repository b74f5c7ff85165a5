#include "Output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "Arguments.h"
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

Output::Output(const std::string& path) : data_(new char[kBlockBytes + kMaxRoom]) {
  if (path.empty() || path == "-") {
    file_ = stdout;
    name_ = "standard output";
#ifdef _WIN32
    // Ticket lines carry their own CR LF; text mode would double the CR.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
  } else {
    errno = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
      throw RunError("cannot open " + Quoted(path) + " for writing: " + std::strerror(errno));
    }
    ownsFile_ = true;
    name_ = Quoted(path);
  }
  // Our blocks are large already: no second copy through the stdio buffer.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

Output::~Output() {
  if (ownsFile_ && file_ != nullptr) std::fclose(file_);
}

int Output::Descriptor() const {
  if (file_ == nullptr) return -1;
#ifdef _WIN32
  return _fileno(file_);
#else
  return fileno(file_);
#endif
}

void Output::Fail() {
  const int error = errno;
  if (error == EPIPE) throw PipeClosed{};
  throw RunError("cannot write to " + name_ + ": " + (error != 0 ? std::strerror(error) : "write failed"));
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
  const std::size_t written = std::fwrite(data_.get(), 1, used_, file_);
  if (written != used_) Fail();
#endif
  used_ = 0;
  Begun();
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
  if (std::fflush(file_) != 0 || std::ferror(file_)) Fail();
  if (ownsFile_) {
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) Fail();
  }
  Begun();
}

}  // namespace numbrado::cli
