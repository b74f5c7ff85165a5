#include "Spool.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "Errors.h"
#include "NamedStream.h"
#include "Platform.h"

namespace numbrado::cli {

Spool::Spool() : buffer_(kBlockBytes, '\0') {
  file_ = platform::OpenTemporaryFile();
  if (file_ == nullptr) throw RunError(std::string("cannot create a temporary file: ") + std::strerror(errno));
  // Every write reaches the file at once, its failure seen where it happens:
  // none is left in a stdio buffer for an unchecked flush.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

Spool::~Spool() { std::fclose(file_); }

void Spool::Spill() {
  if (used_ == 0) return;
  errno = 0;
  if (std::fwrite(buffer_.data(), 1, used_, file_) != used_) {
    throw RunError(std::string("cannot write the temporary file: ") +
                   (errno != 0 ? std::strerror(errno) : "write failed"));
  }
  spooled_ += used_;
  used_ = 0;
}

void Spool::CopyTo(Output& out) {
  Spill();
  errno = 0;
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    throw RunError(std::string("cannot write the temporary file: ") +
                   (errno != 0 ? std::strerror(errno) : "write failed"));
  }
  std::unique_ptr<char[]> block(new char[kBlockBytes]);
  std::uint64_t copied = 0;
  for (std::size_t n; (n = std::fread(block.get(), 1, kBlockBytes, file_)) > 0;) {
    out.Append(std::string_view(block.get(), n));
    copied += n;
  }
  // Every byte comes back, or the run fails: a lost line is no success.
  if (std::ferror(file_) || copied != spooled_) throw RunError("cannot read the temporary file back");
}

}  // namespace numbrado::cli
