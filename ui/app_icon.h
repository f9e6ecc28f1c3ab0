// The program's application icon: one icon with images of 32, 48, 128 and 256 pixels.
#pragma once

#include <QIcon>

namespace tailsweep {

QIcon ApplicationIcon();

}  // namespace tailsweep
