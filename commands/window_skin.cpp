/*
 * Applies the optional skin at start-up. Only when the skin file is a normal file are the window
 * and its button-face controls recoloured and the engine loaded, configured and applied, in that
 * order.
 */
#include "commands/window_skin.h"

#include "engine/port/file_system.h"
#include "engine/port/path_rules.h"

namespace tailsweep {

namespace {

// What a directory search for normal files finds: a regular file (a link is
// followed) whose name is not hidden.
bool IsNormalFile(FileSystem& fs, const std::string& path) {
  std::string name = FileNameOfPath(path);
  // A dot name is refused before Stat, and a missing file gives no info, so both give false.
  if (name.empty() || name[0] == '.') return false;
  std::optional<FileInfo> info = fs.Stat(path);
  return info && info->kind == FileKind::kRegular;
}

bool TakesButtonFace(ControlKind kind) {
  switch (kind) {
    case ControlKind::kOptionButton:
    case ControlKind::kCheckBox:
    case ControlKind::kFrame:
    case ControlKind::kLabel:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ApplyWindowSkin(FileSystem& fs, SkinnableWindow& window, SkinEngine& engine,
                     const std::string& program_folder) {
  std::string path = JoinPath(JoinPath(program_folder, kSkinFolderName), kSkinFileName);
  // Returning here leaves every colour and the engine untouched.
  if (!IsNormalFile(fs, path)) return;

  window.SetBackColor(kButtonFaceColor);
  int count = window.ControlCount();
  for (int i = 0; i < count; ++i)
    if (TakesButtonFace(window.ControlKindAt(i))) window.SetControlBackColor(i, kButtonFaceColor);

  engine.LoadSkin(path, "");
  // The OR keeps every other bit: 6 becomes 7, and 1 stays 1.
  engine.SetOptions(engine.Options() | kSkinWindowSurface);
  engine.SetSkinDialogs(true);
  engine.SetPortableBaseStyle(true);
  engine.ApplyToWindow(window);
}

}  // namespace tailsweep
