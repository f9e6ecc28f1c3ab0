// Each file's final-break policy: the command line's, or with --editorconfig
// what the .editorconfig files above the file say, over it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/editorconfig.h"
#include "cli/options.h"
#include "engine/final_break.h"

namespace tailsweep::cli {

// The policy that `ending` gives over the command line's `policy`:
// insert_final_newline = true ensures one break (of the kind end_of_line
// names, where it names one), false removes every break, unset keeps
// `policy`, whose added break end_of_line still chooses.
FinalBreak PolicyFrom(const EditorConfigEnding& ending, FinalBreakPolicy policy);

// The policy of every file of `files`, in order, into `policies`; left empty
// when every file takes the command line's. Standard input ("-") takes the
// command line's. Returns false after printing a line on `errors` when a
// .editorconfig file cannot be read or does not parse, or this build cannot
// read them: then nothing may be written.
bool FindPolicies(const Options& options, const std::vector<std::string>& files,
                  std::vector<FinalBreak>& policies, std::FILE* errors);

}  // namespace tailsweep::cli
