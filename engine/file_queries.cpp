/*
 * Forwards both existence tests to DefaultFileSystem()'s IsFolder and PathExists.
 */
#include "engine/file_queries.h"

#include "engine/file_system.h"

namespace tailsweep {

bool IsFolder(const std::string& path) { return DefaultFileSystem().IsFolder(path); }

bool PathExists(const std::string& path) { return DefaultFileSystem().PathExists(path); }

}  // namespace tailsweep
