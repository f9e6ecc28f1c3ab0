// A file's text as blocks of at most TextBlockSize characters, and the writer
// that puts a block into a file. A character is a byte: all 256 values are
// read and written unchanged, with no encoding of any kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_system.h"

namespace tailsweep {

inline constexpr std::size_t TextBlockSize = 65536;

// The blocks of one file's text, 0-based. Never empty: an empty file gives one
// empty block. Every block but the last holds exactly TextBlockSize
// characters, the last 1 to TextBlockSize (0 only for an empty file); joined
// in order they are the file's text.
using TextBlockList = std::vector<std::string>;

// Reads a file one block at a time, holding no more than the block asked for.
class TextBlockReader {
 public:
  // Opens `path` (a regular file only). Throws FileError (read stage).
  TextBlockReader(FileSystem& fs, const std::string& path);

  // Puts the next block into `block` and returns true; false after the last.
  // The first call on an empty file gives one empty block. Throws FileError.
  bool Next(std::string& block);

  std::uint64_t size() const { return size_; }

 private:
  std::unique_ptr<File> file_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  bool started_ = false;
  bool done_ = false;
};

// Every block of the file at `path`. Throws FileError; no list on failure.
TextBlockList ReadTextBlocks(FileSystem& fs, const std::string& path);
TextBlockList ReadTextBlocks(const std::string& path);

// Writes `text` into the file at `path`: block number 1 (or anything below 2)
// creates or empties the file first, higher numbers append; nothing is added.
// Throws FileError (write stage); a file that failed to open is left as it was.
void WriteTextBlock(FileSystem& fs, const std::string& text, const std::string& path,
                    int block_number);
void WriteTextBlock(const std::string& text, const std::string& path, int block_number);

}  // namespace tailsweep
