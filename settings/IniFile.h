// The profile's INI text, read and edited as a stream of lines, so that a
// file of any size costs a fixed amount of memory. The file is read as the
// earlier releases wrote it and as Qt's INI reader reads it: [General] and
// lines above every section are the application key itself, names are
// %-escaped, the last entry of a name wins. An edit changes only the values
// it writes; every other line, comment and foreign entry stays byte for
// byte, in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numbrado {

// Fills buffer with the next bytes of a text: how many (0 at its end), or
// -1 when it could not be read.
using IniSource = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;
// Takes the next bytes of an output; false when they could not be kept.
using IniSink = std::function<bool(std::string_view bytes)>;

struct IniValue {
  std::string section, entry;
  std::int32_t value;
};

// The 32 bits of the last entry of section/entry that holds a whole number
// that fits them, signed or unsigned; nullopt when there is none, when it
// holds anything else, or when the text could not be read.
std::optional<std::uint32_t> FindIniWord(const IniSource& text, const std::string& section,
                                         const std::string& entry);

// Writes `old` to `out` with each value set: an entry's lines get the new
// value, a missing entry goes after the last line of its section, a missing
// section at the end ([General] at the start). A section header left
// unclosed is closed, so a strict reader takes the file as this one does.
// `old` is read twice: `rewind` starts it again from its first byte. False
// when the old text could not be read or the new one not written.
bool WriteIniWithValues(const IniSource& old, const std::function<bool()>& rewind,
                        const std::vector<IniValue>& values, const IniSink& out);

// The same over whole strings, for small texts and tests.
std::optional<std::uint32_t> FindIniWord(std::string_view text, const std::string& section,
                                         const std::string& entry);
std::string WithIniValues(std::string_view old, const std::vector<IniValue>& values);

}  // namespace numbrado
