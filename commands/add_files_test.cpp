/*
 * Tests Add Files with a scripted host. A selection queued for the dialog must be appended after
 * an existing entry, as given and in returned order, duplicates kept, and the request must carry
 * the header's constants. With the answer "!too-many" the test expects the too-many message and no
 * append, and FailingList throws for one path to show that only that path is lost and one report
 * names it.
 */
#include "commands/add_files.h"

#include <gtest/gtest.h>

#include "testsupport/scripted_host.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

// A list whose appends fail for one text, to show that only that file is lost.
class FailingList : public VectorFileList {
 public:
  std::string refused;
  void AppendEntry(const std::string& path) override {
    // A plain std::runtime_error, not a PlatformError: the Trap still reports it and the loop goes
    // on.
    if (path == refused) throw std::runtime_error("The list refused \"" + path + "\".");
    VectorFileList::AppendEntry(path);
  }
};

TEST(AddFiles, AppendsTheSelection) {
  struct Case {
    Texts selection;
    Texts entries;
  };
  const Case cases[] = {
      {{}, {}},                                                          // cancel
      {{"/data/one.txt"}, {"/data/one.txt"}},                            // one file: unchanged
      {{"/data//odd.txt"}, {"/data//odd.txt"}},                          // ... as given
      {{"/data/b.txt", "/data/a.txt"}, {"/data/b.txt", "/data/a.txt"}},  // returned order
      {{"/data/one.txt", "/data/one.txt"}, {"/data/one.txt", "/data/one.txt"}},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    // The list starts with one entry so the appended ones are seen after it.
    VectorFileList list({"/already.txt"});
    host.open_file_answers.push_back(c.selection);
    AddFiles(host, list);
    Texts want = {"/already.txt"};
    want.insert(want.end(), c.entries.begin(), c.entries.end());
    // Labels a failing case by its first selected path.
    EXPECT_EQ(list.Texts(), want) << (c.selection.empty() ? "" : c.selection[0]);
    EXPECT_TRUE(host.Messages().empty());
    const OpenFileRequest& request = host.last_open_file_request;
    EXPECT_EQ(request.title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(request.filter, "All Files (*.*)|*.*|");
    EXPECT_EQ(request.flags, 0x280201);
    EXPECT_EQ(request.max_file_size, 30000);
  }
}

TEST(AddFiles, TooManyFilesAppendsNothing) {
  ScriptedHost host;
  VectorFileList list({"/kept.txt"});
  host.open_file_answers.push_back({"!too-many"});
  AddFiles(host, list);
  EXPECT_EQ(list.Texts(), Texts{"/kept.txt"});
  ASSERT_EQ(host.events.size(), 2u);
  // The message is the second event, after the dialog's.
  const HostEvent& message = host.events[1];
  EXPECT_EQ(message.kind, HostEvent::kMessage);
  EXPECT_EQ(message.text,
            "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" "
            "button.");
  EXPECT_EQ(message.style, 0);
  EXPECT_EQ(message.title, "");
}

TEST(AddFiles, FailedAppendLosesOnlyThatFile) {
  ScriptedHost host;
  FailingList list;
  list.refused = "/data/b.txt";
  host.open_file_answers.push_back({"/data/a.txt", "/data/b.txt", "/data/c.txt"});
  AddFiles(host, list);
  // a and c are kept; only b is lost.
  EXPECT_EQ(list.Texts(), (Texts{"/data/a.txt", "/data/c.txt"}));
  ASSERT_EQ(host.Reports().size(), 1u);
  EXPECT_NE(host.Reports()[0].find("/data/b.txt"), std::string::npos);
  // Three paths were chosen, so the report names 108, the step for each path.
  EXPECT_NE(host.Reports()[0].find("Form1.PushButton1_Click at line 108"), std::string::npos);
}

}  // namespace
}  // namespace tailsweep
