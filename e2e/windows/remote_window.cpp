/*
 * Drives another process's windows for end-to-end tests. RemoteProgram starts the program and owns
 * its process; it finds the program's visible top-level windows by class and title, reads its list
 * view's items and reports how it exited. The free functions find a child control, read texts,
 * gather a message box's text and press buttons by message. Every message that is sent and waited
 * on uses a 10-second timeout and aborts if the target hangs, so a stuck program cannot block the
 * test for long.
 */
#include "remote_window.h"

#include <commctrl.h>

namespace journeys {
namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// The visible top-level windows of one process that pass `wanted`.
template <typename Wanted>
HWND FindTopLevel(DWORD process_id, Wanted wanted) {
  // The callback must be captureless to convert to a plain function pointer, so its state travels
  // through the LPARAM as this struct.
  struct Search {
    DWORD process_id;
    Wanted* wanted;
    HWND found;
  } search{process_id, &wanted, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search->process_id || !IsWindowVisible(window) || !(*search->wanted)(window))
          return TRUE;
        search->found = window;
        // Returning FALSE stops the enumeration at the first match; with no match, found stays
        // null.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

bool RemoteProgram::Start(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  std::wstring command_line = L"\"" + program + L"\"";
  for (const std::wstring& argument : arguments) command_line += L" \"" + argument + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into the command line, hence the mutable buffer from data().
  return CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_) != 0;
}

RemoteProgram::~RemoteProgram() {
  if (!process_.hProcess) return;
  // A zero-timeout wait tells a running process from one that has ended; a running one is killed
  // with exit code 1 and given up to 10 seconds to end.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND RemoteProgram::WaitForMainWindow(const std::wstring& title) {
  HWND found = nullptr;
  WaitUntil([&] {
    found = FindTopLevel(process_.dwProcessId, [&](HWND window) {
      // Class #32770 is excluded here and required in WaitForMessageBox, so a message box titled
      // like the main window is never taken for it.
      return ClassOf(window) != L"#32770" && TextOf(window) == title;
    });
    return found != nullptr;
  });
  return found;
}

HWND RemoteProgram::WaitForMessageBox(const std::wstring& title) {
  HWND found = nullptr;
  WaitUntil([&] {
    found = FindTopLevel(process_.dwProcessId, [&](HWND window) {
      return ClassOf(window) == L"#32770" && TextOf(window) == title;
    });
    return found != nullptr;
  });
  return found;
}

bool RemoteProgram::WaitForExit() {
  return WaitForSingleObject(process_.hProcess, static_cast<DWORD>(kPatience.count() * 1000)) ==
         WAIT_OBJECT_0;
}

DWORD RemoteProgram::ExitCode() const {
  // STILL_ACTIVE is what a running process reports, and it is also what remains if the query
  // fails.
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

std::vector<std::wstring> RemoteProgram::ListItems(HWND list) const {
  // The item record and the text buffer live in the program's memory: the list
  // view writes into them there, and they are read back from here.
  constexpr size_t kTextCapacity = 32768;
  // One block holds the LVITEMW record followed by a buffer of 32768 wide characters.
  const size_t size = sizeof(LVITEMW) + kTextCapacity * sizeof(wchar_t);
  auto* remote = static_cast<char*>(
      VirtualAllocEx(process_.hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::vector<std::wstring> items;
  if (!remote) return items;
  DWORD_PTR count = 0;
  // If the count query fails or times out, count stays 0 and the list comes back empty.
  SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 10000, &count);
  for (DWORD_PTR i = 0; i < count; ++i) {
    LVITEMW item{};
    item.iSubItem = 0;
    // pszText holds an address in the target process, valid there and not here.
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
    item.cchTextMax = static_cast<int>(kTextCapacity);
    DWORD_PTR length = 0;
    std::wstring text(kTextCapacity, L'\0');
    // Any failed step stops the loop and returns the items read so far; reading length+1
    // characters brings the terminator along with the text.
    if (!WriteProcessMemory(process_.hProcess, remote, &item, sizeof item, nullptr) ||
        !SendMessageTimeoutW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(remote),
                             SMTO_ABORTIFHUNG, 10000, &length) ||
        !ReadProcessMemory(process_.hProcess, remote + sizeof(LVITEMW), text.data(),
                           (length + 1) * sizeof(wchar_t), nullptr))
      break;
    text.resize(length);
    items.push_back(text);
  }
  VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  return items;
}

HWND FindControl(HWND parent, const std::wstring& window_class, const std::wstring& caption) {
  struct Search {
    const std::wstring& window_class;
    const std::wstring& caption;
    HWND found;
  } search{window_class, caption, nullptr};
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        // Class names compare case-insensitively; an empty caption matches any text, and the first
        // match among all descendants wins.
        if (_wcsicmp(ClassOf(window).c_str(), search->window_class.c_str()) != 0) return TRUE;
        if (!search->caption.empty() && TextOf(window) != search->caption) return TRUE;
        search->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT crosses processes (the system copies the text back).
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length))
    return L"";
  // One extra character is allowed for the terminator WM_GETTEXT writes; resizing to the copied
  // count drops it.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 10000, &copied);
  text.resize(copied);
  return text;
}

std::wstring MessageOf(HWND message_box) {
  std::wstring message;
  EnumChildWindows(
      message_box,
      [](HWND window, LPARAM data) -> BOOL {
        auto* message = reinterpret_cast<std::wstring*>(data);
        if (_wcsicmp(ClassOf(window).c_str(), L"Static") != 0) return TRUE;
        std::wstring text = TextOf(window);
        if (text.empty()) return TRUE;  // the icon
        if (!message->empty()) *message += L"\n";
        *message += text;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&message));
  return message;
}

void Answer(HWND message_box, int command) {
  // Posted as a click notification from the button with id command, so this returns without
  // waiting for the message box to close.
  PostMessageW(message_box, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(message_box, command)));
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void SetText(HWND edit, const std::wstring& text) {
  // Sent rather than posted because the string must stay alive until the program has copied it.
  SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                      10000, nullptr);
}

}  // namespace journeys
