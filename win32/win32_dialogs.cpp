/*
 * Shows message boxes and input boxes owned by the window. Each box carries its own title or else
 * the application title, and its prompt has its line breaks normalised.
 */
#include "win32/win32_dialogs.h"

#include "win32/wide.h"

namespace tailsweep {

int Win32Dialogs::MessageBox(const std::string& prompt, int style, const std::string& title) {
  std::wstring shown_title = Wide(title.empty() ? app_title_ : title);
  // The platform's own style values: buttons (low bits) and icon.
  UINT flags = static_cast<UINT>(style) & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK);
  int answer = ::MessageBoxW(owner_, PromptText(prompt).c_str(), shown_title.c_str(),
                             flags | MB_SETFOREGROUND);
  // A Yes/No box answers kYes only for IDYES, and closing it gives kNo. Every other style answers
  // kOk whatever was pressed.
  if ((style & 7) == msgbox::kYesNo) return answer == IDYES ? msgbox::kYes : msgbox::kNo;
  return msgbox::kOk;
}

std::string Win32Dialogs::InputBox(const std::string& prompt, const std::string& default_text) {
  std::wstring text = Wide(default_text);
  // Cancel gives the empty text, the same as OK with an empty box.
  if (!ShowInputBox(owner_, Wide(app_title_), PromptText(prompt), text)) return "";
  return Utf8(text);
}

}  // namespace tailsweep
