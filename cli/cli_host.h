// The host of the command line: no window, no dialogs. Reports of the folder
// walk go to standard error as one line each.
#pragma once

#include <cstdio>
#include <string>

#include "commands/headless_host.h"

namespace tailsweep::cli {

class CliHost : public HeadlessHost {
 public:
  explicit CliHost(std::FILE* errors) : errors_(errors) {}

  // Prints the first line of the prompt (the failure's description).
  int MessageBox(const std::string& prompt, int style, const std::string& title) override;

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
