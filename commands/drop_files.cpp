#include "commands/drop_files.h"

#include <exception>

#include "commands/error_report.h"
#include "commands/window_walk.h"

namespace tailsweep {

namespace {

bool IsHiddenOrSystem(const AttributeFacts& facts) { return facts.hidden || facts.system; }

// Whether the folder holds an entry that is neither hidden nor system.
bool HoldsPlainEntry(FileSystem& fs, const std::string& folder) {
  for (const DirectoryEntry& entry : fs.OpenFolder(folder)->Entries()) {
    try {
      if (!IsHiddenOrSystem(FactsOfWord(fs.AttributesOfPath(folder + entry.name)))) return true;
    } catch (...) {
      // Gone or unreadable: look at the next one.
    }
  }
  return false;
}

}  // namespace

int DropEffectFor(bool offers_file_list, int allowed_effects) {
  if (!offers_file_list) return drop_effect::kNone;
  if (allowed_effects & drop_effect::kCopy) return drop_effect::kCopy;
  if (allowed_effects & drop_effect::kLink) return drop_effect::kLink;
  return drop_effect::kNone;
}

bool IsDroppedFolder(FileSystem& fs, const std::string& path) {
  try {
    AttributeFacts facts = FactsOfWord(fs.AttributesOfPath(path));
    if (!facts.directory) return false;
    if (IsRootFolder(path)) return HoldsPlainEntry(fs, path);
    return !IsHiddenOrSystem(facts);
  } catch (...) {
    return false;
  }
}

void AddDroppedPaths(Dialogs& dialogs, EventPump& events, FileSystem& fs, FileList& list,
                     const std::vector<std::string>& paths) {
  for (const std::string& given : paths) {
    // Without a final separator too: a folder dropped as "D/." is walked as "D".
    const std::string path = WithoutFinalSeparators(WithoutDotSteps(given));
    try {
      if (IsDroppedFolder(fs, path))
        AddFilesInFolderTree(dialogs, events, fs, list, path, "*.*");
      else
        list.AppendEntry(path);
    } catch (...) {
      try {
        dialogs.MessageBox(DescribeException(std::current_exception()), msgbox::kExclamation, "");
      } catch (...) {
        // Nothing more can be told; go on with the next path.
      }
    }
  }
}

}  // namespace tailsweep
