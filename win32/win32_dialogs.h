// The window's modal dialogs through the platform's own: message boxes, an
// input box of our own, the file-open dialog and the shell's folder chooser.
#pragma once

#include <string>
#include <vector>

#include "commands/host.h"
#include "win32/windows_api.h"

namespace tailsweep {

class Win32Dialogs : public Dialogs {
 public:
  explicit Win32Dialogs(HWND owner) : owner_(owner) {}

  int MessageBox(const std::string& prompt, int style, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& default_text) override;
  std::vector<std::string> OpenFileDialog(const OpenFileRequest& request) override;
  std::string BrowseForFolder(const std::string& prompt,
                              const std::string& initial_folder) override;

  // The title of every box that names none of its own.
  void SetApplicationTitle(const std::string& title) { app_title_ = title; }
  const std::string& ApplicationTitle() const { return app_title_; }

 private:
  HWND owner_;
  std::string app_title_;
};

// The input box: a small modal dialog with the prompt, a text box holding
// `default_text`, OK and Cancel. Returns the text on OK, none on Cancel.
bool ShowInputBox(HWND owner, const std::wstring& title, const std::wstring& prompt,
                  std::wstring& text);

// The file dialog's filter, "Name|patterns|..." pairs, in the dialog's form:
// each name and pattern ended by a NUL, the whole by one more.
std::wstring DialogFilterOf(const std::string& filter);

// The dialog's answer as paths: one file as the dialog gives it; several
// (folder NUL name NUL name ... NUL NUL) each as the folder joined with the
// name, normalised. Empty for an empty answer.
std::vector<std::string> PathsOfSelection(const std::wstring& selection);

// The folder chooser's answer as the program keeps a folder: without a final
// separator, except a drive's root ("C:\").
std::string FolderWithoutFinalSeparator(const std::string& folder);

}  // namespace tailsweep
