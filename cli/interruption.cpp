#include "cli/interruption.h"

#include <pthread.h>

#include <atomic>
#include <csignal>

namespace tailsweep::cli {

namespace {

// Set in a signal handler and read by every worker of the run: a lock-free
// atomic is safe for both.
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction g_previous_int, g_previous_term;

void OnStopSignal(int signal_number) {
  if (g_stop_signal != 0) {
    // Asked twice: end now, by the signal itself. It is blocked while this
    // handler runs, so it arrives as soon as the handler returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    return;
  }
  g_stop_signal = signal_number;
}

}  // namespace

InterruptionHandlers::InterruptionHandlers() {
  g_stop_signal = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // system calls go on; the run checks between files
  sigaction(SIGINT, &action, &g_previous_int);
  sigaction(SIGTERM, &action, &g_previous_term);
}

InterruptionHandlers::~InterruptionHandlers() {
  sigaction(SIGINT, &g_previous_int, nullptr);
  sigaction(SIGTERM, &g_previous_term, nullptr);
  g_stop_signal = 0;
}

void LeaveStopSignalsToOtherThreads() {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
}

int StopRequestedBy() { return g_stop_signal; }

}  // namespace tailsweep::cli
