/*
 * Writes each case's bytes to a temporary file, opens it read-only as a MeasuredFile and checks
 * the IsText verdict against the table. The cases put a NUL on each side of the edge of the
 * 8000-byte head and of the last block read, and they check that a UTF-16 or UTF-32 byte-order
 * mark makes a file text despite its NUL bytes.
 */
#include "engine/text_rule.h"

#include <gtest/gtest.h>

#include "engine/native_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using namespace std::string_literals;

// `size` bytes of text with a NUL byte at `nul`.
std::string TextWithNulAt(std::size_t size, std::size_t nul) {
  std::string text(size, 'x');
  text[nul] = '\0';
  return text;
}

TEST(TextRule, NulInTheHeadOrTheLastBlockMeansNoText) {
  // For a 20000-byte file that ends in no break, the cases take the last block read to begin
  // kFirstTailBlockSize bytes before the end. A NUL at 7999 lies in the head and one at 8000 lies
  // just past it.
  const std::size_t head = kTextHeadSize, size = 20000, last_block = size - kFirstTailBlockSize;
  struct Case {
    const char* name;
    std::string content;
    bool text;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"plain text", "plain\r\n", true},
      {"a NUL in a short file", "a\0b\n"s, false},
      {"a NUL at the end of a short file", "ab\n\0"s, false},
      {"the head's last byte", TextWithNulAt(size, head - 1), false},
      {"just past the head", TextWithNulAt(size, head), true},
      {"the last block's first byte", TextWithNulAt(size, last_block), false},
      {"just before the last block", TextWithNulAt(size, last_block - 1), true},
      // The run of breaks fills the first block read: the block before it is
      // the last one read.
      {"the block where a long run ends", TextWithNulAt(10000, 9000) + std::string(5000, '\n'),
       false},
      {"UTF-16LE with its mark", "\xFF\xFEh\0i\0\n\0"s, true},
      {"UTF-32BE with its mark", "\0\0\xFE\xFF\0\0\0h"s, true},
      {"UTF-16LE without a mark", "h\0i\0\n\0"s, false},
      {"UTF-8 with its mark and a NUL", "\xEF\xBB\xBF\x61\0"s, false},
  };
  TempDir dir;
  NativeFileSystem disk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.WriteFile("file", c.content);
    // Opening measures the trailing run, and IsText then reads that run for the byte-order mark
    // and for a NUL in the last block.
    MeasuredFile file = MeasuredFile::Open(disk, path, MeasuredFile::Access::kReadOnly);
    EXPECT_EQ(IsText(file), c.text);
  }
}

}  // namespace
}  // namespace tailsweep
