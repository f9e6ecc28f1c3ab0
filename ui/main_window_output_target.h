// The output target as MainWindow shows it: "Overwrite existing files when
// saving" (Option1), "Save results to this folder" (Option2) and the folder
// box (Text3). The run and the output target's handlers read it through here.
#pragma once

#include <string>

#include "commands/output_target.h"

namespace tailsweep {

class MainWindow;

class MainWindowOutputTarget : public OutputTargetView {
 public:
  explicit MainWindowOutputTarget(MainWindow& form) : form_(form) {}

  bool Option1Selected() const override;
  bool Option2Selected() const override;
  std::string FolderText() const override;
  void SetFolderText(const std::string& text) override;

 private:
  MainWindow& form_;
};

}  // namespace tailsweep
