// The window tests run with a temporary home: whatever Qt writes for itself
// (QtProject.conf of the file dialog, settings) stays out of the user's home.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <string>

namespace tailsweep {
namespace {

TEST(WindowTestHome, QtWritesIntoATemporaryHomeNotTheUsers) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_NE(QDir(home).canonicalPath(), QDir(user->pw_dir).canonicalPath());

  QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  EXPECT_TRUE(config.startsWith(QString::fromLocal8Bit(home) + "/")) << config.toStdString();
  QSettings qt_own(QSettings::IniFormat, QSettings::UserScope, "QtProject");
  EXPECT_TRUE(qt_own.fileName().startsWith(config)) << qt_own.fileName().toStdString();
}

}  // namespace
}  // namespace tailsweep
