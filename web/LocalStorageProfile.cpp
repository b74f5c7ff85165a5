#include "LocalStorageProfile.h"

#include <emscripten.h>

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

std::uint32_t LocalStorageProfile::GetInt(const std::string& section, const std::string& entry,
                                          std::uint32_t defaultValue) {
  char* text = js_storage_get(StorageKey(section, entry).c_str());
  if (text == nullptr) return defaultValue;
  const std::optional<std::uint32_t> value = ParseStoredInt(text);
  std::free(text);
  return value.value_or(defaultValue);
}

bool LocalStorageProfile::WriteInt(const std::string& section, const std::string& entry,
                                   std::int32_t value) {
  return js_storage_set(StorageKey(section, entry).c_str(), std::to_string(value).c_str());
}

}  // namespace numbrado::web
