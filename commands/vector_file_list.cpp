/*
 * Keeps the file list in a vector addressed by 1-based indices, and gives each entry an id that
 * does not change while the entry lives. The selection is stored as that id rather than as an
 * index. Removing entries before the selected one therefore shifts its index without losing it,
 * and SelectedEntry searches for the id to turn it back into an index. Every indexed method checks
 * its index first and throws std::out_of_range outside 1..EntryCount.
 */
#include <stdexcept>

#include "commands/file_list.h"

namespace tailsweep {

namespace {
void CheckIndex(int index, size_t count) {
  // The lower bound is tested first, so a negative index is never cast to size_t; with 3 entries,
  // 0 and 4 throw and 1 to 3 pass.
  if (index < 1 || static_cast<size_t>(index) > count)
    throw std::out_of_range("File list index " + std::to_string(index) + " is out of range.");
}
}  // namespace

VectorFileList::VectorFileList(const std::vector<std::string>& paths) {
  for (const auto& path : paths) AppendEntry(path);
}

void VectorFileList::AppendEntry(const std::string& path) {
  // next_id_ only grows and ClearEntries leaves it alone, so no id is handed out twice.
  entries_.push_back({next_id_++, path});
}

void VectorFileList::RemoveEntryAt(int index) {
  CheckIndex(index, entries_.size());
  if (selected_ == entries_[index - 1].id) selected_.reset();
  entries_.erase(entries_.begin() + (index - 1));
}

void VectorFileList::ClearEntries() {
  entries_.clear();
  selected_.reset();
}

int VectorFileList::EntryCount() const { return static_cast<int>(entries_.size()); }

std::string VectorFileList::EntryAt(int index) const {
  CheckIndex(index, entries_.size());
  return entries_[index - 1].text;
}

void VectorFileList::SetEntryText(int index, const std::string& text) {
  CheckIndex(index, entries_.size());
  entries_[index - 1].text = text;
}

std::optional<int> VectorFileList::SelectedEntry() const {
  if (!selected_) return std::nullopt;
  return IndexOfEntry(*selected_);
}

void VectorFileList::SelectEntry(int index) {
  CheckIndex(index, entries_.size());
  selected_ = entries_[index - 1].id;
}

EntryId VectorFileList::EntryIdAt(int index) const {
  CheckIndex(index, entries_.size());
  return entries_[index - 1].id;
}

std::optional<int> VectorFileList::IndexOfEntry(EntryId id) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) return static_cast<int>(i + 1);
  return std::nullopt;
}

std::vector<std::string> VectorFileList::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(entries_.size());
  for (const auto& entry : entries_) texts.push_back(entry.text);
  return texts;
}

}  // namespace tailsweep
