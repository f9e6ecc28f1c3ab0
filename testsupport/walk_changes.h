// Test help for a tree that changes under the folder walk, deterministically:
// a folder that vanishes after it was collected and before its files are
// listed, and a file that vanishes between its folder's listing and the
// question about its attribute word (with FaultyFileSystem's hook).
#pragma once

#include <functional>
#include <string>

#include "testsupport/scripted_host.h"

namespace tailsweep {

// The number of yields of one run of `command` on a throwaway host. The
// collection's last yield comes after every folder was collected and before
// any is listed, whatever order the file system lists the tree in.
int CountYields(const std::function<void(ScriptedHost&)>& command);

// A DoEvents hook that removes `path`, with everything in it, at yield number `at`.
std::function<void()> RemoveAtYield(const std::string& path, int at);

// A hook for FaultyFileSystem::before_file_attributes: removes the file it
// is asked about when the file's name is `name`.
std::function<void(const std::string& path)> RemoveFileNamed(const std::string& name);

}  // namespace tailsweep
