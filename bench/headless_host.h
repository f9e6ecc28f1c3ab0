// A window without a window, for the benchmarks: dialogs answer "cancel",
// messages answer OK, yields do nothing; the output target is plain values.
#pragma once

#include <string>
#include <vector>

#include "commands/busy_state.h"
#include "commands/host.h"
#include "commands/output_target.h"
#include "commands/removal_run.h"

namespace tailsweep {

class HeadlessHost : public Dialogs,
                     public WindowPointer,
                     public ProgressDisplay,
                     public EventPump,
                     public Desktop {
 public:
  int MessageBox(const std::string&, int, const std::string&) override { return msgbox::kOk; }
  std::string InputBox(const std::string&, const std::string&) override { return ""; }
  std::vector<std::string> OpenFileDialog(const OpenFileRequest&) override { return {}; }
  std::string BrowseForFolder(const std::string&, const std::string&) override { return ""; }
  void SetMousePointer(int) override {}
  void SetProgressValue(double) override {}
  void SetProgressCaption(const std::string&) override {}
  void DoEvents() override {}
  void OpenWithDesktop(const std::string&) override {}
};

class HeadlessOutputTarget : public OutputTargetView {
 public:
  bool Option1Selected() const override { return overwrite; }
  bool Option2Selected() const override { return !overwrite; }
  std::string FolderText() const override { return folder_text; }
  void SetFolderText(const std::string& text) override { folder_text = text; }

  bool overwrite = false;
  std::string folder_text;
};

// The run's window made of the two.
inline RunWindow RunWindowOf(HeadlessHost& host, const OutputTargetView& output_target) {
  return {host, host, host, host, output_target};
}

}  // namespace tailsweep
