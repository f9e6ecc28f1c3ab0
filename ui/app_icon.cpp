#include "ui/app_icon.h"

#include <QString>

// The icon's images are in a resource of a static library; it must be
// registered explicitly.
static void RegisterIconResource() { Q_INIT_RESOURCE(app_icon); }

namespace tailsweep {

QIcon ApplicationIcon() {
  static const bool registered = (RegisterIconResource(), true);
  (void)registered;
  QIcon icon;
  for (int size : {32, 48, 128, 256})
    icon.addFile(QStringLiteral(":/tailsweep/icon-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace tailsweep
