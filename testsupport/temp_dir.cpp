#include "testsupport/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "engine/port/path_rules.h"
#ifdef _WIN32
#include "engine/windows/wide_text.h"
#else
#include "testsupport/long_paths.h"
#endif

namespace tailsweep {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 text here; a plain std::string would mean the ANSI code
// page on Windows.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const fs::path& path) {
  std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

#ifdef _WIN32
// Removes a tree however deep, read-only entries too, through the "\\?\"
// form of every path (std::filesystem stops at 260 characters here).
void RemoveTreeAtLongPath(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      bool folder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      bool link = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
      if (folder && !link)
        RemoveTreeAtLongPath(child);
      else if (folder)
        RemoveDirectoryW(child.c_str());
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(path.c_str());
}
#endif

}  // namespace

#ifdef _WIN32
TempDir::TempDir() {
  // No mkdtemp here: a random name, created only when nothing is there.
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("tailsweep-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) path_ = TextOf(candidate);
  }
  if (path_.empty()) throw std::runtime_error("cannot create a temporary folder");
}
#else
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tailsweep-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  // Give back write permission that a test took away, so everything can go.
  for (auto it = fs::recursive_directory_iterator(
           PathOf(path_), fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
#ifdef _WIN32
  RemoveTreeAtLongPath(L"\\\\?\\" + WideFromUtf8(path_).value());
#else
  fs::remove_all(PathOf(path_), ignored);
  // A tree deeper than the path limit is removed relative to open folders.
  if (fs::exists(path_, ignored)) RemoveTree(path_);
#endif
}

std::string TempDir::operator/(const std::string& relative) const { return path_ + "/" + relative; }

std::string NativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '/', kNativeSeparator);
  return path;
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
  fs::path full = PathOf(path_) / PathOf(relative);
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + TextOf(full));
  return *this / relative;
}

std::string TempDir::MakeFolder(const std::string& relative) const {
  fs::create_directories(PathOf(path_) / PathOf(relative));
  // Spelled as operator/ spells it (on Windows too, where fs::path would use "\").
  return *this / relative;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PathOf(folder)))
    names.push_back(TextOf(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tailsweep
