#include "NamedStream.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Arguments.h"
#include "Errors.h"

namespace numbrado::cli {

NamedStream::NamedStream(const std::string& path, Mode mode) {
  const bool reading = mode == Mode::Read;
  if (path.empty() || path == "-") {
    file_ = reading ? stdin : stdout;
    name_ = reading ? "standard input" : "standard output";
#ifdef _WIN32
    // Ticket lines carry their own CR LF; text mode would double or eat the CR.
    _setmode(_fileno(file_), _O_BINARY);
#endif
    return;
  }
  errno = 0;
  file_ = std::fopen(path.c_str(), reading ? "rb" : "wb");
  if (file_ == nullptr) {
    throw RunError("cannot open " + Quoted(path) + (reading ? " for reading: " : " for writing: ") +
                   std::strerror(errno));
  }
  owned_ = true;
  name_ = Quoted(path);
}

NamedStream::~NamedStream() {
  if (owned_ && file_ != nullptr) std::fclose(file_);
}

int NamedStream::Descriptor() const {
  if (file_ == nullptr) return -1;
#ifdef _WIN32
  return _fileno(file_);
#else
  return fileno(file_);
#endif
}

int NamedStream::Close() {
  if (!owned_ || file_ == nullptr) return 0;
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  return std::fclose(file);
}

}  // namespace numbrado::cli
