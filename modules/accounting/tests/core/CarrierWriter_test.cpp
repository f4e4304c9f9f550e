// Our carrier writer through its C entry points, as the export loads it: the file it writes, its
// refusals and its error list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "accounting/core/DatevWriter.h"

namespace {

using accounting::TDatevError;
using accounting::TSelf32Writer;

// Each test gets its own temporary folder and its own connected writer. A carrier goes through
// Open, then NewRecord, SetField and WriteRecord for each record, and at last Close. The helpers
// wrap the middle calls, Errors() turns the writer's list into comparable text and Read() fetches
// the finished file.
class CarrierWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
    // writer_ without a check of their own.
    writer_ = TSelf32Writer::Connect(SELF32_LIBRARY);
    ASSERT_NE(writer_, nullptr);
  }
  // The trailing slash is needed, because file names are appended to this text directly.
  QString Folder() const { return dir_.path() + u'/'; }
  // The counter starts at 0 for each call, so it shows what this one call added: a negative status
  // must come with exactly one error, an accepted value with none.
  int16_t Set(const char* field, const QString& value) {
    int errors = 0;
    const int16_t status = writer_->SetField(field, value, errors);
    EXPECT_EQ(errors, status < 0 ? 1 : 0);
    return status;
  }
  // Drops the error count. A test that needs it calls WriteRecord itself.
  int16_t Write() {
    int errors = 0;
    return writer_->WriteRecord(errors);
  }
  QStringList Errors() {
    QStringList out;
    TDatevError e;
    // The walk ends at the first entry whose Number is not above 0. An error without a field
    // leaves its place empty, as in "1/1//Unbekannte Satzart/...". The three texts go into one
    // arg() call, which replaces them together, so a percent sign in a field's content is not
    // taken for a placeholder.
    for (writer_->FirstError(e); e.Number > 0; writer_->NextError(e))
      out << QString("%1/%2/%3/%4/%5")
                 .arg(e.Number)
                 .arg(e.RecordNumber)
                 .arg(e.FieldName, e.Description, e.Content);
    return out;
  }
  QByteArray Read(const QString& name) {
    QFile file(Folder() + name);
    // The marker keeps a file that can't be opened apart from one that is there but empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
  }

  QTemporaryDir dir_;
  std::unique_ptr<TSelf32Writer> writer_;
};

TEST_F(CarrierWriterTest, WritesOneFilePerCarrierAndNeverReplacesOne) {
  // Both runs use the same writer and the same number, so the second Open works on a writer that
  // was closed before, and the second file has to take the suffix _2 while the first keeps its
  // content.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(writer_->Open("Datev-FBOP-BW-KNE", DATEV_INI, Folder(), 2, 16423), 0);
    EXPECT_EQ(writer_->NewRecord("Datev-FBOP-Vollvorlauf-KNE"), 0);
    // This value gives the file name its number, 000107. A carrier without it gets 0, as the next
    // test shows.
    EXPECT_EQ(Set("Abrechnungsnummer", "000107"), 0);
    EXPECT_EQ(Set("DFV-Kennzeichen", "MF"), 0);
    EXPECT_EQ(Write(), 0);
    EXPECT_EQ(writer_->NewRecord("Datev-FBOP-Buchungssatz-KNE"), 0);
    EXPECT_EQ(Set("Umsatz", "-1250"), 0);
    // The first text holds the separator and quotes, so it is written in quotes with the inner
    // ones doubled: a;b="c" becomes "a;b=""c""". The second has neither and stays bare, with the
    // umlaut as the single byte C4.
    EXPECT_EQ(Set("Text", run == 0 ? "a;b=\"c\"" : "Ä"), 0);
    EXPECT_EQ(Write(), 0);
    EXPECT_EQ(writer_->NextBooking(), 0);
    EXPECT_EQ(writer_->Close(), 0);
    EXPECT_TRUE(Errors().isEmpty());
  }
  EXPECT_EQ(Read("Datev-FBOP-BW-KNE_000107.txt"),
            "Datev-FBOP-BW-KNE;16423\r\n"
            "Datev-FBOP-Vollvorlauf-KNE;Abrechnungsnummer=000107;DFV-Kennzeichen=MF\r\n"
            "Datev-FBOP-Buchungssatz-KNE;Umsatz=-1250;Text=\"a;b=\"\"c\"\"\"\r\n");
  EXPECT_EQ(Read("Datev-FBOP-BW-KNE_000107_2.txt"),
            "Datev-FBOP-BW-KNE;16423\r\n"
            "Datev-FBOP-Vollvorlauf-KNE;Abrechnungsnummer=000107;DFV-Kennzeichen=MF\r\n"
            "Datev-FBOP-Buchungssatz-KNE;Umsatz=-1250;Text=\xc4\r\n");
}

TEST_F(CarrierWriterTest, RefusesWhatTheDescriptionDoesNotAllow) {
  // The cases sit on both sides of a rule: Umsatz takes a sign but no comma, 3213 has the form of
  // a date but no such day or month, and the two long texts differ by one character.
  struct Case {
    const char* field;
    const char* value;
    bool ok;
  } cases[] = {
      {"Umsatz", "123450", true},
      {"Umsatz", "12,50", false},
      {"Umsatz", "+5", true},
      {"Konto", "10001", true},
      {"Konto", "1000X", false},
      {"Konto", "1234567890", false},
      {"Datum", "3112", true},
      {"Datum", "3213", false},
      {"Belegfeld2", "311207", true},
      {"Belegfeld2", "31120", false},
      {"Text", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", true},
      {"Text", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
      {"Unbekannt", "1", false},
  };
  ASSERT_EQ(writer_->Open("Datev-FBOP-BW-KNE", DATEV_INI, Folder(), 2, 16423), 0);
  ASSERT_EQ(writer_->NewRecord("Datev-FBOP-Buchungssatz-KNE"), 0);
  int refused = 0;
  // All values go into one record, and an accepted value does not make up for an earlier refusal:
  // after the loop seven errors stand against this record.
  for (const Case& c : cases) {
    EXPECT_EQ(Set(c.field, c.value) >= 0, c.ok) << c.field << "=" << c.value;
    refused += c.ok ? 0 : 1;
  }
  // A record with a refused field is not written.
  int errors = 0;
  EXPECT_LT(writer_->WriteRecord(errors), 0);
  EXPECT_EQ(errors, refused);
  EXPECT_LT(writer_->NewRecord("Datev-Stammsatz-KNE"), 0);
  const QStringList list = Errors();
  // The seven refused values plus the unknown record kind give eight entries. Entry 1 is the
  // second refusal in the table, 1000X.
  ASSERT_EQ(list.size(), refused + 1);
  EXPECT_EQ(list[1], "3/1/Konto/Nur Ziffern, höchstens 9 Stellen/1000X");
  EXPECT_EQ(list.last(), "1/1//Unbekannte Satzart/Datev-Stammsatz-KNE");
  // The refused record does not spoil the carrier: Close succeeds and the file holds its header
  // line alone.
  EXPECT_EQ(writer_->Close(), 0);
  EXPECT_EQ(Read("Datev-FBOP-BW-KNE_0.txt"), "Datev-FBOP-BW-KNE;16423\r\n");
}

TEST_F(CarrierWriterTest, OpenNeedsTheFormatAndAFolder) {
  // Three openings fail in turn: an unknown format, a description file that is not there and a
  // folder that is not there. The list is compared after the first, while it can hold only that
  // error.
  EXPECT_LT(writer_->Open("Datev-Unbekannt", DATEV_INI, Folder(), 2, 16423), 0);
  EXPECT_EQ(Errors(), QStringList{"1/1//Unbekanntes Format/Datev-Unbekannt"});
  EXPECT_LT(writer_->Open("Datev-FBOP-BW-KNE", Folder() + "fehlt.ini", Folder(), 2, 16423), 0);
  EXPECT_LT(writer_->Open("Datev-FBOP-BW-KNE", DATEV_INI, Folder() + "nicht/da/", 2, 16423), 0);
  // No failed Open leaves a carrier behind, so a record and even Close are refused, and the folder
  // stays empty.
  EXPECT_LT(writer_->NewRecord("Datev-FBOP-Versionssatz"), 0);
  EXPECT_LT(writer_->Close(), 0);
  EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty());
}

}  // namespace
