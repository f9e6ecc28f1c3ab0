#include "cli/cli_host.h"

namespace tailsweep::cli {

int CliHost::MessageBox(const std::string& prompt, int, const std::string&) {
  ++messages_;
  std::string line = prompt.substr(0, prompt.find_first_of("\r\n"));
  std::fprintf(errors_, "tailsweep-cli: %s\n", line.c_str());
  return msgbox::kOk;
}

}  // namespace tailsweep::cli
