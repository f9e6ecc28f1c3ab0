// The fixture of the file-system contract: each case runs against every
// implementation of FileSystem the build has (the POSIX layer's variants on
// Linux, the Windows layer on Windows, and the fault wrapper around either),
// so that the wrapper and the two layers cannot drift from what the interface
// promises.
//
//   class FolderContract : public FileSystemContractTest {};
//   INSTANTIATE_TEST_SUITE_P(All, FolderContract,
//       ::testing::ValuesIn(FileSystemImplementations()), ImplementationName);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/native_file_system.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {

#ifdef _WIN32
inline constexpr bool kNativeHoldsOutputFoldersOpen = false;
#else
inline constexpr bool kNativeHoldsOutputFoldersOpen = true;
#endif

struct FileSystemImplementation {
  std::string name;
  // Makes the implementation; wrappers wrap `real`.
  std::function<std::unique_ptr<FileSystem>(FileSystem& real)> make;
  // Its output folders are held open (POSIX), rather than asked about by
  // path each time (the Windows layer).
  bool holds_output_folders_open = kNativeHoldsOutputFoldersOpen;
};

inline std::vector<FileSystemImplementation> FileSystemImplementations() {
  return {
#ifdef _WIN32
      {"Windows", [](FileSystem&) { return std::make_unique<WindowsFileSystem>(); }},
#else
      {"Posix", [](FileSystem&) { return std::make_unique<PosixFileSystem>(); }},
      // Where results cannot start nameless and the kernel cannot copy (an
      // output folder on another kind of file system).
      {"PosixNamedTempAndPlainCopy",
       [](FileSystem&) {
         return std::make_unique<PosixFileSystem>(
             PosixFileSystem::Options{.unnamed_results = false, .kernel_copy = false});
       }},
#endif
      {"FaultyWithSwitchesOff",
       [](FileSystem& real) { return std::make_unique<FaultyFileSystem>(real); }},
  };
}

inline std::string ImplementationName(
    const ::testing::TestParamInfo<FileSystemImplementation>& info) {
  return info.param.name;
}

// Test listings show the implementation's name, not the parameter's bytes.
inline void PrintTo(const FileSystemImplementation& implementation, std::ostream* out) {
  *out << implementation.name;
}

class FileSystemContractTest : public ::testing::TestWithParam<FileSystemImplementation> {
 protected:
  FileSystemContractTest() : fs_(GetParam().make(real_)) {}

  // The number, stage and description of the failure of `action`.
  static std::optional<FileError> FailureOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const FileError& e) {
      return e;
    }
    return std::nullopt;
  }

  TempDir dir_;
  NativeFileSystem real_;
  std::unique_ptr<FileSystem> fs_;
};

}  // namespace tailsweep
