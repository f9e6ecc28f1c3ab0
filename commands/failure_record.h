// A failure inside a trapped command, as plain facts: which command, the
// step it had reached, what kind of failure and its description. The error
// report's text and the classic error number are made from it
// (commands/error_report.h); tests assert on it.
#pragma once

#include <optional>
#include <string>

#include "engine/port/platform_error.h"

namespace tailsweep {

// The commands that guard their body with an error trap.
enum class Command {
  kFormLoad,
  kAddFiles,
  kLoadSamples,
  kChooseOutputFolder,
  kAddAllFiles,
  kClearList,
  kStartRemoving,
  kSubFolders,
};

struct FailureRecord {
  Command command = Command::kFormLoad;
  int step = 0;  // the last numbered step reached, 0 when none was
  // The kind of a platform failure; none for any other exception.
  std::optional<ErrorKind> kind;
  // The classic error number for the kind (ClassicErrorNumber); 0
  // for any other exception.
  int number = 0;
  std::string description;
  bool operator==(const FailureRecord&) const = default;
};

}  // namespace tailsweep
