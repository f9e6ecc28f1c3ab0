// Wildcard patterns of the directory search.
#pragma once

#include <string_view>

namespace tailsweep {

// True when `name` matches `pattern`: "*" matches any run of characters (none
// included), "?" exactly one character, letters match without regard to case,
// everything else only itself. A final ".*" may also match nothing, so "*.*"
// matches every name, with a dot or without. A pattern holding "/" matches no
// name: a pattern never reaches outside the folder it is applied to.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace tailsweep
