// How each file's outcome is printed on standard output (--format): the
// escaped records, JSON lines, or GitHub Actions workflow commands. A
// failure is also one line on standard error whatever the format.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "cli/file_outcome.h"
#include "cli/options.h"

namespace tailsweep::cli {

class RecordFormat {
 public:
  virtual ~RecordFormat() = default;

  // Whether an outcome of this kind is printed.
  virtual bool Prints(FileOutcome::Kind kind) const = 0;

  // Prints what became of the file at `path`.
  virtual void Print(const std::string& path, const FileOutcome& outcome) = 0;

  // Whether the summary goes to standard error, so that standard output
  // holds only records.
  virtual bool SummaryToErrors() const = 0;
};

// The format `options` ask for, printing to `out`.
std::unique_ptr<RecordFormat> MakeRecordFormat(const Options& options, std::FILE* out);

// One JSON line: {"path":..,"result":..,"bytes":N}, with "path_base64" (the
// name's exact bytes, standard base64) when the name is not valid UTF-8 (its
// "path" then has U+FFFD for each byte that is not), and "error" for a failure.
std::string JsonRecord(const std::string& path, const FileOutcome& outcome, Mode mode);

// A value of a workflow command's property: "%", CR, LF, ":" and "," as
// %25, %0D, %0A, %3A, %2C; with `property` false, a message: only the first three.
std::string WorkflowEscaped(const std::string& text, bool property);

}  // namespace tailsweep::cli
