// The classic home page, opened at start on one start in a hundred.
#pragma once

#include <functional>

#include "commands/host.h"

namespace tailsweep {

inline constexpr char kHomePageAddress[] = "https://quillmark.example/";

// On one start in a hundred (the drawn integer 1..100 is 7), hands the home
// page to the desktop. The result of that request is not examined.
void OpenHomePageSometimes(Desktop& desktop, const std::function<double()>& random);

}  // namespace tailsweep
