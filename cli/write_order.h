// The order a parallel run keeps between entries that read or write the same
// file: the later entry in list order waits for the earlier, so every result
// and every refusal is what one thread gives. Files are told apart by what
// they are on the disk, not by how a path spells them: a hard link, a
// symbolic link, "a/../b" and a relative path all meet the file they name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/port/file_system.h"

namespace tailsweep::cli {

// A place a path leads to: the file there, or, where nothing is yet, the
// nearest folder on its way that exists and the rest of the path.
struct Place {
  // Taken field by field: an identity the system does not tell stands for
  // every such file on its device, so entries that reach them wait for each
  // other, as one thread would.
  DiskIdentity anchor;
  std::string rest;  // empty for an existing file or folder
};

// Finds places; one per thread (it remembers folders).
class PlaceKeys {
 public:
  explicit PlaceKeys(FileSystem& fs) : fs_(fs) {}

  // The place of `path` (following links); `stat`, when given, gets what
  // the system told of the file there. Below a folder found missing,
  // nothing is asked of the system: nothing is there either. The rest of a
  // path is kept in one letter case, for ASCII and Latin-1 letters (a file
  // system may take both cases as one name).
  Place Of(const std::string& path, std::optional<FileInfo>* stat = nullptr);

 private:
  Place OfMissing(const std::string& path);

  FileSystem& fs_;
  std::unordered_map<std::string, Place> folders_;  // folders asked about, by path
};

// The places one entry reads and writes: `output` is empty when the entry
// writes no result elsewhere.
struct EntryPlaces {
  Place source;
  std::optional<Place> output;
};

// Takes the entries in list order and tells for each the up to two earlier
// entries it must wait for, -1 for none: the last one before it that reads
// or writes its source, and the last one that reads or writes its output.
// Places are told apart by a 64-bit hash: two that share one (next to never)
// only make an entry wait where it need not.
class EntryOrder {
 public:
  // For about `entries` entries.
  explicit EntryOrder(std::size_t entries) { last_.reserve(entries * 2); }

  std::array<int, 2> Add(int entry, const EntryPlaces& places);

 private:
  int Touch(const Place& place, int entry);

  std::unordered_map<std::uint64_t, int> last_;  // place -> last entry that reads or writes it
};

}  // namespace tailsweep::cli
