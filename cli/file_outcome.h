// What became of one file of a run, kept until it is reported in list order.
#pragma once

#include <cstdint>
#include <string>

#include "engine/port/file_system.h"

namespace tailsweep::cli {

struct FileOutcome {
  enum class Kind { kNotText, kUnchanged, kTrimmed, kFailed };
  Kind kind = Kind::kUnchanged;
  std::uint64_t removed = 0;  // bytes removed, or that would be
  std::string failure;        // with kFailed: the description
  FileIdentity identity;      // of the file measured (not with kFailed)
  std::uint64_t added = 0;    // bytes added, or that would be
};

}  // namespace tailsweep::cli
