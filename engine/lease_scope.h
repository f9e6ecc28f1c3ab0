// Holds a file's write lease for one scope, where the system gives one;
// closing the file within the scope ends the lease without a release call.
#pragma once

#include "engine/port/file_system.h"

namespace tailsweep {

class LeaseScope {
 public:
  explicit LeaseScope(File& file) : file_(file), lease_(file.TakeWriteLease()) {}
  ~LeaseScope() {
    if (lease_ == File::Lease::kHeld) file_.ReleaseLease();
  }
  LeaseScope(const LeaseScope&) = delete;
  LeaseScope& operator=(const LeaseScope&) = delete;

 private:
  File& file_;
  File::Lease lease_;
};

}  // namespace tailsweep
