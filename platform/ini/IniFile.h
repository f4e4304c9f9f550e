// An INI file read and written the way Windows programs expect: sections and keys are found without
// regard to ASCII letter case, the first of several equal keys wins, values are trimmed and lose
// one pair of surrounding double quotes. Saving keeps the order of sections and keys, the spelling
// they have in the file and the comment lines (";" or "#"), also those at the end of the file;
// what changes is only the spacing between blocks. Lines that are neither a section, a key with
// "=" nor a comment are dropped when the file is saved (Windows ignores them as well).
//
// The object holds the whole file in memory: the constructor reads it, changes stay in memory
// until Save writes the file (atomically, through a temporary file). Two objects on one file do
// not see each other's changes; the later Save wins.
//
// Encoding: a file that is valid UTF-8 (with or without byte-order mark) is UTF-8, any other is
// Windows-1252 (as Windows programs write them); Save keeps the encoding and the line ends (CR LF
// or LF) of the file it read. A new file is UTF-8 with LF.
//
// Errors never raise: a file that exists but cannot be read leaves the object empty with
// ErrorText set, and Save then refuses to overwrite it; a failed Save returns false with
// ErrorText. Not thread-safe; one thread at a time.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class IniFile {
 public:
  explicit IniFile(QString fileName);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const QString& FileName() const { return fileName_; }
  // Empty unless the last read or save failed.
  const QString& ErrorText() const { return errorText_; }
  // True when something was written since the file was read or saved.
  bool Modified() const { return modified_; }

  // The value, or def when the section or the key is missing (an empty value is returned as "").
  QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;
  // A decimal number with optional sign, or hexadecimal after "$" or "0x"; def for anything else
  // and for numbers outside the 32-bit range.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // ReadInteger(...) != 0, so "1" is true, "0" false; def when the value is no number.
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  // Sets the value, replacing every value of that key, or appends the key (and the section) at the
  // end. Line breaks in the value become blanks, so that a value cannot start new lines. Refused
  // (false) for an empty or blank section or key, a section containing "]" or a line break, a key
  // containing "=" or a line break or beginning with ";", "#" or "[".
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  // Writes "1" or "0".
  bool WriteBool(const QString& section, const QString& key, bool value);

  // In file order, as spelled in the file.
  QStringList Sections() const;
  QStringList Keys(const QString& section) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);

  // Writes the file; the folder must exist.
  bool Save();

 private:
  struct Data;
  bool Load();

  QString fileName_;
  QString errorText_;
  bool modified_ = false;
  bool readFailed_ = false;
  std::unique_ptr<Data> data_;
};
