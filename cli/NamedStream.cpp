#include "NamedStream.h"

#include <cerrno>
#include <cstring>

#include "Errors.h"
#include "Platform.h"

namespace numbrado::cli {

NamedStream::NamedStream(const std::string& path, Mode mode) {
  const bool reading = mode == Mode::Read;
  if (path.empty() || path == "-") {
    file_ = reading ? stdin : stdout;
    name_ = reading ? "standard input" : "standard output";
    // Ticket lines carry their own CR LF; text mode would double or eat the CR.
    platform::SetBinaryMode(file_);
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
  return file_ == nullptr ? -1 : platform::Descriptor(file_);
}

int NamedStream::Close() {
  if (!owned_ || file_ == nullptr) return 0;
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  return std::fclose(file);
}

}  // namespace numbrado::cli
