/*
 * Test walk host: Yield counts and plays the scripted change, Step turns a throwing step into a
 * recorded failure and false, and RecordChanges collects reported failures as text.
 */
#include "testsupport/scripted_walk_host.h"

#include <exception>

namespace tailsweep {

namespace {
// Rethrows to reach what(); non-std exceptions get a fixed text.
std::string DescriptionOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown failure.";
  }
}
}  // namespace

void ScriptedWalkHost::Yield() {
  ++yields;
  if (on_yield) on_yield();
}

bool ScriptedWalkHost::Step(int number, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (...) {
    failed_steps.push_back({number, DescriptionOf(std::current_exception())});
  }
  return false;
}

WalkFailureReport ScriptedWalkHost::RecordChanges() {
  return [this](const std::exception_ptr& failure) { changes.push_back(DescriptionOf(failure)); };
}

}  // namespace tailsweep
