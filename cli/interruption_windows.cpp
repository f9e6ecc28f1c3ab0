// Windows has no SIGINT or SIGTERM to catch: Ctrl-C and Ctrl-Break arrive as
// console control events (told as SIGINT); closing the console, logging off
// and shutting down as SIGTERM.
#include <windows.h>

#include <csignal>

#include "cli/interruption.h"

namespace tailsweep::cli {

namespace {

volatile LONG g_stop_signal = 0;
// Set once the run is over, so the program may end. Made once and never
// closed: a handler may still be waiting on it as the program ends.
HANDLE g_run_over = nullptr;

// The system ends the program a few seconds after it closes the console
// (five by default) whatever the handler does; the handler waits a little
// less, so that it returns on its own.
constexpr DWORD kCloseWaitMs = 4500;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    // Asked twice: let the system's own handler end the program now.
    return InterlockedCompareExchange(&g_stop_signal, SIGINT, 0) == 0;
  }
  // The program ends when this returns. The run stops after the file in
  // hand and removes what it had begun; wait for it, within the grace period.
  InterlockedCompareExchange(&g_stop_signal, SIGTERM, 0);
  if (g_run_over) WaitForSingleObject(g_run_over, kCloseWaitMs);
  return TRUE;
}

}  // namespace

InterruptionHandlers::InterruptionHandlers() {
  InterlockedExchange(&g_stop_signal, 0);
  if (!g_run_over) g_run_over = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_run_over) ResetEvent(g_run_over);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptionHandlers::~InterruptionHandlers() {
  // A handler waiting for the run returns now.
  if (g_run_over) SetEvent(g_run_over);
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  InterlockedExchange(&g_stop_signal, 0);
}

// Console events arrive on a thread of their own.
void LeaveStopSignalsToOtherThreads() {}

int StopRequestedBy() { return static_cast<int>(InterlockedCompareExchange(&g_stop_signal, 0, 0)); }

}  // namespace tailsweep::cli
