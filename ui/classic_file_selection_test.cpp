#include "ui/classic_file_selection.h"

#include <gtest/gtest.h>

#include "engine/port/platform_error.h"

namespace tailsweep {
namespace {

TEST(ClassicFileSelection, SelectionIsOnePathOrFolderThenNames) {
  using namespace std::string_literals;
  struct Case {
    QStringList files;
    std::string expected;
  };
  const Case cases[] = {
      {{}, ""},
      {{"/data/a.txt"}, "/data/a.txt"},
      {{"/data/a.txt", "/data/b c.txt"}, "/data\0a.txt\0b c.txt"s},
      {{"/a.txt", "/b.txt"}, "/\0a.txt\0b.txt"s},
      {{"/data/a.txt", "/other/b.txt"}, "/data\0a.txt\0../other/b.txt"s},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SelectionText(c.files), c.expected) << qPrintable(c.files.join(","));
}

// The dialog's buffer holds the one string and its NULs: one after one
// path, two after several names; a character counts once however many bytes.
TEST(ClassicFileSelection, LimitCountsTheOneStringAndItsNuls) {
  struct Case {
    QStringList files;
    int needed;
  };
  const Case cases[] = {
      {{"/data/a.txt"}, 12},
      {{"/data/a.txt", "/data/b.txt"}, 19},
      {{QString::fromUtf8("/d/\xc3\xa9.txt")}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.files.join(",")));
    EXPECT_NO_THROW(CheckSelectionFits(c.files, c.needed));
    try {
      CheckSelectionFits(c.files, c.needed - 1);
      ADD_FAILURE() << "fits one character less";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kSelectionTooLarge);
    }
  }
  EXPECT_NO_THROW(CheckSelectionFits({}, 1));
}

}  // namespace
}  // namespace tailsweep
