/*
 * Checks block reading and writing on real files: block counts at the TextBlockSize boundaries,
 * byte-exact round trips with split line breaks, the reader's one-block walk, the writer's
 * empty-or-append rule, and that failures throw FileError instead of giving a partial list.
 */
#include "engine/text_blocks.h"

#include <gtest/gtest.h>

#include "engine/faulty_file_system.h"
#include "engine/posix_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

// Every byte value, repeated up to `size` bytes.
std::string AllBytes(std::size_t size) {
  std::string text(size, '\0');
  // Because 7 is odd, i * 7 % 256 visits all 256 values in the first 256 positions, so a text of
  // at least that length holds every byte.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 7 % 256);
  return text;
}

TEST(TextBlocks, BlockCountsAndSizes) {
  TempDir dir;
  const std::size_t B = TextBlockSize;
  struct Case {
    std::size_t size;
    std::vector<std::size_t> block_sizes;
  };
  // The sizes sit just below, at and just above one and two blocks, plus the empty file, which
  // still gives one empty block.
  const Case cases[] = {
      {0, {0}}, {1, {1}}, {B - 1, {B - 1}}, {B, {B}}, {B + 1, {B, 1}}, {2 * B + 1, {B, B, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string text = AllBytes(c.size);
    TextBlockList blocks = ReadTextBlocks(dir.WriteFile("f.txt", text));
    std::vector<std::size_t> sizes;
    std::string joined;
    for (const auto& block : blocks) {
      sizes.push_back(block.size());
      joined += block;
    }
    EXPECT_EQ(sizes, c.block_sizes);
    EXPECT_EQ(joined, text);
  }
}

TEST(TextBlocks, AllByteValuesRoundTripAndBreaksStayWhereTheyAre) {
  TempDir dir;
  // A UTF-8 mark, a 16-bit text with zero bytes, lone CR, lone LF, CR LF, and
  // a CR LF split across the first block boundary.
  std::string text =
      "\xEF\xBB\xBF"
      "a\rb\nc\r\nd" +
      std::string("\xFF\xFEx\0y\0", 6);
  // The 17 bytes above plus filler bring the text to TextBlockSize - 1, so the CR lands as the
  // last byte of block 0 and its LF opens block 1.
  text += AllBytes(TextBlockSize - 1 - text.size()) + "\r\n" + AllBytes(300);
  std::string source = dir.WriteFile("in.bin", text);
  TextBlockList blocks = ReadTextBlocks(source);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].back(), '\r');
  EXPECT_EQ(blocks[1].front(), '\n');
  EXPECT_EQ(blocks[0].substr(0, 3), "\xEF\xBB\xBF");

  std::string output = dir / "out.bin";
  // Numbering from 1 makes the first write empty any earlier output and each later write append.
  for (std::size_t j = 0; j < blocks.size(); ++j)
    WriteTextBlock(blocks[j], output, static_cast<int>(j + 1));
  EXPECT_EQ(ReadWholeFile(output), text);
}

TEST(TextBlocks, ReaderHandsOutOneBlockAtATime) {
  TempDir dir;
  std::string text = AllBytes(2 * TextBlockSize + 5);
  TextBlockReader reader(DefaultFileSystem(), dir.WriteFile("f", text));
  std::string block, joined;
  int count = 0;
  while (reader.Next(block)) {
    EXPECT_LE(block.size(), TextBlockSize);
    joined += block;
    ++count;
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(joined, text);
  EXPECT_FALSE(reader.Next(block));
}

TEST(TextBlocks, WriterCreatesOrEmptiesBelowTwoAndAppendsAbove) {
  TempDir dir;
  std::string path = dir.WriteFile("out.txt", "former content");
  struct Step {
    std::string text;
    int number;
    std::string file_after;
  };
  // 0 and -5 empty the file just as 1 does, an empty text at 3 leaves it unchanged, and 9 appends
  // after that reset.
  const Step steps[] = {
      {"one", 1, "one"}, {"two", 2, "onetwo"}, {"", 3, "onetwo"},
      {"new", 0, "new"}, {"x", -5, "x"},       {"y", 9, "xy"},
  };
  for (const auto& s : steps) {
    WriteTextBlock(s.text, path, s.number);
    EXPECT_EQ(ReadWholeFile(path), s.file_after) << s.number;
  }
  WriteTextBlock("", dir / "empty.txt", 1);
  EXPECT_EQ(ReadWholeFile(dir / "empty.txt"), "");
}

TEST(TextBlocks, FailuresGiveNoList) {
  TempDir dir;
  PosixFileSystem real;
  FaultyFileSystem faulty(real);
  // The fault sits ten bytes into the second of three blocks, so one block has already been read
  // when the error comes.
  faulty.fail_read_at = TextBlockSize + 10;
  std::string path = dir.WriteFile("f.txt", AllBytes(3 * TextBlockSize));
  try {
    ReadTextBlocks(faulty, path);
    FAIL() << "a read error half-way must not give a list";
  } catch (const FileError& e) {
    EXPECT_EQ(e.stage(), FileStage::kRead);
    EXPECT_NE(e.description().find(path), std::string::npos);
  }
  EXPECT_THROW(ReadTextBlocks(dir / "missing.txt"), FileError);
  // A folder is refused because the reader opens regular files only.
  EXPECT_THROW(ReadTextBlocks(dir.path()), FileError);
  EXPECT_THROW(WriteTextBlock("x", dir / "none/out.txt", 1), FileError);
}

}  // namespace
}  // namespace tailsweep
