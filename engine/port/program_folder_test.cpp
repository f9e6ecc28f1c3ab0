/*
 * Checks on the real test binary that ProgramFolder gives a non-empty absolute folder, without a
 * final separator, that holds the running engine_tests executable.
 */
#include "engine/port/program_folder.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>

namespace tailsweep {
namespace {

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::path(folder).is_absolute()) << folder;
  EXPECT_NE(folder.back(), '/');
  EXPECT_NE(folder.back(), '\\');
#ifdef _WIN32
  EXPECT_TRUE(std::filesystem::exists(folder + "/engine_tests.exe")) << folder;
#else
  // access with X_OK succeeds only when the file exists and this process may execute it.
  EXPECT_EQ(access((folder + "/engine_tests").c_str(), X_OK), 0) << folder;
#endif
}

}  // namespace
}  // namespace tailsweep
