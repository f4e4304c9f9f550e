// The exchange's settings files in its UGL folder: "UGL_set.dat" (plain: the daily file counter)
// and "UGL_set2.dat" (enciphered: one section per supplier group and "Proxy"). A file is a list
// of lines (Windows-1252, CR LF): a head of keys, then sections "[Name]"; a value line is
// key + "[V]=" + value, a list line key + "[L]=" + text (occupies its key, reads empty).
// Lookups are case-sensitive; the first line of the body starting with key + "[V]=" / "[L]="
// holds the key. Keys containing "[V]=" or "[L]=" are neither written nor read.
//
// With a pass phrase the whole text is one line of TSettingsCipher. A file that does not
// decipher (another phrase, damaged, the earlier program's cipher) makes reader and writer
// unusable with an error, and the writer never replaces it. Messages are returned in Error();
// the caller shows them. The pass phrase is never part of a message.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wholesale {

// The settings of the library in "WKUGL.ini" (suite settings folder): "PassPhrase" of the
// enciphered file, "KLAWUDE" when not set.
QString UGLPassPhrase();
void SetUGLPassPhrase(const QString& phrase);

class Tloader {
 public:
  Tloader() = default;
  Tloader(const QString& fileName, const QString& passPhrase);
  // A reader over a file's bytes (named fileName in messages).
  static Tloader FromBytes(const QByteArray& bytes, const QString& passPhrase,
                           const QString& fileName);

  bool Usable() const { return usable_; }
  QString Error() const { return error_; }
  QString GetValue(const QString& key) const;
  // The head is searched when the section is missing or its name empty.
  QString GetSectionValue(const QString& section, const QString& key) const;
  QStringList SectionNames() const;

 private:
  QStringList lines_;
  bool usable_ = false;
  QString error_;
};

// Collects changes in memory; Save() (also run by the destructor of a usable writer that was
// not saved) replaces the file atomically.
class Tsaver {
 public:
  Tsaver(const QString& fileName, const QString& passPhrase, bool loadExisting);
  ~Tsaver();
  Tsaver(const Tsaver&) = delete;
  Tsaver& operator=(const Tsaver&) = delete;

  bool Usable() const { return usable_; }
  QString Error() const { return error_; }
  void PutValue(const QString& key, const QString& value, bool overwrite);
  void AddValue(const QString& key, const QString& value) { PutValue(key, value, false); }
  void PutSectionValue(const QString& section, const QString& key, bool overwrite,
                       const QString& value);
  int AddSection(const QString& section);
  void DeleteSection(const QString& section);
  // Writes the file; false with Error() when it could not be written.
  bool Save();
  const QStringList& Lines() const { return lines_; }

 private:
  QString fileName_;
  QString passPhrase_;
  QStringList lines_;
  bool usable_ = false;
  bool saved_ = false;
  QString error_;
};

}  // namespace wholesale
