// What the walk leaves out for its attributes, asked in plain facts.
#pragma once

#include "engine/port/classic_attributes.h"

namespace tailsweep {

// A folder that is hidden and system and nothing more (a link to one too),
// such as those of kernel pseudo file systems: the walk leaves it out with
// everything below.
bool IsHiddenSystemFolder(const AttributeFacts& facts);

// A regular file that is hidden and nothing more (writable, not a link): the
// walk of a tree leaves it out.
bool IsPlainHiddenFile(const AttributeFacts& facts);

}  // namespace tailsweep
