// What the .editorconfig files above a file say about its end, read through
// the EditorConfig C library. Builds without the library (the Windows
// cross-build) answer that they cannot read them.
#pragma once

#include <optional>
#include <string>

#include "engine/final_break.h"

namespace tailsweep::cli {

// Whether this build can read .editorconfig files.
bool CanReadEditorConfig();

// A file's two properties that concern its end; each unset when no section
// sets it (or sets it to a value other than those named).
struct EditorConfigEnding {
  std::optional<bool> insert_final_newline;
  std::optional<LineBreak> end_of_line;  // lf, crlf, cr
};

// Reads the .editorconfig files that apply to each file, caching by folder
// what does not depend on the file's name. One reader per thread.
class EditorConfigReader {
 public:
  EditorConfigReader();
  ~EditorConfigReader();
  EditorConfigReader(const EditorConfigReader&) = delete;
  EditorConfigReader& operator=(const EditorConfigReader&) = delete;

  // The properties for the file at `path`. Throws PlatformError naming the
  // .editorconfig file that cannot be read or does not parse, or saying
  // that this build cannot read them.
  EditorConfigEnding EndingOf(const std::string& path);

 private:
  struct Cache;
  Cache* cache_;
};

}  // namespace tailsweep::cli
