// libFuzzer target for check's ticket readers (text, csv, JSON) and the
// matcher behind them. The first bytes choose the ticket shape and the
// block size; the rest is the input. Any fault must end in RunError: a
// crash, a sanitizer report, a hang or runaway memory is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Errors.h"
#include "Matcher.h"
#include "TicketReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace numbrado::cli;
  if (size < 3) return 0;
  // Up to 8 picks; a pool past 256 now and then, for the searched draw.
  const std::uint32_t picks = data[0] % 9;
  const std::uint32_t pool = picks + (data[1] & 0x7f) + ((data[1] & 0x80) != 0 ? 300u : 0u);
  const std::size_t block = 1 + data[2] % 64;  // small blocks: many seams
  data += 3;
  size -= 3;

  std::vector<std::uint32_t> draw;
  for (std::uint32_t n = 1; n <= picks; ++n) draw.push_back(n);
  std::FILE* file = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::tmpfile();
  if (file == nullptr) return 0;
  try {
    BlockInput input(file, "input", block);
    Matcher matcher(picks, pool, draw);
    const auto reader = OpenTicketReader(input, {picks, pool});
    Ticket ticket;
    std::string why;
    while (reader->Next(ticket)) {
      if (ticket.numbers.size() > 64 * 1024) __builtin_trap();  // bounded by the shape
      matcher.Match(ticket.numbers, why);
      if (!why.empty()) break;
    }
  } catch (const RunError&) {
  }
  std::fclose(file);
  return 0;
}
