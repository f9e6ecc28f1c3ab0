/*
 * Holds the in-memory settings store and the text-to-boolean conversion. MapSettingsStore returns
 * the default only for keys never saved. TextToBoolean trims blanks, then accepts true or false in
 * any case, or a number, and throws a type-mismatch PlatformError for anything else.
 */
#include "commands/settings_store.h"

#include <cctype>
#include <cstdlib>

#include "engine/port/platform_error.h"

namespace tailsweep {

std::string MapSettingsStore::GetSetting(const std::string& key, const std::string& default_value) {
  auto it = values_.find(key);
  // A saved empty text is still found, so it wins over the default.
  return it == values_.end() ? default_value : it->second;
}

void MapSettingsStore::SaveSetting(const std::string& key, const std::string& value) {
  values_[key] = value;
}

namespace {

std::string Trimmed(const std::string& text) {
  // Only spaces and tabs are trimmed: "\t 0 " becomes "0", and all-blank text becomes empty and
  // later throws.
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

bool TextToBoolean(const std::string& text) {
  std::string t = Trimmed(text);
  if (EqualsIgnoringCase(t, "true")) return true;
  if (EqualsIgnoringCase(t, "false")) return false;
  if (!t.empty()) {
    char* end = nullptr;
    double number = std::strtod(t.c_str(), &end);
    // strtod also reads "nan" and "inf" whole, so text counts as a number only when it has a digit
    // and strtod consumed all of it. "2.5" is true; "1x" stops early and throws.
    bool has_digit = t.find_first_of("0123456789") != std::string::npos;
    if (has_digit && end == t.c_str() + t.size()) return number != 0;
  }
  // The message quotes the text as given, blanks included.
  throw PlatformError(ErrorKind::kNotANumber,
                      "Type mismatch: \"" + text + "\" is not True, False or a number.");
}

const char* BooleanText(bool value) { return value ? "True" : "False"; }

}  // namespace tailsweep
