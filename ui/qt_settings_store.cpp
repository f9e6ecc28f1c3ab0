/*
 * Keeps the window's settings in an INI file through QSettings, with an in-memory map standing in
 * whenever the file cannot be used. Open decides once, at construction, whether settings_ holds a
 * QSettings or stays null; every later read and write checks that pointer and goes either to the
 * file or to memory_. Each read syncs first, so it sees the file as it is on disk now, and each
 * write syncs at once. The sample record is stored as one Latin-1 character per byte; every other
 * value is stored as UTF-8 text.
 */
#include "ui/qt_settings_store.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariant>
#include <cstdio>

namespace tailsweep {

namespace {

// Prefixes the section name and a slash so that QSettings puts the key inside that INI group; the
// test reads key Text3 back as "Tailsweep/Text3".
QString KeyInGroup(const std::string& key) {
  return QString::fromLatin1(setting::kSection) + "/" + QString::fromStdString(key);
}

void Warn(const QString& message) { std::fprintf(stderr, "tailsweep: %s\n", qPrintable(message)); }

// The scrambled sample record is bytes; every other value is text.
bool HoldsBytes(const std::string& key) { return key == setting::kSnapshot; }

// Byte values map each byte to the character of the same code, so 0xE9 becomes U+00E9; text values
// are decoded as UTF-8.
QString ValueToQString(const std::string& key, const std::string& value) {
  if (HoldsBytes(key)) return BytesToQString(value);
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

std::string ValueFromQString(const std::string& key, const QString& text) {
  return HoldsBytes(key) ? QStringToBytes(text) : TextFromQString(text);
}

}  // namespace

QString BytesToQString(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A character above 255 cannot come from BytesToQString, so such a text is returned whole as
// UTF-8; otherwise each character gives back exactly one byte.
std::string QStringToBytes(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() > 255) {
      QByteArray utf8 = text.toUtf8();
      return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
    }
  }
  QByteArray latin1 = text.toLatin1();
  return std::string(latin1.constData(), static_cast<size_t>(latin1.size()));
}

// Returns the Latin-1 bytes only when every character is at most 255, at least one is 0x80 or
// above, and those bytes form valid UTF-8. For example, "Ã©" gives bytes C3 A9, which read as "é";
// a pure-ASCII text or a lone "é" falls through to plain UTF-8.
std::string TextFromQString(const QString& text) {
  bool latin1_only = true;
  bool beyond_ascii = false;
  for (QChar c : text) {
    if (c.unicode() > 255) latin1_only = false;
    if (c.unicode() >= 0x80) beyond_ascii = true;
  }
  if (latin1_only && beyond_ascii) {
    QByteArray latin1 = text.toLatin1();
    if (QUtf8StringView(latin1).isValidUtf8())
      return std::string(latin1.constData(), static_cast<size_t>(latin1.size()));
  }
  QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

QtSettingsStore::QtSettingsStore() {
  Open(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                   QString::fromLatin1(setting::kApplication),
                                   QString::fromLatin1("Tailsweep")));
}

QtSettingsStore::QtSettingsStore(const QString& file_path) {
  Open(std::make_unique<QSettings>(file_path, QSettings::IniFormat));
}

QtSettingsStore::~QtSettingsStore() = default;

// file_name_ is set before anything can fail, so the warnings and FileName() have it even when the
// store falls back to memory.
void QtSettingsStore::Open(std::unique_ptr<QSettings> settings) {
  file_name_ = settings->fileName();
  settings->allKeys();  // parses every section, so a damaged one shows in status()
  switch (settings->status()) {
    case QSettings::NoError:
      settings_ = std::move(settings);
      return;
    // Returning here destroys the QSettings object and leaves settings_ null, so this file is
    // never written during the session.
    case QSettings::AccessError:
      Warn("cannot read the settings file \"" + file_name_ +
           "\"; settings are kept for this session only.");
      return;
    case QSettings::FormatError:
      break;
  }
  // Unparsable: keep the damaged file for the user and start afresh.
  settings.reset();
  QString kept = file_name_ + ".corrupt";
  // QFile::rename does not replace an existing file, so an older ".corrupt" copy is removed first.
  QFile::remove(kept);
  if (!QFile::rename(file_name_, kept)) {
    Warn("the settings file \"" + file_name_ +
         "\" is damaged and cannot be moved aside; settings are kept for this session only.");
    return;
  }
  Warn("the settings file \"" + file_name_ + "\" was damaged; it was kept as \"" + kept +
       "\" and the defaults apply.");
  auto fresh = std::make_unique<QSettings>(file_name_, QSettings::IniFormat);
  // If the new file also reports an error, settings_ stays null and the store works from memory
  // only.
  if (fresh->status() == QSettings::NoError) settings_ = std::move(fresh);
}

std::string QtSettingsStore::GetSetting(const std::string& key, const std::string& default_value) {
  // A null settings_ means Open found the file unusable; memory_ then answers both reads and
  // writes.
  if (!settings_) return memory_.GetSetting(key, default_value);
  // Reads the file again, so a value changed or removed by hand since the last
  // read is seen now (a deleted file reads as empty).
  settings_->sync();
  QVariant value = settings_->value(KeyInGroup(key));
  // Only an absent key gives the default; a stored empty string is a valid value and is returned
  // as "".
  if (!value.isValid()) return default_value;
  // A hand-written a,b without quotes reads as a list.
  if (value.typeId() == QMetaType::QStringList)
    return ValueFromQString(key, value.toStringList().join(QLatin1Char(',')));
  return ValueFromQString(key, value.toString());
}

void QtSettingsStore::SaveSetting(const std::string& key, const std::string& value) {
  if (!settings_) {
    memory_.SaveSetting(key, value);
    return;
  }
  settings_->setValue(KeyInGroup(key), ValueToQString(key, value));
  // The sync writes to disk before SaveSetting returns, which is why a value survives the process
  // being killed right after the write.
  settings_->sync();
  if (settings_->status() != QSettings::NoError)
    Warn("cannot write the settings file \"" + file_name_ + "\"; \"" + QString::fromStdString(key) +
         "\" is kept for this session only.");
}

}  // namespace tailsweep
