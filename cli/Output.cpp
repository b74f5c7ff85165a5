#include "Output.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Arguments.h"
#include "Errors.h"

namespace numbrado::cli {

Output::Output(const std::string& path) {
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
  buffer_.reserve(kBlockBytes + kBlockBytes / 4);
}

Output::~Output() {
  if (ownsFile_ && file_ != nullptr) std::fclose(file_);
}

void Output::Fail(int error) {
  throw RunError("cannot write to " + name_ + ": " +
                 (error != 0 ? std::strerror(error) : "write failed"));
}

void Output::Flush() {
  if (buffer_.empty()) return;
  errno = 0;
  const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  if (written != buffer_.size()) Fail(errno);
  buffer_.clear();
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
}

}  // namespace numbrado::cli
