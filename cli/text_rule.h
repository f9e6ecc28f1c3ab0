// Which files the command line takes for text: the rule the window shares.
#pragma once

#include "engine/text_rule.h"

namespace tailsweep::cli {

using tailsweep::IsText;
using tailsweep::StreamFacts;

}  // namespace tailsweep::cli
