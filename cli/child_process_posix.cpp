/*
 * Runs a child program through posix_spawnp, with pipes on its standard input and output and its
 * standard error sent to a temporary file. Reads go through buffer_: Fill appends to it, and
 * buffer_start_ marks how much has been consumed, so Read, ReadLine and ReadAll can be mixed
 * freely. Wait closes both pipes before it waits, so a child blocked on its input sees end of
 * file. ErrorText rewinds the temporary file and reads it back.
 */
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/child_process.h"
#include "engine/port/platform_error.h"

extern char** environ;

namespace tailsweep::cli {

namespace {

// Builds a PlatformError with the kind classified from errno, a full-sentence message, and the
// bare strerror text as its cause.
PlatformError Failure(const std::string& what, int error) {
  std::string cause = std::strerror(error);
  return PlatformError(ErrorKindOf(error), what + ": " + cause + ".", cause);
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int to_child[2], from_child[2];
  // O_CLOEXEC closes the original pipe ends in the child at exec. Only the copies placed on
  // descriptors 0 and 1 survive, because dup2 clears the flag.
  if (pipe2(to_child, O_CLOEXEC) != 0) throw Failure("Cannot run " + argv[0], errno);
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    const int error = errno;
    close(to_child[0]);
    close(to_child[1]);
    throw Failure("Cannot run " + argv[0], error);
  }
  // When no temporary file can be made, the child inherits this process's standard error and
  // ErrorText returns empty.
  errors_ = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  if (errors_) posix_spawn_file_actions_adddup2(&actions, fileno(errors_), 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close the child's ends; otherwise a read of output_ would never see end of
  // file after the child exits.
  close(to_child[0]);
  close(from_child[1]);
  input_ = to_child[1];
  output_ = from_child[0];
  if (error != 0) {
    CloseIfOpen(input_);
    CloseIfOpen(output_);
    if (errors_) std::fclose(errors_);
    errors_ = nullptr;
    throw Failure("Cannot run " + argv[0], error);
  }
  pid_ = pid;
}

ChildProcess::~ChildProcess() {
  if (pid_ >= 0) Wait();
  if (errors_) std::fclose(errors_);
}

void ChildProcess::Write(std::string_view bytes) {
  // A child that has ended must fail the write, not end this program: the
  // signal is held back and taken again here.
  sigset_t pipe_signal, old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t wrote = write(input_, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  if (error == EPIPE) {
    const timespec no_wait{};
    // Consumes the pending SIGPIPE with a zero timeout before the old mask is restored, so the
    // signal is never delivered.
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  if (error != 0) throw Failure("Cannot write to a child process", error);
}

void ChildProcess::CloseInput() { CloseIfOpen(input_); }

bool ChildProcess::Fill() {
  if (buffer_start_ == buffer_.size()) {
    buffer_.clear();
    buffer_start_ = 0;
  }
  char block[1 << 16];
  for (;;) {
    const ssize_t got = read(output_, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Failure("Cannot read from a child process", errno);
    buffer_.append(block, static_cast<std::size_t>(got));
    // A zero-byte read means end of file: nothing is appended and false is returned.
    return got > 0;
  }
}

std::size_t ChildProcess::Read(char* buffer, std::size_t size) {
  if (buffer_start_ == buffer_.size() && !Fill()) return 0;
  const std::size_t taken = std::min(size, buffer_.size() - buffer_start_);
  std::memcpy(buffer, buffer_.data() + buffer_start_, taken);
  buffer_start_ += taken;
  return taken;
}

bool ChildProcess::ReadLine(std::string& line) {
  line.clear();
  for (;;) {
    const std::size_t end = buffer_.find('\n', buffer_start_);
    if (end != std::string::npos) {
      line.append(buffer_, buffer_start_, end - buffer_start_);
      buffer_start_ = end + 1;
      return true;
    }
    line.append(buffer_, buffer_start_);
    buffer_start_ = buffer_.size();
    // At end of file a last line without "\n" still counts; only an empty remainder returns false.
    if (!Fill()) return !line.empty();
  }
}

std::string ChildProcess::ReadAll() {
  while (Fill()) {
  }
  std::string all = buffer_.substr(buffer_start_);
  buffer_.clear();
  buffer_start_ = 0;
  return all;
}

int ChildProcess::Wait() {
  CloseIfOpen(input_);
  CloseIfOpen(output_);
  if (pid_ < 0) return status_;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // Exit code 3 gives 3; a child killed by SIGKILL (9) gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

std::string ChildProcess::ErrorText() const {
  std::string text;
  if (!errors_) return text;
  std::rewind(errors_);
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, errors_)) > 0) text.append(block, got);
  return text;
}

}  // namespace tailsweep::cli
