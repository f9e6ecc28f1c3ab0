#include "cli/cli_walk_host.h"

#include <exception>
#include <new>

#include "cli/interruption.h"
#include "cli/name_escaping.h"
#include "engine/port/platform_error.h"

namespace tailsweep::cli {

bool CliWalkHost::StopRequested() { return StopRequestedBy() != 0; }

bool CliWalkHost::Step(int, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const PlatformError& e) {
    Failed(e.description());
  } catch (const std::bad_alloc&) {
    Failed("Out of memory.");
  } catch (const std::exception& e) {
    Failed(e.what());
  } catch (...) {
    Failed("Unknown failure.");
  }
  return false;
}

void CliWalkHost::Failed(const std::string& description) {
  ++messages_;
  // The first line only: a description's second line ("\r\n" and where) is
  // for the window's report. The line is escaped as every name printed is, so
  // a folder's name cannot move the terminal nor end the line early.
  std::string line = description.substr(0, description.find("\r\n"));
  std::fprintf(errors_, "tailsweep-cli: %s\n", EscapeName(line).c_str());
}

void CliWalkHost::Skipped(const std::string& path, const std::string& reason) {
  ++messages_;
  std::fprintf(errors_, "tailsweep-cli: skipped \"%s\": %s.\n", EscapeName(path).c_str(),
               reason.c_str());
}

}  // namespace tailsweep::cli
