/*
 * Tests the hotspot reader against the cursor file shipped in the program folder, against files
 * built byte by byte (good, broken and missing), and the start-up step against a fake window that
 * may refuse the picture. Each case checks the loads made and the step named in the single report.
 */
#include "commands/cursor_file.h"

#include <gtest/gtest.h>

#include "commands/startup.h"
#include "engine/native_file_system.h"
#include "engine/port/platform_error.h"
#include "engine/port/program_folder.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

// Little-endian 16-bit encoding, the inverse of the reader's Word.
std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(unsigned v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A cursor file: directory, one entry, `image_size` bytes of image.
std::string Cursor(int type, int count, int width, int hx, int hy, unsigned image_size,
                   unsigned offset = 22) {
  // Six directory bytes, then one 16-byte entry: width and height both `width`, colours and
  // reserved 0, the hotspot, the image size and the offset. The default offset 22 places the image
  // right after the entry.
  std::string bytes = Le16(0) + Le16(type) + Le16(count);
  bytes += std::string{static_cast<char>(width), static_cast<char>(width), 0, 0};
  bytes += Le16(hx) + Le16(hy) + Le32(image_size) + Le32(offset);
  // Zero bytes fill the image, so offset plus size equals the file length.
  return bytes + std::string(image_size, '\0');
}

TEST(ReadCursorHotspot, TheShippedHandPointsWithItsFingertip) {
  NativeFileSystem disk;
  // Depends on the shipped HAND-M.CUR being in ProgramFolder().
  CursorHotspot hotspot = ReadCursorHotspot(disk, ProgramFolder() + "/HAND-M.CUR");
  EXPECT_EQ(hotspot, (CursorHotspot{5, 0}));
}

TEST(ReadCursorHotspot, ReadsTheFirstEntry) {
  NativeFileSystem disk;
  TempDir dir;
  struct Case {
    std::string bytes;
    CursorHotspot hotspot;
  };
  // The third file declares three images but holds one entry. Only the first is read, and 200, 255
  // lie inside a 256-pixel image.
  const Case cases[] = {
      {Cursor(2, 1, 32, 0, 0, 40), {0, 0}},
      {Cursor(2, 1, 32, 31, 31, 40), {31, 31}},
      {Cursor(2, 3, 0, 200, 255, 40), {200, 255}},  // width 0 means 256
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadCursorHotspot(disk, dir.WriteFile("c.cur", c.bytes)), c.hotspot);
}

TEST(ReadCursorHotspot, ABrokenFileIsAnInvalidPictureNamingIt) {
  NativeFileSystem disk;
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each file must fail as an invalid picture whose text contains its path. "Image cut off" keeps
  // 50 of 62 bytes; "hotspot outside" has x 32 in a 32-wide image.
  const Case cases[] = {
      {"empty", ""},
      {"directory only", Cursor(2, 1, 32, 1, 1, 0).substr(0, 6)},
      {"an icon", Cursor(1, 1, 32, 1, 32, 40)},
      {"no image", Cursor(2, 0, 32, 1, 1, 40)},
      {"image cut off", Cursor(2, 1, 32, 1, 1, 40).substr(0, 50)},
      {"image offset past the end", Cursor(2, 1, 32, 1, 1, 40, 4000)},
      {"hotspot outside", Cursor(2, 1, 32, 32, 3, 40)},
      {"text", "QPushButton { color: red; } and more text here"},
  };
  for (const Case& c : cases) {
    std::string path = dir.WriteFile("broken.cur", c.bytes);
    try {
      ReadCursorHotspot(disk, path);
      ADD_FAILURE() << c.what << " was read";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kInvalidPicture) << c.what;
      EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
    }
  }
  // A missing file fails earlier, in the read itself, as not found rather than as an invalid
  // picture.
  try {
    ReadCursorHotspot(disk, dir / "missing.cur");
    ADD_FAILURE() << "a missing file was read";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kNotFound);
  }
}

// Stands in for the window: it records each load, or throws as a picture the window cannot load
// when `fail` is set.
class FakeHolder : public CustomPointerHolder {
 public:
  void SetCustomPointerPicture(const std::string& path, CursorHotspot hotspot) override {
    if (fail) throw PlatformError(ErrorKind::kInvalidPicture, "Invalid picture \"" + path + "\".");
    loaded.push_back(path);
    last_hotspot = hotspot;
  }
  bool fail = false;
  std::vector<std::string> loaded;
  CursorHotspot last_hotspot;
};

TEST(LoadHandCursor, LoadsTheHandWhenItIsThereAndReportsABrokenOneAt106) {
  NativeFileSystem disk;
  struct Case {
    const char* what;
    std::string bytes;  // "" for no file
    bool window_fails;
    int loads;
    int report_step;  // 0 for none
  };
  // Covers no file (step 106 never runs), a good file, a file the reader rejects and a good file
  // the window rejects; both failures report at step 106.
  const Case cases[] = {
      {"no file", "", false, 0, 0},
      {"good file", Cursor(2, 1, 32, 7, 2, 40), false, 1, 0},
      {"broken file", "not a cursor at all, but long enough", false, 0, 106},
      {"picture the window cannot load", Cursor(2, 1, 32, 7, 2, 40), true, 0, 106},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // An empty bytes string leaves the folder without the cursor file.
    if (!c.bytes.empty()) dir.WriteFile("HAND-M.CUR", c.bytes);
    ScriptedHost host;
    // A fresh host and trap per case, so the reports counted belong to this case alone.
    Trap trap(host, Command::kFormLoad);
    FakeHolder window;
    window.fail = c.window_fails;
    LoadHandCursor(trap, disk, window, dir.path());
    EXPECT_EQ(static_cast<int>(window.loaded.size()), c.loads) << c.what;
    if (c.loads) {
      // The path is joined with native separators, so the comparison uses that form.
      EXPECT_EQ(window.loaded[0], NativeSeparators(dir / "HAND-M.CUR"));
      EXPECT_EQ(window.last_hotspot, (CursorHotspot{7, 2}));
    }
    // One report for a failure and none otherwise: the failure ends up in the trap's report rather
    // than escaping LoadHandCursor.
    ASSERT_EQ(host.Reports().size(), c.report_step ? 1u : 0u) << c.what;
    if (c.report_step) {
      EXPECT_NE(host.Reports()[0].find("Form1.Form_Load at line 106"), std::string::npos)
          << host.Reports()[0];
    }
  }
}

}  // namespace
}  // namespace tailsweep
