// A program run as a child, with no shell in between: its standard input and
// output are pipes to us, what it writes to standard error is kept apart
// (in a temporary file, so that it can never fill a pipe and stall it).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tailsweep::cli {

class ChildProcess {
 public:
  // Starts the program `argv[0]`, found on the PATH, with `argv`. Throws
  // PlatformError when it cannot be started.
  explicit ChildProcess(const std::vector<std::string>& argv);
  // Closes the pipes and waits for the child, if Wait was not called.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes all of `bytes` to its standard input. Throws PlatformError when
  // the child no longer reads.
  void Write(std::string_view bytes);
  void CloseInput();

  // Reads from its standard output: up to `size` bytes, 0 at the end.
  std::size_t Read(char* buffer, std::size_t size);
  // Up to the next "\n" (dropped); false at the end with nothing read.
  bool ReadLine(std::string& line);
  // Everything up to the end.
  std::string ReadAll();

  // Closes the pipes, waits for the child and returns its exit status
  // (128 + the signal that ended it).
  int Wait();

  // What it wrote to standard error, once it has ended.
  std::string ErrorText() const;

 private:
  bool Fill();

  int pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::FILE* errors_ = nullptr;
  std::string buffer_;  // read ahead from its standard output
  std::size_t buffer_start_ = 0;
  int status_ = -1;
};

}  // namespace tailsweep::cli
