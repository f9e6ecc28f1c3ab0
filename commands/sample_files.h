// The sample files shipped in the "Samples" folder beside the program: the
// record of them made at the first start, and the command that loads them.
#pragma once

#include <string>

#include "commands/error_report.h"
#include "commands/file_list.h"
#include "commands/host.h"
#include "commands/settings_store.h"
#include "engine/file_system.h"

namespace tailsweep {

inline constexpr char kSampleFolderQuestion[] =
    "Would you like this software to open the folder where these sample files "
    "are stored "
    "(so that you can view them before working with them)?";

// program_folder + "/Samples".
std::string SamplesFolderOf(const std::string& program_folder);

// Lists the Samples folder (a missing folder counts as empty), makes the
// record (commands/sample_record.h) of program_folder + "/Samples/" + name in
// the lister's order, scrambles it and stores it as "Snapshot".
// Throws PlatformError when the folder cannot be listed or the record is
// longer than 32767 characters; nothing is stored then.
void RecordSampleFiles(Host& host, FileSystem& fs, SettingsStore& settings,
                       const std::string& program_folder);

// The window's start-up step for the record, run under the start-up trap:
// step 108 records when "Snapshot" reads empty; step 124 reads it again and
// records once more when it is still empty. A stored record is left alone.
void RecordSampleFilesAtStart(Trap& form_load, Host& host, FileSystem& fs, SettingsStore& settings,
                              const std::string& program_folder);

// True when some entry's text equals `text` exactly (case-sensitive).
bool ListContainsText(const FileList& list, const std::string& text);

// Appends every recorded sample that still exists and is not listed yet, as
// recorded, then asks kSampleFolderQuestion (Yes/No, application title) and on
// Yes opens program_folder + "/Samples/" with the desktop. No "Snapshot"
// reads as "False", which names no file. Throws on a failure of the list.
void LoadSampleFiles(Host& host, FileSystem& fs, FileList& list, SettingsStore& settings,
                     const std::string& program_folder);

// "Load Sample/Example Files": LoadSampleFiles as step 100 of its own trap.
void LoadSamples(Host& host, FileSystem& fs, FileList& list, SettingsStore& settings,
                 const std::string& program_folder);

}  // namespace tailsweep
