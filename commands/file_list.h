// The file list: the ordered, 1-based list of paths that a run processes.
// The window implements it over its list control (the control is the only
// store); tests and the benchmarks use VectorFileList.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tailsweep {

// Identifies one entry for as long as it stays in the list, whatever moves
// around it. Never reused within one list.
using EntryId = std::uint64_t;

class FileList {
 public:
  virtual ~FileList() = default;

  // Adds an entry after the last one; never rejects or compares.
  virtual void AppendEntry(const std::string& path) = 0;
  // REQUIRES: 1 <= index <= EntryCount(). Later entries move up by one.
  virtual void RemoveEntryAt(int index) = 0;
  virtual void ClearEntries() = 0;
  virtual int EntryCount() const = 0;
  // REQUIRES: 1 <= index <= EntryCount().
  virtual std::string EntryAt(int index) const = 0;
  // REQUIRES: 1 <= index <= EntryCount(). Replaces the text in place.
  virtual void SetEntryText(int index, const std::string& text) = 0;
  // The current (highlighted) entry's index, or none.
  virtual std::optional<int> SelectedEntry() const = 0;
  // REQUIRES: 1 <= index <= EntryCount(). Makes that entry the current one.
  virtual void SelectEntry(int index) = 0;

  // REQUIRES: 1 <= index <= EntryCount().
  virtual EntryId EntryIdAt(int index) const = 0;
  // The entry's current index, or none once it has been removed.
  virtual std::optional<int> IndexOfEntry(EntryId id) const = 0;
};

// A plain vector of entries.
class VectorFileList : public FileList {
 public:
  VectorFileList() = default;
  explicit VectorFileList(const std::vector<std::string>& paths);

  void AppendEntry(const std::string& path) override;
  void RemoveEntryAt(int index) override;
  void ClearEntries() override;
  int EntryCount() const override;
  std::string EntryAt(int index) const override;
  void SetEntryText(int index, const std::string& text) override;
  std::optional<int> SelectedEntry() const override;
  void SelectEntry(int index) override;
  EntryId EntryIdAt(int index) const override;
  std::optional<int> IndexOfEntry(EntryId id) const override;

  // All texts in order, for assertions.
  std::vector<std::string> Texts() const;

 private:
  struct Entry {
    EntryId id;
    std::string text;
  };
  std::vector<Entry> entries_;
  std::optional<EntryId> selected_;
  EntryId next_id_ = 1;
};

}  // namespace tailsweep
