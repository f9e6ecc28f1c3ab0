// Identities that the system does not promise: one for every file, a new one
// on every call, or none. Whatever they say, an output is taken for its
// source only when it is that file, and no file of the run's list is
// replaced; at worst the entry fails, naming the file, and nothing changes.
// The double sits above the platform layer, so these run on every platform.
#include <gtest/gtest.h>

#include "engine/file_trimming.h"
#include "engine/native_file_system.h"
#include "engine/run_ledger.h"
#include "testsupport/reported_identity_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

const char* NameOf(IdentityReport report) {
  switch (report) {
    case IdentityReport::kTrue:
      return "true identities";
    case IdentityReport::kConstantForFiles:
      return "one identity for every file";
    case IdentityReport::kChangingEveryCall:
      return "a new identity on every call";
    case IdentityReport::kUnknown:
      return "no identity";
    case IdentityReport::kConstantForFolders:
      return "one identity for every folder";
  }
  return "";
}

// What is at the output when the source "src/a.txt" ("keep\r\n\r\n") is
// written to it.
enum class AtOutput {
  kNothing,           // out/a.txt does not exist
  kListedSource,      // out/a.txt is another file of the run's list
  kSameSizeStranger,  // out/a.txt is another file of the same size, not listed
  kSameBytesCopy,     // out/a.txt is another file with the source's bytes
  kSourceItself,      // the output path is the source, spelled "src/./a.txt"
};

enum class Outcome { kWritten, kRefused };

TEST(UntrustedIdentity, NoOutputIsTakenForTheSourceOrReplacesAListedFile) {
  const std::string kSource = "keep\r\n\r\n";
  struct Case {
    IdentityReport report;
    AtOutput at_output;
    Outcome outcome;
  };
  using R = IdentityReport;
  using A = AtOutput;
  const Outcome kW = Outcome::kWritten, kR = Outcome::kRefused;
  const Case cases[] = {
      {R::kTrue, A::kNothing, kW},
      {R::kTrue, A::kListedSource, kR},
      {R::kTrue, A::kSameSizeStranger, kW},
      {R::kTrue, A::kSameBytesCopy, kW},
      {R::kTrue, A::kSourceItself, kW},
      {R::kConstantForFiles, A::kNothing, kW},
      {R::kConstantForFiles, A::kListedSource, kR},
      {R::kConstantForFiles, A::kSameSizeStranger, kR},
      // Taken for the source, but it holds the same bytes: cut, it is the result.
      {R::kConstantForFiles, A::kSameBytesCopy, kW},
      {R::kConstantForFiles, A::kSourceItself, kW},
      {R::kChangingEveryCall, A::kNothing, kW},
      {R::kChangingEveryCall, A::kListedSource, kR},
      {R::kChangingEveryCall, A::kSameSizeStranger, kR},
      {R::kChangingEveryCall, A::kSameBytesCopy, kR},
      {R::kChangingEveryCall, A::kSourceItself, kR},
      {R::kUnknown, A::kNothing, kW},
      {R::kUnknown, A::kListedSource, kR},
      {R::kUnknown, A::kSameSizeStranger, kR},
      {R::kUnknown, A::kSameBytesCopy, kR},
      {R::kUnknown, A::kSourceItself, kR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.report)) + ", case " +
                 std::to_string(static_cast<int>(c.at_output)));
    TempDir dir;
    const std::string source = dir.WriteFile("src/a.txt", kSource);
    dir.MakeFolder("out");
    std::string output = dir / "out/a.txt";
    std::string before;  // what the output holds first
    if (c.at_output == A::kListedSource) before = "listed\n";
    if (c.at_output == A::kSameSizeStranger) before = "other!!!";
    if (c.at_output == A::kSameBytesCopy) before = kSource;
    if (!before.empty()) dir.WriteFile("out/a.txt", before);
    if (c.at_output == A::kSourceItself) {
      output = dir / "src/./a.txt";
      before = kSource;
    }
    const std::string listed_other = dir.WriteFile("src/b.txt", "other entry\n");
    std::vector<std::string> entries = {source, listed_other};
    if (c.at_output == A::kListedSource) entries.push_back(output);

    NativeFileSystem disk;
    ReportedIdentityFileSystem fs(disk, c.report);
    RunLedger ledger(fs, [&entries] { return entries; });
    bool refused = false;
    try {
      EXPECT_EQ(TrimFileInto(fs, source, output, &ledger), 4u);
    } catch (const FileError& e) {
      refused = true;
      EXPECT_EQ(e.stage(), FileStage::kWrite);
      EXPECT_NE(e.description().find("a.txt\""), std::string::npos) << e.description();
    }
    EXPECT_EQ(refused, c.outcome == kR);
    if (c.outcome == kW) {
      EXPECT_EQ(ReadWholeFile(output), "keep");
      // Only an output that is the source changes the source.
      EXPECT_EQ(ReadWholeFile(source), c.at_output == A::kSourceItself ? "keep" : kSource);
    } else {
      EXPECT_EQ(ReadWholeFile(source), kSource);
      EXPECT_EQ(ReadWholeFile(output), before);
    }
    EXPECT_EQ(ReadWholeFile(listed_other), "other entry\n");
  }
}

// A refusal says why, so that a run on such a system is understood.
TEST(UntrustedIdentity, RefusalsSayWhatTheSystemDidNotTell) {
  struct Case {
    IdentityReport report;
    std::string words;
  };
  const Case cases[] = {
      {IdentityReport::kConstantForFiles, "the same identity for it as for"},
      {IdentityReport::kChangingEveryCall, "its identity changed while it was examined"},
      {IdentityReport::kUnknown, "the system tells no identity for it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.report));
    TempDir dir;
    const std::string source = dir.WriteFile("src/a.txt", "keep\n\n");
    const std::string output = dir.WriteFile("out/a.txt", "other!");
    NativeFileSystem disk;
    ReportedIdentityFileSystem fs(disk, c.report);
    try {
      TrimFileInto(fs, source, output);
      ADD_FAILURE() << "written";
    } catch (const FileError& e) {
      EXPECT_NE(e.description().find(c.words), std::string::npos) << e.description();
    }
  }
}

}  // namespace
}  // namespace tailsweep
