// Ctrl-C (SIGINT) and SIGTERM while tailsweep-cli runs. The first asks the
// run to stop after the file in hand, so that it can say what was done; a
// second ends the program at once, by that signal. Either way nothing
// partial carries a final name: results get their names only when complete.
#pragma once

namespace tailsweep::cli {

// Installs the handlers for its lifetime. A request lives as long as the
// handlers: it is forgotten when they are installed and when they go, and
// the previous handlers come back then.
class InterruptionHandlers {
 public:
  InterruptionHandlers();
  ~InterruptionHandlers();
  InterruptionHandlers(const InterruptionHandlers&) = delete;
  InterruptionHandlers& operator=(const InterruptionHandlers&) = delete;
};

// Keeps the stop signals away from the calling thread (a worker of the run),
// so that they reach the thread that started the run, which never blocks them.
void LeaveStopSignalsToOtherThreads();

// The signal that asked the run to stop, or 0.
int StopRequestedBy();

// The exit status shells expect after `signal_number`: 128 + the number
// (130 for SIGINT, 143 for SIGTERM).
inline int ExitStatusForSignal(int signal_number) { return 128 + signal_number; }

}  // namespace tailsweep::cli
