// Cursor files: the hotspot that the picture readers leave out, and the
// start-up step that gives the window its hand pointer.
#pragma once

#include <string>

#include "commands/error_report.h"
#include "engine/port/file_system.h"

namespace tailsweep {

inline constexpr char kHandCursorFileName[] = "HAND-M.CUR";

struct CursorHotspot {
  int x = 0;
  int y = 0;
  bool operator==(const CursorHotspot&) const = default;
};

// The hotspot of the first image of a cursor file (directory type 2). Throws
// PlatformError naming the file when it cannot be read (the errno's number)
// or is no cursor file with a hotspot inside its first image (481).
CursorHotspot ReadCursorHotspot(FileSystem& fs, const std::string& path);

// What the window does with the hand cursor.
class CustomPointerHolder {
 public:
  virtual ~CustomPointerHolder() = default;
  // Loads the cursor picture at `path` as the window's custom pointer (shape
  // 99), with its hotspot. Throws PlatformError (481) when the picture cannot
  // be loaded; the window keeps the arrow for shape 99 then.
  virtual void SetCustomPointerPicture(const std::string& path, CursorHotspot hotspot) = 0;
};

// The start-up step for the hand pointer, run under the start-up trap:
// step 104 tests that program_folder + "/HAND-M.CUR" exists; step 106 reads
// its hotspot and hands it to the window. No file: nothing happens.
void LoadHandCursor(Trap& form_load, FileSystem& fs, CustomPointerHolder& window,
                    const std::string& program_folder);

}  // namespace tailsweep
