// Test help for the Windows window: the real MainWindow in the test process,
// wired to the real commands and the real disk, its settings in a registry
// key of the test's own (removed afterwards), its dialogs and desktop
// answered and recorded by a ScriptedHost. Tests drive it with the messages
// a user's actions send.
#pragma once

#include "win32/windows_api.h"
// after the Windows headers' macros are settled
#include <ole2.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/native_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"
#include "win32/list_control.h"
#include "win32/main_window.h"
#include "win32/registry_settings_store.h"
#include "win32/wide.h"
#include "win32/window_controls.h"
#include "win32/window_wiring.h"

namespace tailsweep {

// A registry key of one test's own under HKEY_CURRENT_USER, removed with
// everything in it when the test ends.
class TestRegistryKey {
 public:
  TestRegistryKey()
      : path_(L"Software\\Tailsweep window tests\\" + std::to_wstring(GetCurrentProcessId()) +
              L"-" + std::to_wstring(++count_)) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  ~TestRegistryKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }
  const std::wstring& path() const { return path_; }

  // Writes a value of any type, as a hand edit or another program would.
  void Write(const std::string& name, DWORD type, const void* data, DWORD size) const {
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                    nullptr);
    RegSetValueExW(key, Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
  void WriteText(const std::string& name, const std::string& text) const {
    std::wstring wide = Wide(text);
    Write(name, REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  }
  // The text value `name` as stored, or "<none>"; "<type N>" for another type.
  std::string Read(const std::string& name) const {
    wchar_t data[4096];
    DWORD size = sizeof data, type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, path_.c_str(), Wide(name).c_str(), RRF_RT_ANY, &type, data,
                     &size) != ERROR_SUCCESS)
      return "<none>";
    if (type != REG_SZ) return "<type " + std::to_string(type) + ">";
    return Utf8(data);
  }

 private:
  static inline int count_ = 0;
  std::wstring path_;
};

// One started window. The program folder is `program_folder` (by default a
// folder of the test's own, with no skin, cursor or samples); the desktop
// is the temporary folder's "Desktop", the samples' copies go to "copies".
struct WiredWindow {
  explicit WiredWindow(const std::string& program_folder = "", bool start = true)
      : settings(HKEY_CURRENT_USER, key.path()) {
    OleInitialize(nullptr);
    desktop = temp.MakeFolder("Desktop");
    form = std::make_unique<MainWindow>();
    form->SetCloseAction([this] { ++closes; });
    WiringOptions options;
    options.program_folder = program_folder.empty() ? temp.MakeFolder("program") : program_folder;
    options.sample_copies_folder = temp / "copies";
    options.random = [] { return 0.5; };
    options.desktop_location = [this] { return desktop; };
    options.home_location = [this] { return temp.path(); };
    wiring = std::make_unique<WindowWiring>(*form, host, host, disk, settings, options);
    if (start) wiring->SetUpAtStart();
  }
  ~WiredWindow() {
    wiring.reset();
    form.reset();
    OleUninitialize();
  }

  HWND Control(int id) const { return form->Control(id); }
  ListControl& List() { return form->List(); }
  void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
  std::vector<std::string> Entries() {
    std::vector<std::string> texts;
    for (int i = 1; i <= List().EntryCount(); ++i) texts.push_back(List().EntryAt(i));
    return texts;
  }
  std::string FolderBox() const { return Utf8(form->ControlText(control_id::kText3)); }

  TempDir temp;
  TestRegistryKey key;
  RegistrySettingsStore settings;
  NativeFileSystem disk;
  ScriptedHost host;
  std::string desktop;
  std::unique_ptr<MainWindow> form;
  std::unique_ptr<WindowWiring> wiring;
  int closes = 0;
};

}  // namespace tailsweep
