/*
 * Tests QtSettingsStore against real INI files in a temporary folder. Most tests open a fresh
 * store for each read, so every value has to pass through the file. They cover round trips of byte
 * and text values, files edited or deleted by hand while a store stays open, and the user-scope
 * file location. They also cover writes surviving a killed process, and the fallbacks for damaged,
 * unreadable and unwritable files.
 */
#include "ui/qt_settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <QStandardPaths>
#include <csignal>
#include <filesystem>

#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"

namespace tailsweep {
namespace {

// Starts at 1 because a zero byte is covered by its own value, where it sits inside a longer
// string.
std::string AllByteValuesFrom1() {
  std::string bytes;
  for (int c = 1; c <= 255; ++c) bytes.push_back(static_cast<char>(c));
  return bytes;
}

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  QString IniPath() const { return QString::fromStdString(dir_ / "Tailsweep.ini"); }
  TempDir dir_;
};

TEST_F(QtSettingsStoreTest, TheSampleRecordKeepsEveryByteThroughTheFile) {
  // Each entry exercises an INI pitfall: the @ prefix, commas that read as a list, quotes,
  // separators and brackets, line breaks, and bytes that are or are not valid UTF-8.
  const std::string values[] = {
      AllByteValuesFrom1(),
      std::string("zero \0 inside", 13),
      "",
      "@Invalid()",
      "a,b",
      "\"quoted\"",
      "x=y;#z[g]",
      "line\r\nbreaks\r\r",
      "/tmp/\xc3\xa9t\xc3\xa9/",  // would read as text "/tmp/été/" under any other key
      "caf\xe9",                  // not UTF-8 at all
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    // A temporary store writes and is gone before a second temporary store reads, so the value can
    // only come back through the file.
    QtSettingsStore(IniPath()).SaveSetting(setting::kSnapshot, value);
    EXPECT_EQ(QtSettingsStore(IniPath()).GetSetting(setting::kSnapshot, "default"), value);
  }
}

TEST_F(QtSettingsStoreTest, TextValuesRoundTripThroughTheFileAsUtf8Text) {
  const std::string texts[] = {
      "",
      "@Invalid()",
      "@@x",
      "a,b",
      ", ",
      "\"quoted\"",
      "x=y;#z[g]",
      "C:\\out\\",
      "/home/me/Desktop/",
      "  blanks around  ",
      "line\r\nbreaks\r\r",
      "/tmp/caf\xc3\xa9/",
      "/home/\xe5\xb1\xb1\xe7\x94\xb0/\xf0\x9f\x93\x81/",  // CJK and a character beyond 16 bits
      "True",
  };
  // Every text is tried under each of these keys, so no key can rely on a path of its own.
  const char* keys[] = {setting::kText3,     setting::kLastFolder, setting::kLastFolderDot,
                        setting::kExtension, setting::kOption1,    setting::kOption2};
  for (const std::string& text : texts) {
    for (const char* key : keys) {
      SCOPED_TRACE(std::string(key) + "=" + text);
      QtSettingsStore(IniPath()).SaveSetting(key, text);
      EXPECT_EQ(QtSettingsStore(IniPath()).GetSetting(key, "default"), text);
    }
  }
  // Another tool reads the same text from the file.
  QtSettingsStore(IniPath()).SaveSetting(setting::kText3, "/tmp/caf\xc3\xa9/");
  // A plain QSettings on the same file must see the decoded text, which shows that the file holds
  // UTF-8 rather than one character per byte.
  QSettings plain(IniPath(), QSettings::IniFormat);
  EXPECT_EQ(plain.value("Tailsweep/Text3").toString(), QString::fromUtf8("/tmp/café/"));
}

// A file written by hand in UTF-8, as any editor saves it.
TEST_F(QtSettingsStoreTest, HandWrittenUtf8TextReadsAsWritten) {
  dir_.WriteFile("Tailsweep.ini",
                 "[Tailsweep]\n"
                 "Text3=/tmp/caf\xc3\xa9/\n"
                 "LastFolder=/data/\xe5\xb1\xb1/\n"
                 "LastFolderDot=/tmp/na\xc3\xafve\n"
                 "Extension=t\xc3\xa9xt\n"
                 "Option1=Tr\xc3\xbc\n");
  QtSettingsStore store(IniPath());
  EXPECT_EQ(store.GetSetting(setting::kText3, ""), "/tmp/caf\xc3\xa9/");
  EXPECT_EQ(store.GetSetting(setting::kLastFolder, ""), "/data/\xe5\xb1\xb1/");
  EXPECT_EQ(store.GetSetting(setting::kLastFolderDot, ""), "/tmp/na\xc3\xafve");
  EXPECT_EQ(store.GetSetting(setting::kExtension, ""), "t\xc3\xa9xt");
  EXPECT_EQ(store.GetSetting(setting::kOption1, ""), "Tr\xc3\xbc");
}

// Earlier versions stored every value as bytes, one Latin-1 character each; a
// user with a non-ASCII home folder keeps it after the upgrade.
TEST_F(QtSettingsStoreTest, TextsStoredByTheEarlierVersionReadTheSame) {
  const std::string texts[] = {"/home/jos\xc3\xa9/Desktop/", "/data/\xe5\xb1\xb1\xe7\x94\xb0/",
                               "/plain/ascii/"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    {
      QSettings earlier(IniPath(), QSettings::IniFormat);
      // Writes each byte as one Latin-1 character under a text key and under the sample key. The
      // store must return the same bytes for both keys, the text key by way of the check in
      // TextFromQString.
      earlier.setValue("Tailsweep/Text3", BytesToQString(text));
      earlier.setValue("Tailsweep/Snapshot", BytesToQString(text));
    }
    QtSettingsStore store(IniPath());
    EXPECT_EQ(store.GetSetting(setting::kText3, ""), text);
    EXPECT_EQ(store.GetSetting(setting::kSnapshot, ""), text);
  }
}

TEST_F(QtSettingsStoreTest, AbsentKeyGivesTheDefaultAndAStoredEmptyValueWins) {
  QtSettingsStore store(IniPath());
  EXPECT_EQ(store.GetSetting(setting::kText3, "/desk/"), "/desk/");
  store.SaveSetting(setting::kText3, "");
  // Saved text is the empty string, and the read must return it rather than the default.
  EXPECT_EQ(QtSettingsStore(IniPath()).GetSetting(setting::kText3, "/desk/"), "");
}

// One store stays open, as the window's does, while the file is edited,
// deleted and written again by hand: each read shows the file as it is then.
TEST_F(QtSettingsStoreTest, AFileChangedOrDeletedBehindTheStoresBackIsSeenAtTheNextRead) {
  QtSettingsStore store(IniPath());
  store.SaveSetting(setting::kExtension, "txt");
  store.SaveSetting(setting::kSnapshot, "record");
  ASSERT_EQ(store.GetSetting(setting::kExtension, "*"), "txt");

  dir_.WriteFile("Tailsweep.ini", "[Tailsweep]\nExtension=by hand\nSnapshot=record\n");
  EXPECT_EQ(store.GetSetting(setting::kExtension, "*"), "by hand");

  std::filesystem::remove(dir_ / "Tailsweep.ini");
  // After the file is deleted, the sync inside GetSetting finds nothing, so both keys give their
  // defaults.
  EXPECT_EQ(store.GetSetting(setting::kExtension, "*"), "*");
  EXPECT_EQ(store.GetSetting(setting::kSnapshot, "False"), "False");

  // A write after the deletion brings back only what is written.
  store.SaveSetting(setting::kText3, "/out/");
  EXPECT_EQ(QtSettingsStore(IniPath()).GetSetting(setting::kText3, ""), "/out/");
  // The snapshot saved before the deletion must not reappear when a later write recreates the
  // file.
  EXPECT_EQ(QtSettingsStore(IniPath()).GetSetting(setting::kSnapshot, "False"), "False");

  // A write keeps what another hand added meanwhile.
  dir_.WriteFile("Tailsweep.ini", "[Tailsweep]\nText3=/out/\nLastFolder=/added/\n");
  // This write syncs with the hand-edited file, so the hand-added LastFolder stays beside the new
  // Option1.
  store.SaveSetting(setting::kOption1, "True");
  EXPECT_EQ(store.GetSetting(setting::kLastFolder, ""), "/added/");
  QtSettingsStore other(IniPath());
  EXPECT_EQ(other.GetSetting(setting::kLastFolder, ""), "/added/");
  EXPECT_EQ(other.GetSetting(setting::kOption1, ""), "True");
}

TEST_F(QtSettingsStoreTest, UserStoreLivesUnderTheOrganisationInGroupTailsweep) {
  // Qt's own default, put back afterwards for the tests that follow.
  const QString default_config =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QString config = QString::fromStdString(dir_.MakeFolder("config"));
  // Redirects user-scope INI files into the temporary folder so that the default constructor's
  // file lands there.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
  {
    QtSettingsStore store;
    EXPECT_EQ(store.FileName(), config + "/Quillmark/Tailsweep.ini");
    store.SaveSetting(setting::kOption1, "True");
  }
  QSettings plain(config + "/Quillmark/Tailsweep.ini", QSettings::IniFormat);
  EXPECT_EQ(plain.value("Tailsweep/Option1").toString(), "True");
  // Restores the location saved before the test so that later tests in the same process are not
  // redirected.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, default_config);
}

TEST_F(QtSettingsStoreTest, AValueSurvivesTheProcessBeingKilledRightAfterTheWrite) {
  // The first pass kills the child with SIGKILL right after the write; the second pass, with 0,
  // exits normally through _exit.
  for (int how : {SIGKILL, 0}) {
    std::string value = "/killed/" + std::to_string(how) + "/";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      QtSettingsStore store(IniPath());
      store.SaveSetting(setting::kText3, value);
      if (how) raise(how);
      _exit(0);  // no destructors, no exit handlers
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms the child really died from the signal, or really did not, before the file is
    // checked.
    ASSERT_EQ(WIFSIGNALED(status), how != 0);
    EXPECT_EQ(QtSettingsStore(IniPath()).GetSetting(setting::kText3, "none"), value);
  }
}

TEST_F(QtSettingsStoreTest, ADamagedFileIsKeptAsideAndReadsGiveTheDefaults) {
  // Valid lines followed by a NUL, control and high bytes and stray brackets; the test relies on
  // QSettings reporting this as a format error.
  const char raw[] = "[Tailsweep]\nText3=old\n\0\x01\xff[[[\n=\n";
  const std::string garbage(raw, sizeof raw - 1);
  dir_.WriteFile("Tailsweep.ini", garbage);
  QtSettingsStore store(IniPath());
  EXPECT_EQ(store.GetSetting(setting::kText3, "default"), "default");
  // The damaged file must be kept byte for byte under the ".corrupt" name.
  EXPECT_EQ(ReadWholeFile(dir_ / "Tailsweep.ini.corrupt"), garbage);
  store.SaveSetting(setting::kText3, "/new/");
  // A fresh store must read the new value, which shows that the file was started afresh at the
  // original path.
  EXPECT_EQ(QtSettingsStore(IniPath()).GetSetting(setting::kText3, "default"), "/new/");
}

TEST_F(QtSettingsStoreTest, AFolderInPlaceOfTheFileKeepsValuesForTheSessionOnly) {
  // A folder where the file should be makes reading fail, so the store must fall back to memory.
  dir_.MakeFolder("Tailsweep.ini");
  QtSettingsStore store(IniPath());
  EXPECT_FALSE(store.UsesFile());
  EXPECT_EQ(store.GetSetting(setting::kOption2, "1"), "1");
  store.SaveSetting(setting::kOption2, "True");
  EXPECT_EQ(store.GetSetting(setting::kOption2, "1"), "True");
  // The folder is left in place, so nothing was written over it.
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Tailsweep.ini"));
}

TEST_F(QtSettingsStoreTest, AnUnwritableLocationNeverThrowsAndKeepsTheValueForTheSession) {
  dir_.WriteFile("plain-file", "x");
  // The path runs through a regular file, so its folders cannot be created and the write must fail
  // without throwing.
  QtSettingsStore store(QString::fromStdString(dir_ / "plain-file/sub/Tailsweep.ini"));
  EXPECT_NO_THROW(store.SaveSetting(setting::kText3, "/kept/"));
  EXPECT_EQ(store.GetSetting(setting::kText3, "default"), "/kept/");
}

// The file cannot be read by the user but its folder is writable: the store
// must neither show its values nor replace it.
TEST_F(QtSettingsStoreTest, AnUnreadableFileIsNeitherReadNorReplaced) {
  const std::string content = "[Tailsweep]\nText3=secret\n";
  std::string file = dir_.WriteFile("Tailsweep.ini", content);
  // The folder is made writable for everyone, so that only the file's own mode keeps the child
  // out.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  int code = testing_support::RunUnprivileged([&] {
    if (access(file.c_str(), R_OK) == 0) return 11;  // the denial is not real
    QtSettingsStore store(QString::fromStdString(file));
    // Codes 12 and 13 tell the parent which check failed inside the child.
    if (store.GetSetting(setting::kText3, "default") != "default") return 12;
    store.SaveSetting(setting::kText3, "/replaced/");
    if (store.GetSetting(setting::kText3, "default") != "/replaced/") return 13;
    return 0;
  });
  EXPECT_EQ(code, 0) << "250 means the child could not drop root";
  // The mode is given back so that the parent can read the file and confirm that its content is
  // unchanged.
  chmod(file.c_str(), 0600);
  EXPECT_EQ(ReadWholeFile(file), content);
}

}  // namespace
}  // namespace tailsweep
