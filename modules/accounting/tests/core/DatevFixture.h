// A firm's database for the accounting export: a program root with SYSTEM/DDF_DIR, the data
// directory with its dictionary and firm file, the receipts book and the address file filled
// through the library's own views, a program folder of its own, and the export's database object
// on it. The current folder is the root while a test runs, as the main program keeps it.
#pragma once

#include <QDate>
#include <QDir>
#include <QFile>
#include <memory>
#include <vector>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "SchemaTables.h"
#include "accounting/core/WKDatenbank.h"

namespace accounting_test {

// Tests fill this by position, as in {"A", 7, date, 119, 19, "10001", 8400}, so a new member
// belongs at the end. Otherwise the values after it move into the wrong fields without a word
// where the types allow it.
struct Invoice {
  QString EA;  // "E" or "A"
  int Nr = 0;
  QDate Datum;
  double Brutto = 0;
  double MwStProz = 19;
  QString Konto;
  int Sachkonto = 0;
  // 0 is not exported yet, 1 is changed since its export and 2 is exported.
  int Datev_Status = 0;
  QString BelegNr;
  // Left invalid, the field in the book is not written at all and reads as null.
  QDate ZielDatum;
  QString Suchbegriff;
  double MwStNachforderung = 0;
  int SachkontoMwStNF = 0;
};

// KZ also picks the view the record is written through. The account number has to suit it, because
// the reader tells customers from suppliers by range.
struct Address {
  QString KZ;  // "D" or "K"
  QString Konto, Bezeichn, Strasse, Ort, Branche;
};

// Dates are stored as days since 30 December 1899, so 1 January 1900 is 2.
inline double DayNumber(const QDate& d) {
  return double(QDate(1899, 12, 30).daysTo(d));
}

// The base of the tests that need a connected firm. A derived class that overrides SetUp has to
// call this one first, and the helpers assume that database_ is connected.
class DatevTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // Remembered before the change below, so that TearDown can put it back for the tests that
    // follow.
    savedFolder_ = QDir::currentPath();
    QDir().mkpath(Root() + "SYSTEM");
    WriteFile(Root() + "SYSTEM/DDF_DIR", "DATA\\BASE\\\r\nWERKORA\r\n");
    WriteFirmFile();
    ProgramFolder = Root() + "programm/";
    QDir().mkpath(ProgramFolder);
    QDir::setCurrent(Root());
    // Connect comes last: the directory file, the firm file, the program folder and the current
    // folder have to be in place before it.
    database_ = Connect("1", "");
    ASSERT_NE(database_, nullptr);
  }

  void TearDown() override {
    // The database goes first, while its folders and the base's objects still exist.
    database_.reset();
    QDir::setCurrent(savedFolder_);
    DataModuleTest::TearDown();
  }

  // The constructor reports through ok whether it succeeded. An object that failed is dropped and
  // the caller gets null. All connections share values_, so it describes the latest one.
  std::unique_ptr<accounting::TWerkoraDatenbank> Connect(const QString& firm,
                                                         const QString& dataSet) {
    bool ok = false;
    auto db = std::make_unique<accounting::TWerkoraDatenbank>(
        values_, *messages_, QCoreApplication::applicationDirPath() + "/schema/", ProgramFolder,
        firm, dataSet, QStringLiteral("Datev"), ok);
    return ok ? std::move(db) : nullptr;
  }

  // Replaces a file that exists. The assertion only leaves this helper, not the test that called
  // it.
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  // A missing file and an empty one give the same answer, so a test can't tell them apart here.
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Creates the one record the firm "1" needs. It is closed again before the database connects.
  void WriteFirmFile() {
    const std::string path = (DataPath() + "WR_FIR_1.DAT").toStdString();
    CreateDataFile(Schema("FIR_Table"), path);
    auto firm = Table("FIR_Table", path);
    firm->SetConvertStrings(TConvertStrings::csConvertOEM);
    firm->Open();
    firm->Append();
    firm->FieldByName("FirNr")->SetAsInteger(1);
    firm->Post();
    firm->Close();
  }

  void AddInvoices(const std::vector<Invoice>& invoices) {
    // Written through the database's own view, so the records have the form the export will read.
    ASSERT_TRUE(database_->OpenTable("REA"));
    TBTRVTable& rea = *database_->View("REA");
    for (const Invoice& i : invoices) {
      rea.Append();
      rea.FieldByName("EA")->SetAsString(i.EA.toStdString());
      // The number goes into the field of its kind and the other one is set to 0. E7 has lfdNrE 7
      // and lfdNrA 0, so an A7 can stand beside it.
      rea.FieldByName(i.EA == u"E" ? "lfdNrE" : "lfdNrA")->SetAsInteger(i.Nr);
      rea.FieldByName(i.EA == u"E" ? "lfdNrA" : "lfdNrE")->SetAsInteger(0);
      // An invalid date is left out, not written as 0, so the field stays null.
      if (i.Datum.isValid()) rea.FieldByName("Datum")->SetAsDateTime(DayNumber(i.Datum));
      if (i.ZielDatum.isValid())
        rea.FieldByName("ZielDatum")->SetAsDateTime(DayNumber(i.ZielDatum));
      rea.FieldByName("Brutto")->SetAsFloat(i.Brutto);
      rea.FieldByName("MwStProz")->SetAsFloat(i.MwStProz);
      rea.FieldByName("Konto")->SetAsString(i.Konto.toStdString());
      rea.FieldByName("Sachkonto")->SetAsInteger(i.Sachkonto);
      rea.FieldByName("Datev_Status")->SetAsInteger(i.Datev_Status);
      rea.FieldByName("BelegNr")->SetAsString(i.BelegNr.toStdString());
      rea.FieldByName("Suchbegriff")->SetAsString(i.Suchbegriff.toStdString());
      rea.FieldByName("MwStNachforderung")->SetAsFloat(i.MwStNachforderung);
      rea.FieldByName("SachkontoMwStNF")->SetAsInteger(i.SachkontoMwStNF);
      rea.Post();
    }
    // Left closed, so that the code under test opens the view itself.
    rea.Close();
  }

  void AddAddresses(const std::vector<Address>& addresses) {
    for (const Address& a : addresses) {
      // Customers and suppliers go through different views, so the view is chosen, opened and
      // closed for each address.
      const std::string view = a.KZ == u"D" ? "DEB" : "KRE";
      ASSERT_TRUE(database_->OpenTable(view));
      TBTRVTable& adr = *database_->View(view);
      adr.Append();
      adr.FieldByName("KZ")->SetAsString(a.KZ.toStdString());
      adr.FieldByName("Konto")->SetAsString(a.Konto.toStdString());
      adr.FieldByName("Extension")->SetAsInteger(0);
      adr.FieldByName("Bezeichn")->SetAsString(a.Bezeichn.toStdString());
      adr.FieldByName("Strasse")->SetAsString(a.Strasse.toStdString());
      adr.FieldByName("Ort")->SetAsString(a.Ort.toStdString());
      adr.FieldByName("Branche")->SetAsString(a.Branche.toStdString());
      adr.Post();
      adr.Close();
    }
  }

  // "A7=2" per record of the book, in the order of its first key.
  QStringList Statuses() {
    QStringList out;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(database_->OpenTable("REA"));
    TBTRVTable& rea = *database_->View("REA");
    for (rea.First(); !rea.Eof(); rea.Next()) {
      const QString ea = QString::fromStdString(rea.FieldByName("EA")->AsString());
      const int nr = rea.FieldByName(ea == u"E" ? "lfdNrE" : "lfdNrA")->AsInteger();
      out << ea + QString::number(nr) + u'=' +
                 QString::number(rea.FieldByName("Datev_Status")->AsInteger());
    }
    rea.Close();
    // Sorted as text, whatever the order in the book: A comes before E, and A10 would come before
    // A7.
    out.sort();
    return out;
  }

  // Holds everything since the last Clear(), which includes messages from setting up.
  QStringList Texts() const {
    QStringList out;
    for (const auto& m : messages_->Messages()) out << m.text;
    return out;
  }

  QString ProgramFolder;
  // Declared before database_, so it is destroyed after it.
  libframe::TLibraryValues values_;
  std::unique_ptr<accounting::TWerkoraDatenbank> database_;

 private:
  QString savedFolder_;
};

}  // namespace accounting_test
