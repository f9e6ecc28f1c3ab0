/*
 * Checks single-entry removal and Clear List against the contents of a VectorFileList. The cases
 * vary the action, the selection, an empty list and the busy flag. Do maps each Action to one
 * call; each case starts from a list and an optional selection and compares the texts afterwards.
 */
#include "commands/list_editing.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "commands/error_report.h"
#include "testsupport/scripted_host.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

enum class Action { kDoubleClick, kDelete, kShiftDelete, kCtrlDelete, kInsertKey };

void Do(Action action, FileList& list, const BusyState& busy) {
  switch (action) {
    case Action::kDoubleClick:
      return RemoveOnDoubleClick(busy, list);
    case Action::kDelete:
      return RemoveOnDeleteKey(busy, list, kDeleteKeyCode, 0);
    case Action::kShiftDelete:
      // The shift argument is passed as 1 and 2 to show that RemoveOnDeleteKey ignores it.
      return RemoveOnDeleteKey(busy, list, kDeleteKeyCode, 1);
    case Action::kCtrlDelete:
      return RemoveOnDeleteKey(busy, list, kDeleteKeyCode, 2);
    case Action::kInsertKey:
      // 45 is a key code other than kDeleteKeyCode, so nothing should be removed.
      return RemoveOnDeleteKey(busy, list, 45, 0);
  }
}

TEST(SingleRemoval, RemovesOnlyTheCurrentEntryAndOnlyWhenIdle) {
  struct Case {
    const char* what;
    Action action;
    Texts before;
    std::optional<int> current;
    bool busy;
    Texts after;
  };
  const Texts abc{"a", "b", "c"};
  const Case cases[] = {
      {"double-click", Action::kDoubleClick, abc, 2, false, {"a", "c"}},
      {"Delete", Action::kDelete, abc, 3, false, {"a", "b"}},
      {"Shift+Delete", Action::kShiftDelete, abc, 1, false, {"b", "c"}},
      {"Ctrl+Delete", Action::kCtrlDelete, abc, 1, false, {"b", "c"}},
      {"another key", Action::kInsertKey, abc, 1, false, abc},
      {"no current entry", Action::kDoubleClick, abc, std::nullopt, false, abc},
      {"no current entry, Delete", Action::kDelete, abc, std::nullopt, false, abc},
      {"empty list", Action::kDoubleClick, {}, std::nullopt, false, {}},
      {"empty list, Delete", Action::kDelete, {}, std::nullopt, false, {}},
      {"busy double-click", Action::kDoubleClick, abc, 2, true, abc},
      {"busy Delete", Action::kDelete, abc, 2, true, abc},
      {"equal texts: only the current goes",
       Action::kDelete,
       {"x", "x", "y"},
       2,
       false,
       {"x", "y"}},
  };
  for (const Case& c : cases) {
    VectorFileList list(c.before);
    if (c.current) list.SelectEntry(*c.current);
    BusyState busy;
    if (c.busy) busy.MarkBusy();
    Do(c.action, list, busy);
    EXPECT_EQ(list.Texts(), c.after) << c.what;
    // The call must leave the busy flag as the case set it.
    EXPECT_EQ(busy.IsBusy(), c.busy) << c.what;
  }
}

TEST(SingleRemoval, DeleteDuringARunWaitsForTheRunToEnd) {
  VectorFileList list({"a", "b"});
  list.SelectEntry(1);
  BusyState busy;
  busy.MarkBusy();
  // While busy, the Delete key is dropped rather than queued: after MarkIdle a second press is
  // needed to remove "a".
  RemoveOnDeleteKey(busy, list, kDeleteKeyCode, 0);
  EXPECT_EQ(list.Texts(), (Texts{"a", "b"}));
  busy.MarkIdle();
  RemoveOnDeleteKey(busy, list, kDeleteKeyCode, 0);
  EXPECT_EQ(list.Texts(), (Texts{"b"}));
}

TEST(ClearList, EmptiesTheListUnlessBusy) {
  struct Case {
    Texts before;
    bool busy;
    Texts after;
  };
  for (const Case& c :
       {Case{{"a", "b"}, false, {}}, Case{{}, false, {}}, Case{{"a", "b"}, true, {"a", "b"}}}) {
    VectorFileList list(c.before);
    ScriptedHost host;
    BusyState busy;
    if (c.busy) busy.MarkBusy();
    ClearList(host, busy, list);
    EXPECT_EQ(list.Texts(), c.after);
    // Clearing shows no message, whether the list is full, empty or busy.
    EXPECT_TRUE(host.Messages().empty());
  }
}

class FailingClearList : public VectorFileList {
 public:
  // Throws from the one call that ClearList makes inside its trapped step.
  void ClearEntries() override { throw std::runtime_error("The list control refused."); }
};

TEST(ClearList, AFailureIsReportedUnderTheButtonsLabel) {
  FailingClearList list;
  ScriptedHost host;
  BusyState busy;
  ClearList(host, busy, list);
  ASSERT_EQ(host.Reports().size(), 1u);
  // The thrown what() becomes the description, under Clear List's label at step 100.
  EXPECT_EQ(host.Reports()[0],
            BuildErrorReport("The list control refused.", label::kClearList, 100));
}

}  // namespace
}  // namespace tailsweep
