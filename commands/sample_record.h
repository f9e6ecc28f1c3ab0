// The text form of the sample record: the recorded paths in one text.
//
// A record begins with "|", then holds the paths separated by "|", each "|"
// inside a path written twice. So every character a path may hold comes back,
// "|" included, and the text is still a "|"-joined list wherever no path holds
// one. Records stored by earlier versions hold the paths joined by "|" with
// nothing doubled; they begin with the "/" of the first path and are read as
// before, split at every "|".
#pragma once

#include <string>
#include <vector>

namespace tailsweep {

// The record of `paths`; the empty text for none.
std::string SampleRecordOf(const std::vector<std::string>& paths);

// The paths of a record, in order; none for the empty text.
std::vector<std::string> PathsOfSampleRecord(const std::string& record);

}  // namespace tailsweep
