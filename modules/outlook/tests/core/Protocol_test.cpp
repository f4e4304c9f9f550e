// The protocol file of a run: its head per direction, stamped lines, a second run appended after
// one empty line, no file without a name, a file that cannot be opened, and the run clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "outlook/core/Protocol.h"

namespace {

using namespace outlook;

// The start handed to the run. The protocol's own clock stands one second later, so 05:06:07 in
// the head and the stamp 050608 show which time went where.
const QDateTime kStart(QDate(2026, 3, 4), QTime(5, 6, 7));

// The marker tells a file that is missing from one that is empty.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Writes one complete run with a protocol object of its own. A second call therefore knows of the
// first run only through the file and must append to it.
void WriteRun(const QString& file, TRunDirection direction, const QStringList& lines) {
  TProtocol protocol;
  protocol.Now = [] { return kStart.addSecs(1); };
  QString error;
  ASSERT_TRUE(protocol.Start(file, direction, QStringLiteral("Nur Kunden"), kStart, &error))
      << error.toStdString();
  for (const QString& line : lines) protocol.Log(line);
  protocol.End();
  EXPECT_FALSE(protocol.Active());
}

// Each line has a stamp and a tab before its text, except the empty line, which stays bare. The
// contact kinds are passed in for an export too, but its head does not show them.
const QByteArray kExportRun =
    "260304_050608\t==== Start des Protokolls ====\r\n"
    "260304_050608\t= Datum: 04.03.26 05:06:07\r\n"
    "260304_050608\t= Vorgang: Export (Werkora -> Outlook)\r\n"
    "260304_050608\t==============================\r\n"
    "260304_050608\tKontakt: D 10001\r\n"
    "\r\n"
    "260304_050608\t- Kontakt wird überschrieben\r\n"
    "260304_050608\t==== Ende des Protokolls ====\r\n";

TEST(Protocol, RunsWriteTheirHeadLinesAndEndAppendingAfterOneEmptyLine) {
  struct Case {
    const char* label;
    TRunDirection direction;
    int runs;
    QByteArray expected;
  };
  const QByteArray importHead =
      "260304_050608\t==== Start des Protokolls ====\r\n"
      "260304_050608\t= Datum: 04.03.26 05:06:07\r\n"
      "260304_050608\t= Vorgang: Import (Outlook -> Werkora)\r\n"
      "260304_050608\t= Kontaktarten: Nur Kunden\r\n"
      "260304_050608\t==============================\r\n";
  // Between two runs there is exactly one empty line. The import case has its own head and takes
  // the rest, from the first contact on, from the export text, because the lines after the head do
  // not depend on the direction.
  const Case cases[] = {
      {"export", TRunDirection::Export, 1, kExportRun},
      {"two runs", TRunDirection::Export, 2, kExportRun + "\r\n" + kExportRun},
      {"import", TRunDirection::Import, 1,
       importHead + kExportRun.mid(kExportRun.indexOf("260304_050608\tKontakt"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh directory per case, since runs append and would otherwise add to the previous case's
    // file.
    QTemporaryDir dir;
    const QString file = dir.path() + "/protokoll.txt";
    for (int i = 0; i < c.runs; ++i)
      WriteRun(file, c.direction,
               {"Kontakt: D 10001", "", QString::fromUtf8("- Kontakt wird überschrieben")});
    EXPECT_EQ(Read(file), c.expected);
  }
}

TEST(Protocol, WithoutANameNoFileIsWrittenAndAnUnopenableFileRefusesTheRun) {
  QTemporaryDir dir;
  TProtocol none;
  QString error;
  // No name is not an error: the run may start, the protocol stays inactive, and Log() and End()
  // can still be called.
  EXPECT_TRUE(none.Start({}, TRunDirection::Export, {}, kStart, &error));
  EXPECT_FALSE(none.Active());
  none.Log("Kontakt: D 10001");  // shown only
  none.End();
  EXPECT_TRUE(QDir(dir.path()).isEmpty());

  TProtocol blocked;
  // The directory "fehlt" does not exist and is not created, so Start() fails, fills in the error
  // text and leaves the protocol inactive.
  EXPECT_FALSE(blocked.Start(dir.path() + "/fehlt/protokoll.txt", TRunDirection::Export, {}, kStart,
                             &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(blocked.Active());
}

TEST(Protocol, TheStampAndTheDurationOfARun) {
  EXPECT_EQ(ProtocolStamp(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 8))), "091231_235908");
  struct Case {
    qint64 seconds;
    const char* text;
  };
  // Durations show hours, minutes and seconds without days. 3661 seconds give 01:01:01, and a day
  // plus 7203 seconds gives 02:00:03. An end before the start, as after a clock change, counts as
  // zero.
  const Case cases[] = {{0, "00:00:00"},
                        {59, "00:00:59"},
                        {3600 + 61, "01:01:01"},
                        {86400 + 2 * 3600 + 3, "02:00:03"},  // past a day: only its last day
                        {-5, "00:00:00"}};
  for (const Case& c : cases)
    EXPECT_EQ(RunDuration(kStart, kStart.addSecs(c.seconds)), c.text) << c.seconds;
}

}  // namespace
