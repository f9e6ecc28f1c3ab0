// The window's output target for command tests: the option buttons and the
// folder box as plain values. A new folder text raises the box's change
// event, on_folder_changed, as the window's box does; the same text raises
// nothing.
#pragma once

#include <functional>
#include <string>

#include "commands/output_target.h"

namespace tailsweep {

class ScriptedOutputTarget : public OutputTargetView {
 public:
  bool overwrite = false;  // Option1; Option2 is its opposite
  std::string folder_text;
  std::function<void()> on_folder_changed;

  bool Option1Selected() const override { return overwrite; }
  bool Option2Selected() const override { return !overwrite; }
  std::string FolderText() const override { return folder_text; }
  void SetFolderText(const std::string& text) override {
    if (text == folder_text) return;
    folder_text = text;
    if (on_folder_changed) on_folder_changed();
  }
};

}  // namespace tailsweep
