/*
 * Reads a whole regular file into a string, refusing anything larger than `largest` bytes. A
 * scoped descriptor closes the file on every exit path, including each throw. The file is rejected
 * before any read if fstat shows it is not a regular file or is already too large. The read loop
 * checks the limit again as bytes arrive, so a file that grows after fstat still cannot go past
 * it.
 */
#include "app/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform_error.h"

namespace tailsweep {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string ReadSmallFile(const std::string& path, std::size_t largest) {
  // O_NONBLOCK: opening a pipe must not wait for a writer; a regular file
  // reads the same either way.
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) throw ErrorFromErrno(errno, "open", path);
  struct stat info;
  if (fstat(file.get(), &info) != 0) throw ErrorFromErrno(errno, "read", path);
  if (!S_ISREG(info.st_mode))
    throw PlatformError(error_number::kPathFileAccessError,
                        "Cannot read \"" + path + "\": it is not a file.");
  // A file of exactly `largest` bytes passes; one byte more is refused here before anything is
  // read.
  if (static_cast<std::size_t>(info.st_size) > largest)
    throw PlatformError(
        error_number::kPathFileAccessError,
        "Cannot read \"" + path + "\": it is larger than " + std::to_string(largest) + " bytes.");
  std::string bytes;
  char buffer[65536];
  while (true) {
    ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      // A signal that interrupts the read makes it retry instead of failing the whole read.
      if (errno == EINTR) continue;
      throw ErrorFromErrno(errno, "read", path);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // This is checked after each chunk because the file may have grown since fstat, so at most
    // largest + 65536 bytes are ever held.
    if (bytes.size() > largest)
      throw PlatformError(
          error_number::kPathFileAccessError,
          "Cannot read \"" + path + "\": it is larger than " + std::to_string(largest) + " bytes.");
  }
  return bytes;
}

}  // namespace tailsweep
