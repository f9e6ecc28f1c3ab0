// What a folder walk asks of the program that runs it.
#pragma once

#include <functional>

namespace tailsweep {

class WalkHost {
 public:
  virtual ~WalkHost() = default;

  // Lets the program's pending events run once; the walk calls it often, so
  // a long walk never freezes the window.
  virtual void Yield() = 0;

  // Runs `step` as the walk's numbered step `number`. A step that fails is
  // reported by the host, which returns false, and the walk goes on.
  virtual bool Step(int number, const std::function<void()>& step) = 0;

  // True once the program was asked to stop (the command line's Ctrl-C): the
  // walk then lists no more folders, and what it found so far stays found.
  // Asked from every listing thread when the walk lists on several.
  virtual bool StopRequested() { return false; }
};

}  // namespace tailsweep
