// A stream named on the command line: the file, or the standard stream for
// an empty name or "-". Shared by what reads (check) and what writes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace numbrado::cli {

// The size of every block read or written at once.
inline constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

class NamedStream {
 public:
  enum class Mode { Read, Write };

  // Opens `path` for reading, or creates or truncates it for writing; the
  // standard stream is put in binary mode. Throws RunError.
  NamedStream(const std::string& path, Mode mode);
  ~NamedStream();
  NamedStream(const NamedStream&) = delete;
  NamedStream& operator=(const NamedStream&) = delete;

  std::FILE* File() const { return file_; }
  // For messages: "standard input", "standard output" or the quoted path.
  const std::string& Name() const { return name_; }
  // The descriptor, or -1 once closed.
  int Descriptor() const;
  // Closes a named file (a standard stream stays open); 0, or EOF with
  // errno set when the close failed.
  int Close();

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::string name_;
};

}  // namespace numbrado::cli
