#include "engine/posix/posix_pseudo_file_systems.h"

#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace tailsweep {

namespace {

// statfs type numbers of the kernel's pseudo file systems.
constexpr long kPseudoTypes[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x62656570,  // configfs
    0xcafe4a11,  // bpf
    0x6165676c,  // pstore
    0xde5e81e4,  // efivarfs
    0xf97cff8c,  // selinuxfs
    0x43415d53,  // smackfs
    0x42494e4d,  // binfmt_misc
    0x19800202,  // mqueue
    0x65735543,  // fusectl
    0x6e736673,  // nsfs
};
// Types shared by a real and a pseudo file system: devtmpfs reports one of them.
constexpr long kTmpfsType = 0x01021994;
constexpr long kRamfsType = 0x858458f6;

// The file-system type name of the mount that holds `device`, from the mount
// table; "" when it cannot be told. Looked up once per device.
std::string MountTypeOf(std::uint64_t device) {
  static std::mutex mutex;
  static std::map<std::uint64_t, std::string> known;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = known.find(device);
  if (found != known.end()) return found->second;

  std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string type;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    // id parent major:minor root mount-point options [optional...] - type source ...
    std::istringstream fields(line);
    std::string id, parent, numbers;
    fields >> id >> parent >> numbers;
    if (numbers != wanted) continue;
    size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    rest >> type;
    break;
  }
  known[device] = type;
  return type;
}

// `query` fills a statfs record for the file or folder, returning 0 on success.
template <typename Query>
bool Decide(std::uint64_t device, Query query) {
  // Pseudo file systems never sit on a block device: a disk needs no query.
  if (major(device) != 0) return false;
  struct statfs info;
  if (query(info) != 0) return false;
  long type = static_cast<long>(info.f_type);
  bool shared = type == kTmpfsType || type == kRamfsType;
  return IsPseudoFileSystemType(type, shared ? MountTypeOf(device) : "");
}

}  // namespace

bool IsPseudoFileSystemType(long statfs_type, std::string_view mount_type) {
  for (long type : kPseudoTypes)
    if (type == statfs_type) return true;
  return mount_type == "devtmpfs";
}

bool OnPseudoFileSystem(int fd, std::uint64_t device) {
  return Decide(device, [fd](struct statfs& info) { return fstatfs(fd, &info); });
}

bool OnPseudoFileSystem(const std::string& path, std::uint64_t device) {
  return Decide(device, [&path](struct statfs& info) { return statfs(path.c_str(), &info); });
}

}  // namespace tailsweep
