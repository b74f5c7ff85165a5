// A batch's text as every view holds it: made once, never changed, and
// shared by pointer, so a batch of many megabytes exists once however many
// windows, controls and screen readers show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace numbrado {

class BatchText {
 public:
  // Offsets are held in 32 bits: a longer text is cut at 4 GiB.
  explicit BatchText(std::string bytes);
  // For a writer that noted each line's start as it wrote: `lineStarts` must
  // be what LineStartsOf(bytes) gives.
  BatchText(std::string bytes, std::vector<std::uint32_t> lineStarts);
  BatchText(const BatchText&) = delete;
  BatchText& operator=(const BatchText&) = delete;

  const std::string& Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }
  // Where each line starts: 0, then just after every LF, so a text that
  // ends with a line break has an empty last line at its end. Never empty.
  const std::vector<std::uint32_t>& LineStarts() const { return lineStarts_; }

 private:
  std::string bytes_;
  std::vector<std::uint32_t> lineStarts_;
};

using SharedBatch = std::shared_ptr<const BatchText>;

SharedBatch MakeBatch(std::string bytes);
// The empty text: what a view holds before it is given any.
const SharedBatch& EmptyBatch();

// The line starts of `text`, as BatchText::LineStarts describes them.
std::vector<std::uint32_t> LineStartsOf(std::string_view text);

}  // namespace numbrado
