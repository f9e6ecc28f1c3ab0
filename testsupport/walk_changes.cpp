#include "testsupport/walk_changes.h"

#include <filesystem>

namespace tailsweep {

int CountYields(const std::function<void(ScriptedHost&)>& command) {
  ScriptedHost counting;
  int yields = 0;
  counting.on_do_events = [&] { ++yields; };
  command(counting);
  return yields;
}

std::function<void()> RemoveAtYield(const std::string& path, int at) {
  return [path, at, yields = 0]() mutable {
    if (++yields == at) std::filesystem::remove_all(path);
  };
}

std::function<void(const std::string& path)> RemoveFileNamed(const std::string& name) {
  return [name](const std::string& path) {
    if (path.size() > name.size() &&
        path.compare(path.size() - name.size(), name.size(), name) == 0 &&
        path[path.size() - name.size() - 1] == '/')
      std::filesystem::remove(path);
  };
}

}  // namespace tailsweep
