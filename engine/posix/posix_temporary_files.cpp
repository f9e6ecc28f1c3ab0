/*
 * Caches, per output folder path, whether the folder is append-only and which hidden ".tailsweep-"
 * names it held. Prepare holds the mutex through Look, refuses an append-only folder and passes
 * the names to RemoveLeftovers, which deletes those of runs that have ended. ThisProcess and
 * ThisUser keep ids that one atfork handler clears in a child.
 */
#include "engine/posix/posix_temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

#include "engine/port/file_system.h"
#include "engine/port/path_rules.h"
#include "engine/port/temporary_names.h"
#include "engine/posix/posix_this_process.h"

namespace tailsweep {

namespace {

constexpr auto kLookAgainAfter = std::chrono::minutes(1);
constexpr std::size_t kMostFoldersKept = 4096;

// Only a process that is gone, in this system's view, has ended its run.
bool ProcessHasEnded(std::uint64_t process) {
  // An id above INT_MAX cannot be a pid_t, and this process's own names are in use. Signal 0 only
  // probes, and only ESRCH proves the process gone; EPERM means it lives.
  if (process > static_cast<std::uint64_t>(INT_MAX) || process == ThisProcess()) return false;
  return kill(static_cast<pid_t>(process), 0) == -1 && errno == ESRCH;
}

}  // namespace

namespace {

// Asked once; forgotten in a child after fork.
std::atomic<pid_t> known_process{0};
std::atomic<std::int64_t> known_user{-1};

void ForgetAfterFork() {
  static std::once_flag noted;
  // Registered once per process; the handler runs in the child, which then asks getpid and geteuid
  // anew instead of keeping its parent's values.
  std::call_once(noted, [] {
    pthread_atfork(nullptr, nullptr, [] {
      known_process = 0;
      known_user = -1;
    });
  });
}

}  // namespace

std::uint64_t ThisProcess() {
  ForgetAfterFork();
  pid_t process = known_process.load(std::memory_order_relaxed);
  if (process == 0) {
    process = getpid();
    known_process.store(process, std::memory_order_relaxed);
  }
  return static_cast<std::uint64_t>(process);
}

std::uint32_t ThisUser() {
  ForgetAfterFork();
  std::int64_t user = known_user.load(std::memory_order_relaxed);
  if (user < 0) {
    user = geteuid();
    known_user.store(user, std::memory_order_relaxed);
  }
  return static_cast<std::uint32_t>(user);
}

TemporaryNameFolders::FolderState* TemporaryNameFolders::Look(int folder_fd,
                                                              const std::string& folder) {
  auto now = std::chrono::steady_clock::now();
  auto known = folders_.find(folder);
  if (known != folders_.end() && now - known->second.looked < kLookAgainAfter)
    return &known->second;
  // Listing needs the right to read the folder, which writing results does not.
  int fd = openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  FolderState state;
  state.looked = now;
  int flags = 0;
  // A failing ioctl, as on a file system without these flags, reads as not append-only.
  state.append_only = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
  DIR* listing = fdopendir(fd);
  // Here the descriptor is still ours to close; after success, closedir closes it.
  if (!listing) {
    close(fd);
    return nullptr;
  }
  while (dirent* entry = readdir(listing)) {
    std::string_view name = entry->d_name;
    // Only hidden names holding ".tailsweep-" are kept; the size test skips ".".
    if (name.size() > 1 && name[0] == '.' && name.find(".tailsweep-") != std::string_view::npos)
      state.temporary_names.emplace_back(name);
  }
  closedir(listing);
  // Emptied whole at 4096 folders to bound its size; Prepare uses the returned entry while still
  // holding the mutex.
  if (folders_.size() >= kMostFoldersKept) folders_.clear();
  return &(folders_[folder] = std::move(state));
}

void TemporaryNameFolders::RemoveLeftovers(int folder_fd, FolderState& state,
                                           const std::string& name) {
  // A name leaves the list once its run has ended, removed or not, so it is not tried again before
  // the next listing.
  std::erase_if(state.temporary_names, [&](const std::string& entry) {
    std::optional<std::uint64_t> process = ProcessOfTemporaryName(entry, name);
    if (!process || !ProcessHasEnded(*process)) return false;
    struct stat st;
    // Links are not followed; only a regular file owned by the effective user is unlinked.
    if (fstatat(folder_fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ThisUser())
      unlinkat(folder_fd, entry.c_str(), 0);
    return true;  // gone, or never ours to remove
  });
}

void TemporaryNameFolders::Prepare(int folder_fd, const std::string& folder,
                                   const std::string& output_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  FolderState* state = Look(folder_fd, folder);
  // A folder that cannot be listed is let through unchecked.
  if (!state) return;
  if (state->append_only)
    throw FileError(ErrorKind::kPermissionDenied,
                    "Cannot write \"" + output_path + "\": the folder \"" + folder +
                        "\" is append-only, so a temporary file could not be removed from it.",
                    FileStage::kWrite);
  if (!state->temporary_names.empty())
    RemoveLeftovers(folder_fd, *state, FileNameOfPath(output_path, '/'));
}

}  // namespace tailsweep
