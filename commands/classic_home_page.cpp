/*
 * Opens the home page when random() times 100, truncated, plus one equals 7; with no source,
 * nothing happens.
 */
#include "commands/classic_home_page.h"

namespace tailsweep {

void OpenHomePageSometimes(Desktop& desktop, const std::function<double()>& random) {
  if (!random) return;
  int drawn = static_cast<int>(random() * 100) + 1;
  if (drawn == 7) desktop.OpenWithDesktop(kHomePageAddress);
}

}  // namespace tailsweep
