// The window's optional skin: a skin file beside the program turns the window
// and its option buttons, check boxes, frames and labels to the button-face
// colour, then hands the file to the skin engine.
#pragma once

#include <cstdint>
#include <string>

#include "engine/port/file_system.h"

namespace tailsweep {

// Colours in the platform's encoding: 0x00BBGGRR, or, with the top bit set, the
// index of a system colour (15 is the face of buttons).
using Color = std::uint32_t;
inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kButtonFaceColor = 0x8000000F;
inline constexpr Color kSystemColorFlag = 0x80000000;

// The skin file, in this folder of the program folder.
inline constexpr char kSkinFolderName[] = "x";
inline constexpr char kSkinFileName[] = "o.cjs";

enum class ControlKind {
  kOptionButton,
  kCheckBox,
  kFrame,
  kLabel,
  kTextBox,
  kListView,
  kPushButton,
  kProgressBar,
  kOther,
};

// Which parts of the program a skin's sheet dresses (see SkinEngine).
struct SkinScope {
  bool window_surface = false;       // option bit 0
  bool dialogs = false;              // switch 5
  bool portable_base_style = false;  // switch 10
  bool operator==(const SkinScope&) const = default;
};

// The main window as the skin sees it.
class SkinnableWindow {
 public:
  virtual ~SkinnableWindow() = default;

  virtual void SetBackColor(Color color) = 0;
  // The window's controls at every depth, in the window's control order
  // (0-based): the order they were created in.
  virtual int ControlCount() const = 0;
  virtual ControlKind ControlKindAt(int index) const = 0;
  virtual void SetControlBackColor(int index, Color color) = 0;

  // Dresses the window with a style sheet (the skin file's text), as far as
  // `scope` says. Called by the skin engine only.
  virtual void ApplySkinSheet(const std::string& sheet, const SkinScope& scope) = 0;
};

// The skin engine, driven through its numbered members. A skin is a style sheet.
//
// Option flags (member 1): bit 0 (kSkinWindowSurface) lets the sheet dress the
// window itself, its background and border, as well as its controls; without
// it the sheet dresses the controls only and the window keeps the colour the
// program gave it. The other bits are kept as they are and mean nothing yet.
// Switch 5: the dialogs the program opens (messages, input box, file and
// folder choosers) are dressed by the same sheet. Switch 10: the controls are
// drawn by the portable base style underneath the sheet, so that the skin looks
// the same on every desktop instead of mixing with the desktop's own style.
class SkinEngine {
 public:
  virtual ~SkinEngine() = default;

  // Member 2: loads the skin file. `part` would name one part of a file with
  // several; only "" (the whole file) is supported. Throws PlatformError.
  virtual void LoadSkin(const std::string& path, const std::string& part) = 0;
  // Member 1.
  virtual std::int32_t Options() const = 0;
  virtual void SetOptions(std::int32_t flags) = 0;
  // Member 5.
  virtual void SetSkinDialogs(bool on) = 0;
  // Member 10.
  virtual void SetPortableBaseStyle(bool on) = 0;
  // Member 3: dresses `window` with the loaded skin. Throws PlatformError
  // when no skin was loaded.
  virtual void ApplyToWindow(SkinnableWindow& window) = 0;
};

inline constexpr std::int32_t kSkinWindowSurface = 1;

// The start-up's first step. When x/o.cjs in program_folder is a normal
// file (a regular file whose name does not begin with "."), sets the colours,
// then loads the skin, sets option bit 0, switches 5 and 10 on and applies the
// skin to the window, in that order. No skin file: nothing at all happens.
// Failures of the engine propagate (the start-up trap reports them).
void ApplyWindowSkin(FileSystem& fs, SkinnableWindow& window, SkinEngine& engine,
                     const std::string& program_folder);

}  // namespace tailsweep
