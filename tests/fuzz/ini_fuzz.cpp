// libFuzzer target for the profile's INI reader and editor. The first byte
// chooses a block size; the rest is the profile. It is read in blocks of
// that size (every line crosses seams) and whole: both must tell the same.
// An edit must give back exactly the values it wrote, keep every other
// name's value, and change nothing when made again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IniFile.h"

namespace {

using numbrado::IniSource;
using numbrado::IniValue;

IniSource InBlocks(std::string_view text, std::size_t block) {
  return [text, block](char* buffer, std::size_t size) mutable -> std::ptrdiff_t {
    const std::size_t n = std::min({size, block, text.size()});
    std::copy_n(text.data(), n, buffer);
    text.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  };
}

std::string EditedInBlocks(std::string_view text, std::size_t block, const std::vector<IniValue>& values) {
  IniSource source = InBlocks(text, block);
  std::string out;
  const bool ok = numbrado::WriteIniWithValues(
      [&source](char* b, std::size_t n) { return source(b, n); },
      [&] { source = InBlocks(text, block); return true; }, values,
      [&out](std::string_view bytes) { out += bytes; return true; });
  if (!ok) __builtin_trap();
  return out;
}

struct Name {
  const char* section;
  const char* entry;
};

// The program's names, names the file must escape, and names only a
// hand-edited file would hold.
constexpr Name kNames[] = {{"", "Polls"}, {"", "Lottery"}, {"NumbradoDlg.cpp", "left"},
                           {"General", "left"}, {"a/b", "%"}, {"", ""}, {"x", "y"}, {"general", "z"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block = data[0] % 16 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  for (const Name& name : kNames) {
    if (numbrado::FindIniWord(InBlocks(text, block), name.section, name.entry) !=
        numbrado::FindIniWord(text, name.section, name.entry))
      __builtin_trap();
  }

  const std::vector<IniValue> values = {{"", "Polls", 7}, {"NumbradoDlg.cpp", "left", -8}, {"a/b", "%", 3}};
  const std::string after = numbrado::WithIniValues(text, values);
  if (EditedInBlocks(text, block, values) != after) __builtin_trap();
  for (const IniValue& v : values) {
    if (numbrado::FindIniWord(after, v.section, v.entry) != static_cast<std::uint32_t>(v.value))
      __builtin_trap();
  }
  for (const Name& name : kNames) {
    const bool written = std::any_of(values.begin(), values.end(), [&](const IniValue& v) {
      return v.section == name.section && v.entry == name.entry;
    });
    if (!written && numbrado::FindIniWord(after, name.section, name.entry) !=
                        numbrado::FindIniWord(text, name.section, name.entry))
      __builtin_trap();
  }
  if (numbrado::WithIniValues(after, values) != after) __builtin_trap();
  return 0;
}
