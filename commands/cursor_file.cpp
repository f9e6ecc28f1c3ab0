/*
 * Reads the hotspot from a cursor file's header and first directory entry. It rejects files that
 * are short, of the wrong type, without images, or whose image or hotspot falls outside bounds.
 * The hand-pointer start-up step runs a file test and then that read under the start-up trap, so a
 * failure is reported with its step number.
 */
#include "commands/cursor_file.h"

#include <cstdint>

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "engine/small_file.h"

namespace tailsweep {

namespace {

// Largest cursor file read: many images of 256 pixels fit.
constexpr std::size_t kLargestCursorFile = 4 * 1024 * 1024;

// Little-endian 16-bit value at `at`; the caller must have made sure both bytes exist.
unsigned Word(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t DoubleWord(const std::string& bytes, std::size_t at) {
  return Word(bytes, at) | static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16;
}

[[noreturn]] void NoCursor(const std::string& path, const std::string& why) {
  throw PlatformError(ErrorKind::kInvalidPicture,
                      "The cursor file \"" + path + "\" cannot be read: " + why + ".");
}

}  // namespace

CursorHotspot ReadCursorHotspot(FileSystem& fs, const std::string& path) {
  // Directory: reserved 0, type 2, count; then 16-byte entries: width, height,
  // colours, reserved, hotspot x, hotspot y, image size, image offset.
  std::string bytes = ReadSmallFile(fs, path, kLargestCursorFile);
  // Six directory bytes plus one 16-byte entry make 22, so every fixed read below, up to byte 21,
  // stays inside the string.
  if (bytes.size() < 6 + 16) NoCursor(path, "it is too short");
  if (Word(bytes, 0) != 0 || Word(bytes, 2) != 2) NoCursor(path, "it is no cursor file");
  if (Word(bytes, 4) == 0) NoCursor(path, "it holds no image");
  int width = static_cast<unsigned char>(bytes[6]);
  int height = static_cast<unsigned char>(bytes[7]);
  // A byte of 0 stands for 256 pixels, so a hotspot of 255 fits a width-0 image.
  if (width == 0) width = 256;
  if (height == 0) height = 256;
  CursorHotspot hotspot{static_cast<int>(Word(bytes, 10)), static_cast<int>(Word(bytes, 12))};
  // These are 64-bit so that offset + size cannot wrap; offset 4000 with size 40 exceeds a 62-byte
  // file and fails.
  std::uint64_t size = DoubleWord(bytes, 14);
  std::uint64_t offset = DoubleWord(bytes, 18);
  if (size == 0 || offset + size > bytes.size()) NoCursor(path, "its image lies outside the file");
  if (hotspot.x >= width || hotspot.y >= height)
    NoCursor(path, "its hotspot lies outside the image");
  return hotspot;
}

// Step numbers of the load step's reports about the hand pointer.
namespace step {
constexpr int kFindCursorFile = 104;
constexpr int kLoadCursorFile = 106;
}  // namespace step

void LoadHandCursor(Trap& form_load, FileSystem& fs, CustomPointerHolder& window,
                    const std::string& program_folder) {
  std::string path = JoinPath(program_folder, kHandCursorFileName);
  bool exists = false;
  // A failure inside a step is reported by the trap with that step number. When the test finds no
  // file, no load is tried.
  form_load.Step(step::kFindCursorFile, [&] { exists = fs.PathExists(path); });
  if (!exists) return;
  // Reading the hotspot and loading the picture share step 106, so a rejected file and a picture
  // the window refuses are reported alike.
  form_load.Step(step::kLoadCursorFile,
                 [&] { window.SetCustomPointerPicture(path, ReadCursorHotspot(fs, path)); });
}

}  // namespace tailsweep
