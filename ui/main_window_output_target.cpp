/*
 * Adapts MainWindow's two option buttons and its folder box to OutputTargetView: it reports each
 * option's checked state, and passes the folder text through ToBytes and FromBytes.
 */
#include "ui/main_window_output_target.h"

#include <QLineEdit>
#include <QRadioButton>

#include "ui/main_window.h"
#include "ui/qt_host.h"

namespace tailsweep {

bool MainWindowOutputTarget::Option1Selected() const { return form_.Option1()->isChecked(); }

bool MainWindowOutputTarget::Option2Selected() const { return form_.Option2()->isChecked(); }

std::string MainWindowOutputTarget::FolderText() const { return ToBytes(form_.Text3()->text()); }

void MainWindowOutputTarget::SetFolderText(const std::string& text) {
  form_.Text3()->setText(FromBytes(text));  // a different text raises StoreFolderText
}

}  // namespace tailsweep
