// The classic form of a folder's file names: an array counted from 1,
// whose position 0 is unused and holds "", and which is exactly {""} when no
// name was found. The walk and the commands use plain lists; this is the one
// place that still knows the classic form.
#pragma once

#include <string>
#include <vector>

namespace tailsweep {

// `names` at positions 1 to n, "" at position 0.
inline std::vector<std::string> ClassicNameArray(const std::vector<std::string>& names) {
  std::vector<std::string> array;
  array.reserve(names.size() + 1);
  array.emplace_back();
  array.insert(array.end(), names.begin(), names.end());
  return array;
}

}  // namespace tailsweep
