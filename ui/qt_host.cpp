#include "ui/qt_host.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "ui/classic_file_selection.h"
#include "ui/main_window.h"
#include "ui/progress_bar.h"

namespace tailsweep {

QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

std::string PathBytes(const QString& path) {
  QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString FolderWithoutFinalSlash(const QString& folder) {
  QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  return clean;  // cleanPath keeps "/" for the root and drops every other final "/"
}

namespace {

QMessageBox::Icon IconOf(int style) {
  switch (style & 0x70) {
    case 16:
      return QMessageBox::Critical;
    case 32:
      return QMessageBox::Question;
    case 48:
      return QMessageBox::Warning;
    case 64:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

QString PromptText(const std::string& prompt) {
  QString text = FromBytes(prompt);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QStringList NameFiltersOf(const std::string& filter) {
  QStringList parts = FromBytes(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    }
    // Qt matches the patterns in the last parentheses and, with the details
    // hidden, shows what stands before them: the name exactly as given.
    filters << name.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  if (filters.isEmpty()) filters << QStringLiteral("All Files (*)");
  return filters;
}

std::vector<std::string> SelectedPaths(const QStringList& files) {
  if (files.isEmpty()) return {};
  if (files.size() == 1) return {PathBytes(QFileInfo(files[0]).absoluteFilePath())};
  QDir folder(QFileInfo(files[0]).absolutePath());
  std::string folder_text = PathBytes(FolderWithoutFinalSlash(folder.path()));
  std::vector<std::string> paths;
  for (const QString& file : files) {
    std::string name = PathBytes(folder.relativeFilePath(QFileInfo(file).absoluteFilePath()));
    paths.push_back(NormalizePath(folder_text + "/" + name));
  }
  return paths;
}

namespace {

// The files selected in a file dialog's view, in the view's order: their
// full paths, and the text the dialog puts into its name box for them (one
// name, or every name in double quotes, separated by blanks; cut, as the box
// cuts it, at the box's longest text). Folders are left out, as the dialog
// leaves them out of the box.
struct ViewSelection {
  QStringList paths;
  QString name_box_text;
};

ViewSelection SelectionOfView(const QListView& view, const QLineEdit& name_box) {
  ViewSelection selection;
  QStringList names;
  for (const QModelIndex& row : view.selectionModel()->selectedRows()) {
    QString path = row.data(QFileSystemModel::FilePathRole).toString();
    if (QFileInfo(path).isDir()) continue;
    selection.paths << path;
    names << row.data().toString();
  }
  if (names.size() > 1)
    for (QString& name : names) name = u'"' + name + u'"';
  selection.name_box_text = names.join(u' ').left(name_box.maxLength());
  return selection;
}

// Qt's file dialog answers with the rows selected in its view, or with the
// names in its name box when none is selected. Two cases need more:
// - Several files selected in the view: the dialog writes their names into the
//   name box, which holds at most 32767 characters, and a large selection is
//   cut there. While the box still shows the selection, the selection itself
//   is the answer, whole.
// - After a folder was opened by typing its path, the view can keep a stale
//   selection of one row, and a typed list of several names would come back
//   as that one file: a typed list of names wins over the view.
class FileOpenDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // The files picked, as full paths.
  QStringList PickedFiles() const {
    return whole_selection_.isEmpty() ? selectedFiles() : whole_selection_;
  }

 protected:
  void accept() override {
    whole_selection_.clear();
    auto* name_box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* view = findChild<QListView*>(QStringLiteral("listView"));
    if (name_box && view && view->selectionModel()) {
      ViewSelection selection = SelectionOfView(*view, *name_box);
      if (selection.paths.size() > 1 && name_box->text() == selection.name_box_text) {
        whole_selection_ = selection.paths;
        QDialog::accept();  // every row is an existing file: nothing for the dialog to check
        return;
      }
      if (name_box->text().count(u'"') >= 4) {
        QString typed = name_box->text();
        view->selectionModel()->clearSelection();
        name_box->setText(typed);
      }
    }
    QFileDialog::accept();
  }

 private:
  QStringList whole_selection_;
};

}  // namespace

QtHost::QtHost(MainWindow& form) : form_(form) {
  opener_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

int QtHost::MessageBox(const std::string& prompt, int style, const std::string& title) {
  QMessageBox box(&form_);
  if (!dialog_sheet_.isEmpty()) box.setStyleSheet(dialog_sheet_);
  box.setWindowTitle(FromBytes(title.empty() ? app_title_ : title));
  box.setTextFormat(Qt::PlainText);
  box.setText(PromptText(prompt));
  box.setIcon(IconOf(style));
  if ((style & 7) == msgbox::kYesNo) {
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? msgbox::kYes : msgbox::kNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
  return msgbox::kOk;
}

std::string QtHost::InputBox(const std::string& prompt, const std::string& default_text) {
  QInputDialog box(&form_);
  if (!dialog_sheet_.isEmpty()) box.setStyleSheet(dialog_sheet_);
  box.setWindowTitle(FromBytes(app_title_));
  box.setLabelText(PromptText(prompt));
  box.setTextValue(FromBytes(default_text));
  if (box.exec() != QDialog::Accepted) return "";
  return ToBytes(box.textValue());
}

std::vector<std::string> QtHost::OpenFileDialog(const OpenFileRequest& request) {
  FileOpenDialog dialog(&form_, FromBytes(request.title));
  if (!dialog_sheet_.isEmpty()) dialog.setStyleSheet(dialog_sheet_);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  bool several = (request.flags & 0x200) != 0;
  dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setNameFilters(NameFiltersOf(request.filter));
  dialog.selectFile(QString());  // the name box opens empty
  if (dialog.exec() != QDialog::Accepted) return {};
  QStringList picked = dialog.PickedFiles();
  CheckSelectionFits(picked, request.max_file_size);
  return SelectedPaths(picked);
}

std::string QtHost::BrowseForFolder(const std::string& prompt, const std::string& initial_folder) {
  QFileDialog dialog(&form_, PromptText(prompt));
  if (!dialog_sheet_.isEmpty()) dialog.setStyleSheet(dialog_sheet_);
  // The prompt also stands above the folders, where a window manager that
  // shows no title still leaves it visible.
  dialog.setLabelText(QFileDialog::LookIn, PromptText(prompt));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QString initial = QFile::decodeName(QByteArray::fromStdString(initial_folder));
  if (!initial.isEmpty() && QFileInfo(initial).isDir())
    dialog.setDirectory(initial);
  else
    dialog.setDirectory(QDir::homePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  QFileInfo chosen(dialog.selectedFiles().first());
  if (!chosen.isDir()) return "";
  return PathBytes(FolderWithoutFinalSlash(chosen.absoluteFilePath()));
}

void QtHost::SetMousePointer(int shape) { form_.SetMousePointer(shape); }

void QtHost::SetProgressValue(double position) { form_.ProgressBar1()->SetPosition(position); }

void QtHost::SetProgressCaption(const std::string& caption) {
  form_.ProgressBar1()->SetCaption(FromBytes(caption));
}

void QtHost::DoEvents() { QCoreApplication::processEvents(); }

void QtHost::OpenWithDesktop(const std::string& folder_or_address) {
  QString target = FromBytes(folder_or_address);
  QUrl url =
      target.contains(QLatin1String("://"))
          ? QUrl(target)
          : QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder_or_address)));
  if (opener_) opener_(url);
}

}  // namespace tailsweep
