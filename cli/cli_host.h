// The host of the command line: no window, no dialogs. Reports of the folder
// walk go to standard error as one line each.
#pragma once

#include <cstdio>
#include <string>

#include "app/host.h"

namespace tailsweep::cli {

class CliHost : public Host {
 public:
  explicit CliHost(std::FILE* errors) : errors_(errors) {}

  // Prints the first line of the prompt (the failure's description).
  int MessageBox(const std::string& prompt, int style, const std::string& title) override;
  std::string InputBox(const std::string&, const std::string&) override { return ""; }
  std::string OpenFileDialog(const OpenFileRequest&) override { return ""; }
  std::string BrowseForFolder(const std::string&, const std::string&) override { return ""; }
  int MousePointer() const override { return pointer_; }
  void SetMousePointer(int shape) override { pointer_ = shape; }
  void SetProgressValue(double) override {}
  void SetProgressCaption(const std::string&) override {}
  bool OverwriteSelected() const override { return false; }
  std::string OutputFolderText() const override { return ""; }
  void DoEvents() override {}
  void OpenWithDesktop(const std::string&) override {}

  int messages() const { return messages_; }

 private:
  std::FILE* errors_;
  int pointer_ = 0;
  int messages_ = 0;
};

}  // namespace tailsweep::cli
