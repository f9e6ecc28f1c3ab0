#include "engine/port/classic_attributes.h"

namespace tailsweep {

int AttributeWord(const EntryFacts& facts) {
  int word = 0;
  if (facts.folder) word |= attribute::kDirectory;
  if (facts.regular_file) word |= attribute::kArchive;
  if (facts.symbolic_link) word |= attribute::kReparsePoint;
  if (facts.hidden_name) word |= attribute::kHidden;
  if (!facts.folder && !facts.writable) word |= attribute::kReadOnly;
  if (facts.pseudo_file_system) {
    word |= attribute::kSystem;
    if (facts.folder) word |= attribute::kHidden;
  }
  return word;
}

AttributeFacts FactsOfWord(int word) {
  AttributeFacts facts;
  facts.read_only = (word & attribute::kReadOnly) != 0;
  facts.hidden = (word & attribute::kHidden) != 0;
  facts.system = (word & attribute::kSystem) != 0;
  facts.directory = (word & attribute::kDirectory) != 0;
  facts.archive = (word & attribute::kArchive) != 0;
  facts.reparse_point = (word & attribute::kReparsePoint) != 0;
  return facts;
}

}  // namespace tailsweep
