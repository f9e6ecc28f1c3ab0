// The target ending of a file under each policy where its tail spans read
// blocks, and an appended break that fails part-way: the file is left as it was.
#include "engine/final_break.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/file_trimming.h"
#include "engine/native_file_system.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using namespace std::string_literals;

TargetEnding EndingOf(FileSystem& fs, const std::string& path, FinalBreak policy) {
  MeasuredFile file = MeasuredFile::Open(fs, path, MeasuredFile::Access::kReadOnly);
  file.SetPolicy(policy);
  return file.target();
}

// The run's first break, and the last break before a text's end, where they
// stand across the blocks the tail is read in.
TEST(FinalBreak, BreaksAcrossReadBlocksAreWhole) {
  const std::string letters(TextBlockSize - 1, 'b');
  const std::string run(TextBlockSize + 5, '\n');
  struct Case {
    const char* name;
    std::string content;
    FinalBreak policy;
    std::uint64_t keep;
    std::string append;
  };
  const Case cases[] = {
      // The CR before a run of LF longer than a block.
      {"crlf before a long run", "a\r" + run, {FinalBreakPolicy::kKeepOne, std::nullopt}, 3, ""},
      // An LF that begins the last block, its CR ending the block before.
      {"crlf split by a block",
       "x\r\n" + letters,
       {FinalBreakPolicy::kEnsureOne, std::nullopt},
       3 + letters.size(),
       "\r\n"},
      {"lf a block back",
       "x\n\n" + letters + letters,
       {FinalBreakPolicy::kEnsureOne, std::nullopt},
       3 + 2 * letters.size(),
       "\n"},
      {"no break at all",
       letters,
       {FinalBreakPolicy::kEnsureOne, std::nullopt},
       letters.size(),
       "\n"},
      {"the kind asked for",
       "x\r\n" + letters,
       {FinalBreakPolicy::kEnsureOne, LineBreak::kCr},
       3 + letters.size(),
       "\r"},
      {"utf-16 crlf kept",
       "\xFE\xFF\0a\0\r\0\n\0\n"s,
       {FinalBreakPolicy::kKeepOne, std::nullopt},
       8,
       ""},
      {"utf-16 kind asked for",
       "\xFE\xFF\0a"s,
       {FinalBreakPolicy::kEnsureOne, LineBreak::kCrLf},
       4,
       "\0\r\0\n"s},
      {"odd utf-16 stays",
       "\xFF\xFE"
       "a"s,
       {FinalBreakPolicy::kEnsureOne, std::nullopt},
       3,
       ""},
  };
  TempDir dir;
  NativeFileSystem disk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.WriteFile("file", c.content);
    TargetEnding ending = EndingOf(disk, path, c.policy);
    EXPECT_EQ(ending.keep, c.keep);
    EXPECT_EQ(ending.append, c.append);
  }
}

// An append that the disk takes only part of is undone: the file is as it
// was, never ends in half a CR LF.
TEST(FinalBreak, AppendThatFailsPartWayLeavesTheFileAsItWas) {
  TempDir dir;
  NativeFileSystem disk;
  const std::string utf32 = "\xFF\xFE\0\0a\0\0\0\r\0\0\0\n\0\0\0b\0\0\0"s;
  for (const std::string& content : {"a\r\nb"s, utf32}) {
    SCOPED_TRACE(content.size());
    const std::string path = dir.WriteFile("file", content);
    FaultyFileSystem faulty(disk);
    faulty.fail_writes_at = 1;
    MeasuredFile file = MeasuredFile::Open(faulty, path, MeasuredFile::Access::kInPlace);
    file.SetPolicy({FinalBreakPolicy::kEnsureOne, std::nullopt});
    ASSERT_GT(file.added(), 1u);
    EXPECT_THROW(file.TrimInPlace(), FileError);
    EXPECT_EQ(ReadWholeFile(path), content);
  }
}

}  // namespace
}  // namespace tailsweep
