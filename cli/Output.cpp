#include "Output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Arguments.h"
#include "Errors.h"

namespace numbrado::cli {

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

void Output::Fail(int error) {
  if (error == EPIPE) throw PipeClosed{};
  throw RunError("cannot write to " + name_ + ": " +
                 (error != 0 ? std::strerror(error) : "write failed"));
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
  errno = 0;
  const std::size_t written = std::fwrite(data_.get(), 1, used_, file_);
  if (written != used_) Fail(errno);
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
  if (std::fflush(file_) != 0 || std::ferror(file_)) Fail(errno);
  if (ownsFile_) {
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) Fail(errno);
  }
  Begun();
}

}  // namespace numbrado::cli
