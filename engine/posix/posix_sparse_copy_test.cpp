// Sparse sources give sparse results: the holes of a file trimmed into a
// folder stay holes, and an output that already has bytes never keeps them
// where the source has a hole.
#include "engine/posix/posix_sparse_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/file_trimming.h"
#include "engine/posix/posix_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

constexpr std::uint64_t kSize = 10 << 20;
constexpr std::uint64_t kBlock = 4096;

struct Piece {
  std::uint64_t offset;
  std::string bytes;
};

struct Layout {
  const char* name;
  std::vector<Piece> data;  // everything else is a hole
  std::uint64_t breaks;     // the trailing break run
};

// Data at the start, in the middle and in the last block; the kept part
// ends in data, or in a hole when the breaks fill the blocks after one.
const Layout kLayouts[] = {
    {"kept part ends in data",
     {{0, std::string(kBlock, 'a')},
      {3 << 20, std::string(kBlock, 'b')},
      {kSize - kBlock, std::string(kBlock - 4, 'c') + "\r\n\r\n"}},
     4},
    {"kept part ends in a hole",
     {{0, std::string(kBlock, 'a')},
      {5 << 20, std::string(kBlock, 'b')},
      {kSize - 2 * kBlock, std::string(2 * kBlock, '\n')}},
     2 * kBlock},
};

// The file's bytes as the layout describes them, holes as zeros.
std::string Content(const Layout& layout) {
  std::string content(kSize, '\0');
  for (const Piece& piece : layout.data)
    content.replace(piece.offset, piece.bytes.size(), piece.bytes);
  return content;
}

void WriteSparse(const std::string& path, const Layout& layout) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kSize), 0);
  for (const Piece& piece : layout.data)
    ASSERT_EQ(pwrite(fd, piece.bytes.data(), piece.bytes.size(), piece.offset),
              static_cast<ssize_t>(piece.bytes.size()));
  close(fd);
}

std::uint64_t AllocatedBytes(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_blocks) * 512 : kSize;
}

enum class Output { kNew, kReplaced, kRewrittenWithTwoLinks, kInPlace };

struct Case {
  const char* name;
  Output output;
  bool sparse;  // the result keeps the source's holes
};

const Case kCases[] = {
    {"new output", Output::kNew, true},
    {"replaced output", Output::kReplaced, true},
    // Rewritten through its descriptor over its old bytes: written whole.
    {"output with two links, rewritten", Output::kRewrittenWithTwoLinks, false},
    {"in place", Output::kInPlace, true},
};

// Trims `source` as the case says; returns the path of the result.
std::string Trim(FileSystem& disk, const TempDir& dir, const Case& c, const std::string& source) {
  std::string output = dir / "out/a.txt";
  switch (c.output) {
    case Output::kNew:
      break;
    case Output::kReplaced:
      dir.WriteFile("out/a.txt", std::string(1 << 20, 'x'));
      break;
    case Output::kRewrittenWithTwoLinks:
      // Its old bytes cover the source's first hole.
      dir.WriteFile("out/a.txt", std::string(1 << 20, 'x'));
      EXPECT_EQ(link(output.c_str(), (dir / "out/twin.txt").c_str()), 0);
      break;
    case Output::kInPlace:
      TrimFileInPlace(disk, source);
      return source;
  }
  TrimFileInto(disk, source, output);
  return output;
}

TEST(SparseResults, HolesOfTheSourceStayHoles) {
  for (const Layout& layout : kLayouts) {
    const std::string content = Content(layout);
    const std::string expected = content.substr(0, kSize - layout.breaks);
    for (const Case& c : kCases) {
      for (bool kernel_copy : {true, false}) {
        SCOPED_TRACE(std::string(layout.name) + ", " + c.name +
                     (kernel_copy ? ", kernel copy" : ", plain reads"));
        TempDir dir;
        dir.MakeFolder("out");
        std::string source = dir / "a.txt";
        WriteSparse(source, layout);
        std::uint64_t source_allocated = AllocatedBytes(source);
        if (source_allocated >= kSize / 2) GTEST_SKIP() << "this file system makes no holes";
        PosixFileSystem disk(PosixFileSystem::Options{.kernel_copy = kernel_copy});

        std::string result = Trim(disk, dir, c, source);

        EXPECT_TRUE(ReadWholeFile(result) == expected) << "the result's bytes differ";
        if (c.sparse) {
          EXPECT_LE(AllocatedBytes(result), source_allocated + 16 * kBlock);
        }
        if (c.output != Output::kInPlace) {
          EXPECT_TRUE(ReadWholeFile(source) == content) << "the source changed";
        }
      }
    }
  }
}

// The output's position stays where a plain copy leaves it, so later writes
// land after the range, and a range that ends in a hole gives the output its
// full size. An output with bytes where the range goes is copied whole.
TEST(SparseResults, OutputEndsWhereAPlainCopyLeavesIt) {
  TempDir dir;
  std::string source = dir / "a.txt";
  WriteSparse(source, kLayouts[1]);
  if (AllocatedBytes(source) >= kSize / 2) GTEST_SKIP() << "this file system makes no holes";
  const std::string content = Content(kLayouts[1]);
  const std::uint64_t offset = 1 << 20, length = kSize - (4 << 20);  // from a hole to a hole
  struct Case {
    const char* name;
    std::string before;  // the output's bytes before the copy, position at their end
  };
  const Case cases[] = {
      {"empty output", ""},
      {"output with a header", "header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output = dir.WriteFile("out.txt", c.before);
    int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    int to = open(output.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    ASSERT_EQ(lseek(to, 0, SEEK_END), static_cast<off_t>(c.before.size()));
    std::uint64_t stretches = 0;
    bool kept = CopyKeepingHoles(
        {from, source}, offset, length, {to, output}, [&](std::uint64_t at, std::uint64_t size) {
          std::string bytes(size, '\0');
          ASSERT_EQ(pread(from, bytes.data(), size, at), static_cast<ssize_t>(size));
          ASSERT_EQ(write(to, bytes.data(), size), static_cast<ssize_t>(size));
          ++stretches;
        });
    EXPECT_TRUE(kept);
    EXPECT_EQ(stretches, 1u);  // the block at 5 MiB only
    ASSERT_EQ(write(to, "!", 1), 1);
    close(to);
    close(from);
    EXPECT_TRUE(ReadWholeFile(output) == c.before + content.substr(offset, length) + "!");
    EXPECT_LE(AllocatedBytes(output), 16 * kBlock);
  }

  // Old bytes where the range goes would show through a hole.
  std::string output = dir.WriteFile("old.txt", std::string(kBlock, 'x'));
  int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  int to = open(output.c_str(), O_WRONLY | O_CLOEXEC);
  EXPECT_FALSE(CopyKeepingHoles({from, source}, 0, kSize, {to, output},
                                [](std::uint64_t, std::uint64_t) {}));
  close(to);
  close(from);
  EXPECT_EQ(ReadWholeFile(output), std::string(kBlock, 'x'));
}

}  // namespace
}  // namespace tailsweep
