// The console side of StandardStreams, on Windows and under wine: a screen
// buffer of the test's own stands for the console as standard output, and
// what it shows is read back from its cells.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "cli/standard_streams.h"
#include "testsupport/links.h"

namespace tailsweep::cli {
namespace {

class ConsoleStreamsTest : public testing::Test {
 protected:
  void SetUp() override {
    AllocConsole();  // fails when there is one already, which is as good
    screen_ =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    // Under wine a console exists only when it is started from a terminal.
    if (screen_ == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console to write to here";
    previous_out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    previous_errors_ = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, screen_);
    // Standard error stays off the console: only standard output is shown.
    SetStdHandle(STD_ERROR_HANDLE, INVALID_HANDLE_VALUE);
  }

  void TearDown() override {
    if (screen_ == INVALID_HANDLE_VALUE) return;
    SetStdHandle(STD_OUTPUT_HANDLE, previous_out_);
    SetStdHandle(STD_ERROR_HANDLE, previous_errors_);
    CloseHandle(screen_);
  }

  // The text of line `row`, without the blanks after it.
  std::wstring Row(short row) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    EXPECT_TRUE(GetConsoleScreenBufferInfo(screen_, &info));
    std::wstring cells(info.dwSize.X, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen_, cells.data(), info.dwSize.X, COORD{0, row}, &read);
    cells.resize(read);
    return cells.substr(0, cells.find_last_not_of(L' ') + 1);
  }

  HANDLE screen_ = INVALID_HANDLE_VALUE;
  HANDLE previous_out_ = nullptr;
  HANDLE previous_errors_ = nullptr;
};

TEST_F(ConsoleStreamsTest, WholeUnicodeLinesReachTheConsoleAndItsModeComesBack) {
  DWORD mode_before = 0;
  GetConsoleMode(screen_, &mode_before);
  {
    StandardStreams streams;
    ASSERT_NE(streams.out(), stdout) << "the console is written through WriteConsoleW";
    EXPECT_TRUE(IsTerminal(streams.out()));
    // Written a byte at a time, as a careless stream might: still whole characters.
    for (char byte : std::string("ωμέγα\n")) std::fputc(byte, streams.out());
    std::fputs("second line\n", streams.out());
    EXPECT_EQ(streams.Close(0), 0);
  }
  EXPECT_EQ(Row(0), L"ωμέγα");
  EXPECT_EQ(Row(1), L"second line");
  DWORD mode_after = 0;
  GetConsoleMode(screen_, &mode_after);
  EXPECT_EQ(mode_after, mode_before) << "the console's mode is given back";
}

// Written for Windows: wine's console takes the virtual-terminal mode but
// keeps the escape in a screen buffer's cells (a terminal behind it shows it
// right, which a test cannot read back).
TEST_F(ConsoleStreamsTest, TheProgressLineIsRedrawnInPlace) {
  if (testing_support::RunningUnderWine()) GTEST_SKIP() << "wine keeps escapes in the cells";
  {
    StandardStreams streams;
    std::fputs("an old, longer line\r\033[K[1/1] new\n", streams.out());
    EXPECT_EQ(streams.Close(0), 0);
  }
  EXPECT_EQ(Row(0), L"[1/1] new");
}

}  // namespace
}  // namespace tailsweep::cli
