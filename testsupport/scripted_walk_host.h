// A walk host for tests of the folder walk: counts the walk's yields, plays
// changes to the tree while it yields, and records the steps that failed and
// what the walk told about changes under it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scan/folder_tree.h"
#include "scan/walk_host.h"

namespace tailsweep {

struct FailedStep {
  int number;
  std::string description;  // what the failure said
};

class ScriptedWalkHost : public WalkHost {
 public:
  // Called on every Yield, to change the tree in the middle of the walk.
  std::function<void()> on_yield;

  int yields = 0;
  std::vector<FailedStep> failed_steps;
  // The descriptions of the failures passed to RecordChanges(), in order.
  std::vector<std::string> changes;

  // A report for ForEachFileInTree that records into `changes`.
  WalkFailureReport RecordChanges();

  void Yield() override;
  bool Step(int number, const std::function<void()>& step) override;
};

}  // namespace tailsweep
