// On a console, the program's streams write into a pipe that one thread
// reads and shows with WriteConsoleW, so that the run keeps its byte
// streams and the console gets UTF-16. Standard output and standard error
// share the pipe when both are the console, so their lines keep their order.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cli/console_text.h"
#include "cli/output_closing.h"
#include "cli/standard_streams.h"

namespace tailsweep::cli {

namespace {

// The console whose mode the program changed, for the handler below.
HANDLE g_console = nullptr;
DWORD g_original_mode = 0;
// The streams that write to the console through the pipe.
std::FILE* g_shown[2] = {nullptr, nullptr};

void RestoreConsoleMode() {
  HANDLE console = static_cast<HANDLE>(InterlockedExchangePointer(&g_console, nullptr));
  if (console) SetConsoleMode(console, g_original_mode);
}

// Registered before the run's own handler, so it is asked only when that one
// lets the event end the program (a second Ctrl-C): the mode comes back first.
BOOL WINAPI RestoreBeforeTheEnd(DWORD) {
  RestoreConsoleMode();
  return FALSE;
}

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

std::FILE* UnbufferedStream(int fd) {
  std::FILE* stream = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (stream) std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

struct StandardStreams::Console : ConsoleSink {
  HANDLE handle = nullptr;
  HANDLE pipe = nullptr;            // the end the thread reads
  std::vector<std::FILE*> streams;  // the program's ends, until closed
  std::thread reader;
  std::atomic<bool> failed{false};

  ~Console() override { Finish(); }

  // Closes the program's ends, waits until the thread has shown all, and
  // gives the console its mode back.
  void Finish() {
    for (std::FILE* stream : streams) std::fclose(stream);
    streams.clear();
    if (reader.joinable()) reader.join();
    if (pipe) CloseHandle(pipe);
    pipe = nullptr;
    std::fill(std::begin(g_shown), std::end(g_shown), nullptr);
    RestoreConsoleMode();
  }

  void Read(bool escapes_understood) {
    ConsoleText text(*this, escapes_understood);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      DWORD waiting = 0;
      PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr);
      text.Add(std::string_view(buffer, got), waiting == 0);
    }
    text.Finish();
  }

  void Write(std::string_view text) override {
    const int size = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    for (std::size_t at = 0; at < wide.size() && !failed;) {
      // Pieces of a bounded size, never between the halves of a surrogate pair.
      DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
      if (at + piece < wide.size() && IS_HIGH_SURROGATE(wide[at + piece - 1])) --piece;
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide.data() + at, piece, &written, nullptr) || written == 0)
        failed = true;
      at += written;
    }
  }

  void EraseToLineEnd() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(handle, &info)) return;
    DWORD count = info.dwSize.X - info.dwCursorPosition.X, done = 0;
    FillConsoleOutputCharacterW(handle, L' ', count, info.dwCursorPosition, &done);
    FillConsoleOutputAttribute(handle, info.wAttributes, count, info.dwCursorPosition, &done);
  }
};

StandardStreams::StandardStreams() : out_(stdout), errors_(stderr) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  const bool out_console = IsConsole(out), errors_console = IsConsole(errors);
  if (!out_console && !errors_console) return;
  auto console = std::make_unique<Console>();
  console->handle = out_console ? out : errors;
  HANDLE write_end = nullptr;
  // Without a pipe the bytes go to the console as they are: nothing lost but the letters.
  if (!CreatePipe(&console->pipe, &write_end, nullptr, 0)) return;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_WRONLY | _O_BINARY);
  std::FILE* first = UnbufferedStream(fd);
  std::FILE* second = out_console && errors_console ? UnbufferedStream(_dup(fd)) : first;
  if (!first || !second) {
    if (first)
      std::fclose(first);
    else
      CloseHandle(write_end);
    return;
  }
  console->streams = {first};
  if (second != first) console->streams.push_back(second);
  if (out_console) out_ = g_shown[0] = first;
  if (errors_console) errors_ = g_shown[1] = second;

  DWORD mode = 0;
  GetConsoleMode(console->handle, &mode);
  bool escapes = (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  if (!escapes) {
    g_original_mode = mode;
    SetConsoleCtrlHandler(RestoreBeforeTheEnd, TRUE);
    escapes = SetConsoleMode(console->handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (escapes) InterlockedExchangePointer(&g_console, console->handle);
  }
  console->reader = std::thread([c = console.get(), escapes] { c->Read(escapes); });
  console_ = std::move(console);
}

StandardStreams::~StandardStreams() {
  console_.reset();
  SetConsoleCtrlHandler(RestoreBeforeTheEnd, FALSE);
}

int StandardStreams::Close(int status) {
  const bool out_shown = console_ && out_ != stdout;
  status = CloseOutput(out_, errors_, status);
  if (!console_) return status;
  auto& streams = console_->streams;
  streams.erase(std::remove(streams.begin(), streams.end(), out_), streams.end());
  // Everything written is shown before the program goes on.
  console_->Finish();
  if (out_shown && console_->failed && (status == 0 || status == 1)) status = 2;
  console_.reset();
  return status;
}

bool IsTerminal(std::FILE* stream) {
  if (std::find(std::begin(g_shown), std::end(g_shown), stream) != std::end(g_shown)) return true;
  return IsConsole(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

}  // namespace tailsweep::cli
