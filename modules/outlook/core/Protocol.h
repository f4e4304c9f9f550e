// The run's protocol file: lines "yymmdd_hhnnss", tab, text (an empty text an empty line), UTF-8
// with CR LF. A run appends to an existing file after one empty line; its head names the direction
// (and for an import the contact kinds), its end line closes it. Lines are written through the
// file's buffer, which goes to disk when full and at the end.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>
#include <stdexcept>

namespace outlook {

// A protocol line could not be written: ends the run like any other of its errors.
class EProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "yymmdd_hhnnss" of the moment.
QString ProtocolStamp(const QDateTime& moment);
// A run's duration as "hh:nn:ss"; only the time of its last day (runs past 24 hours wrap).
QString RunDuration(const QDateTime& start, const QDateTime& now);

enum class TRunDirection { Export, Import };

class TProtocol {
 public:
  // The clock the stamps are taken from (tests set their own).
  std::function<QDateTime()> Now = &SystemNow;
  static QDateTime SystemNow() { return QDateTime::currentDateTime(); }

  // Opens the file (appending after an empty line when it exists) and writes the head; false
  // with the reason in *error when it cannot be opened (the run does not start). An empty name
  // writes no protocol.
  bool Start(const QString& fileName, TRunDirection direction, const QString& contactKinds,
             const QDateTime& start, QString* error);
  // One line; nothing when no file is open. Raises EProtocolError when writing fails.
  void Log(const QString& text);
  // The end line; the file is closed.
  void End();
  bool Active() const { return file_.isOpen(); }

 private:
  void Write(const QString& line);
  [[noreturn]] void Fail();
  QFile file_;
  // The stamp of the second last written, which most lines share.
  const QString& Stamp();
  qint64 stampSecond_ = -1;
  bool systemStamp_ = false;  // stampSecond_ counts seconds of the system clock
  QString stamp_;
};

}  // namespace outlook
