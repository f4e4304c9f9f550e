// A firm's database with BKO, BPO and the address file made from the program's schemas, reached
// through the exchange's own data module: suppliers, order heads and lines written through the
// engine, and an order's lines read back field by field or as quantities and totals.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "SchemaTables.h"
#include "wholesale/core/UGLDatabase.h"

namespace wholesale_test {

using namespace wholesale;

// Builds the purchase database that order tests run on and reads its lines back as text that can
// be compared. A test's rows go through the tables of db_, the same object the tested code works
// with, so both see the same records. SetUp has to finish before a row can be added, because db_
// is created there. The reading methods scan all of BPO and keep the rows of one order, so a test
// can take a snapshot, run an exchange and compare.
struct Line {
  const char* se;
  const char* order;
  int counter;
  const char* article;
  double menge;
  int vatKey = 1;
};

class PurchaseFilesTest : public datamodule_test::DataModuleTest {
 protected:
  // The folder list and the firm file are written before Initialise is given the root that holds
  // them. A failed assertion leaves just this function, so a derived SetUp must test
  // HasFatalFailure before it uses db_.
  void SetUp() override {
    DataModuleTest::SetUp();
    QDir().mkpath(Root() + "SYSTEM");
    Write(Root() + "SYSTEM/DDF_DIR", "DATA\\BASE\\\r\nWERKORA\r\n");
    WriteFirmFile();
    db_ = std::make_unique<TUGLDatabase>(values_, *messages_,
                                         QCoreApplication::applicationDirPath() + "/schema/");
    ASSERT_TRUE(db_->Initialise(Root(), "1", ""));
  }
  // db_ goes first because it was built on messages_, which belongs to the base fixture.
  void TearDown() override {
    db_.reset();
    DataModuleTest::TearDown();
  }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  // Runs before db_ exists, so the table is opened directly and closed again. Firm number 1
  // matches the "1" given to Initialise. The two rates serve the vatKey of a line: key 1 means 19
  // percent, key 2 means 7.
  void WriteFirmFile() {
    const std::string path = (DataPath() + "WR_FIR_1.DAT").toStdString();
    CreateDataFile(Schema("FIR_Table"), path);
    auto firm = Table("FIR_Table", path);
    firm->SetConvertStrings(TConvertStrings::csConvertOEM);
    firm->Open();
    firm->Append();
    firm->FieldByName("FirNr")->SetAsInteger(1);
    firm->FieldByName("MwStS1")->SetAsFloat(19);
    firm->FieldByName("MwStS2")->SetAsFloat(7);
    firm->Post();
    firm->Close();
  }

  void AddSupplier(const char* konto, const char* name, const char* ort) {
    TBTRVTable& v = *db_->Opened("KRE");
    v.Append();
    // SupplierFilter asks for KZ = 'K'; without this mark the supplier would be missing from the
    // searches.
    v.FieldByName("KZ")->SetAsString("K");
    v.FieldByName("Konto")->SetAsString(konto);
    v.FieldByName("Extension")->SetAsInteger(0);
    v.FieldByName("Bezeichn")->SetAsString(name);
    v.FieldByName("Ort")->SetAsString(ort);
    v.Post();
  }

  void AddHead(const char* n, const char* supplier, const char* clerk, const char* ort) {
    TBTRVTable& v = *db_->Opened("BKO");
    v.Append();
    v.FieldByName("BestellNr")->SetAsString(n);
    v.FieldByName("LiefNr")->SetAsString(supplier);
    v.FieldByName("Zustaendig")->SetAsString(clerk);
    v.FieldByName("LieferAnrede")->SetAsString("Baustelle Süd");
    // Postcode and town share this field: "12345 Berlin" is read back as "12345" and " Berlin".
    v.FieldByName("LieferOrt")->SetAsString(ort);
    v.Post();
  }

  void AddLines(std::initializer_list<Line> lines) {
    TBTRVTable& v = *db_->Opened("BPO");
    for (const Line& l : lines) {
      v.Append();
      v.FieldByName("SE")->SetAsString(l.se);
      v.FieldByName("BestellNr")->SetAsString(l.order);
      v.FieldByName("LieferantNr")->SetAsString("K100");
      v.FieldByName("Counter")->SetAsInteger(l.counter);
      v.FieldByName("ArtikelNr")->SetAsString(l.article);
      v.FieldByName("ArtBestellNr")->SetAsString(l.article);
      v.FieldByName("Bez")->SetAsString(
          QString("Kabel %1\r\nZeile 2").arg(l.counter).toStdString());
      v.FieldByName("BMenge")->SetAsFloat(l.menge);
      // Price 2 with price unit 10 is read back as PreisJePE 20. GPreis is not set, so a total
      // shown by Quantities comes from the code under test.
      v.FieldByName("EPreis")->SetAsFloat(2);
      v.FieldByName("Preiseinheit")->SetAsFloat(10);
      v.FieldByName("MwStSchl")->SetAsInteger(l.vatKey);
      v.Post();
    }
  }

  // Every record of an order's lines, field by field, in file order.
  QStringList Records(const char* order) {
    QStringList out;
    TBTRVTable& v = *db_->Opened("BPO");
    // The fixed index puts rows in the same order however they were added, which makes two
    // snapshots comparable. It stays selected on the shared table afterwards.
    v.SetIndexName(v.IndexDefs().FindNumber(0)->Name());
    for (v.First(); !v.Eof(); v.Next()) {
      if (v.FieldByName("BestellNr")->AsString() != order) continue;
      QStringList fields;
      for (int i = 0; i < v.FieldCount(); ++i)
        fields << QString::fromStdString(v.Fields()[i]->AsString());
      out << fields.join(u'|');
    }
    return out;
  }

  // SE counter article = BMenge / GPreis of an order's lines.
  QStringList Quantities(const char* order) {
    QStringList out;
    TBTRVTable& v = *db_->Opened("BPO");
    v.SetIndexName(v.IndexDefs().FindNumber(0)->Name());
    for (v.First(); !v.Eof(); v.Next()) {
      if (v.FieldByName("BestellNr")->AsString() != order) continue;
      // An E line with counter 2, article A2, quantity 4 and total 40 gives "E2 A2=4/40".
      out << QString("%1%2 %3=%4/%5")
                 .arg(QString::fromStdString(v.FieldByName("SE")->AsString()))
                 .arg(v.FieldByName("Counter")->AsInteger())
                 .arg(QString::fromStdString(v.FieldByName("ArtBestellNr")->AsString()))
                 .arg(v.FieldByName("BMenge")->AsFloat())
                 .arg(v.FieldByName("GPreis")->AsFloat());
    }
    return out;
  }

  // Declared before db_ and therefore destroyed after it, since db_ is constructed with it.
  libframe::TLibraryValues values_;
  std::unique_ptr<TUGLDatabase> db_;
};

}  // namespace wholesale_test
