// The sample files: the record of them made at the first start, and the
// command that loads them. The program ships them in the "Samples" folder
// beside it; what is recorded, listed and opened is the user's own copies of
// them (commands/sample_copies.h).
#pragma once

#include <string>

#include "commands/error_report.h"
#include "commands/file_list.h"
#include "commands/host.h"
#include "commands/sample_copies.h"
#include "commands/settings_store.h"
#include "engine/port/file_system.h"

namespace tailsweep {

inline constexpr char kSampleFolderQuestion[] =
    "Would you like this software to open the folder where these sample files "
    "are stored "
    "(so that you can view them before working with them)?";

// Lists the shipped Samples folder (a missing folder counts as empty), copies
// the files the user has no copy of yet (CopySamples), makes the record
// (commands/sample_record.h) of the copies' paths in the lister's order,
// scrambles it and stores it as "Snapshot". Throws PlatformError when the
// folder cannot be listed, a copy cannot be made or the record is longer than
// 32767 characters; nothing is stored then.
void RecordSampleFiles(EventPump& events, FileSystem& fs, SettingsStore& settings,
                       const SampleFolders& folders);

// The window's start-up step for the record, run under the start-up trap:
// step 108 records when "Snapshot" reads empty or names a shipped sample (a
// record of an earlier version, which listed the program's own files); step
// 124 reads it again and records once more when that still holds. A record of
// the copies is left alone.
void RecordSampleFilesAtStart(Trap& form_load, EventPump& events, FileSystem& fs,
                              SettingsStore& settings, const SampleFolders& folders);

// True when some entry's text equals `text` exactly (case-sensitive).
bool ListContainsText(const FileList& list, const std::string& text);

// Appends every recorded sample that still exists and is not listed yet, as
// recorded, then asks kSampleFolderQuestion (Yes/No, application title) and on
// Yes opens the copies' folder, folders.copies + "/", with the desktop. No
// "Snapshot" reads as "False", which names no file. Throws on a failure of
// the list.
void LoadSampleFiles(Dialogs& dialogs, EventPump& events, Desktop& desktop, FileSystem& fs,
                     FileList& list, SettingsStore& settings, const SampleFolders& folders);

// "Load Sample/Example Files": LoadSampleFiles as step 100 of its own trap.
void LoadSamples(Dialogs& dialogs, EventPump& events, Desktop& desktop, FileSystem& fs,
                 FileList& list, SettingsStore& settings, const SampleFolders& folders);

}  // namespace tailsweep
