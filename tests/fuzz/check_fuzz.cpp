// libFuzzer target for check's ticket readers (text, csv, JSON) and the
// matcher behind them. The first bytes choose the ticket shape and a block
// size; the rest is the input. Any fault must end in RunError: a crash, a
// sanitizer report, a hang or runaway memory is a finding. The input is
// read twice, in small blocks (every line crosses seams, the careful path)
// and in one large block (the one-pass path): both must tell the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "Errors.h"
#include "Matcher.h"
#include "TicketReader.h"

namespace {

using namespace numbrado::cli;

// Every ticket's matches, then how the input ended.
std::string Check(const std::uint8_t* data, std::size_t size, std::uint32_t picks, std::uint32_t pool,
                  std::uint32_t bonusPicks, std::uint32_t bonusPool, std::size_t block) {
  std::vector<std::uint32_t> draw;
  for (std::uint32_t n = 1; n <= picks; ++n) draw.push_back(n);
  std::FILE* file = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::tmpfile();
  if (file == nullptr) __builtin_trap();
  std::string told;
  try {
    BlockInput input(file, "input", block);
    Matcher matcher(picks, pool, draw);
    Matcher bonusMatcher(bonusPicks, bonusPool, std::span(draw).first(std::min(picks, bonusPicks)));
    const auto reader = OpenTicketReader(input, {picks, pool, bonusPicks, bonusPool});
    Ticket ticket;
    std::string why;
    while (reader->Next(ticket)) {
      // Bounded by the shape.
      if (ticket.numbers.size() > 64 * 1024 || ticket.bonus.size() > 64 * 1024) __builtin_trap();
      const std::uint32_t matches = matcher.Match(ticket.numbers, why);
      std::uint32_t bonusMatches = 0;
      if (why.empty() && bonusPicks > 0) bonusMatches = bonusMatcher.Match(ticket.bonus, why);
      if (!why.empty()) {
        told += reader->Where() + ": " + why;
        break;
      }
      told += std::to_string(matches) + '+' + std::to_string(bonusMatches) + ' ';
    }
  } catch (const RunError& e) {
    told += e.what();
  }
  std::fclose(file);
  return told;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Up to 8 picks; a pool past 64 and past 256 now and then, for the other matchers.
  const std::uint32_t picks = data[0] % 9;
  const std::uint32_t pool = picks + (data[1] & 0x3f) + ((data[1] & 0x40) != 0 ? 60u : 0u) +
                             ((data[1] & 0x80) != 0 ? 300u : 0u);
  const std::size_t small = 1 + data[2] % 64;
  // The top bits: up to 3 bonus numbers (none in the first seeds), of a
  // pool up to 15 numbers larger.
  const std::uint32_t bonusPicks = data[2] >> 6;
  const std::uint32_t bonusPool = bonusPicks + (data[0] >> 4);
  data += 3;
  size -= 3;
  if (Check(data, size, picks, pool, bonusPicks, bonusPool, small) !=
      Check(data, size, picks, pool, bonusPicks, bonusPool, size + 16)) {
    __builtin_trap();
  }
  return 0;
}
