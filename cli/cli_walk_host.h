// What the command line's folder walk asks and tells: no window, so nothing
// to yield to; a failed step and a path left out each print one line on
// standard error.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "scan/walk_host.h"

namespace tailsweep::cli {

class CliWalkHost : public WalkHost {
 public:
  explicit CliWalkHost(std::FILE* errors) : errors_(errors) {}

  void Yield() override {}

  // Ctrl-C or a closing console (cli/interruption.h) ends the walk too.
  bool StopRequested() override;

  // Runs `step`; a failure prints its line (Failed) and the walk goes on.
  bool Step(int number, const std::function<void()>& step) override;

  // Prints the first line of the failure's description.
  void Failed(const std::string& description);

  // Prints one line naming a path the folder walk left out (escaped, so that
  // any name stays on its line), and why.
  void Skipped(const std::string& path, const std::string& reason);

  // Lines printed so far: each means that not every file was handled.
  int messages() const { return messages_; }

 private:
  std::FILE* errors_;
  int messages_ = 0;
};

}  // namespace tailsweep::cli
