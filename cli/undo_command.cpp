/*
 * Runs the command line's undo and journal listing on top of the journal library. Undo reads one
 * run with ReadRun, replays it through UndoRun and tallies each outcome by its kind, while
 * ListJournal prints one line per run summary. Both take the folder that JournalFolderOrSay gives,
 * so that is asked first. Journal errors are caught here and turned into a message and
 * kExitTrouble, and the journal's names and texts pass through EscapeName before Undo and
 * ListJournal print them.
 */
#include "cli/undo_command.h"

#include <ctime>

#include "cli/cli_run.h"
#include "cli/name_escaping.h"
#include "journal/journal_files.h"
#include "journal/journal_reader.h"
#include "journal/undo.h"

namespace tailsweep::cli {

namespace {

using journal::UndoOutcome;

// Adds "s" for every count but 1, so 0 gives "0 bytes" and 1 gives "1 byte".
std::string Counted(std::uint64_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Formats seconds since the epoch as UTC. gmtime_s and gmtime_r take their two arguments in
// opposite order, hence the two branches; the 32-byte buffer holds the 23 characters of the
// "YYYY-MM-DD HH:MM:SS UTC" shape plus the terminator.
std::string UtcTime(std::int64_t seconds) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &time);
#else
  gmtime_r(&time, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

// "Nothing was written." holds because Undo calls this only when ReadRun fails, before UndoRun has
// run.
void Refused(std::FILE* errors, const journal::JournalError& e) {
  std::fprintf(errors, "tailsweep-cli: %s Nothing was written.\n", EscapeName(e.what()).c_str());
}

}  // namespace

std::optional<std::string> JournalFolderOrSay(std::FILE* errors) {
  try {
    return journal::JournalFolderPath();
  } catch (const journal::JournalError& e) {
    std::fprintf(errors, "tailsweep-cli: %s\n", e.what());
    return std::nullopt;
  }
}

int Undo(FileSystem& fs, std::FILE* out, std::FILE* errors, const Options& options,
         const std::string& journal_folder) {
  const bool dry_run = options.mode == Mode::kDryRun;
  std::string run;
  journal::JournalContents contents;
  try {
    // With no path given, the empty name is passed, which per the header picks the newest run;
    // `run` receives the chosen run's name for the summary line.
    contents =
        journal::ReadRun(journal_folder, options.paths.empty() ? "" : options.paths[0], &run);
  } catch (const journal::JournalError& e) {
    Refused(errors, e);
    return kExitTrouble;
  }
  // `left` counts kChanged and kSkipped together; `whole` counts files already as before the run,
  // which get no line of their own.
  int restored = 0, whole = 0, left = 0, failed = 0;
  std::uint64_t bytes = 0;
  // The callback runs once per outcome. dry_run is passed on, so a dry run gives the same counts
  // and lines without writing.
  journal::UndoRun(fs, contents, dry_run, [&](const UndoOutcome& outcome) {
    switch (outcome.kind) {
      case UndoOutcome::Kind::kRestored:
        ++restored;
        bytes += outcome.bytes;
        std::fprintf(out, "%s: %s\n", EscapeName(outcome.path).c_str(),
                     Counted(outcome.bytes, "byte").c_str());
        break;
      case UndoOutcome::Kind::kWhole:
        ++whole;
        break;
      case UndoOutcome::Kind::kChanged:
      case UndoOutcome::Kind::kSkipped:
        ++left;
        std::fprintf(errors, "tailsweep-cli: %s\n", EscapeName(outcome.why).c_str());
        break;
      case UndoOutcome::Kind::kFailed:
        ++failed;
        std::fprintf(errors, "tailsweep-cli: %s\n", EscapeName(outcome.why).c_str());
        break;
    }
  });
  // The summary is printed even when nothing was restored; a dry run only changes the two verbs.
  std::fprintf(out, "Run %s (%s): %d %s, %d as before already, %d left alone, %d failed, %s %s\n",
               run.c_str(), EscapeName(contents.header.command).c_str(), restored,
               dry_run ? "would be restored" : "restored", whole, left, failed,
               Counted(bytes, "byte").c_str(), dry_run ? "would be put back" : "put back");
  // Files already whole do not count against the run: only left or failed files give kExitTrouble.
  return left > 0 || failed > 0 ? kExitTrouble : kExitClean;
}

int ListJournal(std::FILE* out, std::FILE* errors, const std::string& journal_folder) {
  std::vector<journal::RunSummary> runs;
  try {
    runs = journal::ListRuns(journal_folder);
  } catch (const journal::JournalError& e) {
    std::fprintf(errors, "tailsweep-cli: %s\n", EscapeName(e.what()).c_str());
    return kExitTrouble;
  }
  // An empty journal is not an error and still returns kExitClean.
  if (runs.empty()) std::fprintf(out, "No run is kept in \"%s\".\n", journal_folder.c_str());
  for (const journal::RunSummary& run : runs) {
    // A run with a problem gets only its name and the problem, with no time, command or counts.
    if (!run.problem.empty()) {
      std::fprintf(out, "%s  cannot be undone: %s\n", run.run.c_str(),
                   EscapeName(run.problem).c_str());
      continue;
    }
    std::fprintf(out, "%s  %s  %s  %s, %s%s\n", run.run.c_str(),
                 UtcTime(run.header.start_time).c_str(), EscapeName(run.header.command).c_str(),
                 Counted(run.files, "file").c_str(), Counted(run.bytes, "byte").c_str(),
                 run.stopped ? " (stopped)" : "");
  }
  return kExitClean;
}

}  // namespace tailsweep::cli
