// Names on Windows reach exactly the file they name: a final dot or space
// is kept, a short 8.3 alias of another file is refused, "\\?\" and
// drive-relative paths work, and device names are never opened. Where wine,
// on which these run in CI, differs from Windows, the test says so beside the
// case.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "engine/file_trimming.h"
#include "engine/output_folder.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "engine/windows/wide_text.h"
#include "engine/windows/windows_paths.h"
#include "testsupport/file_system_contract.h"

namespace tailsweep {
namespace {

// The "\\?\" form of an absolute test path, made here rather than by the
// layer under test, so that set-up and checks never rewrite a name.
std::wstring Exact(const std::string& path) {
  std::wstring wide = *WideFromUtf8(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return L"\\\\?\\" + wide;
}

void WriteExactly(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(Exact(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size()) << path;
}

// The content of exactly this name; "(none)" when no file has it.
std::string ReadExactly(const std::string& path) {
  HANDLE file = CreateFileW(Exact(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(none)";
  std::string bytes(4096, '\0');
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

// Runs with the current folder set to `folder`, and puts the former one back.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    former_.resize(length);
    former_.resize(GetCurrentDirectoryW(length, former_.data()));
    SetCurrentDirectoryW(WideFromUtf8(folder)->c_str());
  }
  ~InFolder() { SetCurrentDirectoryW(former_.c_str()); }

 private:
  std::wstring former_;
};

TEST(WindowsSystemPath, IsTheFullPrefixedPathWithEveryNameKept) {
  TempDir dir;
  InFolder in(dir.path());
  std::wstring here = Exact(dir.path());
  std::string drive = dir.path().substr(0, 2);  // "C:" or "Z:"
  struct Case {
    std::string path;
    std::wstring system;
  };
  const Case cases[] = {
      {"C:\\data\\notes.", L"\\\\?\\C:\\data\\notes."},
      {"C:\\data\\notes ", L"\\\\?\\C:\\data\\notes "},
      {"C:/data/./old/../notes. ", L"\\\\?\\C:\\data\\notes. "},
      {"C:\\..\\a.txt", L"\\\\?\\C:\\a.txt"},  // never above the root
      {"C:\\", L"\\\\?\\C:\\"},
      {"C:\\data\\sub\\", L"\\\\?\\C:\\data\\sub\\"},  // still asks for a folder
      {"\\\\server\\share\\a.", L"\\\\?\\UNC\\server\\share\\a."},
      {"//server/share", L"\\\\?\\UNC\\server\\share\\"},
      {"\\\\?\\C:\\out/a.txt", L"\\\\?\\C:\\out\\a.txt"},
      {"\\\\?\\C:\\out\\a.", L"\\\\?\\C:\\out\\a."},
      {"\\\\.\\NUL", L"\\\\.\\NUL"},
      {"notes.", here + L"\\notes."},
      {"sub\\..\\notes ", here + L"\\notes "},
      {drive + "notes.", here + L"\\notes."},  // the drive's current folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<std::wstring> system = SystemPath(c.path);
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(Utf8FromWide(*system), Utf8FromWide(c.system));
  }
}

class WindowsNames : public FileSystemContractTest {};

// "notes", "notes." and "notes " are three files: the walk lists each, and a
// trim in place or into an output folder reaches each by its own name.
TEST_P(WindowsNames, NamesEndingInADotOrASpaceAreTheirOwnFiles) {
  const std::string names[] = {"notes", "notes.", "notes "};
  for (const std::string& name : names) WriteExactly(dir_ / name, name + "\r\n\r\n");
  std::string out = dir_.MakeFolder("out");
  // Each output exists beforehand with other content, so a replaced file shows.
  for (const std::string& name : names) WriteExactly(out + "/" + name, "former " + name);

  std::vector<std::string> listed;
  for (const DirectoryEntry& entry : fs_->OpenFolder(dir_.path())->Entries())
    if (entry.kind == EntryKind::kFile) listed.push_back(entry.name);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"notes", "notes ", "notes."}));

  for (const std::string& name : names) {
    SCOPED_TRACE("\"" + name + "\"");
    EXPECT_EQ(TrimFileInto(*fs_, dir_ / name, OutputPathInFolder(out, dir_ / name)), 4u);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE("\"" + name + "\"");
    EXPECT_EQ(ReadExactly(out + "/" + name), name);
    EXPECT_EQ(TrimFileInPlace(*fs_, dir_ / name), 4u);
    EXPECT_EQ(ReadExactly(dir_ / name), name);
  }
}

// A "\\?\" output folder is made with its missing parents, and takes results
// joined with "/", as the run joins them.
TEST_P(WindowsNames, OutputFolderInThePrefixedForm) {
  std::string source = dir_.WriteFile("a.txt", "a\r\n\r\n");
  std::string prefixed = Utf8FromWide(Exact(dir_ / "made/out"));
  ReachOutputFolder(*fs_, prefixed, MissingFolders::kMake);
  EXPECT_EQ(NamesIn(dir_ / "made"), std::vector<std::string>{"out"});
  std::string output = OutputPathInFolder(prefixed, source);
  EXPECT_EQ(TrimFileInto(*fs_, source, output), 4u);
  EXPECT_EQ(ReadExactly(dir_ / "made/out/a.txt"), "a");
  EXPECT_EQ(TrimFileInPlace(*fs_, Utf8FromWide(Exact(source))), 4u);
  EXPECT_EQ(ReadExactly(source), "a");
}

// "Z:a.txt" is a.txt in drive Z:'s current folder: its result is "a.txt"
// in the output folder, never a stream "a.txt" of a file "Z".
TEST_P(WindowsNames, DriveRelativeNames) {
  std::string source = dir_.WriteFile("a.txt", "a\r\n\r\n");
  std::string out = dir_.MakeFolder("out");
  InFolder in(dir_.path());
  std::string relative = dir_.path().substr(0, 2) + "a.txt";
  EXPECT_EQ(FileNameOfPath(relative), "a.txt");
  EXPECT_EQ(TrimFileInto(*fs_, relative, out + "/" + FileNameOfPath(relative)), 4u);
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(ReadExactly(out + "/a.txt"), "a");
  EXPECT_EQ(TrimFileInPlace(*fs_, relative), 4u);
  EXPECT_EQ(ReadExactly(source), "a");
}

// Device names with a colon or a superscript digit are refused before
// anything opens them, whatever the call.
TEST_P(WindowsNames, DeviceNamesAreNeverOpened) {
  const std::string names[] = {"NUL:",        "COM1:",           "con:stream",
                               "COM\xC2\xB9", "LPT\xC2\xB2.txt", "lpt\xC2\xB3"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string path = dir_ / name;
    EXPECT_FALSE(fs_->Stat(path).has_value());
    EXPECT_FALSE(fs_->CanOpenAsFile(path));
    for (auto open : {&FileSystem::OpenForReading, &FileSystem::OpenForUpdate,
                      &FileSystem::OpenExistingForWriting}) {
      auto failure = FailureOf([&] { ((*fs_).*open)(path); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->kind(), ErrorKind::kNotRegularFile) << failure->description();
      EXPECT_NE(failure->description().find("it is a device"), std::string::npos);
    }
  }
}

// The short 8.3 alias of "Long file name one.txt" opens that file; asked for
// by the alias, the layer refuses and names both, reading or writing.
TEST_P(WindowsNames, AShortAliasOfAnotherFileIsRefused) {
  std::string out = dir_.MakeFolder("out");
  std::string long_output = dir_.WriteFile("out/Long file name one.txt", "former\r\n");
  wchar_t short_path[MAX_PATH + 8] = {};
  DWORD length = GetShortPathNameW(Exact(long_output).c_str(), short_path, MAX_PATH + 8);
  std::wstring short_name(short_path, length);
  short_name = short_name.substr(short_name.find_last_of(L'\\') + 1);
  if (length == 0 || short_name == L"Long file name one.txt")
    GTEST_SKIP() << "this file system gives no short names (8.3 names turned off)";
  std::string alias = Utf8FromWide(short_name);
  // A source that really has that name, elsewhere.
  std::string source = dir_.WriteFile("src/" + alias, "other\r\n\r\n");

  struct Case {
    std::string what;
    std::function<void()> action;
    FileStage stage;
    std::string asked;
  };
  const Case cases[] = {
      {"read", [&] { fs_->OpenForReading(out + "/" + alias); }, FileStage::kRead, alias},
      {"trim in place", [&] { TrimFileInPlace(*fs_, out + "/" + alias); }, FileStage::kRead, alias},
      {"--to", [&] { TrimFileInto(*fs_, source, OutputPathInFolder(out, source)); },
       FileStage::kWrite, alias},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto failure = FailureOf(c.action);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->stage(), c.stage);
    EXPECT_NE(failure->description().find(c.asked + "\""), std::string::npos)
        << failure->description();
    EXPECT_NE(failure->description().find("Long file name one.txt"), std::string::npos)
        << failure->description();
  }
  EXPECT_EQ(ReadWholeFile(long_output), "former\r\n");
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"Long file name one.txt"});
  // The long name and a name differing only in case are the file itself.
  EXPECT_EQ(TrimFileInPlace(*fs_, out + "/LONG FILE NAME ONE.TXT"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Layers, WindowsNames, ::testing::ValuesIn(FileSystemImplementations()),
                         ImplementationName);

}  // namespace
}  // namespace tailsweep
