// The scrambled sample record through the window's settings file: every byte
// of it must come back, from a fresh store on the same file.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>

#include "commands/classic_scramble.h"
#include "commands/file_list.h"
#include "commands/sample_files.h"
#include "engine/posix/posix_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"
#include "ui/qt_settings_store.h"

namespace tailsweep {
namespace {

TEST(SampleRecordInTheSettingsFile, ComesBackWholeInALaterSession) {
  PosixFileSystem disk;
  TempDir dir;
  // Names whose scrambled bytes cover high codes and control characters.
  const std::vector<std::string> names = {"caf\xC3\xA9 cr\xC3\xA8me.txt", "~~~~.txt",
                                          "A b; c=d \"e\".txt"};
  for (const auto& name : names) dir.WriteFile("Samples/" + name, "x\n\n");
  const QString ini = QString::fromStdString(dir / "Tailsweep.ini");
  const SampleFolders folders = SampleFoldersOf(dir.path(), dir / "data");
  ScriptedHost host;
  {
    QtSettingsStore first(ini);
    RecordSampleFiles(host, disk, first, folders);
  }
  QtSettingsStore later(ini);
  VectorFileList list;
  host.message_answers = {msgbox::kNo};
  LoadSampleFiles(host, host, host, disk, list, later, folders);
  std::vector<std::string> texts = list.Texts();
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> expected;
  for (const auto& name : names) expected.push_back(folders.copies + "/" + name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace tailsweep
