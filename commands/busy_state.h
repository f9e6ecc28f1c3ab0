// Whether a long command is under way: the run, from its first entry's
// hourglass to its end, and Add All Files In Folder's walk. While busy, the
// list keeps its entries and the pointer rules leave the hourglass alone.
// The window owns one and hands it to every command that marks or asks it.
#pragma once

namespace tailsweep {

class BusyState {
 public:
  bool IsBusy() const { return busy_; }
  // Marked where the command shows the hourglass, cleared where it shows the
  // default pointer again (each time: a plain state, not a count).
  void MarkBusy() { busy_ = true; }
  void MarkIdle() { busy_ = false; }

 private:
  bool busy_ = false;
};

}  // namespace tailsweep
