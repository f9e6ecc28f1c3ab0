/*
 * Tests exact attribute mixes: a hidden system folder with no read-only or archive flag, and a
 * hidden archived regular file with no other flags.
 */
#include "scan/attribute_rules.h"

namespace tailsweep {

bool IsHiddenSystemFolder(const AttributeFacts& facts) {
  return facts.directory && facts.hidden && facts.system && !facts.read_only && !facts.archive;
}

bool IsPlainHiddenFile(const AttributeFacts& facts) {
  return facts.archive && facts.hidden && !facts.read_only && !facts.system && !facts.directory &&
         !facts.reparse_point;
}

}  // namespace tailsweep
