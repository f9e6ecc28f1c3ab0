// Windows has no SIGINT or SIGTERM to catch: Ctrl-C and Ctrl-Break arrive as
// console control events (told as SIGINT), closing the console as SIGTERM.
#include <windows.h>

#include <csignal>

#include "cli/interruption.h"

namespace tailsweep::cli {

namespace {

volatile LONG g_stop_signal = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signal_number = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
  // Asked twice: let the system's own handler end the program now.
  if (InterlockedCompareExchange(&g_stop_signal, signal_number, 0) != 0) return FALSE;
  return TRUE;
}

}  // namespace

InterruptionHandlers::InterruptionHandlers() {
  InterlockedExchange(&g_stop_signal, 0);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptionHandlers::~InterruptionHandlers() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  InterlockedExchange(&g_stop_signal, 0);
}

// Console events arrive on a thread of their own.
void LeaveStopSignalsToOtherThreads() {}

int StopRequestedBy() { return static_cast<int>(InterlockedCompareExchange(&g_stop_signal, 0, 0)); }

}  // namespace tailsweep::cli
