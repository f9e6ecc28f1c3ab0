// The POSIX layer's one rule for "does this lie on a kernel pseudo file
// system" (proc, sysfs, devtmpfs, devpts, cgroup ...): what is there looks
// like files and folders but is none, so the walk leaves it out and the run
// never opens it. Used only inside the POSIX implementation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tailsweep {

// True for a kernel pseudo file system, told by its statfs type number and,
// for the types that several file systems share (devtmpfs reports tmpfs), the
// type name of its mount.
bool IsPseudoFileSystemType(long statfs_type, std::string_view mount_type);

// Whether the file or folder open as `fd`, which lies on `device`, is on a
// kernel pseudo file system. False when it cannot be told.
bool OnPseudoFileSystem(int fd, std::uint64_t device);

// The same for the file or folder at `path` (following links).
bool OnPseudoFileSystem(const std::string& path, std::uint64_t device);

}  // namespace tailsweep
