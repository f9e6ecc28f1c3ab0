/*
 * Keeps one registry value per setting key under the store's root and path, converting between the
 * program's UTF-8 and the registry's wide text. The sample record key is kept byte by byte, each
 * byte as one wide character, so any byte sequence survives. A read that finds a character above
 * 255 in it treats the value as ordinary text. Values the registry refuses stay in unsaved_, and
 * reads return them until a later write succeeds.
 */
#include "win32/registry_settings_store.h"

#include "win32/wide.h"

namespace tailsweep {

namespace {

// The scrambled sample record is bytes; every other value is text.
bool HoldsBytes(const std::string& key) { return key == setting::kSnapshot; }

std::wstring StoredForm(const std::string& key, const std::string& value) {
  if (!HoldsBytes(key)) return Wide(value);
  std::wstring bytes;
  // Going through unsigned char maps bytes 128 to 255 onto characters 128 to 255 instead of
  // sign-extending them.
  for (unsigned char c : value) bytes.push_back(static_cast<wchar_t>(c));
  return bytes;
}

std::string ProgramForm(const std::string& key, const std::wstring& stored) {
  if (!HoldsBytes(key)) return Utf8(stored);
  for (wchar_t c : stored)
    if (c > 255) return Utf8(stored);  // hand-edited: not one of ours
  std::string bytes;
  for (wchar_t c : stored) bytes.push_back(static_cast<char>(c));
  return bytes;
}

}  // namespace

std::string RegistrySettingsStore::GetSetting(const std::string& key,
                                              const std::string& default_value) {
  if (auto kept = unsaved_.find(key); kept != unsaved_.end()) return kept->second;
  HKEY section;
  if (RegOpenKeyExW(root_, key_path_.c_str(), 0, KEY_QUERY_VALUE, &section) != ERROR_SUCCESS)
    return default_value;
  std::wstring name = Wide(key);
  DWORD type = 0;
  DWORD size = 0;
  LSTATUS status = RegQueryValueExW(section, name.c_str(), nullptr, &type, nullptr, &size);
  std::wstring data;
  // The first query only learns the size. Each pass allocates one character beyond it, and retries
  // with the size given by ERROR_MORE_DATA if the value grew between calls.
  while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
    data.assign(size / sizeof(wchar_t) + 1, L'\0');
    DWORD room = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    status = RegQueryValueExW(section, name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &room);
    if (status == ERROR_SUCCESS) {
      // room now holds the bytes actually written, which include the NUL when the stored value has
      // one.
      data.resize(room / sizeof(wchar_t));
      break;
    }
    size = room;
  }
  RegCloseKey(section);
  if (status != ERROR_SUCCESS) return default_value;  // absent or unreadable
  // A REG_DWORD or REG_BINARY value reads as "" whatever the default, so it is never mistaken for
  // a stored text.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return "";
  if (!data.empty() && data.back() == L'\0') data.pop_back();  // the terminating NUL
  return ProgramForm(key, data);
}

void RegistrySettingsStore::SaveSetting(const std::string& key, const std::string& value) {
  std::wstring stored = StoredForm(key, value);
  HKEY section;
  LSTATUS status = RegCreateKeyExW(root_, key_path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, &section, nullptr);
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExW(section, Wide(key).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(stored.c_str()),
                            static_cast<DWORD>((stored.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(section);
  }
  if (status == ERROR_SUCCESS) {
    unsaved_.erase(key);  // the registry holds the newest again
    return;
  }
  OutputDebugStringW((L"tailsweep: cannot write the setting \"" + Wide(key) +
                      L"\"; it is kept for this session only.\n")
                         .c_str());
  unsaved_[key] = value;
}

}  // namespace tailsweep
