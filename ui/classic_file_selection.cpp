/*
 * Builds the file dialog's selection as one string and checks its length against the dialog's
 * buffer. CheckSelectionFits rebuilds the string and throws PlatformError when it is too long.
 */
#include "ui/classic_file_selection.h"

#include <QDir>
#include <QFileInfo>

#include "engine/port/platform_error.h"
#include "ui/qt_host.h"

namespace tailsweep {

std::string SelectionText(const QStringList& files) {
  if (files.isEmpty()) return "";
  if (files.size() == 1) return PathBytes(QFileInfo(files[0]).absoluteFilePath());
  QDir folder(QFileInfo(files[0]).absolutePath());
  // The first file's folder heads the string, and every name follows it after a NUL, the first
  // name included.
  std::string text = PathBytes(FolderWithoutFinalSlash(folder.path()));
  for (const QString& file : files) {
    text.push_back('\0');
    // A name from another folder is given relative to the first one's.
    text += PathBytes(folder.relativeFilePath(QFileInfo(file).absoluteFilePath()));
  }
  return text;
}

void CheckSelectionFits(const QStringList& files, int capacity) {
  std::string selection = SelectionText(files);
  QString counted = QString::fromUtf8(selection.data(), static_cast<qsizetype>(selection.size()));
  // The count is in UTF-16 units, so the two bytes of "é" count once. For example,
  // "/data\0a.txt\0b.txt" has 17 units, plus 2 NULs gives 19.
  qsizetype needed = counted.size() + (files.size() > 1 ? 2 : 1);
  if (needed > capacity)
    throw PlatformError(ErrorKind::kSelectionTooLarge,
                        "The selected file names (" + std::to_string(needed) +
                            " characters) do not fit the dialog's buffer of " +
                            std::to_string(capacity) + " characters.");
}

}  // namespace tailsweep
