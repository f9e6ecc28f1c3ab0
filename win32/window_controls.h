// The main window's controls: their names (data: settings keys, report
// labels, accessible names), identifiers, kinds, captions and places in
// twips at 96 dpi, in tab order. Another process finds the window by its
// class or caption and each control by its identifier or class and caption.
#pragma once

#include <array>

namespace tailsweep {

inline constexpr wchar_t kMainWindowClass[] = L"TailsweepMainWindow";

// Control identifiers (GetDlgItem / GetDlgCtrlID).
namespace control_id {
inline constexpr int kListView1 = 101;
inline constexpr int kPushButton1 = 201;  // Add Files
inline constexpr int kPushButton5 = 205;  // Add All Files In Folder
inline constexpr int kPushButton7 = 207;  // Clear List
inline constexpr int kPushButton8 = 208;  // Start Removing
inline constexpr int kPushButton3 = 203;  // Load Sample/Example Files
inline constexpr int kFrame1 = 301;       // Where To Save Results
inline constexpr int kOption1 = 401;      // Overwrite existing files when saving
inline constexpr int kOption2 = 402;      // Save results to this folder
inline constexpr int kFrame4 = 304;       // Folder
inline constexpr int kText3 = 503;        // the folder box
inline constexpr int kPushButton4 = 204;  // "..."
inline constexpr int kProgressBar1 = 601;
}  // namespace control_id

enum class ControlType { kList, kPushButton, kFrame, kOption, kTextBox, kProgressBar };

struct ControlSpec {
  int id;
  const char* name;  // the window's control name
  ControlType type;
  const wchar_t* text;           // caption; for controls without one, the accessible name
  int container;                 // id of the frame it sits in, 0 for the window
  int left, top, width, height;  // twips, relative to the container
};

// Creation order is tab order (and the order the skin counts controls in).
inline constexpr std::array<ControlSpec, 13> kControls = {{
    {control_id::kListView1, "ListView1", ControlType::kList, L"File(s)", 0, 120, 120, 7800, 2535},
    {control_id::kPushButton1, "PushButton1", ControlType::kPushButton, L"Add Files", 0, 120, 2745,
     3840, 405},
    {control_id::kPushButton5, "PushButton5", ControlType::kPushButton, L"Add All Files In Folder",
     0, 4080, 2745, 3840, 405},
    {control_id::kPushButton7, "PushButton7", ControlType::kPushButton, L"Clear List", 0, 120, 3255,
     3840, 405},
    {control_id::kPushButton8, "PushButton8", ControlType::kPushButton, L"Start Removing", 0, 120,
     5790, 7800, 405},
    {control_id::kPushButton3, "PushButton3", ControlType::kPushButton,
     L"Load Sample/Example Files", 0, 4080, 3255, 3840, 405},
    {control_id::kFrame1, "Frame1", ControlType::kFrame, L"Where To Save Results", 0, 120, 3720,
     7800, 1950},
    {control_id::kOption1, "Option1", ControlType::kOption, L"Overwrite existing files when saving",
     control_id::kFrame1, 240, 1530, 5295, 255},
    {control_id::kOption2, "Option2", ControlType::kOption, L"Save results to this folder",
     control_id::kFrame1, 240, 300, 5295, 255},
    {control_id::kFrame4, "Frame4", ControlType::kFrame, L"Folder", control_id::kFrame1, 480, 600,
     6840, 810},
    {control_id::kText3, "Text3", ControlType::kTextBox, L"Folder", control_id::kFrame4, 240, 300,
     5670, 345},
    {control_id::kPushButton4, "PushButton4", ControlType::kPushButton, L"...", control_id::kFrame4,
     6000, 300, 600, 345},
    {control_id::kProgressBar1, "ProgressBar1", ControlType::kProgressBar, L"Progress", 0, 120,
     6315, 7800, 405},
}};

// The window's client area, in twips.
inline constexpr int kClientWidthTwips = 8040;
inline constexpr int kClientHeightTwips = 6840;

// A length in twips as pixels at `dpi` (15 twips to the pixel at 96), rounded.
constexpr int PixelsAt(int twips, int dpi) { return (twips * dpi + 720) / 1440; }

// The description of a control by its identifier; nullptr for none.
const ControlSpec* ControlSpecOf(int id);

// A control's place relative to the window's client area, in twips.
struct TwipsRect {
  int left, top, width, height;
};
TwipsRect PlaceInWindow(const ControlSpec& spec);

}  // namespace tailsweep
