// TCarrierWriter: one connection of the carrier writer. Open reads the format description and
// starts a carrier of one format in a folder; the records set between NewRecord / WriteRecord
// gather in memory and Close writes them as one file there, named after the format and the
// "Abrechnungsnummer" of its first record ("<format>_<nummer>.txt"; an existing file is never
// replaced: "_2", "_3"... are added). The file is Windows-1252 with CR LF: line 1 the format and
// the application number, then per record its kind and "Feld=Wert" in the order set, all
// ";"-separated; a value holding ";", "=" or '"' is quoted, its '"' doubled.
//
// Each refusal (unknown kind or field, a value not of its form, a failed write) becomes an entry
// of the error list, which Open empties. Statuses: 0 success, negative failure.
#pragma once

#include <QString>
#include <map>
#include <vector>

#include "CarrierFormat.h"

namespace self32 {

struct TWriterError {
  int number = 0;
  int record = 0;
  QString field, description, content;
};

class TCarrierWriter {
 public:
  enum Status : int16_t {
    Ok = 0,
    NotOpen = -1,
    NoDescription = -2,
    BadFolder = -3,
    Refused = -4,
    WriteFailed = -5,
  };
  // Error numbers of the list.
  enum ErrorNumber { UnknownKind = 1, UnknownField = 2, BadValue = 3, FileError = 4, NoRecord = 5 };

  int16_t Open(const QString& format, const QString& iniPath, const QString& folder, int kind,
               int appId);
  int16_t Reset();
  int16_t Close();
  int16_t NewRecord(const QString& kind);
  int16_t WriteRecord(int& errorCount);
  int16_t SetField(const QString& field, const QString& value, int& errorCount);
  int16_t NextBooking();

  // The entry at the list's read position (FirstError rewinds it); false past the end.
  bool FirstError(TWriterError& entry);
  bool NextError(TWriterError& entry);

  // The file the last Close wrote.
  const QString& WrittenFile() const { return written_; }

 private:
  void AddError(int number, const QString& field, const QString& description,
                const QString& content);
  static QString Quoted(const QString& value);

  bool open_ = false;
  QString formatName_, folder_, written_;
  int appId_ = 0;
  TCarrierFormat format_;
  QString kind_;  // the current record's kind; empty before NewRecord
  const TRecordKind* record_ = nullptr;
  std::vector<std::pair<QString, QString>> fields_;
  int recordErrors_ = 0;
  std::vector<QString> lines_;
  std::vector<TWriterError> errors_;
  size_t readPos_ = 0;
};

}  // namespace self32
