#include "cli/console_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace tailsweep::cli {
namespace {

// Records what the console was given: each piece written, "<erase>" for each erasure.
struct RecordingSink : ConsoleSink {
  std::vector<std::string> shown;
  void Write(std::string_view text) override { shown.emplace_back(text); }
  void EraseToLineEnd() override { shown.emplace_back("<erase>"); }
};

using Shown = std::vector<std::string>;

TEST(ConsoleText, WholeLinesAndWholeCharactersOnly) {
  const std::string omega = "\xCE\xA9";  // Ω, two bytes
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, bool>> pieces;  // bytes, nothing more now
    Shown shown_before_finish;
  } cases[] = {
      {"a line in pieces waits for its line feed", {{"ab", false}, {"c\nd", false}}, {"abc\n"}},
      {"lines written together are shown together", {{"a\nb\n", false}}, {"a\nb\n"}},
      {"a character cut between pieces is never split",
       {{"x" + omega.substr(0, 1), true}, {omega.substr(1) + "\n", true}},
       {"x", omega + "\n"}},
      {"with nothing more coming, an unfinished line is shown",
       {{"\r[1/2] a", true}},
       {"\r[1/2] a"}},
      {"an escape cut after its ESC waits", {{"a\033", true}, {"[Kb", true}}, {"a", "\033[Kb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSink sink;
    ConsoleText text(sink, true);
    for (const auto& [bytes, nothing_more] : c.pieces) text.Add(bytes, nothing_more);
    EXPECT_EQ(sink.shown, c.shown_before_finish);
  }
}

TEST(ConsoleText, FinishShowsTheRest) {
  RecordingSink sink;
  ConsoleText text(sink, true);
  text.Add("done\nno line feed", false);
  text.Finish();
  EXPECT_EQ(sink.shown, (Shown{"done\n", "no line feed"}));
}

TEST(ConsoleText, EscapesBecomeErasuresWhereTheConsoleTakesNone) {
  RecordingSink sink;
  ConsoleText text(sink, false);
  text.Add("\r\033[K[1/2] a\r\033[K", true);
  EXPECT_EQ(sink.shown, (Shown{"\r", "<erase>", "[1/2] a\r", "<erase>"}));
}

TEST(WholeTextLength, EndsBeforeAnUnfinishedSequence) {
  struct Case {
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"abc", 3},
      {"a\xCE", 1},              // two-byte sequence, one byte there
      {"a\xCE\xA9", 3},          // complete
      {"a\xE5\x90", 1},          // three-byte sequence, two there
      {"a\xE5\x90\x8D", 4},      // complete
      {"a\xF0\x9F\x98", 1},      // four-byte sequence, three there
      {"a\xF0\x9F\x98\x80", 5},  // complete
      {"a\xFF", 2},              // never valid: shown as it is
      {"a\x80", 2},              // a stray continuation byte: shown as it is
      {"a\033", 1},
      {"a\033[", 1},
      {"a\033[K", 4},
      {"a\033x", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(WholeTextLength(c.bytes), c.length);
  }
}

}  // namespace
}  // namespace tailsweep::cli
