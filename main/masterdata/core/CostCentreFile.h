// TCostCentreFile: the cost-centre list, a flat file of 112-byte records without header, each of
// four length-prefixed strings in the data code page (number 8, key 20, name 30, description 50
// characters). Purchasing and job costing read the same file.
//
// The list is read whole, kept sorted by the number as text (ordinal order) and written whole.
// Reading never drops a record quietly: a file of more than MaxEntries records is kept read-only
// (the first MaxEntries shown, RecordsInFile() the true count) and Save refuses it, and so does a
// file that exists but cannot be read. A trailing partial record is ignored. Save goes through
// QSaveFile, so a failure while writing leaves the old file. Rows count from 1.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace masterdata {

struct TCostCentre {
  QString number;
  QString key;
  QString name;
  QString description;

  bool Empty() const { return number.isEmpty(); }
  bool operator==(const TCostCentre&) const = default;
};

}  // namespace masterdata

// Four implicitly shared strings move by their bytes: inserting into a long list is one memmove.
Q_DECLARE_TYPEINFO(masterdata::TCostCentre, Q_RELOCATABLE_TYPE);

namespace masterdata {

class TCostCentreFile {
 public:
  static constexpr int kRecordSize = 112;
  static constexpr int MaxEntries = 10000;
  static constexpr int kNumberLength = 8;
  static constexpr int kKeyLength = 20;
  static constexpr int kNameLength = 30;
  static constexpr int kDescriptionLength = 50;

  enum class LoadResult {
    Loaded,
    Created,  // the file was missing and is now empty
    TooMany,  // more than MaxEntries records, or one without a number before the end: read-only
    Failed,   // neither readable nor creatable: read-only, Error() says why
  };
  enum class InsertResult { Inserted, Replaced, EmptyNumber, Full };

  // "wr_KST_1.Dat", or "PHWKST_1.DAT" for data of the old format.
  static QString FileName(bool newDataFormat);
  // In firmPath1 when that is not blank, else in dataPath.
  static QString FilePath(const QString& firmPath1, const QString& dataPath, bool newDataFormat);

  // The entries of the records in bytes, up to the first with an empty number and at most
  // maxEntries; a trailing partial record is left out. Never fails.
  static std::vector<TCostCentre> Decode(const QByteArray& bytes, int maxEntries = MaxEntries);
  static QByteArray Encode(const std::vector<TCostCentre>& entries);

  LoadResult Load(const QString& path);
  // Writes the list to the loaded path; false (Error() says why) when read-only or on failure.
  bool Save();

  const QString& Path() const { return path_; }
  bool ReadOnly() const { return readOnly_; }
  int RecordsInFile() const { return recordsInFile_; }
  const QString& Error() const { return error_; }

  int Count() const { return int(entries_.size()); }
  // Row 1..MaxEntries; rows after the filled ones are empty.
  const TCostCentre& Entry(int row) const;
  const QList<TCostCentre>& Entries() const { return entries_; }
  void SetEntries(const std::vector<TCostCentre>& entries);

  bool NumberExists(const QString& number) const;
  // Cuts the values to their widths and places the entry before the first number not less than
  // it; an equal number is overwritten. A new number into a full list is refused rather than
  // dropping the last entry. row gets the entry's row.
  InsertResult Insert(TCostCentre entry, int* row = nullptr);
  // Removes the entry of row; the ones below move up.
  void Remove(int row);
  // The first row whose number (or key) begins with text; 0 when none does.
  int FindNumberPrefix(const QString& text) const;
  int FindKeyPrefix(const QString& text) const;

 private:
  QList<TCostCentre> entries_;
  QString path_;
  QString error_;
  bool readOnly_ = false;
  int recordsInFile_ = 0;
};

}  // namespace masterdata
