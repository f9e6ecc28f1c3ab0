/*
 * Reads a whole file through the FileSystem layer, refusing it when either the size reported at
 * open or the bytes actually read exceed `largest`.
 */
#include "engine/small_file.h"

#include <memory>

#include "engine/port/platform_error.h"

namespace tailsweep {

namespace {
[[noreturn]] void TooLarge(const std::string& path, std::size_t largest) {
  throw PlatformError(ErrorKind::kOther, "Cannot read \"" + path + "\": it is larger than " +
                                             std::to_string(largest) + " bytes.");
}
}  // namespace

std::string ReadSmallFile(FileSystem& fs, const std::string& path, std::size_t largest) {
  std::unique_ptr<File> file = fs.OpenForReading(path);
  if (file->Info().size > largest) TooLarge(path, largest);
  std::string bytes;
  char buffer[65536];
  while (true) {
    std::size_t got = file->ReadAt(bytes.size(), buffer, sizeof buffer);
    bytes.append(buffer, got);
    if (bytes.size() > largest) TooLarge(path, largest);  // it grew meanwhile
    // A short read ends the file: a 70000-byte file gives 65536 then 4464 bytes, while an exact
    // multiple of 65536 needs one more read returning 0.
    if (got < sizeof buffer) return bytes;
  }
}

}  // namespace tailsweep
