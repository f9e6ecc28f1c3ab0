// The one case folding of names: the walk's wildcard matching, the order of
// a folder's names and the command line's places all fold letters alike.
#pragma once

#include <string>
#include <string_view>

namespace tailsweep {

// The capital of `c` when it is a small letter of ASCII or Latin-1 ("a" to
// "z", "à" to "þ" but "÷"); any other code as it is. Letters beyond Latin-1,
// and "ÿ" and "µ", whose capitals lie beyond it, are left as they are.
char32_t UpperCaseOf(char32_t c);

// `name` (UTF-8, or any bytes) with the letters UpperCaseOf changes as
// capitals; every other byte as it is.
std::string UpperCased(std::string_view name);

}  // namespace tailsweep
