// Windows: no child processes yet, so --git and --staged are refused when
// the options are read; this only keeps the run's code the same.
#include "cli/child_process.h"
#include "engine/port/platform_error.h"

namespace tailsweep::cli {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  throw PlatformError(ErrorKind::kOther, "Cannot run " + argv[0] + " on Windows yet.");
}
ChildProcess::~ChildProcess() = default;
void ChildProcess::Write(std::string_view) {}
void ChildProcess::CloseInput() {}
bool ChildProcess::Fill() { return false; }
std::size_t ChildProcess::Read(char*, std::size_t) { return 0; }
bool ChildProcess::ReadLine(std::string&) { return false; }
std::string ChildProcess::ReadAll() { return {}; }
int ChildProcess::Wait() { return status_; }
std::string ChildProcess::ErrorText() const { return {}; }

}  // namespace tailsweep::cli
