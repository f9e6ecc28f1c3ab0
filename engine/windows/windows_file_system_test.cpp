// The Windows file-system layer against real files: refusals with their
// numbers, read-only files and files other programs hold, results that carry
// a name only when complete, long and non-Latin names, reserved device names
// and names that differ only in case. Run against the layer itself and the
// fault wrapper with its switches off, so the wrapper cannot drift from it.
//
// Where wine, on which these run in CI, differs from Windows, the test says so
// beside the case.
#include "engine/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "engine/file_trimming.h"
#include "engine/port/platform_error.h"
#include "engine/run_ledger.h"
#include "engine/windows/wide_text.h"
#include "engine/windows/windows_paths.h"
#include "testsupport/file_system_contract.h"

namespace tailsweep {
namespace {

// Each test runs once for every layer that FileSystemImplementations gives, through `fs_` in the
// scratch folder `dir_`, and checks failures through FailureOf, which gives an optional error
// whose kind, stage and description the cases compare. Beside the layer, direct Win32 calls set up
// or inspect state the layer cannot be asked about: HeldOpen locks a file, SetFileAttributesW
// changes attributes, FindFirstFileW reads the stored name. Wide dereferences SystemPath's result
// unchecked, so it is only handed valid UTF-8 paths.
std::wstring Wide(const std::string& path) { return *SystemPath(path); }

// Holds a file open the way another program might: no sharing at all.
class HeldOpen {
 public:
  // Share mode 0 makes every other open of the file fail with a sharing violation until this
  // object is destroyed; the constructor never throws, so ok() must be checked before the test
  // relies on the hold.
  explicit HeldOpen(const std::string& path)
      : handle_(CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  // Only a handle that was really obtained is closed; INVALID_HANDLE_VALUE never reaches
  // CloseHandle.
  ~HeldOpen() {
    if (ok()) CloseHandle(handle_);
  }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The shared contract's fixture: the Windows layer and the fault wrapper.
class WindowsFileSystemContract : public FileSystemContractTest {};

// Each case names a call, the kind and stage it must fail with, a path its message must contain
// and a phrase it must mention; an empty phrase always matches, since find("") gives 0.
TEST_P(WindowsFileSystemContract, RefusalsCarryNumberStageAndPath) {
  std::string folder = dir_.MakeFolder("folder");
  std::string file = dir_.WriteFile("file.txt", "x");
  struct Case {
    std::string what;
    std::function<void()> action;
    ErrorKind kind;
    FileStage stage;
    std::string path;
    std::string mentions;
  };
  // A folder is kNotFound when read but kNotRegularFile when written, and a missing parent is
  // reported with the parent folder's path, so those cases expect `dir_ / "none"` rather than the
  // full path.
  const Case cases[] = {
      {"read missing", [&] { fs_->OpenForReading(dir_ / "none"); }, ErrorKind::kNotFound,
       FileStage::kRead, dir_ / "none", ""},
      {"read in a missing folder", [&] { fs_->OpenForReading(dir_ / "none/a.txt"); },
       ErrorKind::kPathNotFound, FileStage::kRead, dir_ / "none/a.txt", ""},
      {"read folder", [&] { fs_->OpenForReading(folder); }, ErrorKind::kNotFound, FileStage::kRead,
       folder, "it is a folder"},
      {"read device", [&] { fs_->OpenForReading(dir_ / "NUL"); }, ErrorKind::kNotRegularFile,
       FileStage::kRead, dir_ / "NUL", "it is a device"},
      {"update device", [&] { fs_->OpenForUpdate(dir_ / "com1.txt"); }, ErrorKind::kNotRegularFile,
       FileStage::kRead, dir_ / "com1.txt", "it is a device"},
      {"existing output a device", [&] { fs_->OpenExistingForWriting(dir_ / "Con"); },
       ErrorKind::kNotRegularFile, FileStage::kWrite, dir_ / "Con", "it is a device"},
      {"result file in missing folder", [&] { fs_->CreateResultFile(dir_ / "none/a", nullptr); },
       ErrorKind::kPathNotFound, FileStage::kWrite, dir_ / "none", "does not exist"},
      {"folder in missing folder", [&] { fs_->CreateFolder(dir_ / "none/sub", 0755); },
       ErrorKind::kPathNotFound, FileStage::kWrite, dir_ / "none", "does not exist"},
      {"existing output missing", [&] { fs_->OpenExistingForWriting(dir_ / "none"); },
       ErrorKind::kNotFound, FileStage::kWrite, dir_ / "none", ""},
      {"existing output a folder", [&] { fs_->OpenExistingForWriting(folder); },
       ErrorKind::kNotRegularFile, FileStage::kWrite, folder, "it is a folder"},
      {"name that is not UTF-8", [&] { fs_->OpenForReading(dir_ / "\xff.txt"); }, ErrorKind::kOther,
       FileStage::kRead, dir_ / "\xff.txt", "not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto failure = FailureOf(c.action);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), c.kind) << failure->description();
    EXPECT_EQ(failure->stage(), c.stage);
    // The message must contain the path as the caller spelled it, with no "\\?\" prefix or
    // converted separators.
    EXPECT_NE(failure->description().find(c.path), std::string::npos) << failure->description();
    EXPECT_NE(failure->description().find(c.mentions), std::string::npos) << failure->description();
  }
  // Stat gives nothing for a device name rather than the facts of the device.
  EXPECT_FALSE(fs_->Stat(dir_ / "NUL").has_value()) << "a device is nothing a run can use";
  // The regular file beside the cases still reads back its single byte.
  EXPECT_EQ(ReadWholeFile(file), "x");
}

// The first block holds the source, so reading it fails and so does trimming it in place; the
// second holds only the output, so the source reads and the failure comes at the write stage.
TEST_P(WindowsFileSystemContract, FileHeldByAnotherProgramIsAFailureNamingIt) {
  std::string source = dir_.WriteFile("held.txt", "text\r\n");
  std::string output = dir_.WriteFile("out/held.txt", "former\r\n");
  {
    HeldOpen other(source);
    ASSERT_TRUE(other.ok());
    auto failure = FailureOf([&] { fs_->OpenForReading(source); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ErrorKind::kPermissionDenied);
    EXPECT_EQ(failure->stage(), FileStage::kRead);
    EXPECT_NE(failure->description().find(source), std::string::npos);
    // Only that in-place trimming fails is checked here, not its kind or stage.
    EXPECT_TRUE(FailureOf([&] { TrimFileInPlace(*fs_, source); }).has_value());
  }
  {
    HeldOpen other(output);
    ASSERT_TRUE(other.ok());
    auto failure = FailureOf([&] { TrimFileInto(*fs_, source, output); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ErrorKind::kPermissionDenied);
    EXPECT_EQ(failure->stage(), FileStage::kWrite);
    EXPECT_NE(failure->description().find(output), std::string::npos);
  }
  EXPECT_EQ(ReadWholeFile(source), "text\r\n");
  // The held output keeps its former text, and the listing shows no temporary name was left beside
  // it.
  EXPECT_EQ(ReadWholeFile(output), "former\r\n") << "never a partial result";
  EXPECT_EQ(NamesIn(dir_ / "out"), std::vector<std::string>{"held.txt"});
}

// The attribute is set straight through the system, and cleared again as soon as both attempts
// have been made, so the file is writable whatever the assertions then find.
TEST_P(WindowsFileSystemContract, ReadOnlyFileIsAWriteFailureAndKeepsItsContent) {
  std::string file = dir_.WriteFile("locked.txt", "x\r\n");
  ASSERT_TRUE(SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
  auto update = FailureOf([&] { fs_->OpenForUpdate(file); });
  auto output = FailureOf([&] { fs_->OpenExistingForWriting(file); });
  SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
  // wine, run as root, opens a read-only file for writing: it keeps the
  // attribute as permission bits, which root passes. Windows refuses.
  if (!update && !output) GTEST_SKIP() << "wine as root writes read-only files";
  // OpenForUpdate's refusal reopens for reading, and because reading works the failure becomes a
  // write-stage one; both paths must produce the "read-only" message of CannotWrite.
  for (const auto& failure : {update, output}) {
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ErrorKind::kPermissionDenied);
    EXPECT_EQ(failure->stage(), FileStage::kWrite);
    EXPECT_NE(failure->description().find("read-only"), std::string::npos);
  }
  EXPECT_EQ(ReadWholeFile(file), "x\r\n");
}

// The abandoned result is destroyed at the end of its block, and the empty listing shows its
// hidden temporary name went with it.
TEST_P(WindowsFileSystemContract, ResultFileCarriesANameOnlyWhenComplete) {
  std::string output = dir_ / "out.txt";
  {
    auto abandoned = fs_->CreateResultFile(output, nullptr);
    abandoned->Write("partial");
    // While a result is being written the output's own name does not exist yet.
    EXPECT_FALSE(fs_->Stat(output).has_value());
  }
  EXPECT_TRUE(NamesIn(dir_.path()).empty()) << "an abandoned result leaves nothing";

  auto result = fs_->CreateResultFile(output, nullptr);
  result->Write("new");
  fs_->NameResultFile(*result, FileSystem::NameMode::kNew);
  result->Close();
  EXPECT_EQ(ReadWholeFile(output), "new");

  // "new" now holds the name, and kNew never replaces, so naming this second result fails with
  // kAlreadyExists.
  auto late = fs_->CreateResultFile(output, nullptr);
  late->Write("late");
  auto failure = FailureOf([&] { fs_->NameResultFile(*late, FileSystem::NameMode::kNew); });
  ASSERT_TRUE(failure.has_value()) << "something appeared at the name meanwhile";
  EXPECT_EQ(failure->kind(), ErrorKind::kAlreadyExists);
  // Destroying the failed result removes its temporary file; the earlier content stays.
  late.reset();
  EXPECT_EQ(ReadWholeFile(output), "new");

  auto replacement = fs_->CreateResultFile(output, nullptr);
  replacement->Write("replaced");
  fs_->NameResultFile(*replacement, FileSystem::NameMode::kReplace);
  // The identity comes from the result's own handle, and Stat on the output must give the same
  // one, showing the written file itself took the name.
  FileIdentity written = replacement->Info().identity;
  replacement->Close();
  EXPECT_EQ(ReadWholeFile(output), "replaced");
  EXPECT_EQ(fs_->Stat(output)->identity, written);
  // After replacement only the output remains in the folder: no temporary name is left.
  EXPECT_EQ(NamesIn(dir_.path()), std::vector<std::string>{"out.txt"});
}

// Each pass adds 41 characters, one separator and forty letters, until the path reaches 300, and
// each CreateFolder must report a folder it newly made.
TEST_P(WindowsFileSystemContract, LongNonLatinAndCaseOnlyDifferentNames) {
  // Past the classic limit of 260 characters, in folders made by the layer.
  std::string deep = dir_.path();
  while (deep.size() < 300) {
    deep += "/" + std::string(40, 'd');
    ASSERT_TRUE(fs_->CreateFolder(deep, 0755));
  }
  const std::string names[] = {deep + "/long.txt", dir_ / "Ωμέγα-日本語-файл.txt"};
  for (const std::string& path : names) {
    SCOPED_TRACE(path);
    auto result = fs_->CreateResultFile(path, nullptr);
    result->Write("text\r\n\r\n");
    fs_->NameResultFile(*result, FileSystem::NameMode::kNew);
    result->Close();
    EXPECT_EQ(TrimFileInPlace(*fs_, path), 4u);
    EXPECT_EQ(fs_->Stat(path)->size, 4u);
  }
  // The name reached the disk as those characters, not as bytes of a code page.
  WIN32_FIND_DATAW found;
  // FindFirstFileW with the exact name gives back the name as stored on disk, compared below as
  // UTF-16.
  HANDLE search = FindFirstFileW(Wide(names[1]).c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  EXPECT_EQ(std::wstring(found.cFileName), L"Ωμέγα-日本語-файл.txt");

  // Names that differ only in case are one file: an output spelled so is the
  // source itself, trimmed in place; another entry's source is refused.
  std::string source = dir_.WriteFile("Case.txt", "a\r\n");
  std::string other = dir_.WriteFile("other.txt", "b\r\n");
  // Spellings that differ only in case give one identity, which is what lets the next trim treat
  // the output as the source.
  EXPECT_EQ(fs_->Stat(dir_ / "CASE.TXT")->identity, fs_->Stat(source)->identity);
  EXPECT_EQ(TrimFileInto(*fs_, source, dir_ / "CASE.TXT"), 2u);
  EXPECT_EQ(ReadWholeFile(source), "a");
  // The ledger is given both sources, and the test expects an output that is another source under
  // a different case to be refused, leaving that file's content as it was.
  RunLedger ledger(*fs_, [&] { return std::vector<std::string>{source, other}; });
  auto failure = FailureOf([&] { TrimFileInto(*fs_, source, dir_ / "OTHER.txt", &ledger); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind(), ErrorKind::kAlreadyExists);
  EXPECT_EQ(ReadWholeFile(other), "b\r\n");
}

// The output is marked hidden before the trim, and the hidden bit must survive the replacement.
TEST_P(WindowsFileSystemContract, ReplacedOutputKeepsItsAttributes) {
  std::string source = dir_.WriteFile("a.txt", "a\r\n\r\n");
  std::string output = dir_.WriteFile("out/a.txt", "former");
  ASSERT_TRUE(SetFileAttributesW(Wide(output).c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(TrimFileInto(*fs_, source, output), 4u);
  EXPECT_EQ(ReadWholeFile(output), "a");
  EXPECT_TRUE(GetFileAttributesW(Wide(output).c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(NamesIn(dir_ / "out"), std::vector<std::string>{"a.txt"});
}

// ImplementationName gives each instantiation a readable name in the test output.
INSTANTIATE_TEST_SUITE_P(Layers, WindowsFileSystemContract,
                         ::testing::ValuesIn(FileSystemImplementations()), ImplementationName);

}  // namespace
}  // namespace tailsweep
