// The order a parallel run keeps between entries that read or write the same
// file: the later entry in list order waits for the earlier, so every result
// and every refusal is what one thread gives. Files are told apart by what
// they are on the disk, not by how a path spells them: a hard link, a
// symbolic link, "a/../b" and a relative path all meet the file they name.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/port/file_system.h"

namespace tailsweep::cli {

// Keys for the places paths lead to; one per thread (it remembers folders).
class PlaceKeys {
 public:
  explicit PlaceKeys(FileSystem& fs) : fs_(fs) {}

  // The identity of the file at `path` (following links); for a path where
  // nothing is yet, the identity of the nearest folder on its way that
  // exists, and the rest of the path in one letter case (a file system may
  // take both cases as one name).
  std::string Of(const std::string& path);

 private:
  std::string OfMissing(const std::string& path);

  FileSystem& fs_;
  std::unordered_map<std::string, std::string> missing_folders_;  // folder path -> its key
};

// The places one entry reads and writes: keys from PlaceKeys; `output` is
// empty when the entry writes no result elsewhere.
struct EntryPlaces {
  std::string source;
  std::string output;
};

// For each entry, the up to two earlier entries it must wait for, -1 for
// none: the last one before it that reads or writes its source, and the last
// one that reads or writes its output.
std::vector<std::array<int, 2>> EarlierEntriesToWaitFor(const std::vector<EntryPlaces>& entries);

}  // namespace tailsweep::cli
