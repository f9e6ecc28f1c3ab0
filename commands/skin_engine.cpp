/*
 * Reads a skin file whole as a style sheet, up to kLargestSkin bytes, and applies it to a window.
 * LoadSkin must run before ApplyToWindow, and any named part is refused.
 */
#include "commands/skin_engine.h"

#include "engine/port/platform_error.h"
#include "engine/small_file.h"

namespace tailsweep {

void StyleSheetSkinEngine::LoadSkin(const std::string& path, const std::string& part) {
  if (!part.empty())
    throw PlatformError(ErrorKind::kInvalidArgument,
                        "The skin file \"" + path + "\" has no part \"" + part + "\".");
  sheet_ = ReadSmallFile(fs_, path, kLargestSkin);
}

void StyleSheetSkinEngine::ApplyToWindow(SkinnableWindow& window) {
  if (!sheet_)
    throw PlatformError(ErrorKind::kInvalidArgument,
                        "No skin file was loaded before the skin was applied.");
  // The copy takes window_surface from the kSkinWindowSurface bit, so scope_ keeps only the switch
  // settings.
  SkinScope scope = scope_;
  scope.window_surface = (options_ & kSkinWindowSurface) != 0;
  window.ApplySkinSheet(*sheet_, scope);
}

}  // namespace tailsweep
