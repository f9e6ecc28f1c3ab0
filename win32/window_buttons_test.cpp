// The real window's buttons, options and folder box, clicked and typed into
// with the messages a user's actions send.
#include <gtest/gtest.h>

#include "testsupport/win32/wired_window.h"

namespace tailsweep {
namespace {

TEST(WindowButtons, AddFilesThenStartRemovingIntoTheFolderWritesTrimmedCopies) {
  WiredWindow w;
  std::string a = w.temp.WriteFile("in/a.txt", "a\r\n\r\n");
  std::string b = w.temp.WriteFile("in/b.txt", "b\n\n\n");
  std::string out = w.temp.MakeFolder("out");
  w.host.open_file_answers.push_back({a, b});
  w.Click(control_id::kPushButton1);
  EXPECT_EQ(w.Entries(), (std::vector<std::string>{a, b}));

  SetWindowTextW(w.Control(control_id::kText3), Wide(out + "/").c_str());  // typed
  EXPECT_EQ(w.key.Read("Text3"), out + "/");
  w.Click(control_id::kPushButton8);
  EXPECT_EQ(ReadWholeFile(out + "/a.txt"), "a");
  EXPECT_EQ(ReadWholeFile(out + "/b.txt"), "b");
  EXPECT_EQ(ReadWholeFile(a), "a\r\n\r\n");
  EXPECT_EQ(w.host.PlainMessages(), std::vector<std::string>{"Done."});
  EXPECT_TRUE(w.host.Reports().empty());
  EXPECT_EQ(w.form->MousePointer(), 0);
}

TEST(WindowButtons, AnOverwriteRunReportsAMissingFileAndGoesOn) {
  WiredWindow w;
  std::string kept = w.temp.WriteFile("a.txt", "a\n");
  std::string missing = w.temp / "gone.txt";
  w.host.open_file_answers.push_back({missing, kept});
  w.Click(control_id::kPushButton1);
  w.Click(control_id::kOption1);
  EXPECT_EQ(w.key.Read("Option1"), "True");
  EXPECT_EQ(w.key.Read("Option2"), "False");
  w.Click(control_id::kPushButton8);
  ASSERT_EQ(w.host.failures.size(), 1u);
  EXPECT_EQ(w.host.failures[0].step, 116);
  EXPECT_NE(w.host.failures[0].description.find("gone.txt"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(kept), "a");
  EXPECT_EQ(w.host.PlainMessages(), std::vector<std::string>{"Done."});
}

TEST(WindowButtons, OptionClicksStoreBothOptions) {
  WiredWindow w;
  struct Case {
    int clicked;
    const char* option1;
    const char* option2;
  };
  for (const Case& c :
       {Case{control_id::kOption1, "True", "False"}, Case{control_id::kOption2, "False", "True"}}) {
    SCOPED_TRACE(c.clicked);
    w.Click(c.clicked);
    EXPECT_TRUE(w.form->OptionSelected(c.clicked));
    EXPECT_EQ(w.key.Read("Option1"), c.option1);
    EXPECT_EQ(w.key.Read("Option2"), c.option2);
  }
}

TEST(WindowButtons, TheChooserPutsTheFolderIntoTheBoxAndCancelChangesNothing) {
  WiredWindow w;
  std::string chosen = w.temp.MakeFolder("chosen");
  w.host.folder_answers = {chosen, ""};
  w.Click(control_id::kPushButton4);
  EXPECT_EQ(w.FolderBox(), chosen + "\\");
  EXPECT_EQ(w.key.Read("LastFolderDot"), chosen);
  EXPECT_EQ(w.key.Read("Text3"), chosen + "\\");
  w.Click(control_id::kPushButton4);
  EXPECT_EQ(w.host.last_browse_initial, chosen);
  EXPECT_EQ(w.FolderBox(), chosen + "\\");
}

TEST(WindowButtons, ClearListEmptiesItUnlessARunIsBusy) {
  WiredWindow w;
  w.List().AppendEntry("x");
  w.wiring->Busy().MarkBusy();
  w.Click(control_id::kPushButton7);
  EXPECT_EQ(w.List().EntryCount(), 1);
  w.wiring->Busy().MarkIdle();
  w.Click(control_id::kPushButton7);
  EXPECT_EQ(w.List().EntryCount(), 0);
}

TEST(WindowButtons, SamplesAreTheUsersCopiesAndYesOpensTheirFolder) {
  WiredWindow w(TAILSWEEP_BUILD_FOLDER);
  w.Click(control_id::kPushButton3);
  std::vector<std::string> entries = w.Entries();
  ASSERT_FALSE(entries.empty());
  for (const std::string& entry : entries) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(entry.rfind(w.temp / "copies", 0), 0u);
    EXPECT_TRUE(w.disk.PathExists(entry));
  }
  std::vector<HostEvent> opened = w.host.EventsOf(HostEvent::kOpen);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text, w.temp / "copies" + "\\");
}

}  // namespace
}  // namespace tailsweep
