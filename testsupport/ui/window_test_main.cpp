// Test main for the window tests: creates the QApplication only when tests are
// run, never while they are listed (listing may happen without a display).
// Qt then sees a fresh temporary home and configuration folder, so nothing it
// writes (its own QtProject.conf, settings) reaches the real home of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Points HOME and the XDG folders into a new temporary folder; returns it.
std::string UseTemporaryHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tailsweep-home-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  const std::string home = pattern;
  setenv("HOME", home.c_str(), 1);
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    std::string folder = home + "/" + name;
    std::filesystem::create_directory(folder);
    setenv(name, folder.c_str(), 1);
  }
  std::string runtime = home + "/runtime";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  return home;
}

}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
  ::testing::InitGoogleTest(&argc, argv);
  if (listing) return RUN_ALL_TESTS();

  std::string home = UseTemporaryHome();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int result;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
