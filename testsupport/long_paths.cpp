/*
 * Makes, writes, reads and removes files and folder chains whose full paths are too long for a
 * single system call, by walking them one component at a time with openat-style calls on folder
 * descriptors. OpenParent descends from "/" or the current folder to the folder that holds the
 * last component. Each public function then acts on that last name relative to the descriptor it
 * returns and closes it afterwards. RemoveEntryAt deletes recursively through descriptors too, so
 * no call ever receives the whole long path.
 */
#include "testsupport/long_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace tailsweep {

namespace {

constexpr std::size_t kLevel = 200;  // bytes of one folder name in a chain

// Opens the folder that holds the last part of `path`, one part at a time;
// sets `name` to that last part. Returns -1 on failure.
int OpenParent(const std::string& path, std::string& name) {
  std::size_t last = path.find_last_of('/');
  // A path without a slash has no folder part to walk, so it counts as a failure.
  if (last == std::string::npos) return -1;
  name = path.substr(last + 1);
  // O_PATH opens the folder for navigation only, so reading rights are not needed on the way down.
  int fd = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t at = 0; fd >= 0 && at < last;) {
    std::size_t end = path.find('/', at);
    // Clamps the end at the last slash, so the final name is returned in `name` and never opened
    // here.
    if (end == std::string::npos || end > last) end = last;
    std::string part = path.substr(at, end - at);
    at = end + 1;
    // Empty parts, from a leading slash or doubled slashes, are skipped.
    if (part.empty()) continue;
    int next = openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The old descriptor is closed as soon as the next one is tried; if openat fails, fd becomes
    // -1 and the loop stops.
    close(fd);
    fd = next;
  }
  return fd;
}

void RemoveEntryAt(int parent, const std::string& name) {
  if (unlinkat(parent, name.c_str(), 0) == 0) return;
  // A plain unlink fails on a folder. Widening its permissions to 0700 lets its contents be listed
  // and removed even if the test locked it.
  fchmodat(parent, name.c_str(), 0700, 0);
  int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // Names are collected before any removal, so readdir never runs over a folder that is being
  // changed.
  std::vector<std::string> names;
  if (DIR* dir = fdopendir(fd)) {
    while (dirent* entry = readdir(dir)) {
      std::string child = entry->d_name;
      if (child != "." && child != "..") names.push_back(child);
    }
    for (const std::string& child : names) RemoveEntryAt(dirfd(dir), child);
    closedir(dir);
  } else {
    close(fd);
  }
  // The folder, now emptied, is removed last; failures are ignored, as the header promises
  // RemoveTree never throws.
  unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

std::string MakeFolderChain(const std::string& base, std::size_t length) {
  std::string path = base;
  int fd = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  while (fd >= 0 && path.size() < length) {
    std::size_t room = length - path.size() - 1;
    // Never leave a last level too short to hold a name.
    std::size_t size = room <= kLevel ? room : room - kLevel < 2 ? room - 2 : kLevel;
    std::string name(size, 'd');
    // The result is not checked: an existing folder of that name is simply entered, and a real
    // failure shows in the openat that follows.
    mkdirat(fd, name.c_str(), 0755);
    int next = openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
    path += "/" + name;
  }
  if (fd < 0) throw std::runtime_error("cannot make a folder chain under " + base);
  close(fd);
  return path;
}

void WriteFileAtLongPath(const std::string& path, const std::string& bytes) {
  std::string name;
  int parent = OpenParent(path, name);
  int fd =
      parent < 0 ? -1 : openat(parent, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (parent >= 0) close(parent);
  // A single write call; a short write counts as failure.
  bool ok = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (fd >= 0) close(fd);
  if (!ok) throw std::runtime_error("cannot write a file at a long path");
}

std::string ReadFileAtLongPath(const std::string& path) {
  std::string name;
  int parent = OpenParent(path, name);
  int fd = parent < 0 ? -1 : openat(parent, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (parent >= 0) close(parent);
  if (fd < 0) throw std::runtime_error("cannot read a file at a long path");
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  close(fd);
  return bytes;
}

void RemoveTree(const std::string& path) {
  std::string name;
  int parent = OpenParent(path, name);
  if (parent < 0) return;
  RemoveEntryAt(parent, name);
  close(parent);
}

}  // namespace tailsweep
