#include "LocalStorageProfile.h"

#include <emscripten.h>

#include <charconv>
#include <cstdlib>

// Returns a malloc'd copy of the stored text, or null when there is none or
// the storage cannot be read.
EM_JS(char*, js_storage_get, (const char* key), {
  var text = Module.view.storageGet(UTF8ToString(key));
  if (text === null) return 0;
  var size = lengthBytesUTF8(text) + 1;
  var copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
EM_JS(bool, js_storage_set, (const char* key, const char* text), {
  return Module.view.storageSet(UTF8ToString(key), UTF8ToString(text));
});

namespace numbrado::web {
namespace {

std::string Key(const std::string& section, const std::string& entry) {
  return "Numbrado/" + (section.empty() ? entry : section + "/" + entry);
}

}  // namespace

std::optional<std::uint32_t> ParseStoredInt(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value < INT32_MIN ||
      value > static_cast<std::int64_t>(UINT32_MAX))
    return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::uint32_t LocalStorageProfile::GetInt(const std::string& section, const std::string& entry,
                                          std::uint32_t defaultValue) {
  char* text = js_storage_get(Key(section, entry).c_str());
  if (text == nullptr) return defaultValue;
  const std::optional<std::uint32_t> value = ParseStoredInt(text);
  std::free(text);
  return value.value_or(defaultValue);
}

bool LocalStorageProfile::WriteInt(const std::string& section, const std::string& entry,
                                   std::int32_t value) {
  return js_storage_set(Key(section, entry).c_str(), std::to_string(value).c_str());
}

}  // namespace numbrado::web
