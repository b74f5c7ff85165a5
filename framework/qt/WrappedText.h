// The output area's text and where its rows start. The text is the batch
// object it was given, held, never copied: 8-bit bytes whose lines end with
// CR LF or a lone LF, and their line starts. Rows
// are found lazily: a row's start depends only on the previous row's start,
// so only the rows someone looks at are ever wrapped. Standard library only,
// so the wrapping can be tested with made-up widths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BatchText.h"

namespace numbrado::qt {

class WrappedText {
 public:
  using Offset = std::size_t;

  // Advance widths per byte value (at least 1, so that a row of any bytes
  // is bounded) and the tab stop distance, in any unit (the widget uses
  // 1/64 pixel); rows break before passing `wrapWidth`.
  struct Metrics {
    std::array<std::int32_t, 256> advance{};
    std::int32_t tabWidth = 1;
    std::int32_t wrapWidth = 0;
  };

  void SetText(SharedBatch text);
  // A text of its own (offsets are held in 32 bits, so it is cut at 4 GiB).
  void SetText(std::string text) { SetText(MakeBatch(std::move(text))); }
  const SharedBatch& Batch() const { return batch_; }
  const std::string& Text() const { return batch_->Bytes(); }
  Offset Size() const { return batch_->Size(); }
  void SetMetrics(const Metrics& metrics);
  const Metrics& GetMetrics() const { return metrics_; }

  std::size_t LineCount() const { return LineStarts().size(); }  // at least 1
  std::size_t LineOf(Offset pos) const;
  Offset LineStart(std::size_t line) const { return LineStarts()[line]; }
  // Where the line's text ends, before its CR LF or LF.
  Offset LineEnd(std::size_t line) const;

  // The start of the row that holds `pos`.
  Offset RowStartOf(Offset pos) const;
  // Where the row starting at `rowStart` ends: the next row's start after a
  // wrap, or its line's end.
  Offset RowEnd(Offset rowStart) const;
  bool EndsInWrap(Offset rowStart) const { return RowEnd(rowStart) < LineEnd(LineOf(rowStart)); }
  std::optional<Offset> NextRow(Offset rowStart) const;
  std::optional<Offset> PreviousRow(Offset rowStart) const;

  // Horizontal place of `pos` in the row starting at `rowStart`.
  std::int64_t XOf(Offset rowStart, Offset pos) const;
  // The place in that row nearest to `x` (never past the row's end).
  Offset OffsetAtX(Offset rowStart, std::int64_t x) const;

  // Caret places: never between the CR and the LF of a line end.
  Offset Snap(Offset pos) const;
  Offset NextChar(Offset pos) const;
  Offset PreviousChar(Offset pos) const;
  Offset NextWord(Offset pos) const;
  Offset PreviousWord(Offset pos) const;
  // The run of like bytes (word or blanks) around `pos`, within its line.
  std::pair<Offset, Offset> WordAt(Offset pos) const;

  // Where a row's pen is after `byte`, from `x`.
  std::int64_t Advance(std::int64_t x, unsigned char byte) const;

 private:
  // The next row's start within the line ending at `lineEnd`, or `lineEnd`
  // when the row runs to the line's end.
  Offset WrapFrom(Offset rowStart, Offset lineEnd) const;
  Offset CheckpointAtOrBefore(std::size_t line, Offset pos) const;

  const std::vector<std::uint32_t>& LineStarts() const { return batch_->LineStarts(); }

  SharedBatch batch_ = EmptyBatch();
  Metrics metrics_;

  // Every kCheckpointRows-th row start of one long line, so that going back
  // a row in a line of megabytes need not wrap it from its start each time.
  static constexpr std::size_t kCheckpointRows = 64;
  static constexpr Offset kLongLine = 4096;
  struct Checkpoints {
    std::size_t line = static_cast<std::size_t>(-1);
    std::vector<Offset> starts;
    bool complete = false;
  };
  mutable Checkpoints checkpoints_;
};

}  // namespace numbrado::qt
