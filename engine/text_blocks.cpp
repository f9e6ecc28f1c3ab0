/*
 * TextBlockReader walks a file by offset in TextBlockSize steps, bounded by the size seen when it
 * was opened. ReadTextBlocks gathers every block into a list, and WriteTextBlock empties or
 * appends to its output by block number.
 */
#include "engine/text_blocks.h"

#include <algorithm>

namespace tailsweep {

TextBlockReader::TextBlockReader(FileSystem& fs, const std::string& path)
    : file_(fs.OpenForReading(path)), size_(file_->Info().size) {}

bool TextBlockReader::Next(std::string& block) {
  if (done_) return false;
  // The request is capped at what the opening size leaves: for 65537 bytes the calls ask for
  // 65536, then 1, and the third call returns false.
  std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(size_ - position_, TextBlockSize));
  block.resize(want);
  std::size_t got = file_->ReadAt(position_, block.data(), want);
  block.resize(got);
  position_ += got;
  // The text is the file as it was when opened; one that shrank since ends early.
  if (got < want || position_ >= size_) done_ = true;
  // An empty file still yields one empty block on the first call, since started_ is still false; a
  // later empty read ends the sequence.
  if (got == 0 && started_) return false;
  started_ = true;
  return true;
}

TextBlockList ReadTextBlocks(FileSystem& fs, const std::string& path) {
  TextBlockReader reader(fs, path);
  TextBlockList blocks;
  std::string block;
  while (reader.Next(block)) blocks.push_back(std::move(block));
  if (blocks.empty()) blocks.emplace_back();
  return blocks;
}

TextBlockList ReadTextBlocks(const std::string& path) {
  return ReadTextBlocks(DefaultFileSystem(), path);
}

void WriteTextBlock(FileSystem& fs, const std::string& text, const std::string& path,
                    int block_number) {
  auto mode = block_number < 2 ? FileSystem::WriteMode::kCreateOrEmpty
                               : FileSystem::WriteMode::kCreateOrAppend;
  auto file = fs.OpenForWriting(path, mode);
  file->Write(text);
  file->Close();
}

void WriteTextBlock(const std::string& text, const std::string& path, int block_number) {
  WriteTextBlock(DefaultFileSystem(), text, path, block_number);
}

}  // namespace tailsweep
