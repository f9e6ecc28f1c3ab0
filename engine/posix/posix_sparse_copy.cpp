#include "engine/posix/posix_sparse_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/port/file_system.h"

namespace tailsweep {

namespace {

// Below this a range is copied whole without asking where its holes are:
// a few blocks of zeros cost less than the questions.
constexpr std::uint64_t kSmallestSparseRange = 64 * 1024;

FileError ReadFailure(int errno_value, const std::string& path) {
  return FileError(ErrorFromErrno(errno_value, "read", path), FileStage::kRead);
}

FileError WriteFailure(int errno_value, const std::string& path) {
  return FileError(ErrorFromErrno(errno_value, "write", path), FileStage::kWrite);
}

// Whether the source has a hole inside [offset, end): false also where the
// file system cannot tell (it then reports the whole file as data, or fails).
bool HasHoleWithin(int fd, std::uint64_t offset, std::uint64_t end) {
  struct stat st;
  if (fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < end) return false;
  // As many blocks as bytes: no holes, and no need to look for them.
  if (static_cast<std::uint64_t>(st.st_blocks) * 512 >= static_cast<std::uint64_t>(st.st_size))
    return false;
  off_t hole = lseek(fd, static_cast<off_t>(offset), SEEK_HOLE);
  return hole >= 0 && static_cast<std::uint64_t>(hole) < end;
}

// The output's position, when nothing of the output lies at or after it
// (only then does a hole read as the zeros it stands for).
bool EmptyFromPosition(int fd, std::uint64_t& position) {
  off_t at = lseek(fd, 0, SEEK_CUR);
  struct stat st;
  if (at < 0 || fstat(fd, &st) != 0 || st.st_size > at) return false;
  position = static_cast<std::uint64_t>(at);
  return true;
}

void MoveTo(OpenDescriptor file, std::uint64_t position) {
  if (lseek(file.fd, static_cast<off_t>(position), SEEK_SET) < 0)
    throw WriteFailure(errno, file.path);
}

}  // namespace

bool CopyKeepingHoles(OpenDescriptor from, std::uint64_t offset, std::uint64_t length,
                      OpenDescriptor to, const CopyStretch& copy_data) {
  const std::uint64_t end = offset + length;
  std::uint64_t start = 0;  // the output's position
  if (length < kSmallestSparseRange || !HasHoleWithin(from.fd, offset, end) ||
      !EmptyFromPosition(to.fd, start))
    return false;
  std::uint64_t at = offset;
  std::uint64_t copied_to = offset;  // the end of the last stretch of data
  while (at < end) {
    off_t data = lseek(from.fd, static_cast<off_t>(at), SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // a hole up to the end of the file
    if (data < 0) throw ReadFailure(errno, from.path);
    if (static_cast<std::uint64_t>(data) >= end) break;
    off_t hole = lseek(from.fd, data, SEEK_HOLE);
    if (hole < 0) throw ReadFailure(errno, from.path);
    std::uint64_t data_end = std::min(static_cast<std::uint64_t>(hole), end);
    MoveTo(to, start + (static_cast<std::uint64_t>(data) - offset));
    copy_data(static_cast<std::uint64_t>(data), data_end - static_cast<std::uint64_t>(data));
    at = copied_to = data_end;
  }
  if (copied_to < end) {
    // A range that ends in a hole: the source must still reach its end (a
    // plain copy would have failed reading it), and the output gets its size.
    struct stat st;
    if (fstat(from.fd, &st) != 0) throw ReadFailure(errno, from.path);
    if (static_cast<std::uint64_t>(st.st_size) < end)
      throw FileError(
          ErrorKind::kOther,
          "Cannot read \"" + from.path + "\": the file became shorter while it was read.",
          FileStage::kRead);
    while (ftruncate(to.fd, static_cast<off_t>(start + length)) != 0)
      if (errno != EINTR) throw WriteFailure(errno, to.path);
    MoveTo(to, start + length);  // after a final stretch of data it stands there
  }
  return true;
}

}  // namespace tailsweep
