/*
 * Encodes a list of paths as one text and decodes it again. SampleRecordOf puts a "|" before each
 * path and doubles every "|" inside a path. PathsOfSampleRecord reads that form when the text
 * starts with "|", and otherwise splits the text at every "|".
 */
#include "commands/sample_record.h"

namespace tailsweep {

namespace {

constexpr char kBar = '|';

// The form of earlier versions: split at every "|".
std::vector<std::string> SplitAtEveryBar(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = text.find(kBar, start);
    // When no bar is left, bar - start is huge and substr clamps it, so the last part runs to the
    // end of the text; a trailing "|" gives a final empty part.
    parts.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

}  // namespace

std::string SampleRecordOf(const std::vector<std::string>& paths) {
  std::string record;
  for (const std::string& path : paths) {
    record += kBar;
    for (char c : path) {
      record += c;
      if (c == kBar) record += kBar;
    }
  }
  return record;
}

std::vector<std::string> PathsOfSampleRecord(const std::string& record) {
  if (record.empty()) return {};
  if (record.front() != kBar) return SplitAtEveryBar(record);
  std::vector<std::string> paths;
  for (std::size_t at = 0; at < record.size();) {
    // `at` is on the "|" that opens a path.
    std::string path;
    ++at;
    while (at < record.size()) {
      if (record[at] != kBar) {
        path += record[at++];
      } else if (at + 1 < record.size() && record[at + 1] == kBar) {
        path += kBar;
        at += 2;
      } else {
        break;
      }
    }
    paths.push_back(path);
  }
  return paths;
}

}  // namespace tailsweep
