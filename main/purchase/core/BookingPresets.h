// The booking presets of the goods receipt and the invoice booking, one fixed-length record per
// login name in "WR_BES_1.CFG" ("PHWBES_1.CFG" for data of the old format): a flat file of
// 229-byte records without header, strings length-prefixed in the data code page.
//
// Every record of the file is kept, however many there are and whatever they hold: a record with
// an empty user is carried along like any other. Writing re-reads the file, so that records other
// workstations saved meanwhile stay, puts the user's record in place of the last one with that
// name (or behind the others when there is none) and replaces the file through QSaveFile. A
// trailing partial record is kept, filled up with zero bytes. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>

namespace purchase {

struct TBookingPresets {
  enum JobCosting { NotBooked = 0, Total = 1, Positions = 2 };

  QString user;  // at most 15 characters
  int jobCosting = NotBooked;
  bool stockBooking = false;
  bool changePurchasePrice = false;
  bool openItems = false;
  bool logPerPosition = false;
  bool logTotals = false;
  bool serialNumbers = false;
  QString costCentreNumber;  // at most 8 characters
  QString costCentreName;    // at most 30 characters
  QString logFile;           // at most 64 characters

  bool operator==(const TBookingPresets&) const = default;
};

class TBookingPresetsFile {
 public:
  static constexpr int kRecordSize = 229;
  static constexpr int kUserLength = 15;
  static constexpr int kCostCentreNumberLength = 8;
  static constexpr int kCostCentreNameLength = 30;
  static constexpr int kLogFileLength = 64;
  inline static const QString kDefaultLogFile = QStringLiteral("Bestellbuch.txt");

  static QString FileName(bool newDataFormat);
  // Beside the cost-centre file: in firm path 1 when that is not blank, else in dataPath.
  static QString FilePath(const QString& firmPath1, const QString& dataPath, bool newDataFormat);

  // One record (kRecordSize bytes) read and written; strings are cut to their widths, a job
  // costing mode outside 0 to 2 reads as NotBooked, any boolean byte but 0 as true.
  static TBookingPresets Decode(const char* record);
  static QByteArray Encode(const TBookingPresets& presets);
  // The 1-based number of the last record of bytes whose user is exactly `user` (as at most 15
  // characters); -1 when none is. A trailing partial record counts as one.
  static int FindUser(const QByteArray& bytes, const QString& user);
  // The records of bytes: a trailing partial record filled up with zero bytes.
  static QByteArray Padded(QByteArray bytes);

  // Reads the file at path (created empty when missing) and the user's record into Current()
  // (zeroed when there is none); true when the file holds a record for the user. A file that
  // exists but cannot be read gives false, Error() and a Write that refuses.
  bool Read(const QString& path, const QString& user);
  // Writes Current() under the user of the last Read; false (Error() says why) on failure.
  bool Write();

  const QString& Path() const { return path_; }
  const QString& Error() const { return error_; }
  // The records as last read or written, and their number.
  const QByteArray& Records() const { return records_; }
  int Count() const { return int(records_.size() / kRecordSize); }
  // 1-based number of the user's record, -1 when the user has none.
  int RecordIndex() const { return index_; }
  const TBookingPresets& Current() const { return current_; }
  void SetCurrent(const TBookingPresets& presets) { current_ = presets; }

 private:
  bool Load(QByteArray& bytes);

  QByteArray records_;
  TBookingPresets current_;
  QString path_;
  QString user_;
  QString error_;
  int index_ = -1;
  bool readable_ = false;
};

}  // namespace purchase
