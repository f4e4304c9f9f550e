// TDatevWriter: one connection to the carrier writer, with the operations the export uses, in
// the writer's order, each answering its 16-bit status (0 or more success). TSelf32Writer is the
// connection to libSelf32.so in the program folder; tests put other writers in its place.
#pragma once

#include <QLibrary>
#include <QString>
#include <cstdint>
#include <memory>

#include "Self32Api.h"

namespace accounting {

struct TDatevError {
  int Number = 0, RecordNumber = 0, Category = 0, Corrected = 0;
  QString FieldName, Description, Content, CorrectedContent;
};

class TDatevWriter {
 public:
  virtual ~TDatevWriter() = default;
  virtual int16_t Open(const QString& format, const QString& iniPath, const QString& folder,
                       int kind, int appId) = 0;
  virtual int16_t Reset() = 0;
  virtual int16_t Close() = 0;
  virtual int16_t NewRecord(const QString& kind) = 0;
  virtual int16_t WriteRecord(int& errorCount) = 0;
  virtual int16_t SetField(const QString& field, const QString& value, int& errorCount) = 0;
  virtual int16_t FirstError(TDatevError& entry) = 0;
  virtual int16_t NextError(TDatevError& entry) = 0;
  virtual int16_t NextBooking() = 0;
};

class TSelf32Writer : public TDatevWriter {
 public:
  // The writer of the library at path, or nullptr when it does not load, lacks an entry point or
  // cannot make a connection (a probe connection is made and freed first, as the component is
  // probed before it is used).
  static std::unique_ptr<TSelf32Writer> Connect(const QString& path);
  ~TSelf32Writer() override;

  int16_t Open(const QString& format, const QString& iniPath, const QString& folder, int kind,
               int appId) override;
  int16_t Reset() override;
  int16_t Close() override;
  int16_t NewRecord(const QString& kind) override;
  int16_t WriteRecord(int& errorCount) override;
  int16_t SetField(const QString& field, const QString& value, int& errorCount) override;
  int16_t FirstError(TDatevError& entry) override;
  int16_t NextError(TDatevError& entry) override;
  int16_t NextBooking() override;

 private:
  TSelf32Writer() = default;

  QLibrary library_;
  void* handle_ = nullptr;
  TSelfCreate create_ = nullptr;
  TSelfFree free_ = nullptr;
  TSelfOpen open_ = nullptr;
  TSelfReset reset_ = nullptr;
  TSelfClose close_ = nullptr;
  TSelfNewRecord newRecord_ = nullptr;
  TSelfWriteRecord writeRecord_ = nullptr;
  TSelfSetField setField_ = nullptr;
  TSelfFirstError firstError_ = nullptr;
  TSelfNextError nextError_ = nullptr;
  TSelfNextBooking nextBooking_ = nullptr;
};

}  // namespace accounting
