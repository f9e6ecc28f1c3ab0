/*
 * Tests both pointer rules from each starting shape, marking the busy state whenever the start is
 * the hourglass. A second test checks that the hand returns once busy is cleared.
 */
#include "commands/pointer_rules.h"

#include <gtest/gtest.h>

#include "testsupport/scripted_host.h"

namespace tailsweep {
namespace {

TEST(PointerRules, HandOverButtonsDefaultElsewhereHourglassStays) {
  struct Case {
    int before;
    void (*rule)(WindowPointer&, const BusyState&);
    int after;
    bool set;
  };
  const Case cases[] = {
      {pointer::kDefault, PointerOverPushButton, pointer::kCustom, true},
      {pointer::kCustom, PointerOverPushButton, pointer::kCustom, true},
      {pointer::kHourglass, PointerOverPushButton, pointer::kHourglass, false},
      {pointer::kCustom, PointerOverPlainArea, pointer::kDefault, true},
      {pointer::kDefault, PointerOverPlainArea, pointer::kDefault, true},
      {pointer::kHourglass, PointerOverPlainArea, pointer::kHourglass, false},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    BusyState busy;
    host.pointer_shape = c.before;
    if (c.before == pointer::kHourglass) busy.MarkBusy();  // a long command shows it
    c.rule(host, busy);
    EXPECT_EQ(host.MousePointer(), c.after) << "from " << c.before;
    // A rule that applies records one pointer event even when the shape was already right, and a
    // blocked rule records none.
    EXPECT_EQ(host.EventsOf(HostEvent::kPointer).size(), c.set ? 1u : 0u) << "from " << c.before;
  }
}

TEST(PointerRules, HandComesBackOnceTheHourglassIsCleared) {
  ScriptedHost host;
  BusyState busy;
  host.pointer_shape = pointer::kHourglass;
  busy.MarkBusy();
  PointerOverPushButton(host, busy);
  EXPECT_EQ(host.MousePointer(), pointer::kHourglass);
  busy.MarkIdle();  // the long command ends
  // Clearing busy does not restore a shape by itself, so the test puts the default back the way
  // the run's end does.
  host.SetMousePointer(pointer::kDefault);
  PointerOverPushButton(host, busy);
  EXPECT_EQ(host.MousePointer(), pointer::kCustom);
}

}  // namespace
}  // namespace tailsweep
