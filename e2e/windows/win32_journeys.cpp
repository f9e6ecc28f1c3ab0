// Journeys of the real tailsweep.exe (beside this program), driven from this
// process as a user drives it: fill the list and run into a folder; an
// overwrite run where one file cannot be opened, with its report; the sample
// files. Each journey starts the program with the settings of a first start
// (its registry key removed) in a temporary folder of its own. Run by
// e2e/windows/run under wine, on a private X server.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "remote_window.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kTitle[] = L"Tailsweep";
constexpr wchar_t kErrorReportTitle[] = L"Application Error";
constexpr wchar_t kSettingsKey[] = L"Software\\VB and VBA Program Settings\\Quillmark\\Tailsweep";

fs::path ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path();
}

fs::path LocalAppData() {
  PWSTR path = nullptr;
  SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
  fs::path result = path ? path : L"";
  CoTaskMemFree(path);
  return result;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::wstring Setting(const wchar_t* name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, value, &size))
    return L"(none)";
  return value;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

class Journey : public testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = fs::path(temp) / (L"tailsweep-journey-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(GetTickCount64()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Starts tailsweep.exe with `files` and waits for its window and its list.
  HWND Start(const std::vector<fs::path>& files) {
    std::vector<std::wstring> arguments;
    for (const fs::path& file : files) arguments.push_back(file.wstring());
    if (!program_.Start((ProgramFolder() / L"tailsweep.exe").wstring(), arguments)) return nullptr;
    HWND window = program_.WaitForMainWindow(kTitle);
    if (window) list_ = FindControl(window, L"SysListView32");
    return list_ ? window : nullptr;
  }

  // The list once it holds `count` items (or whatever it holds at the limit).
  std::vector<std::wstring> ListOf(size_t count) {
    std::vector<std::wstring> items;
    WaitUntil([&] { return (items = program_.ListItems(list_)).size() == count; });
    return items;
  }

  // The text of the next message box titled `title`, answered with `command`.
  std::wstring AnswerMessage(int command, const wchar_t* title = kTitle) {
    HWND box = program_.WaitForMessageBox(title);
    if (!box) return L"(no message box)";
    std::wstring text = MessageOf(box);
    Answer(box, command);
    WaitUntil([&] { return !IsWindow(box); });
    return text;
  }

  void Close(HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program_.WaitForExit());
  }

  fs::path folder_;
  RemoteProgram program_;
  HWND list_ = nullptr;
};

TEST_F(Journey, FillTheListAndRunIntoAFolder) {
  fs::create_directories(folder_ / L"sources");
  fs::create_directories(folder_ / L"results");
  const fs::path first = folder_ / L"sources" / L"first.txt";
  const fs::path second = folder_ / L"sources" / L"second.txt";
  Write(first, "one\r\n\r\n");
  Write(second, "two\n\n\n");

  HWND window = Start({first, second});
  ASSERT_TRUE(window) << "no window titled Tailsweep with a list";
  EXPECT_EQ(ListOf(2), (std::vector<std::wstring>{first.wstring(), second.wstring()}));

  HWND into_folder = FindControl(window, L"Button", L"Save results to this folder");
  HWND folder_box = FindControl(window, L"Edit");
  HWND start = FindControl(window, L"Button", L"Start Removing");
  ASSERT_TRUE(into_folder && folder_box && start);
  Click(into_folder);
  const std::wstring results = (folder_ / L"results").wstring() + L"\\";
  SetText(folder_box, results);
  WaitUntil([&] { return Setting(L"Text3") == results; });
  EXPECT_EQ(Narrow(Setting(L"Option2")), "True");
  EXPECT_EQ(Narrow(Setting(L"Text3")), Narrow(results));

  Click(start);
  EXPECT_EQ(Narrow(AnswerMessage(IDOK)), "Done.");
  EXPECT_EQ(Read(folder_ / L"results" / L"first.txt"), "one");
  EXPECT_EQ(Read(folder_ / L"results" / L"second.txt"), "two");
  EXPECT_EQ(Read(first), "one\r\n\r\n") << "a source was changed";
  EXPECT_EQ(ListOf(2).size(), 2u) << "the run changed the list";
  Close(window);
}

TEST_F(Journey, OverwriteRunReportsTheFileThatCannotBeOpened) {
  const fs::path free_file = folder_ / L"free.txt";
  const fs::path held_file = folder_ / L"held.txt";
  Write(free_file, "free\r\n");
  Write(held_file, "held\r\n\r\n");
  // Another program holds it open and shares it with nobody.
  HANDLE held = CreateFileW(held_file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  HWND window = Start({held_file, free_file});
  ASSERT_TRUE(window) << "no window titled Tailsweep with a list";
  EXPECT_EQ(ListOf(2).size(), 2u);
  HWND overwrite = FindControl(window, L"Button", L"Overwrite existing files when saving");
  HWND start = FindControl(window, L"Button", L"Start Removing");
  ASSERT_TRUE(overwrite && start);
  Click(overwrite);
  WaitUntil([] { return Setting(L"Option1") == L"True"; });
  EXPECT_EQ(Narrow(Setting(L"Option1")), "True");

  Click(start);
  const std::string report = Narrow(AnswerMessage(IDOK, kErrorReportTitle));
  EXPECT_NE(report.find("held.txt"), std::string::npos) << report;
  EXPECT_NE(report.find("Form1.PushButton8_Click"), std::string::npos) << report;
  EXPECT_NE(report.find("Please email screenshot of this message to"), std::string::npos) << report;
  // The run went on with the next file.
  EXPECT_EQ(Narrow(AnswerMessage(IDOK)), "Done.");
  EXPECT_EQ(Read(free_file), "free");
  CloseHandle(held);
  EXPECT_EQ(Read(held_file), "held\r\n\r\n") << "the file held open was changed";
  Close(window);
}

TEST_F(Journey, LoadTheSampleFilesAndDeclineToOpenTheirFolder) {
  // A first start: the user's copies of the samples are made anew.
  const fs::path copies = LocalAppData() / L"Tailsweep" / L"Samples";
  std::error_code ignored;
  fs::remove_all(copies, ignored);
  std::vector<std::wstring> shipped;
  for (const auto& entry : fs::directory_iterator(ProgramFolder() / L"Samples"))
    shipped.push_back(entry.path().filename().wstring());
  ASSERT_FALSE(shipped.empty());

  HWND window = Start({});
  ASSERT_TRUE(window) << "no window titled Tailsweep with a list";
  HWND load = FindControl(window, L"Button", L"Load Sample/Example Files");
  ASSERT_TRUE(load);
  Click(load);
  EXPECT_EQ(Narrow(AnswerMessage(IDNO)),
            "Would you like this software to open the folder where these sample files are stored "
            "(so that you can view them before working with them)?");

  std::vector<std::wstring> items = ListOf(shipped.size());
  ASSERT_EQ(items.size(), shipped.size());
  for (const std::wstring& item : items) {
    SCOPED_TRACE(Narrow(item));
    EXPECT_EQ(_wcsicmp(fs::path(item).parent_path().c_str(), copies.c_str()), 0)
        << "not one of the user's copies";
    EXPECT_TRUE(fs::is_regular_file(item));
    EXPECT_EQ(Read(item), Read(ProgramFolder() / L"Samples" / fs::path(item).filename()));
  }
  // A second load adds nothing and asks again.
  Click(load);
  AnswerMessage(IDNO);
  EXPECT_EQ(ListOf(shipped.size()).size(), shipped.size());
  Close(window);
}

}  // namespace
}  // namespace journeys
