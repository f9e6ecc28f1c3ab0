#include "testsupport/scripted_walk_host.h"

#include <exception>

namespace tailsweep {

void ScriptedWalkHost::Yield() {
  ++yields;
  if (on_yield) on_yield();
}

bool ScriptedWalkHost::Step(int number, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    failed_steps.push_back({number, e.what()});
  } catch (...) {
    failed_steps.push_back({number, "Unknown failure."});
  }
  return false;
}

}  // namespace tailsweep
