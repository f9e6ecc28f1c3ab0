// The edge of every window event handler: no exception goes further. A failure
// that no trap reported is shown in a message box naming what failed, and the
// program and the list go on as they are.
#pragma once

#include <exception>
#include <utility>

#include "commands/host.h"

namespace tailsweep {

void ShowUntrappedFailure(Dialogs& dialogs, const std::exception_ptr& failure) noexcept;

template <typename F>
void Guarded(Dialogs& dialogs, F&& work) noexcept {
  try {
    std::forward<F>(work)();
  } catch (...) {
    ShowUntrappedFailure(dialogs, std::current_exception());
  }
}

}  // namespace tailsweep
