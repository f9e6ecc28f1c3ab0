// Replacing an output with a complete result so that neither is ever lost:
// ReplaceFileW, with what each of its failures leaves on the disk taken as it
// is documented (the former content moved aside, or already gone).
#pragma once

#include <functional>
#include <string>

namespace tailsweep {

// Replaces the file `replaced` with `replacement`, moving the former to
// `backup`; gives the system's error code, 0 on success. By default
// ReplaceFileW, which carries the replaced file's access rules, streams and
// attributes over to the replacement and fails rather than drop one; tests
// hand in one that fails as the system can.
using ReplaceFileCall = std::function<unsigned long(
    const std::wstring& replaced, const std::wstring& replacement, const std::wstring& backup)>;

unsigned long ReplaceFileKeepingEverything(const std::wstring& replaced,
                                           const std::wstring& replacement,
                                           const std::wstring& backup);

// The names of one replacement, as the program spells them (UTF-8).
struct ReplacementNames {
  std::string output;  // the file replaced
  std::string result;  // the complete result, closed, under its temporary name
  std::string backup;  // a free temporary name beside the output
};

// Gives the result the output's name in place of the file there. Throws a
// write-stage FileError naming the output when it does not; the message then
// says where the former content and the result are. Sets `result_kept` before
// throwing when the result must stay under its temporary name: the former
// content is not at the output's name, and the result holds the new content.
void ReplaceWithResult(const ReplaceFileCall& replace, const ReplacementNames& names,
                       bool& result_kept);

}  // namespace tailsweep
