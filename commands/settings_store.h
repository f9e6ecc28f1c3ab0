// The per-user settings store: string values by key under the fixed
// application name "Quillmark" and section "Tailsweep".
#pragma once

#include <map>
#include <string>

namespace tailsweep {

namespace setting {
inline constexpr char kApplication[] = "Quillmark";
inline constexpr char kSection[] = "Tailsweep";

inline constexpr char kOption1[] = "Option1";
inline constexpr char kOption2[] = "Option2";
inline constexpr char kText3[] = "Text3";
inline constexpr char kLastFolderDot[] = "LastFolderDot";
inline constexpr char kLastFolder[] = "LastFolder";
inline constexpr char kExtension[] = "Extension";
inline constexpr char kSnapshot[] = "Snapshot";
}  // namespace setting

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored text of `key`, or `default_value` when the key is absent.
  // Never throws: an unreadable store reads as empty.
  virtual std::string GetSetting(const std::string& key, const std::string& default_value) = 0;

  // Stores `value` under `key`, durably, before returning.
  virtual void SaveSetting(const std::string& key, const std::string& value) = 0;
};

// In-memory store for tests and for programs without a settings file.
class MapSettingsStore : public SettingsStore {
 public:
  std::string GetSetting(const std::string& key, const std::string& default_value) override;
  void SaveSetting(const std::string& key, const std::string& value) override;

  // Every value, for assertions.
  const std::map<std::string, std::string>& values() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

// The reader's text-to-boolean conversion: "True"/"False" in any letter case,
// or a number (0 is false, any other number true). Anything else throws
// PlatformError 13 (type mismatch).
bool TextToBoolean(const std::string& text);

// "True" or "False", as booleans are stored.
const char* BooleanText(bool value);

}  // namespace tailsweep
