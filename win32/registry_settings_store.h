// The settings store of the window: the per-user registry branch where the
// platform's settings functions keep an application's sections,
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Quillmark\Tailsweep,
// one text value (REG_SZ) per key, named as the key.
#pragma once

#include <map>
#include <string>

#include "commands/settings_store.h"
#include "win32/windows_api.h"

namespace tailsweep {

inline constexpr wchar_t kSettingsKeyPath[] =
    L"Software\\VB and VBA Program Settings\\Quillmark\\Tailsweep";

// Values are read where they are used and written at once. Texts are UTF-8
// in the program and UTF-16 in the registry, except the scrambled sample
// record ("Snapshot"), whose bytes are kept one character each (codes 0 to
// 255) so that every byte value comes back exactly. A value of another type
// than text reads as the empty text, which no conversion to a boolean
// accepts. Failures never throw; a store that cannot be read gives the
// defaults, a value that cannot be written is kept for this session.
class RegistrySettingsStore : public SettingsStore {
 public:
  // The user's store.
  RegistrySettingsStore() : RegistrySettingsStore(HKEY_CURRENT_USER, kSettingsKeyPath) {}
  // A store under another key (tests).
  RegistrySettingsStore(HKEY root, std::wstring key_path)
      : root_(root), key_path_(std::move(key_path)) {}

  std::string GetSetting(const std::string& key, const std::string& default_value) override;
  void SaveSetting(const std::string& key, const std::string& value) override;

 private:
  HKEY root_;
  std::wstring key_path_;
  std::map<std::string, std::string> unsaved_;  // values the registry refused
};

}  // namespace tailsweep
