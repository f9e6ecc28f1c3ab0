// Our skin engine: a skin file is a style sheet, loaded whole and handed to
// the window with the scope its options and switches ask for.
#pragma once

#include <optional>
#include <string>

#include "commands/window_skin.h"
#include "engine/port/file_system.h"

namespace tailsweep {

class StyleSheetSkinEngine : public SkinEngine {
 public:
  // Largest skin file loaded.
  static constexpr std::size_t kLargestSkin = 1024 * 1024;

  // Skin files are read through `fs`.
  explicit StyleSheetSkinEngine(FileSystem& fs) : fs_(fs) {}

  void LoadSkin(const std::string& path, const std::string& part) override;
  std::int32_t Options() const override { return options_; }
  void SetOptions(std::int32_t flags) override { options_ = flags; }
  void SetSkinDialogs(bool on) override { scope_.dialogs = on; }
  void SetPortableBaseStyle(bool on) override { scope_.portable_base_style = on; }
  void ApplyToWindow(SkinnableWindow& window) override;

 private:
  FileSystem& fs_;
  std::optional<std::string> sheet_;
  std::int32_t options_ = 0;
  SkinScope scope_;
};

}  // namespace tailsweep
