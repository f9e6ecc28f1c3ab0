/*
 * Answers EndingOf through the EditorConfig C library. Each folder is resolved to its full path
 * once per reader. On that first visit, every .editorconfig from the folder up to the root is
 * opened, so one that exists but cannot be opened fails the call instead of being passed over. The
 * library then parses for the file's full path, and only insert_final_newline and end_of_line are
 * taken from its name-value pairs, compared without regard to ASCII case.
 */
#include <editorconfig/editorconfig.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "cli/editorconfig.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"

namespace tailsweep::cli {

// This build links the library, so EndingOf really reads the files.
bool CanReadEditorConfig() { return true; }

namespace {

// Deleter that lets a unique_ptr own the library handle, so it is destroyed on every return and
// every throw after it is made.
struct HandleCloser {
  void operator()(void* handle) const {
    editorconfig_handle_destroy(static_cast<editorconfig_handle>(handle));
  }
};

// Lowers ASCII A to Z only; every other byte, UTF-8 among them, is kept as it is.
std::string Lowered(const char* text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

// Parent of an absolute path with no trailing slash: "/a/b" gives "/a", "/a" gives "/", and "/"
// gives "", which ends the upward walk in EndingOf.
std::string ParentOf(const std::string& folder) {
  if (folder == "/") return "";
  const std::size_t slash = folder.rfind('/');
  return slash == 0 ? "/" : folder.substr(0, slash);
}

}  // namespace

// Both maps are shared by every file this reader is asked about. A walk up from a new folder stops
// at the first folder already in `checked`, so sibling folders open their common parents' files
// only once.
struct EditorConfigReader::Cache {
  // Each folder's full path, as the library needs it.
  std::map<std::string, std::string> full_folders;
  // Folders whose own .editorconfig is known readable or absent.
  std::set<std::string> checked;
};

EditorConfigReader::EditorConfigReader() : cache_(new Cache) {}
EditorConfigReader::~EditorConfigReader() { delete cache_; }

EditorConfigEnding EditorConfigReader::EndingOf(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  auto found = cache_->full_folders.find(folder);
  if (found == cache_->full_folders.end()) {
    char resolved[PATH_MAX];
    // An empty folder means a bare file name, so the working directory is resolved instead.
    if (!realpath(folder.empty() ? "." : folder.c_str(), resolved))
      throw ErrorFromErrno(errno, "find the folder of", path);
    found = cache_->full_folders.emplace(folder, resolved).first;
    // The library passes over a .editorconfig it cannot open; here it is an
    // error, told before anything is written.
    for (std::string at = resolved; !at.empty() && cache_->checked.insert(at).second;
         at = ParentOf(at)) {
      // At the root the prefix is dropped, so the name is "/.editorconfig" rather than
      // "//.editorconfig".
      const std::string file = (at == "/" ? "" : at) + "/.editorconfig";
      // O_NONBLOCK keeps a FIFO named .editorconfig from blocking the open; ENOENT and ENOTDIR
      // below mean there is no file, which is not an error.
      const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
      } else if (errno != ENOENT && errno != ENOTDIR) {
        // errno is saved before strerror and the string building can change it.
        const int error = errno;
        throw PlatformError(
            ErrorKindOf(error),
            "Cannot read the EditorConfig file \"" + file + "\": " + std::strerror(error) + ".",
            std::strerror(error), file);
      }
    }
  }
  const std::string& full_folder = found->second;
  // For example, folder "/" and name "a.txt" give "/a.txt", and "/src" gives "/src/a.txt".
  const std::string full_path =
      (full_folder == "/" ? "" : full_folder) + "/" + FileNameOfPath(path);

  std::unique_ptr<void, HandleCloser> handle(editorconfig_handle_init());
  if (!handle) throw PlatformError(ErrorKind::kOther, "Out of memory reading .editorconfig files.");
  editorconfig_handle h = static_cast<editorconfig_handle>(handle.get());
  // A positive status is the line that does not parse; a negative one is an error code the library
  // can describe.
  const int status = editorconfig_parse(full_path.c_str(), h);
  if (status != 0) {
    const char* file = editorconfig_handle_get_err_file(h);
    // When the library names no file, the folder's own .editorconfig is named.
    const std::string named = file ? file : full_folder + "/.editorconfig";
    const std::string why = status > 0 ? "line " + std::to_string(status) + " does not parse"
                                       : editorconfig_get_error_msg(status);
    throw PlatformError(ErrorKind::kOther,
                        "Cannot read the EditorConfig file \"" + named + "\": " + why + ".", why,
                        named);
  }
  EditorConfigEnding ending;
  const int count = editorconfig_handle_get_name_value_count(h);
  for (int i = 0; i < count; ++i) {
    const char* name = nullptr;
    const char* value = nullptr;
    editorconfig_handle_get_name_value(h, i, &name, &value);
    if (!name || !value) continue;
    const std::string key = Lowered(name), setting = Lowered(value);
    // A value other than those named leaves the property as it was, and a later pair overrides an
    // earlier one.
    if (key == "insert_final_newline") {
      if (setting == "true") ending.insert_final_newline = true;
      if (setting == "false") ending.insert_final_newline = false;
    } else if (key == "end_of_line") {
      if (setting == "lf") ending.end_of_line = LineBreak::kLf;
      if (setting == "crlf") ending.end_of_line = LineBreak::kCrLf;
      if (setting == "cr") ending.end_of_line = LineBreak::kCr;
    }
  }
  return ending;
}

}  // namespace tailsweep::cli
