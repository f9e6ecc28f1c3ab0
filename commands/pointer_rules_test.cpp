#include "commands/pointer_rules.h"

#include <gtest/gtest.h>

#include "testsupport/scripted_host.h"

namespace tailsweep {
namespace {

TEST(PointerRules, HandOverButtonsDefaultElsewhereHourglassStays) {
  struct Case {
    int before;
    void (*rule)(WindowPointer&);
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
    host.pointer_shape = c.before;
    c.rule(host);
    EXPECT_EQ(host.MousePointer(), c.after) << "from " << c.before;
    EXPECT_EQ(host.EventsOf(HostEvent::kPointer).size(), c.set ? 1u : 0u) << "from " << c.before;
  }
}

TEST(PointerRules, HandComesBackOnceTheHourglassIsCleared) {
  ScriptedHost host;
  host.pointer_shape = pointer::kHourglass;
  PointerOverPushButton(host);
  EXPECT_EQ(host.MousePointer(), pointer::kHourglass);
  host.SetMousePointer(pointer::kDefault);  // the long command ends
  PointerOverPushButton(host);
  EXPECT_EQ(host.MousePointer(), pointer::kCustom);
}

}  // namespace
}  // namespace tailsweep
