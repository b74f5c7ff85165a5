/*
 * Wraps byte text greedily into rows and maps between offsets, rows, horizontal places and words.
 * A query finds its line by binary search, then runs WrapFrom row by row from a known start; lines
 * over 4096 bytes start from cached row starts instead. Text and metrics both decide where rows
 * fall, so setting either drops that cache. A rowStart argument is not checked: it has to be a
 * real row start, such as RowStartOf returns. Const queries fill the cache, so threads sharing one
 * object need a lock.
 */
#include "WrappedText.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace numbrado::qt {

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsBreak(unsigned char c) { return c == '\r' || c == '\n'; }

// Words, blanks and line breaks are the three kinds a double-click or a
// word move tells apart.
int KindOf(unsigned char c) { return IsBlank(c) ? 0 : IsBreak(c) ? 1 : 2; }

}  // namespace

void WrappedText::SetText(SharedBatch text) {
  batch_ = text ? std::move(text) : EmptyBatch();
  checkpoints_ = Checkpoints{};
}

void WrappedText::SetMetrics(const Metrics& metrics) {
  metrics_ = metrics;
  // Advance divides by the tab width, so zero must not get through.
  metrics_.tabWidth = std::max<std::int32_t>(1, metrics_.tabWidth);
  for (std::int32_t& advance : metrics_.advance) advance = std::max<std::int32_t>(1, advance);
  checkpoints_ = Checkpoints{};
}

// A line break belongs to the line it ends. The subtraction relies on the first line start being
// 0.
std::size_t WrappedText::LineOf(Offset pos) const {
  const auto it = std::upper_bound(LineStarts().begin(), LineStarts().end(), pos);
  return static_cast<std::size_t>(it - LineStarts().begin()) - 1;
}

WrappedText::Offset WrappedText::LineEnd(std::size_t line) const {
  if (line + 1 >= LineStarts().size()) return Text().size();
  Offset end = LineStarts()[line + 1] - 1;  // the LF
  // For "ab\r\ncd" the second line starts at 4, so end goes from 3 to 2. The first test keeps an
  // empty line from looking at a byte before its own start.
  if (end > LineStarts()[line] && Text()[end - 1] == '\r') --end;
  return end;
}

std::int64_t WrappedText::Advance(std::int64_t x, unsigned char byte) const {
  // A tab's width depends on where it starts: with stops 80 apart, 79 goes to 80 but 80 goes to
  // 160. Widths therefore have to be added up from the row's start.
  if (byte == '\t') return (x / metrics_.tabWidth + 1) * metrics_.tabWidth;
  return x + metrics_.advance[byte];
}

WrappedText::Offset WrappedText::WrapFrom(Offset rowStart, Offset lineEnd) const {
  const auto* s = reinterpret_cast<const unsigned char*>(Text().data());
  std::int64_t x = 0;
  Offset lastBreak = rowStart;
  for (Offset p = rowStart; p < lineEnd; ++p) {
    const unsigned char c = s[p];
    const std::int64_t next = Advance(x, c);
    // A row holds at least one byte, however narrow it is.
    if (next > metrics_.wrapWidth && p > rowStart) {
      // A blank at a row's end hangs past the edge rather than start a row.
      if (IsBlank(c)) return p + 1;
      // With 10-unit bytes and a width of 70, "foo barbaz" overflows at offset 7 and breaks at 4,
      // after the blank.
      return lastBreak > rowStart ? lastBreak : p;  // a word wider than a row breaks anywhere
    }
    if (IsBlank(c)) lastBreak = p + 1;
    x = next;
  }
  return lineEnd;
}

// The entries are row starts 64 rows apart, extended only as far as pos needs, so the caller has
// at most 64 rows left to wrap. Only one line is cached; asking about another starts over.
WrappedText::Offset WrappedText::CheckpointAtOrBefore(std::size_t line, Offset pos) const {
  Checkpoints& c = checkpoints_;
  if (c.line != line) {
    c.line = line;
    c.starts.assign(1, LineStart(line));
    c.complete = false;
  }
  const Offset lineEnd = LineEnd(line);
  while (!c.complete && c.starts.back() < pos) {
    Offset row = c.starts.back();
    std::size_t i = 0;
    for (; i < kCheckpointRows; ++i) {
      const Offset next = WrapFrom(row, lineEnd);
      if (next >= lineEnd) break;
      row = next;
    }
    // The line ended before another 64 rows were found, so there is no further checkpoint to add.
    if (i < kCheckpointRows)
      c.complete = true;
    else
      c.starts.push_back(row);
  }
  return *(std::upper_bound(c.starts.begin(), c.starts.end(), pos) - 1);
}

WrappedText::Offset WrappedText::RowStartOf(Offset pos) const {
  pos = std::min(pos, Text().size());
  const std::size_t line = LineOf(pos);
  const Offset lineEnd = LineEnd(line);
  Offset row = lineEnd - LineStart(line) > kLongLine ? CheckpointAtOrBefore(line, pos) : LineStart(line);
  for (;;) {
    const Offset next = WrapFrom(row, lineEnd);
    // An offset where two rows meet belongs to the later row, while the line's end stays in its
    // last row.
    if (next >= lineEnd || next > pos) return row;
    row = next;
  }
}

WrappedText::Offset WrappedText::RowEnd(Offset rowStart) const {
  return WrapFrom(rowStart, LineEnd(LineOf(rowStart)));
}

std::optional<WrappedText::Offset> WrappedText::NextRow(Offset rowStart) const {
  const std::size_t line = LineOf(rowStart);
  const Offset lineEnd = LineEnd(line);
  const Offset next = WrapFrom(rowStart, lineEnd);
  if (next < lineEnd) return next;
  if (line + 1 < LineStarts().size()) return LineStart(line + 1);
  return std::nullopt;
}

std::optional<WrappedText::Offset> WrappedText::PreviousRow(Offset rowStart) const {
  const std::size_t line = LineOf(rowStart);
  if (rowStart > LineStart(line)) return RowStartOf(rowStart - 1);
  if (line == 0) return std::nullopt;
  // The end of the line above lies in that line's last row.
  return RowStartOf(LineEnd(line - 1));
}

std::int64_t WrappedText::XOf(Offset rowStart, Offset pos) const {
  const auto* s = reinterpret_cast<const unsigned char*>(Text().data());
  std::int64_t x = 0;
  for (Offset p = rowStart; p < pos; ++p) x = Advance(x, s[p]);
  return x;
}

WrappedText::Offset WrappedText::OffsetAtX(Offset rowStart, std::int64_t x) const {
  const auto* s = reinterpret_cast<const unsigned char*>(Text().data());
  const Offset end = RowEnd(rowStart);
  std::int64_t left = 0;
  for (Offset p = rowStart; p < end; ++p) {
    const std::int64_t right = Advance(left, s[p]);
    // For a byte from 0 to 10, x = 4 gives its own offset and x = 5 the next.
    if (x < (left + right) / 2) return p;  // nearer this byte's left edge
    left = right;
  }
  return end;
}

WrappedText::Offset WrappedText::Snap(Offset pos) const {
  pos = std::min(pos, Text().size());
  if (pos > 0 && pos < Text().size() && Text()[pos - 1] == '\r' && Text()[pos] == '\n') --pos;
  return pos;
}

WrappedText::Offset WrappedText::NextChar(Offset pos) const {
  if (pos >= Text().size()) return Text().size();
  if (Text()[pos] == '\r' && pos + 1 < Text().size() && Text()[pos + 1] == '\n') return pos + 2;
  return pos + 1;
}

WrappedText::Offset WrappedText::PreviousChar(Offset pos) const {
  if (pos == 0) return 0;
  pos = std::min(pos, Text().size());
  if (pos >= 2 && Text()[pos - 1] == '\n' && Text()[pos - 2] == '\r') return pos - 2;
  return pos - 1;
}

WrappedText::Offset WrappedText::NextWord(Offset pos) const {
  const auto* s = reinterpret_cast<const unsigned char*>(Text().data());
  const Offset size = Text().size();
  if (pos >= size) return size;
  if (IsBreak(s[pos])) return NextChar(pos);
  while (pos < size && KindOf(s[pos]) == 2) ++pos;
  while (pos < size && IsBlank(s[pos])) ++pos;
  return pos;
}

WrappedText::Offset WrappedText::PreviousWord(Offset pos) const {
  const auto* s = reinterpret_cast<const unsigned char*>(Text().data());
  Offset p = std::min(pos, Text().size());
  while (p > 0 && IsBlank(s[p - 1])) --p;
  // Blanks just skipped were indentation, so the caret stops at the line's start; only from there
  // does the next move cross the break.
  if (p > 0 && IsBreak(s[p - 1])) return p == pos ? PreviousChar(pos) : p;
  while (p > 0 && KindOf(s[p - 1]) == 2) --p;
  return p;
}

std::pair<WrappedText::Offset, WrappedText::Offset> WrappedText::WordAt(Offset pos) const {
  const auto* s = reinterpret_cast<const unsigned char*>(Text().data());
  const std::size_t line = LineOf(std::min(pos, Text().size()));
  const Offset start = LineStart(line);
  const Offset end = LineEnd(line);
  // An empty line has no byte to classify, and end - 1 would fall below start in the clamp.
  if (start == end) return {start, start};
  pos = std::clamp(pos, start, end - 1);  // past the line's end: its last word
  const int kind = KindOf(s[pos]);
  Offset a = pos;
  Offset b = pos;
  while (a > start && KindOf(s[a - 1]) == kind) --a;
  while (b < end && KindOf(s[b]) == kind) ++b;
  return {a, b};
}

}  // namespace numbrado::qt
