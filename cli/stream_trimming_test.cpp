#include "cli/stream_trimming.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/native_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

using namespace std::string_literals;

struct Streamed {
  std::string out;
  std::uint64_t removed;
  bool text;
};

// Streams `input` in blocks of `block` bytes, trimming it as the filter does.
Streamed Stream(const std::string& input, std::size_t block, bool binary = false,
                std::size_t max_repeats = StreamTrimmer::kMaxHeldRepeats) {
  Streamed result;
  StreamTrimmer trimmer([&](std::string_view bytes) { result.out += bytes; }, max_repeats);
  for (std::size_t at = 0; at < input.size(); at += block)
    trimmer.Add(std::string_view(input).substr(at, block));
  result.text = IsText(trimmer.End());
  result.removed = trimmer.Finish(binary || result.text);
  return result;
}

std::string WithNulAt(std::string text, std::size_t at) {
  text[at] = '\0';
  return text;
}

// The stream gives the bytes, the count and the text decision that the same
// bytes give as a file, however the stream is cut into blocks.
TEST(StreamTrimmer, AgreesWithTheFileRule) {
  const std::size_t first = kFirstTailBlockSize, head = kTextHeadSize;
  const std::string long_run(first + TextBlockSize + 10, '\n');
  const std::string cases[] = {
      "",
      "\n",
      "\r\n\r\n",
      "text",
      "text\r\n\n\r",
      "a\nb\r\n\r\nc\n\n",
      "a\n\n\nb" + std::string(70000, '\r') + "c\r",
      "one\r\n" + std::string(200000, 'x') + "\r\n\r\n\r\n",
      "x" + long_run,
      // NUL bytes in the head, in the last block read, and just outside them.
      WithNulAt(std::string(20000, 'x'), head - 1) + "\n",
      WithNulAt(std::string(20000, 'x'), head) + "\n",
      WithNulAt(std::string(20000, 'x'), 20000 - first) + "\n",
      WithNulAt(std::string(20000, 'x'), 20000 - first - 1) + "\n",
      WithNulAt(std::string(100000, 'x'), 100000 - 1) + long_run,
      WithNulAt(std::string(100000, 'x'), 100000 - 1 - TextBlockSize) + long_run,
      WithNulAt(std::string(100000, 'x'), 100000 - TextBlockSize) + long_run,
      "ab\n\0\n"s,
      // Byte-order marks: whole units of their encoding.
      "\xFF\xFE"
      "a\0\r\0\n\0\n\0"s,
      "\xFE\xFF\0a\0\r\0\n"s,
      "\xFF\xFE\0\0a\0\0\0\n\0\0\0\r\0\0\0"s,
      "\0\0\xFE\xFF\0\0\0a\0\0\0\n"s,
      "\xFF\xFE"
      "a\0\n\0\n"s,             // the last unit is incomplete: no run
      "\xFF\xFE\x0A\x0D\n\0"s,  // U+0D0A is no line break
      "\xFF\xFE" + std::string(10000, '\n') + "\n"s,
      "\xFF\xFE"s,
      "\xFF"s,
      "\xEF\xBB\xBFtext\n"s,
      // Runs that change between CR, LF and CR LF more often than memory keeps.
      [] {
        std::string mixed = "x";
        for (int i = 0; i < 3000; ++i) mixed += i % 3 ? "\r\r\n" : "\n\n";
        return mixed + "y" + mixed.substr(1) + "\r";
      }(),
      [] {
        std::string mixed = "\xFF\xFEx\0";
        for (int i = 0; i < 1500; ++i) mixed += i % 2 ? "\r\0\r\0\n\0"s : "\n\0"s;
        return mixed + "y\0" + mixed.substr(4);
      }(),
  };
  TempDir dir;
  NativeFileSystem disk;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string& input = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + ", " + std::to_string(input.size()) + " bytes");
    std::string path = dir.WriteFile("file", input);
    MeasuredFile file = MeasuredFile::Open(disk, path, MeasuredFile::Access::kReadOnly);
    const bool text = IsText(file);
    const std::uint64_t removed = text ? file.trailing_breaks() : 0;
    for (std::size_t block :
         {std::size_t{1}, std::size_t{3}, std::size_t{4096}, input.size() + 1}) {
      if (block == 1 && input.size() > 300000) continue;
      SCOPED_TRACE("blocks of " + std::to_string(block));
      Streamed streamed = Stream(input, block);
      EXPECT_EQ(streamed.text, text);
      EXPECT_EQ(streamed.removed, removed);
      EXPECT_TRUE(streamed.out == input.substr(0, input.size() - removed));
    }
    Streamed binary = Stream(input, 4096, true);
    EXPECT_EQ(binary.removed, file.trailing_breaks());
    // A long run partly in a temporary file, passed on or dropped.
    Streamed spilled = Stream(input, 1000, false, 4);
    EXPECT_EQ(spilled.removed, removed);
    EXPECT_TRUE(spilled.out == input.substr(0, input.size() - removed));
  }
}

// Everything but the run in hand is passed on as soon as it is read.
TEST(StreamTrimmer, HoldsBackOnlyTheRunInHand) {
  std::string out;
  StreamTrimmer trimmer([&](std::string_view bytes) { out += bytes; });
  trimmer.Add("abc\r\n");
  EXPECT_EQ(out, "abc");
  trimmer.Add("\n\r");
  EXPECT_EQ(out, "abc");
  trimmer.Add("d\r");
  EXPECT_EQ(out, "abc\r\n\n\rd");
  trimmer.End();
  EXPECT_EQ(trimmer.Finish(true), 1u);
  EXPECT_EQ(out, "abc\r\n\n\rd");
}

}  // namespace
}  // namespace tailsweep::cli
