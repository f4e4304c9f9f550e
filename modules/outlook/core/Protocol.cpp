/*
 * Writes a run's log lines to a text file and formats the times that go with them. Start opens the
 * file and writes the head, Log adds stamped lines, and End writes the last line and closes.
 * Without an open file Log and End do nothing, so a run without a protocol needs no tests of its
 * own. A failed write leaves Write as an EProtocolError, which Start turns into false and Log and
 * End pass on.
 */
#include "outlook/core/Protocol.h"

namespace outlook {

QString ProtocolStamp(const QDateTime& moment) {
  return moment.toString(QStringLiteral("yyMMdd_HHmmss"));
}

// A clock set back during the run gives zero, not a negative time. 90061 seconds, which is
// 25:01:01, come out as 01:01:01.
QString RunDuration(const QDateTime& start, const QDateTime& now) {
  const qint64 seconds = std::max<qint64>(0, start.secsTo(now)) % 86400;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QChar('0'))
      .arg(seconds / 60 % 60, 2, 10, QChar('0'))
      .arg(seconds % 60, 2, 10, QChar('0'));
}

bool TProtocol::Start(const QString& fileName, TRunDirection direction, const QString& contactKinds,
                      const QDateTime& start, QString* error) {
  if (file_.isOpen()) file_.close();
  if (fileName.isEmpty()) return true;
  file_.setFileName(fileName);
  // Asked before open, which creates a missing file and would make the answer always true.
  const bool exists = file_.exists();
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
    if (error) *error = file_.errorString();
    return false;
  }
  try {
    if (exists) Write({});
    Log(QStringLiteral("==== Start des Protokolls ===="));
    Log(QStringLiteral("= Datum: ") + start.toString(QStringLiteral("dd.MM.yy HH:mm:ss")));
    if (direction == TRunDirection::Import) {
      Log(QStringLiteral("= Vorgang: Import (Outlook -> Werkora)"));
      Log(QStringLiteral("= Kontaktarten: ") + contactKinds);
    } else {
      Log(QStringLiteral("= Vorgang: Export (Werkora -> Outlook)"));
    }
    Log(QString(30, QChar('=')));
  } catch (const EProtocolError& e) {
    file_.close();
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

// The branches count seconds differently, from the epoch for the system clock and by local day and
// time for another one. systemStamp_ keeps a second of one count from being taken for the other's
// when Now is replaced.
const QString& TProtocol::Stamp() {
  // The system clock's local time is looked up once a second only.
  const auto* clock = Now.target<QDateTime (*)()>();
  if (clock && *clock == &SystemNow) {
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (!systemStamp_ || second != stampSecond_) {
      stamp_ = ProtocolStamp(QDateTime::fromSecsSinceEpoch(second));
      stampSecond_ = second;
      systemStamp_ = true;
    }
    return stamp_;
  }
  const QDateTime now = Now();
  const qint64 second = now.date().toJulianDay() * 86400 + now.time().msecsSinceStartOfDay() / 1000;
  if (systemStamp_ || second != stampSecond_) {
    stamp_ = ProtocolStamp(now);
    stampSecond_ = second;
    systemStamp_ = false;
  }
  return stamp_;
}

void TProtocol::Log(const QString& text) {
  if (!file_.isOpen()) return;
  Write(text.isEmpty() ? QString() : Stamp() + QChar('\t') + text);
}

void TProtocol::End() {
  if (!file_.isOpen()) return;
  try {
    Log(QStringLiteral("==== Ende des Protokolls ===="));
    // Flushed before the close, so that an error in the lines still buffered is raised to the
    // caller.
    if (!file_.flush()) Fail();
  } catch (const EProtocolError&) {
    file_.close();
    throw;
  }
  file_.close();
}

void TProtocol::Fail() {
  throw EProtocolError(QStringLiteral("Protokolldatei kann nicht geschrieben werden: %1")
                           .arg(file_.errorString())
                           .toStdString());
}

void TProtocol::Write(const QString& line) {
  const QByteArray bytes = line.toUtf8() + "\r\n";
  if (file_.write(bytes) != bytes.size()) Fail();
}

}  // namespace outlook
