/*
 * Turns facts about a directory entry into a word of attribute flags, and classifies names and
 * paths: a name starting with a dot counts as hidden, and a path made only of slashes, such as
 * "//", is the root.
 */
#include "engine/folder_entries.h"

namespace tailsweep {

int AttributeWord(const EntryFacts& facts) {
  int word = 0;
  if (facts.folder) word |= attribute::kDirectory;
  if (facts.regular_file) word |= attribute::kArchive;
  if (facts.symbolic_link) word |= attribute::kReparsePoint;
  if (facts.hidden_name) word |= attribute::kHidden;
  // Only a non-folder gets the read-only flag; an unwritable folder gets none.
  if (!facts.folder && !facts.writable) word |= attribute::kReadOnly;
  if (facts.pseudo_file_system) {
    word |= attribute::kSystem;
    if (facts.folder) word |= attribute::kHidden;
  }
  return word;
}

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool IsRootFolder(std::string_view path) {
  return !path.empty() && path.find_first_not_of('/') == std::string_view::npos;
}

}  // namespace tailsweep
