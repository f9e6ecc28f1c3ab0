// The settings store of the window: an INI file in the user's configuration
// folder (~/.config/Quillmark/Tailsweep.ini), group "Tailsweep".
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "commands/settings_store.h"

class QSettings;

namespace tailsweep {

// Values are UTF-8 text in the file, as any editor or tool writes them, except
// the scrambled sample record ("Snapshot"), whose bytes are kept one Latin-1
// character each so that every byte value comes back exactly. Every read goes
// to the file (a change made by hand while the window is open shows at the
// next read), and every write is synced to disk before SaveSetting returns.
//
// A settings file that cannot be read (no permission, a folder in its place)
// is never written: the store then lives in memory for this session. A file
// that cannot be parsed is kept under its own name with ".corrupt"
// appended, and the store starts afresh. Failures never throw; reads give the
// defaults.
class QtSettingsStore : public SettingsStore {
 public:
  // The user's store: organisation "Quillmark", application "Tailsweep".
  QtSettingsStore();
  // A store in the INI file at `file_path` (tests).
  explicit QtSettingsStore(const QString& file_path);
  ~QtSettingsStore() override;

  std::string GetSetting(const std::string& key, const std::string& default_value) override;
  void SaveSetting(const std::string& key, const std::string& value) override;

  // The settings file's full path.
  QString FileName() const { return file_name_; }
  // False when the file could not be read and the store keeps values in memory only.
  bool UsesFile() const { return settings_ != nullptr; }

 private:
  void Open(std::unique_ptr<QSettings> settings);

  QString file_name_;
  std::unique_ptr<QSettings> settings_;  // null: memory only
  MapSettingsStore memory_;
};

// A byte string as a QString of Latin-1 characters, and back. A character above
// 255 (only a hand-edited file holds one) comes back as its UTF-8 bytes.
QString BytesToQString(const std::string& bytes);
std::string QStringToBytes(const QString& text);

// A text value as read from the file, as UTF-8 bytes. Earlier versions kept
// every value as bytes, one Latin-1 character each: a value made only of
// such characters that spell valid multi-byte UTF-8 is read as those bytes,
// so a stored non-ASCII folder survives the upgrade. (A hand-written text
// that happens to look exactly like that, such as "Ã©", reads as "é".)
std::string TextFromQString(const QString& text);

}  // namespace tailsweep
