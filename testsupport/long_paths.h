// Test help for paths longer than the system's limit (4095 bytes), which can
// only be reached relative to an open folder.
#pragma once

#include <cstddef>
#include <string>

namespace tailsweep {

// Makes folders under the existing folder `base` so that the deepest one's
// path is exactly `length` bytes long, and returns that path.
// REQUIRES: length >= base.size() + 2.
std::string MakeFolderChain(const std::string& base, std::size_t length);

// Writes `bytes` into a new file at `path`, however long the path is.
void WriteFileAtLongPath(const std::string& path, const std::string& bytes);

// The whole content of the file at `path`, however long; throws
// std::runtime_error when it cannot be read.
std::string ReadFileAtLongPath(const std::string& path);

// Removes `path` and everything below it, however deep. Never throws.
void RemoveTree(const std::string& path);

}  // namespace tailsweep
