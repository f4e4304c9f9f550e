// A data directory with what the receipts book's editor reads and writes: the book (as the
// window's table), customers 10001 (terms 0210, due 14) and 10002, suppliers 70001 (terms 0314,
// due 30) and 70002, the projects and the cost booking journal.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "TableIds.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "receivables/core/ReceiptsBook.h"

namespace cash_test {

using receivables::ReceiptsBookEntry;

// Dates are kept as whole days counted from 30.12.1899, so 01.03.2024 is 45352. Tests compare and
// add them as plain integers.
inline int64_t Day(int year, int month, int day) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day));
}

inline const int64_t kStart = Day(2024, 3, 1);
inline const int64_t kToday = Day(2026, 12, 29);

// The direction picks the running number: "E" fills lfdNrE, while other text, an empty string
// included, fills lfdNrA. The entry belongs to customer 10001 unless the test changes it
// afterwards.
inline ReceiptsBookEntry Entry(const char* ea, int64_t datum, int number, const char* belegNr) {
  ReceiptsBookEntry e;
  e.EA = QString::fromLatin1(ea);
  e.Datum = datum;
  (e.EA == u"E" ? e.lfdNrE : e.lfdNrA) = number;
  e.BelegNr = QString::fromLatin1(belegNr);
  e.Konto = QStringLiteral("10001");
  e.Name = QStringLiteral("Meier");
  e.nachOP = 1;
  return e;
}

class ReceiptsBookFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    schemas_ = controll_test::TestSchemas();
    // The order of this list fixes the index Table() takes: 1 is DEB, 2 KRE and 3 FKT, as
    // AddAddress and AddProject use them. A new table belongs at the end, or those helpers write
    // into the wrong file.
    for (auto [table, name] : {std::pair{kTableRea, "REA_Table"},
                               {kTableCustomer, "DEB_Table"},
                               {kTableSupplier, "KRE_Table"},
                               {kTableProject, "FKT_Table"},
                               {kTableCostBooking, "BEL_Table"}}) {
      // The view is stored first, so views_ owns it even when opening fails. A failed assertion
      // leaves just this SetUp, so a derived fixture has to check HasFatalFailure before it goes
      // on.
      views_.push_back(View(name));
      ASSERT_TRUE(controll_.OpenTable(table, *views_.back())) << AllMessages().toStdString();
    }
    // book_ is a second way to the receipts file beside view 0: its fields come from the schema,
    // its file from the path. Name, string conversion and index are set before Open.
    DefineTable(*FindTableSchema(schemas_, "REA_Table"), book_);
    book_.SetConvertStrings(TConvertStrings::csConvertOEM);
    book_.SetTableName((DataPath() + "WR_REA_1.DAT").toStdString());
    book_.SetIndexName(receivables::kReaKeyDate);
    book_.Open();
    AddAddress("D", "10001", "Meier", "MEIER", "0210", 14);
    AddAddress("D", "10002", "Schulz", "SCHULZ", "", 0);
    AddAddress("K", "70001", "Großhandel Süd", "SUED", "0314", 30);
    AddAddress("K", "70002", "Holz Nord", "NORD", "", 0);
    messages_->Clear();
  }

  void TearDown() override {
    book_.Close();
    views_.clear();
    DataFilesTest::TearDown();
  }

  TVAccess& Table(size_t i) { return *views_[i]; }

  void AddAddress(const char* kind, const char* konto, const char* name, const char* key,
                  const char* terms, int due) {
    // A kind starting with 'D' goes to the customers, another one to the suppliers. The same test
    // picks the terms field below, Zahlung or KZahlung, so both have to change together.
    TVAccess& addresses = Table(*kind == 'D' ? 1 : 2);
    addresses.Clear();
    addresses.SetFieldValue("KZ", std::string(kind));
    addresses.SetFieldValue("Konto", std::string(konto));
    addresses.SetFieldValue("Extension", int64_t(0));
    addresses.SetFieldValue("Bezeichn", std::string(name));
    addresses.SetFieldValue("Key", std::string(key));
    addresses.SetFieldValue(*kind == 'D' ? "Zahlung" : "KZahlung", std::string(terms));
    addresses.SetFieldValue("Faellig", int64_t(due));
    ASSERT_EQ(addresses.Insert(), 0) << konto;
  }

  void AddProject(const char* number, const char* konto) {
    TVAccess& projects = Table(3);
    projects.Clear();
    projects.SetFieldValue("KENNZ", std::string("A"));
    // Project numbers are stored left-justified to 10 characters.
    projects.SetFieldValue("KEY", TControllKeys::LeftJustify(number, 10).toStdString());
    projects.SetFieldValue("KONTO", std::string(konto));
    ASSERT_EQ(projects.Insert(), 0) << number;
  }

  // Stores the entries; the position of the last.
  uint32_t Add(const std::vector<ReceiptsBookEntry>& entries) {
    // With an empty list nothing is posted, and the position returned is that of the record book_
    // stood on before.
    for (const ReceiptsBookEntry& e : entries) {
      book_.Append();
      receivables::ReceiptsBookEntryToTable(e, book_);
      book_.Post();
    }
    return book_.GetPositionBookmark();
  }

  std::vector<ReceiptsBookEntry> Stored() {
    std::vector<ReceiptsBookEntry> entries;
    // The walk uses book_ itself, so its current index sets the order and an active filter hides
    // entries. It leaves the table at its end.
    for (book_.First(); !book_.Eof(); book_.Next())
      entries.push_back(receivables::ReceiptsBookEntryFromTable(book_));
    return entries;
  }

  std::vector<TableSchema> schemas_;
  std::vector<std::unique_ptr<TVAccess>> views_;
  TBTRVTable book_;
};

}  // namespace cash_test
