// One ticket's numbers against the draw: checked (range, repeats, count)
// and their matches counted.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace numbrado::cli {

// A number as read from a ticket: the digits' value, capped here so that a
// long run of digits cannot overflow. Below the cap every value is exact,
// so only a number of more than ten digits meets it.
inline constexpr std::uint64_t kNumberCap = 10'000'000'000;

class Matcher {
 public:
  // `draw` holds distinct numbers of 1..pool.
  Matcher(std::uint32_t picks, std::uint32_t pool, std::span<const std::uint32_t> draw);

  // How many of `numbers` were drawn; or a fault (a number outside
  // 1..pool, a number twice, the wrong count) in `why`.
  std::uint32_t Match(std::span<const std::uint64_t> numbers, std::string& why) {
    return pool_ <= 64 ? MatchInWord(numbers, why) : MatchWide(numbers, why);
  }

  // The same checks for the draw itself: the fault, or an empty string.
  static std::string WhyBadDraw(std::uint32_t picks, std::uint32_t pool,
                                std::span<const std::uint64_t> numbers);

 private:
  // Most lotteries: the ticket's set of numbers in one register.
  std::uint32_t MatchInWord(std::span<const std::uint64_t> numbers, std::string& why) const {
    const std::uint64_t drawn = drawBits_[0];
    std::uint64_t seen = 0, matches = 0;
    for (std::uint64_t value : numbers) {
      if (value - 1 >= pool_) return Fault(numbers, why);  // 0 wraps round to the top
      const std::uint64_t bit = std::uint64_t{1} << (value - 1);
      if ((seen & bit) != 0) return Fault(numbers, why);
      seen |= bit;
      matches += (drawn >> (value - 1)) & 1;
    }
    if (numbers.size() != picks_) return Fault(numbers, why);
    return static_cast<std::uint32_t>(matches);
  }
  std::uint32_t MatchWide(std::span<const std::uint64_t> numbers, std::string& why);
  // Words the fault of a ticket of a pool of at most 64 numbers; gives 0.
  std::uint32_t Fault(std::span<const std::uint64_t> numbers, std::string& why) const;

  // A pool up to this size is held in a bit set, a larger one searched.
  static constexpr std::uint32_t kBitSetPool = 256;

  std::uint32_t picks_, pool_;
  bool small_;
  std::array<std::uint64_t, kBitSetPool / 64> drawBits_{};
  std::vector<std::uint32_t> sortedDraw_, ticket_;
};

}  // namespace numbrado::cli
