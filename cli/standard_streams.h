// Standard output and standard error as the program writes them. Bytes to
// files and pipes go out as they are. On a Windows console the text goes
// through WriteConsoleW instead, converted from UTF-8 whole lines at a time
// (the console's code page is left as found), and the progress line's
// escapes work: virtual-terminal processing is switched on for the run and
// the mode restored after, or, where it cannot be, the escape is done with
// the console's own calls.
#pragma once

#include <cstdio>
#include <memory>

namespace tailsweep::cli {

class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  std::FILE* out() const { return out_; }
  std::FILE* errors() const { return errors_; }

  // Closes both once all was shown or written (cli/output_closing.h: a
  // failure to write standard output turns a status of 0 or 1 into 2).
  int Close(int status);

 private:
  struct Console;
  std::FILE* out_;
  std::FILE* errors_;
  std::unique_ptr<Console> console_;
};

// True when `stream` shows on a terminal or console (what a progress line
// needs), the console streams of StandardStreams included.
bool IsTerminal(std::FILE* stream);

}  // namespace tailsweep::cli
