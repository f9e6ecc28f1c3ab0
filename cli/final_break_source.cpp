/*
 * Turns --editorconfig into one final-break policy per file. The file list is split into shares
 * read in parallel, each worker with its own reader, and at most one failure is printed.
 */
#include "cli/final_break_source.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <utility>

#include "cli/interruption.h"
#include "cli/name_escaping.h"
#include "cli/parallel_run.h"
#include "engine/port/platform_error.h"

namespace tailsweep::cli {

// Only insert_final_newline replaces the command line's policy. end_of_line passes through either
// way: {unset, crlf} over kRemoveAll gives {kRemoveAll, crlf}.
FinalBreak PolicyFrom(const EditorConfigEnding& ending, FinalBreakPolicy policy) {
  if (ending.insert_final_newline)
    policy =
        *ending.insert_final_newline ? FinalBreakPolicy::kEnsureOne : FinalBreakPolicy::kRemoveAll;
  return {policy, ending.end_of_line};
}

bool FindPolicies(const Options& options, const std::vector<std::string>& files,
                  std::vector<FinalBreak>& policies, std::FILE* errors) {
  policies.clear();
  // Without the option `policies` stays empty, which callers take as the command line's policy for
  // every file.
  if (!options.editorconfig) return true;
  if (!CanReadEditorConfig()) {
    std::fprintf(errors,
                 "tailsweep-cli: --editorconfig is not available in this build: it has no "
                 "EditorConfig library.\n");
    return false;
  }
  // Each call of the library reads every .editorconfig above the file, so
  // the files are shared out among the workers, each with its own reader.
  // The failure told is that of the earliest file, whatever the workers.
  const FinalBreak command_line{options.final_break, std::nullopt};
  policies.assign(files.size(), command_line);
  const int count = static_cast<int>(files.size());
  // Each share takes the next slot through the atomic counter, so workers record failures without
  // touching the same optional.
  std::vector<std::optional<std::pair<int, std::string>>> failures(
      static_cast<std::size_t>(std::max(1, options.jobs)));
  std::atomic<int> share{0};
  ForEachShareInParallel(
      count, std::max(1, std::min(options.jobs, count)),
      [&](int begin, int end) {
        std::optional<std::pair<int, std::string>>& failure = failures[share++];
        EditorConfigReader reader;
        for (int i = begin; i < end; ++i) {
          // Standard input has no folder, so it keeps the command-line policy assigned above.
          if (files[i] == kStandardInput) continue;
          try {
            policies[i] = PolicyFrom(reader.EndingOf(files[i]), options.final_break);
          } catch (const PlatformError& e) {
            failure.emplace(i, e.description());
            // A worker stops at its first failure. Later files in its share keep the command-line
            // policy, but any failure makes the function return false.
            return;
          } catch (const std::exception& e) {
            failure.emplace(i, e.what());
            return;
          }
        }
      },
      LeaveStopSignalsToOtherThreads);
  const std::optional<std::pair<int, std::string>>* first = nullptr;
  for (const auto& failure : failures)
    if (failure && (!first || failure->first < (*first)->first)) first = &failure;
  if (!first) return true;
  // Escaped so that a name with a line feed or a control character stays on its one line.
  std::fprintf(errors, "tailsweep-cli: %s\n", EscapeName((*first)->second).c_str());
  return false;
}

}  // namespace tailsweep::cli
