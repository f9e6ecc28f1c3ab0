// The run's own results are told by identity and change time: a file that
// reuses the identity of a result another run deleted is not this run's.
#include "engine/run_ledger.h"

#include <gtest/gtest.h>

#include "engine/port/platform_error.h"

namespace tailsweep {
namespace {

FileInfo FileAt(std::uint64_t inode, std::int64_t change_time_ns) {
  FileInfo info;
  info.kind = FileKind::kRegular;
  info.identity = {1, inode};
  info.change_time_ns = change_time_ns;
  return info;
}

TEST(RunLedger, RefusesOnlyTheResultsThisRunWrote) {
  const FileIdentity first_source{1, 100};
  const FileIdentity second_source{1, 200};
  struct Case {
    std::string name;
    FileInfo existing;
    bool refused;
  };
  const Case cases[] = {
      {"the result as written", FileAt(7, 5000), true},
      {"same identity, changed since (reused after deletion)", FileAt(7, 5001), false},
      {"another file", FileAt(8, 5000), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunLedger ledger;
    ledger.AddResult(FileAt(7, 5000), "/x/a.txt", first_source);
    bool refused = false;
    try {
      ledger.CheckReplace(c.existing, "/out/a.txt", "/y/a.txt", second_source);
    } catch (const FileError& e) {
      refused = true;
      EXPECT_EQ(e.kind(), ErrorKind::kAlreadyExists);
      EXPECT_NE(e.description().find("\"/x/a.txt\""), std::string::npos);
    }
    EXPECT_EQ(refused, c.refused);
  }
}

// A listed file whose identity the system does not tell might be any
// existing file on its device; an existing file without identity might be
// any listed file. Neither is replaced; another device is no concern.
TEST(RunLedger, FilesWithoutIdentityAreNeverReplaced) {
  const FileIdentity source{1, 100};
  struct Case {
    std::string name;
    FileIdentity listed;
    FileIdentity existing;
    bool refused;
  };
  const Case cases[] = {
      {"listed file unknown, output on its device", FileIdentity::Unknown(1), {1, 7}, true},
      {"listed file unknown, output on another device", FileIdentity::Unknown(2), {1, 7}, false},
      {"output unknown", {1, 300}, FileIdentity::Unknown(1), true},
      {"both known and different", {1, 300}, {1, 7}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunLedger ledger;
    ledger.AddSource(c.listed, "/x/listed.txt");
    FileInfo existing = FileAt(0, 5000);
    existing.identity = c.existing;
    bool refused = false;
    try {
      ledger.CheckReplace(existing, "/out/a.txt", "/y/a.txt", source);
    } catch (const FileError& e) {
      refused = true;
      EXPECT_NE(e.description().find("\"/out/a.txt\""), std::string::npos);
      EXPECT_NE(e.description().find("no identity"), std::string::npos);
    }
    EXPECT_EQ(refused, c.refused);
  }
  // Unknown identities match nothing, each other included.
  EXPECT_FALSE(FileIdentity::Unknown(1) == FileIdentity::Unknown(1));
}

}  // namespace
}  // namespace tailsweep
