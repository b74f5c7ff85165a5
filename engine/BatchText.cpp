#include "BatchText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace numbrado {
namespace {

constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

std::string CutToOffsets(std::string bytes) {
  if (bytes.size() > kMaxBytes) bytes.resize(kMaxBytes);
  return bytes;
}

}  // namespace

BatchText::BatchText(std::string bytes) : bytes_(CutToOffsets(std::move(bytes))) {
  lineStarts_ = LineStartsOf(bytes_);
}

BatchText::BatchText(std::string bytes, std::vector<std::uint32_t> lineStarts)
    : bytes_(std::move(bytes)), lineStarts_(std::move(lineStarts)) {}

SharedBatch MakeBatch(std::string bytes) { return std::make_shared<const BatchText>(std::move(bytes)); }

const SharedBatch& EmptyBatch() {
  static const SharedBatch empty = MakeBatch({});
  return empty;
}

std::vector<std::uint32_t> LineStartsOf(std::string_view text) {
  // Counted first, so the index takes exactly its size.
  const char* const begin = text.data();
  const char* const end = begin + std::min(text.size(), kMaxBytes);
  auto nextBreak = [end](const char* p) {
    return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  };
  std::size_t breaks = 0;
  for (const char* p = begin; p != end && (p = nextBreak(p)); ++p) ++breaks;
  std::vector<std::uint32_t> starts;
  starts.reserve(breaks + 1);
  starts.push_back(0);
  for (const char* p = begin; p != end && (p = nextBreak(p)); ++p)
    starts.push_back(static_cast<std::uint32_t>(p - begin + 1));
  return starts;
}

}  // namespace numbrado
