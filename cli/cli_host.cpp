/*
 * Both reports print one prefixed line on the error stream and count it in messages_, which
 * callers read as some file not handled.
 */
#include "cli/cli_host.h"

#include "cli/name_escaping.h"

namespace tailsweep::cli {

int CliHost::MessageBox(const std::string& prompt, int, const std::string&) {
  ++messages_;
  // The prompt is cut at its first CR or LF; with neither, npos keeps it whole.
  std::string line = prompt.substr(0, prompt.find_first_of("\r\n"));
  std::fprintf(errors_, "tailsweep-cli: %s\n", line.c_str());
  return msgbox::kOk;
}

void CliHost::Skipped(const std::string& path, const std::string& reason) {
  ++messages_;
  std::fprintf(errors_, "tailsweep-cli: skipped \"%s\": %s.\n", EscapeName(path).c_str(),
               reason.c_str());
}

}  // namespace tailsweep::cli
