// A host without a window, for the benchmarks: dialogs answer "cancel",
// messages answer OK, yields do nothing. The output target and the pointer
// are plain values.
#pragma once

#include <string>

#include "commands/host.h"

namespace tailsweep {

class HeadlessHost : public Host {
 public:
  int MessageBox(const std::string&, int, const std::string&) override { return msgbox::kOk; }
  std::string InputBox(const std::string&, const std::string&) override { return ""; }
  std::vector<std::string> OpenFileDialog(const OpenFileRequest&) override { return {}; }
  std::string BrowseForFolder(const std::string&, const std::string&) override { return ""; }
  int MousePointer() const override { return pointer; }
  void SetMousePointer(int shape) override { pointer = shape; }
  void SetProgressValue(double) override {}
  void SetProgressCaption(const std::string&) override {}
  bool OverwriteSelected() const override { return overwrite; }
  std::string OutputFolderText() const override { return output_folder; }
  void DoEvents() override {}
  void OpenWithDesktop(const std::string&) override {}

  bool overwrite = false;
  std::string output_folder;
  int pointer = pointer::kDefault;
};

}  // namespace tailsweep
