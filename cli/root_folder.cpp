/*
 * Decides whether a path names a root folder, and for --in-place and --to turns a root into a
 * refusal message before the run starts. IsRootFolder checks the spelling first, then compares the
 * folder's identity with that of "/" and with that of its own parent.
 */
#include "cli/root_folder.h"

#include "cli/name_escaping.h"
#include "engine/port/path_rules.h"

namespace tailsweep::cli {

bool IsRootFolder(FileSystem& fs, const std::string& path) {
  if (IsRootPath(path)) return true;
  std::optional<FolderIdentity> folder = fs.IdentityOfFolder(path);
  // An unknown identity is equal to nothing.
  if (!folder) return false;
  // Comparing with "/" catches a link to it; comparing with its own ".." catches a root reached
  // any other way, since a root is its own parent.
  for (const std::string& root : {std::string("/"), WithoutFinalSeparators(path) + "/.."}) {
    std::optional<FolderIdentity> other = fs.IdentityOfFolder(root);
    if (other && *other == *folder) return true;
  }
  return false;
}

std::optional<std::string> RootFolderRefusal(FileSystem& fs, const Options& options) {
  if (!options.preserve_root) return std::nullopt;
  // --check and --dry-run leave this null, so they never refuse.
  const char* mode = options.mode == Mode::kInPlace ? "--in-place"
                     : options.mode == Mode::kTo    ? "--to"
                                                    : nullptr;
  if (!mode) return std::nullopt;
  auto refusal = [mode](const std::string& path, const char* as_what) {
    return "\"" + EscapeName(path) + "\" is the root folder; " + mode + " refuses it " + as_what +
           " (--no-preserve-root allows it).";
  };
  // The output folder is checked before the folder arguments, so with --to its refusal is the one
  // reported.
  if (options.mode == Mode::kTo && IsRootFolder(fs, options.to_folder))
    return refusal(options.to_folder, "as the output folder");
  // Only arguments that are folders are tested, so a file argument is never refused.
  for (const std::string& path : options.paths)
    if (fs.IsFolder(path) && IsRootFolder(fs, path)) return refusal(path, "as a folder to walk");
  return std::nullopt;
}

}  // namespace tailsweep::cli
