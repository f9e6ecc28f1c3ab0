// Starts the program: one window, MainWindow, loaded, centred and shown; then
// the paths given on the command line are added to its list.
#include "win32/windows_api.h"
// after windows.h
#include <ole2.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/program_arguments.h"
#include "commands/program_files.h"
#include "engine/native_file_system.h"
#include "engine/port/program_folder.h"
#include "win32/list_control.h"
#include "win32/main_window.h"
#include "win32/registry_settings_store.h"
#include "win32/wide.h"
#include "win32/win32_dialogs.h"
#include "win32/window_host.h"
#include "win32/window_wiring.h"

namespace {

std::vector<std::string> ProgramArgumentsOf(const wchar_t* command_line) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** words = CommandLineToArgvW(command_line, &count);
  for (int i = 1; words && i < count; ++i) arguments.push_back(tailsweep::Utf8(words[i]));
  LocalFree(words);
  return arguments;
}

std::string WorkingFolder() {
  DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(length, L'\0');
  folder.resize(GetCurrentDirectoryW(length, folder.data()));
  return tailsweep::Utf8(folder);
}

// Writes `text` to the standard output or error the program was given; false
// when there is none.
bool WriteToStandardStream(const std::string& text, bool is_error) {
  HANDLE out = GetStdHandle(is_error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  return WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE;
}

// A text for the user who started the program: written to its redirected
// output, else to the console it was started from, else shown in a message box.
void Tell(const std::string& text, bool is_error) {
  if (WriteToStandardStream(text, is_error)) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS) && WriteToStandardStream(text, is_error)) return;
  MessageBoxW(nullptr, tailsweep::PromptText(text).c_str(), L"Tailsweep",
              is_error ? MB_ICONEXCLAMATION : MB_OK);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  std::string error;
  auto arguments = tailsweep::ParseProgramArguments(ProgramArgumentsOf(GetCommandLineW()),
                                                    WorkingFolder(), error);
  if (!arguments) {
    Tell("tailsweep: " + error + "\n\n" + tailsweep::kProgramUsage, true);
    return 2;
  }
  if (arguments->help || arguments->version) {
    Tell(arguments->help ? std::string(tailsweep::kProgramUsage)
                         : std::string("tailsweep " TAILSWEEP_VERSION "\n"),
         false);
    return 0;
  }
  // The drop target, the shell's dialogs and the folder chooser need OLE.
  OleInitialize(nullptr);

  tailsweep::NativeFileSystem disk;
  tailsweep::RegistrySettingsStore settings;
  tailsweep::MainWindow form;
  tailsweep::Win32Dialogs dialogs(form.Handle());
  tailsweep::ShellDesktop desktop;
  tailsweep::WiringOptions options;
  options.program_folder = tailsweep::ProgramFilesFolder(disk, tailsweep::ProgramFolder());
  options.set_application_title = [&](const std::string& title) {
    dialogs.SetApplicationTitle(title);
  };
  tailsweep::WindowWiring wiring(form, dialogs, desktop, disk, settings, options);

  wiring.SetUpAtStart();
  form.CenterOnScreen();
  ShowWindow(form.Handle(), show == SW_HIDE ? SW_SHOWNORMAL : show);
  UpdateWindow(form.Handle());
  SetFocus(form.List().Handle());
  if (!arguments->paths.empty()) wiring.AddCommandLinePaths(arguments->paths);
  int code = tailsweep::RunMessageLoop(form.Handle());
  OleUninitialize();
  return code;
}
