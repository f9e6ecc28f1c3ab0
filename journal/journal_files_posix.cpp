/*
 * Implements the POSIX side of the journal's files: finding the folder from the environment,
 * creating it and checking that it is private, and creating, reading, listing and removing journal
 * files in it. Descriptor owns one file descriptor and closes it when destroyed; PosixJournalFile
 * writes through it. System failures become JournalError, mostly of kind kUnavailable with the
 * strerror text. Ownership checks compare against the effective user id, the same id CurrentUser
 * returns.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "journal/journal_files.h"
#include "journal/journal_record.h"

namespace tailsweep::journal {

namespace {

JournalError Unavailable(const std::string& what, const std::string& path, int error) {
  return JournalError(
      JournalError::Kind::kUnavailable,
      "Cannot " + what + " the journal \"" + path + "\": " + std::strerror(error) + ".");
}

// A negative value owns nothing, so a failed open can be wrapped before errno is checked.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

class PosixJournalFile : public JournalFile {
 public:
  PosixJournalFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  // write may take fewer bytes than asked or be interrupted. The loop drops what was written,
  // retries on EINTR and continues until every byte is out.
  void Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Unavailable("write", path_, errno);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void Sync() override {
    while (::fdatasync(fd_.get()) != 0)
      if (errno != EINTR) throw Unavailable("write", path_, errno);
  }

 private:
  Descriptor fd_;
  std::string path_;
};

// Adds a separator only when `folder` lacks a trailing one, so "/a/" and "/a" both give "/a/x".
std::string Joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

}  // namespace

std::string JournalFolderPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // As the base directory rules say: a relative path there is ignored.
  if (state && state[0] == '/') return std::string(state) + "/tailsweep/journal";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/tailsweep/journal";
  throw JournalError(JournalError::Kind::kUnavailable,
                     "Cannot find the journal's folder: neither XDG_STATE_HOME nor HOME is set.");
}

std::uint32_t CurrentUser() { return static_cast<std::uint32_t>(::geteuid()); }

void CheckPrivateFolder(const std::string& path, bool create) {
  if (create) {
    // Each missing folder on the way is made private; existing ones are left as they are.
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
      std::string part = path.substr(0, at);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        throw Unavailable("make the folder of", path, errno);
      if (at == std::string::npos) break;
    }
  }
  struct stat st;
  // lstat does not follow a final link, so a link to a folder fails the S_ISDIR test below.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT)
      throw JournalError(JournalError::Kind::kNotFound,
                         "No journal is kept yet: \"" + path + "\" does not exist.");
    throw Unavailable("reach", path, errno);
  }
  if (!S_ISDIR(st.st_mode))
    throw JournalError(JournalError::Kind::kUnavailable,
                       "Cannot use the journal \"" + path + "\": it is not a folder.");
  if (st.st_uid != ::geteuid())
    throw JournalError(
        JournalError::Kind::kOtherUser,
        "Cannot use the journal \"" + path + "\": the folder belongs to another user.");
  // 077 masks every group and other permission bit; any one of them set rejects the folder.
  if ((st.st_mode & 077) != 0)
    throw JournalError(JournalError::Kind::kUnavailable,
                       "Cannot use the journal \"" + path +
                           "\": the folder is open to other users (it must be 0700).");
}

std::unique_ptr<JournalFile> CreateJournalFile(const std::string& folder, const std::string& name) {
  const std::string path = Joined(folder, name);
  // O_EXCL makes creation fail on an existing name, which is returned as nullptr. O_NOFOLLOW
  // refuses a link as the final component.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) return nullptr;
  if (fd < 0) throw Unavailable("create", path, errno);
  return std::make_unique<PosixJournalFile>(fd, path);
}

std::string ReadJournalFile(const std::string& folder, const std::string& name) {
  const std::string path = Joined(folder, name);
  // O_NONBLOCK keeps the open from waiting on a FIFO, which fstat then rejects as not a regular
  // file. O_NOFOLLOW makes a final link fail with ELOOP.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT)
      throw JournalError(JournalError::Kind::kNotFound, "There is no journal \"" + path + "\".");
    if (errno == ELOOP)
      throw JournalError(JournalError::Kind::kCorrupt,
                         "The journal \"" + path + "\" is a link; it is not used.");
    throw Unavailable("read", path, errno);
  }
  struct stat st;
  // The checks use fstat on the opened descriptor, so they describe the very file that is then
  // read.
  if (::fstat(fd.get(), &st) != 0) throw Unavailable("read", path, errno);
  if (!S_ISREG(st.st_mode))
    throw JournalError(JournalError::Kind::kCorrupt,
                       "The journal \"" + path + "\" is not a regular file; it is not used.");
  if (st.st_uid != ::geteuid())
    throw JournalError(JournalError::Kind::kOtherUser,
                       "The journal \"" + path + "\" belongs to another user; it is not used.");
  std::string bytes;
  char block[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Unavailable("read", path, errno);
    if (n == 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::vector<JournalFileEntry> ListJournalFiles(const std::string& folder) {
  std::vector<JournalFileEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) throw Unavailable("list", folder, errno);
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (!name.ends_with(kJournalSuffix)) continue;
    struct stat st;
    // The size comes from the entry itself, not from a link's target. Entries that cannot be
    // stat'ed are left out.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entries.push_back({name, static_cast<std::uint64_t>(st.st_size)});
  }
  ::closedir(dir);
  return entries;
}

void RemoveJournalFile(const std::string& folder, const std::string& name) {
  const std::string path = Joined(folder, name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw Unavailable("remove", path, errno);
}

}  // namespace tailsweep::journal
