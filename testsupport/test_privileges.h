// Test helpers that make "permission denied" real when the tests run as root,
// who ignores permission bits: run code as an unprivileged user in a child
// process, or make a file immutable.
//
// The rule for a case about permissions, ownership, groups or other users: it
// runs its check in RunUnprivileged's child, never as root alone (root passes
// every permission check, and replacing a file looks like rewriting it). A
// case that also needs files of another user (chown) skips, with
// kNeedsRootReason, where CanActAsOtherUsers() is false.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/port/platform_error.h"

namespace tailsweep::testing_support {

inline constexpr int kChildSetupFailed = 250;

// A child's exit status that tells an error kind, clear of the small
// numbers the children use for their own outcomes.
inline int ExitCodeOf(ErrorKind kind) { return 10 + static_cast<int>(kind); }
inline constexpr int kChildCrashed = 251;

// Only root can give files away and act as another user; an ordinary user's
// run leaves the cases that need it out.
inline bool CanActAsOtherUsers() { return geteuid() == 0; }
inline constexpr char kNeedsRootReason[] =
    "needs root to give files to other users and act as them; an ordinary user's run leaves "
    "this case out";

// Runs `body` in a child process as an unprivileged user and returns what it
// returned (0 to 249), or kChildSetupFailed / kChildCrashed. As root the child
// becomes user and group `user` (65534 unless another is named) with `groups`
// as its only supplementary groups; as anyone else it stays that user, with
// that user's own groups.
inline int RunUnprivileged(const std::function<int()>& body, const std::vector<gid_t>& groups = {},
                           uid_t user = 65534) {
  // The child keeps the journal of what it changes in a state folder of its own.
  char state[] = "/tmp/tailsweep-state-XXXXXX";
  if (!mkdtemp(state) || (geteuid() == 0 && chown(state, user, user) != 0))
    return kChildSetupFailed;
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(groups.size(), groups.data()) != 0 || setresgid(user, user, user) != 0 ||
         setresuid(user, user, user) != 0 || geteuid() == 0))
      _exit(kChildSetupFailed);
    setenv("XDG_STATE_HOME", state, 1);
    _exit(body());
  }
  int status = 0;
  bool waited = child >= 0 && waitpid(child, &status, 0) == child;
  std::error_code ignored;
  std::filesystem::remove_all(state, ignored);
  if (!waited) return kChildSetupFailed;
  return WIFEXITED(status) ? WEXITSTATUS(status) : kChildCrashed;
}

// A state folder of RunUnprivileged's user for the commands run as that user
// (the journal of what they change goes there), made once per test program
// and removed at its end.
inline const std::string& UnprivilegedStateFolder() {
  struct StateFolder {
    StateFolder() {
      char state[] = "/tmp/tailsweep-state-XXXXXX";
      if (mkdtemp(state) && chown(state, 65534, 65534) == 0) path = state;
    }
    ~StateFolder() {
      // A forked child that ends normally leaves it to the test program.
      std::error_code ignored;
      if (!path.empty() && getpid() == maker) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
    pid_t maker = getpid();
  };
  static const StateFolder folder;
  return folder.path;
}

// What goes before a shell command to run it as RunUnprivileged's user:
// setpriv as root, with a state folder of that user's; nothing for anyone else.
inline std::string AsUnprivilegedCommandPrefix() {
  if (geteuid() != 0) return "";
  return "env XDG_STATE_HOME='" + UnprivilegedStateFolder() +
         "' setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

// Sets or clears an inode flag (FS_IMMUTABLE_FL, FS_APPEND_FL) of a file or
// folder; false when that is not possible here (file system, or not root).
inline bool SetInodeFlag(const std::string& path, int flag, bool on) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | flag) : (flags & ~flag);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}

inline bool SetImmutable(const std::string& path, bool immutable) {
  return SetInodeFlag(path, FS_IMMUTABLE_FL, immutable);
}

// Keeps a folder append-only for its lifetime (names can be added, none
// removed or renamed, even by root); ok() tells whether it worked.
class AppendOnlyFolder {
 public:
  explicit AppendOnlyFolder(std::string path) : path_(std::move(path)) {
    ok_ = SetInodeFlag(path_, FS_APPEND_FL, true);
  }
  ~AppendOnlyFolder() {
    if (ok_) SetInodeFlag(path_, FS_APPEND_FL, false);
  }
  AppendOnlyFolder(const AppendOnlyFolder&) = delete;
  AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

// Keeps a file immutable for its lifetime; ok() tells whether it worked.
class ImmutableFile {
 public:
  explicit ImmutableFile(std::string path) : path_(std::move(path)) {
    ok_ = SetImmutable(path_, true);
  }
  ~ImmutableFile() {
    if (ok_) SetImmutable(path_, false);
  }
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

}  // namespace tailsweep::testing_support
