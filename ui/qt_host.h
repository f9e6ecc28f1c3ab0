// The host of the window, every piece of it in one class: message boxes, the
// input box, the file and folder dialogs, the pointer and the progress bar of
// MainWindow, one pass of pending events, and hand-overs to the desktop.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "commands/host.h"

namespace tailsweep {

class MainWindow;

class QtHost : public Dialogs,
               public WindowPointer,
               public ProgressDisplay,
               public EventPump,
               public Desktop {
 public:
  explicit QtHost(MainWindow& form);

  int MessageBox(const std::string& prompt, int style, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& default_text) override;
  std::vector<std::string> OpenFileDialog(const OpenFileRequest& request) override;
  std::string BrowseForFolder(const std::string& prompt,
                              const std::string& initial_folder) override;
  void SetMousePointer(int shape) override;
  void SetProgressValue(double position) override;
  void SetProgressCaption(const std::string& caption) override;
  void DoEvents() override;
  void OpenWithDesktop(const std::string& folder_or_address) override;

  // The title of every box that names none of its own.
  void SetApplicationTitle(const std::string& title) { app_title_ = title; }
  const std::string& ApplicationTitle() const { return app_title_; }

  // The style sheet of every box and dialog the host opens ("" for none).
  void SetDialogStyleSheet(const QString& sheet) { dialog_sheet_ = sheet; }

  // How addresses and folders reach the desktop (QDesktopServices::openUrl by
  // default); tests replace it so that nothing is ever opened.
  void SetDesktopOpener(std::function<void(const QUrl&)> opener) { opener_ = std::move(opener); }

 private:
  MainWindow& form_;
  std::string app_title_;
  std::function<void(const QUrl&)> opener_;
  QString dialog_sheet_;
};

// Texts of the program in Qt and back: byte strings are UTF-8.
QString FromBytes(const std::string& text);
std::string ToBytes(const QString& text);
// A prompt whose CR, CR LF and LF breaks all become line breaks.
QString PromptText(const std::string& prompt);
// The file dialog's filter: "Name|patterns|..." pairs as Qt name filters
// "Name (patterns)", shown with their details hidden, so the dialog reads
// each name as given ("All Files (*.*)"); the pattern *.* matches every file,
// as it does on Windows, names without a dot included.
QStringList NameFiltersOf(const std::string& filter);
// The files picked in the file dialog as the paths it answers: one file as
// its full path, several each as the first one's folder joined with the
// name relative to it, normalised.
std::vector<std::string> SelectedPaths(const QStringList& files);
// A path as the file system names it, and a folder's absolute path without a
// final "/" (except the root).
std::string PathBytes(const QString& path);
QString FolderWithoutFinalSlash(const QString& folder);

}  // namespace tailsweep
