/*
 * Checks the printed form of outcomes. JsonRecord is compared against a table of exact lines
 * covering each result, escaping and the handling of bytes that are not UTF-8. WorkflowEscaped is
 * checked in both its property and message forms. The GitHub format is run end to end through a
 * temporary file. Each table row runs under SCOPED_TRACE, so a failing row names itself.
 */
#include "cli/record_formats.h"

#include <gtest/gtest.h>

namespace tailsweep::cli {
namespace {

using Kind = FileOutcome::Kind;

TEST(JsonRecord, OneObjectPerFile) {
  struct Case {
    const char* what;
    std::string path;
    FileOutcome outcome;
    Mode mode;
    std::string json;
  };
  // In each outcome, the number is the count that shows as "bytes", and the string is the failure
  // text that becomes "error".
  const Case cases[] = {
      {"trimmed",
       "d/a.txt",
       {Kind::kTrimmed, 3, "", {}},
       Mode::kInPlace,
       R"({"path":"d/a.txt","result":"trimmed","bytes":3})"},
      {"found by --check",
       "a",
       {Kind::kTrimmed, 1, "", {}},
       Mode::kCheck,
       R"({"path":"a","result":"would-trim","bytes":1})"},
      {"unchanged",
       "a",
       {Kind::kUnchanged, 0, "", {}},
       Mode::kDryRun,
       R"({"path":"a","result":"unchanged","bytes":0})"},
      {"not text",
       "a",
       {Kind::kNotText, 0, "", {}},
       Mode::kTo,
       R"({"path":"a","result":"not-text","bytes":0})"},
      {"failed",
       "a",
       {Kind::kFailed, 0, "Cannot open \"a\".", {}},
       Mode::kInPlace,
       R"({"path":"a","result":"failed","bytes":0,"error":"Cannot open \"a\"."})"},
      {"quotes, backslashes and controls",
       "q\"\\\n\t\x01\x7F",
       {Kind::kUnchanged, 0, "", {}},
       Mode::kCheck,
       "{\"path\":\"q\\\"\\\\\\n\\t\\u0001\x7F\",\"result\":\"unchanged\",\"bytes\":0}"},
      {"UTF-8 as it is",
       "\xC3\xA9t\xC3\xA9",
       {Kind::kUnchanged, 0, "", {}},
       Mode::kCheck,
       "{\"path\":\"\xC3\xA9t\xC3\xA9\",\"result\":\"unchanged\",\"bytes\":0}"},
      // Not UTF-8: U+FFFD for each stray byte, and the exact bytes in base64.
      {"not UTF-8",
       "d/\xFF"
       "a\xC3",
       {Kind::kTrimmed, 2, "", {}},
       Mode::kDryRun,
       "{\"path\":\"d/\xEF\xBF\xBD"
       "a\xEF\xBF\xBD\",\"path_base64\":\"ZC//YcM=\","
       "\"result\":\"would-trim\",\"bytes\":2}"},
      {"a surrogate is not UTF-8",
       "\xED\xA0\x80",
       {Kind::kUnchanged, 0, "", {}},
       Mode::kCheck,
       "{\"path\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\",\"path_base64\":\"7aCA\","
       "\"result\":\"unchanged\",\"bytes\":0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The comparison is of exact strings, so key order and the absence of spaces are part of what
    // is tested.
    EXPECT_EQ(JsonRecord(c.path, c.outcome, c.mode), c.json);
  }
}

TEST(WorkflowEscaped, PropertiesAndMessages) {
  struct Case {
    std::string text;
    std::string property;
    std::string message;
  };
  const Case cases[] = {
      {"a/b.txt", "a/b.txt", "a/b.txt"},  {"100%", "100%25", "100%25"},
      {"a\r\nb", "a%0D%0Ab", "a%0D%0Ab"}, {"c:d,e", "c%3Ad%2Ce", "c:d,e"},
      {"%0A", "%250A", "%250A"},  // an escape in a name stays itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both forms are checked on every text; only ":" and "," come out differently in them.
    EXPECT_EQ(WorkflowEscaped(c.text, true), c.property);
    EXPECT_EQ(WorkflowEscaped(c.text, false), c.message);
  }
}

TEST(RecordFormat, GithubAnnotatesWhatCheckFinds) {
  // Printing goes to a temporary file, so the exact bytes can be read back after a rewind.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  Options options;
  options.mode = Mode::kCheck;
  options.format = Format::kGithub;
  auto format = MakeRecordFormat(options, out);
  // --check skips unchanged and not-text files, so only findings and failures become annotations.
  EXPECT_FALSE(format->Prints(Kind::kUnchanged));
  EXPECT_FALSE(format->Prints(Kind::kNotText));
  ASSERT_TRUE(format->Prints(Kind::kTrimmed));
  // The leading "./" is dropped, and the comma and colon are escaped in the file property.
  format->Print("./d/a,b:c.txt", {Kind::kTrimmed, 2, "", {}});
  // The failure's "%" and line break are escaped in the message, while its ":" stays as it is.
  format->Print("d/x", {Kind::kFailed, 0, "Cannot read \"d/x\": 50% gone\nreally", {}});
  std::rewind(out);
  char buffer[512] = {};
  // The buffer keeps one byte spare, and the string is built from fread's count, so up to 511
  // bytes compare exactly.
  std::string printed(buffer, std::fread(buffer, 1, sizeof buffer - 1, out));
  std::fclose(out);
  EXPECT_EQ(printed,
            "::error file=d/a%2Cb%3Ac.txt::ends in line breaks: 2 bytes after the last other "
            "character\n"
            "::error file=d/x::Cannot read \"d/x\": 50%25 gone%0Areally\n");
}

}  // namespace
}  // namespace tailsweep::cli
