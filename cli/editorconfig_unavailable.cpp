/*
 * Builds without the EditorConfig library: the reader keeps no cache, and every EndingOf throws a
 * PlatformError saying --editorconfig is not available.
 */
#include "cli/editorconfig.h"
#include "engine/port/platform_error.h"

namespace tailsweep::cli {

bool CanReadEditorConfig() { return false; }

struct EditorConfigReader::Cache {};

EditorConfigReader::EditorConfigReader() : cache_(nullptr) {}
EditorConfigReader::~EditorConfigReader() = default;

EditorConfigEnding EditorConfigReader::EndingOf(const std::string&) {
  throw PlatformError(ErrorKind::kOther,
                      "--editorconfig is not available in this build: it has no EditorConfig "
                      "library.");
}

}  // namespace tailsweep::cli
