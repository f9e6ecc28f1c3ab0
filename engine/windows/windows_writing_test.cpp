// How the Windows layer writes results: hidden while they grow and gone when
// the program dies, with the archive bit once named; an output written by
// nobody else meanwhile; and every way replacing an output can fail, made
// through the replacing call the layer is given, never losing the former
// content nor the only copy of the new one.
//
// Where wine, on which these run in CI, differs from Windows, the test says so
// beside the case.
#include <aclapi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/file_trimming.h"
#include "engine/windows/wide_text.h"
#include "engine/windows/windows_file.h"
#include "engine/windows/windows_file_system.h"
#include "engine/windows/windows_paths.h"
#include "testsupport/links.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

std::wstring Wide(const std::string& path) { return *SystemPath(path); }

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

std::optional<FileError> FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileError& e) {
    return e;
  }
  return std::nullopt;
}

// The contents of every file in `folder`, sorted: where a failure left what.
std::vector<std::string> ContentsIn(const std::string& folder) {
  std::vector<std::string> contents;
  for (const std::string& name : NamesIn(folder))
    contents.push_back(ReadWholeFile(folder + "/" + name));
  std::sort(contents.begin(), contents.end());
  return contents;
}

// Holds a file open the way another program might, sharing everything.
class OpenElsewhere {
 public:
  OpenElsewhere(const std::string& path, DWORD access)
      : handle_(CreateFileW(Wide(path).c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OpenElsewhere() {
    if (ok()) CloseHandle(handle_);
  }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

constexpr char kChildFolder[] = "TAILSWEEP_TEST_KILLED_WRITER_IN";

// Run by the test below in a child process: writes part of a result into the
// folder it is given and dies there, as a killed run does.
TEST(WindowsWriting, KilledWriter) {
  const char* folder = std::getenv(kChildFolder);
  if (!folder) GTEST_SKIP() << "runs only as the child of ResultOfAKilledRunIsGone";
  WindowsFileSystem fs;
  auto result = fs.CreateResultFile(std::string(folder) + "/out.txt", nullptr);
  result->Write(std::string(100000, 'x'));
  TerminateProcess(GetCurrentProcess(), 9);
}

TEST(WindowsWriting, ResultOfAKilledRunIsGone) {
  TempDir dir;
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=WindowsWriting.KilledWriter";
  ASSERT_TRUE(SetEnvironmentVariableA(kChildFolder, dir.path().c_str()));
  // The child prints nothing into this test's output.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION child{};
  BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, &startup, &child);
  SetEnvironmentVariableA(kChildFolder, nullptr);
  ASSERT_TRUE(started);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_EQ(status, 9u) << "the child died where it wrote";
  EXPECT_TRUE(NamesIn(dir.path()).empty()) << "nothing of the result is left";
}

TEST(WindowsWriting, ResultGrowsHiddenAndIsNamedWithTheArchiveBit) {
  TempDir dir;
  WindowsFileSystem fs;
  std::string output = dir / "out.txt";
  auto result = fs.CreateResultFile(output, nullptr);
  result->Write("new");
  HANDLE handle = static_cast<WindowsFile&>(*result).handle();
  BY_HANDLE_FILE_INFORMATION facts;
  ASSERT_TRUE(GetFileInformationByHandle(handle, &facts));
  // wine hides every name that begins with "." itself; Windows needs the attribute.
  EXPECT_TRUE(facts.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) << "hidden while it grows";
  fs.NameResultFile(*result, FileSystem::NameMode::kNew);
  result->Close();
  EXPECT_EQ(ReadWholeFile(output), "new");
  EXPECT_FALSE(AttributesOf(output) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(AttributesOf(output) & FILE_ATTRIBUTE_ARCHIVE);

  // A replaced output keeps its own attributes but marks its new content for
  // backups, whatever the former content's archive bit said.
  std::string source = dir.WriteFile("a.txt", "a\r\n");
  ASSERT_TRUE(SetFileAttributesW(Wide(output).c_str(), FILE_ATTRIBUTE_HIDDEN));
  // wine keeps the archive bit of every file, so there this proves nothing.
  if (AttributesOf(output) & FILE_ATTRIBUTE_ARCHIVE) GTEST_SKIP() << "wine sets the archive bit";
  EXPECT_EQ(TrimFileInto(fs, source, output), 2u);
  EXPECT_EQ(ReadWholeFile(output), "a");
  EXPECT_EQ(AttributesOf(output), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
}

TEST(WindowsWriting, NoOtherProgramWritesTheOutputMeanwhileButReadersMay) {
  TempDir dir;
  WindowsFileSystem fs;
  std::string source = dir.WriteFile("a.txt", "a\r\n");
  std::string output = dir.WriteFile("out/a.txt", "former");
  {
    OpenElsewhere writer(output, GENERIC_WRITE);
    ASSERT_TRUE(writer.ok());
    auto failure = FailureOf([&] { fs.OpenExistingForWriting(output); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ErrorKind::kPermissionDenied);
    EXPECT_NE(failure->description().find(output), std::string::npos);
    EXPECT_TRUE(FailureOf([&] { TrimFileInto(fs, source, output); }).has_value());
  }
  EXPECT_EQ(ReadWholeFile(output), "former");
  {
    OpenElsewhere reader(output, GENERIC_READ);
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(TrimFileInto(fs, source, output), 2u);
  }
  EXPECT_EQ(ReadWholeFile(output), "a");
  EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"a.txt"});
}

// Whether the file's access rules give everyone the right to read it, in a
// rule of its own.
bool EveryoneMayRead(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring wide = Wide(path);
  if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  bool found = false;
  for (DWORD i = 0; dacl && i < dacl->AceCount && !found; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)) &&
        ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
        EqualSid(reinterpret_cast<PSID>(&ace->SidStart), everyone))
      found = (ace->Mask & FILE_GENERIC_READ) == FILE_GENERIC_READ;
  }
  FreeSid(everyone);
  LocalFree(descriptor);
  return found;
}

// Adds a rule that gives everyone the right to read the file.
void LetEveryoneRead(const std::string& path) {
  EXPLICIT_ACCESSW rule{};
  rule.grfAccessPermissions = FILE_GENERIC_READ;
  rule.grfAccessMode = GRANT_ACCESS;
  rule.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  rule.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  wchar_t everyone[] = L"EVERYONE";
  rule.Trustee.ptstrName = everyone;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring wide = Wide(path);
  PACL old = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &old, nullptr, &descriptor),
            DWORD{ERROR_SUCCESS});
  ASSERT_EQ(SetEntriesInAclW(1, &rule, old, &dacl), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, dacl, nullptr),
            DWORD{ERROR_SUCCESS});
  LocalFree(dacl);
  LocalFree(descriptor);
}

// Written for Windows: wine's ReplaceFileW carries neither access rules nor
// streams over, and its file system has no streams.
TEST(WindowsWriting, ReplacedOutputKeepsItsAccessRulesAndStreams) {
  if (testing_support::RunningUnderWine())
    GTEST_SKIP() << "wine keeps no access rules or streams through ReplaceFileW";
  TempDir dir;
  WindowsFileSystem fs;
  std::string source = dir.WriteFile("a.txt", "a\r\n");
  std::string output = dir.WriteFile("out/a.txt", "former");
  dir.WriteFile("out/a.txt:note", "kept");
  LetEveryoneRead(output);
  ASSERT_TRUE(EveryoneMayRead(output));
  EXPECT_EQ(TrimFileInto(fs, source, output), 2u);
  EXPECT_EQ(ReadWholeFile(output), "a");
  EXPECT_TRUE(EveryoneMayRead(output));
  EXPECT_EQ(ReadWholeFile(output + ":note"), "kept");
  EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"a.txt"});
}

// A name of 84 Japanese characters is 252 bytes: its temporary name keeps a
// part of it cut between two characters, never inside one.
TEST(WindowsWriting, LongNonLatinNameWritesIntoAFolder) {
  TempDir dir;
  WindowsFileSystem fs;
  std::string name;
  for (int i = 0; i < 84; ++i) name += "\xE6\x97\xA5";  // 日
  std::string source = dir.WriteFile(name, "text\r\n");
  dir.MakeFolder("out");
  EXPECT_EQ(TrimFileInto(fs, source, dir / ("out/" + name)), 2u);
  EXPECT_EQ(ReadWholeFile(dir / ("out/" + name)), "text");
  EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{name});
}

// What a failing ReplaceFileW leaves, made by hand as it is documented.
struct ReplaceCase {
  std::string what;
  unsigned long code;
  // Moves the files as the system would have before failing; gets the
  // replaced file's, the result's and the backup's names.
  std::function<void(const std::wstring&, const std::wstring&, const std::wstring&)> leaves;
  bool fails;
  std::vector<std::string> contents;  // of the output folder afterwards, sorted
  std::string mentions;
};

TEST(WindowsWriting, EveryReplaceFailureKeepsTheFormerContentAndTheOnlyCopy) {
  auto nothing = [](const std::wstring&, const std::wstring&, const std::wstring&) {};
  // Gone from the folder: moved out of it, since the output is still open here.
  auto removed = [](const std::wstring& replaced, const std::wstring&, const std::wstring&) {
    std::wstring elsewhere = replaced.substr(0, replaced.rfind(L"\\out\\")) + L"\\gone";
    ASSERT_TRUE(MoveFileW(replaced.c_str(), elsewhere.c_str()));
  };
  auto moved_aside = [](const std::wstring& replaced, const std::wstring&,
                        const std::wstring& backup) {
    ASSERT_TRUE(MoveFileW(replaced.c_str(), backup.c_str()));
  };
  // Another program puts a file at the output's name meanwhile.
  auto and_taken = [](auto first) {
    return [first](const std::wstring& replaced, const std::wstring& result,
                   const std::wstring& backup) {
      first(replaced, result, backup);
      HANDLE other = CreateFileW(replaced.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(other, INVALID_HANDLE_VALUE);
      DWORD wrote = 0;
      WriteFile(other, "other", 5, &wrote, nullptr);
      CloseHandle(other);
    };
  };
  const ReplaceCase cases[] = {
      {"the replaced file cannot be removed",
       ERROR_UNABLE_TO_REMOVE_REPLACED,
       nothing,
       true,
       {"former"},
       "left as it was"},
      {"an access rule cannot be carried over",
       ERROR_ACCESS_DENIED,
       nothing,
       true,
       {"former"},
       "access rules"},
      {"the replaced file is gone, the result not moved",
       ERROR_UNABLE_TO_MOVE_REPLACEMENT,
       removed,
       false,
       {"new"},
       ""},
      {"the replaced file is moved aside, the result not moved",
       ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
       moved_aside,
       false,
       {"new"},
       ""},
      {"the replaced file is gone and its name taken",
       ERROR_UNABLE_TO_MOVE_REPLACEMENT,
       and_taken(removed),
       true,
       {"new", "other"},
       "result is kept as"},
      {"the replaced file is moved aside and its name taken",
       ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
       and_taken(moved_aside),
       true,
       {"former", "new", "other"},
       "former content is now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string source = dir.WriteFile("a.txt", "new\r\n");
    std::string output = dir.WriteFile("out/a.txt", "former");
    WindowsFileSystem fs(
        [&](const std::wstring& replaced, const std::wstring& result, const std::wstring& backup) {
          c.leaves(replaced, result, backup);
          return c.code;
        });
    auto failure = FailureOf([&] { TrimFileInto(fs, source, output); });
    ASSERT_EQ(failure.has_value(), c.fails) << (failure ? failure->description() : "");
    if (failure) {
      EXPECT_EQ(failure->stage(), FileStage::kWrite);
      EXPECT_NE(failure->description().find(output), std::string::npos);
      EXPECT_NE(failure->description().find(c.mentions), std::string::npos)
          << failure->description();
    } else {
      EXPECT_EQ(ReadWholeFile(output), "new");
    }
    EXPECT_EQ(ContentsIn(dir / "out"), c.contents);
    EXPECT_EQ(ReadWholeFile(source), "new\r\n");
  }
}

}  // namespace
}  // namespace tailsweep
