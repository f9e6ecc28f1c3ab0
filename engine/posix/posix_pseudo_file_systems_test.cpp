/*
 * Checks the pseudo file system rule two ways. The pure type test pairs statfs numbers with mount
 * type names, where the tmpfs number counts only when mounted as devtmpfs. The live checks by path
 * and by O_PATH descriptor, on /proc, /sys and a temporary folder, must agree.
 */
#include "engine/posix/posix_pseudo_file_systems.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

TEST(PseudoFileSystems, ToldByTypeNumberAndMountType) {
  struct Case {
    long type;
    const char* mount_type;
    bool pseudo;
  };
  const Case cases[] = {
      {0x9fa0, "proc", true},   {0x62656572, "sysfs", true},    {0x63677270, "cgroup2", true},
      {0x1cd1, "devpts", true}, {0x01021994, "devtmpfs", true}, {0x01021994, "tmpfs", false},
      {0xef53, "ext4", false},  {0x9123683e, "btrfs", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPseudoFileSystemType(c.type, c.mount_type), c.pseudo) << c.mount_type;
}

// The path form and the open form give the same answer.
TEST(PseudoFileSystems, ByPathAndByOpenDescriptor) {
  TempDir dir;
  struct Case {
    std::string path;
    bool pseudo;
  };
  const Case cases[] = {{"/proc/self/status", true}, {"/sys/kernel", true}, {dir.path(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    struct stat info;
    // Both forms take the device number, taken here from stat, which follows links as the path
    // form does.
    ASSERT_EQ(stat(c.path.c_str(), &info), 0);
    auto device = static_cast<std::uint64_t>(info.st_dev);
    EXPECT_EQ(OnPseudoFileSystem(c.path, device), c.pseudo);
    int fd = open(c.path.c_str(), O_PATH | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(OnPseudoFileSystem(fd, device), c.pseudo);
    close(fd);
  }
}

}  // namespace
}  // namespace tailsweep
