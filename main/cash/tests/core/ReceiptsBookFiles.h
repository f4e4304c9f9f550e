// The files of the receipts book's tests in a test's data directory: the book (REA) made through
// the catalogue and opened as the window opens it, the invoice journal in its current layout and
// the customer addresses, each written field by field.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "TableIds.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/ReceiptsBook.h"

namespace cash_test {

using receivables::ReceiptsBookEntry;
using Fields = std::map<std::string, TFieldValue>;

inline int64_t Day(int year, int month, int day) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day));
}

inline ReceiptsBookEntry BookEntry(const char* ea, int64_t datum, int number,
                                   const char* belegNr = "R1") {
  ReceiptsBookEntry e;
  e.EA = QString::fromLatin1(ea);
  e.Datum = datum;
  (e.EA == u"E" ? e.lfdNrE : e.lfdNrA) = number;
  e.BelegNr = QString::fromLatin1(belegNr);
  return e;
}

class ReceiptsBookFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    schemas_ = controll_test::TestSchemas();
    schema_ = *FindTableSchema(schemas_, "REA_Table");
    auto view = View("REA_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableRea, *view)) << AllMessages().toStdString();
    journal_ = Opened(kTableJournal);
    customers_ = Opened(kTableCustomer);
    OpenBook(book_);
    messages_->Clear();
  }

  void TearDown() override {
    if (book_.Active()) book_.Close();
    journal_.reset();
    customers_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table) {
    auto view = View(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  QString BookPath() const { return DataPath() + QStringLiteral("WR_REA_1.DAT"); }

  // The book as the window opens it: its fields from the schema, the file by its path.
  void OpenBook(TBTRVTable& book) const {
    DefineTable(schema_, book);
    book.SetTableName(BookPath().toStdString());
    book.SetIndexName(receivables::kReaKeyDate);
    book.Open();
  }

  void AddToBook(const std::vector<ReceiptsBookEntry>& entries) {
    for (const ReceiptsBookEntry& e : entries) {
      book_.Append();
      receivables::ReceiptsBookEntryToTable(e, book_);
      book_.Post();
    }
  }

  // Every entry of the book in date order, the filter off.
  std::vector<ReceiptsBookEntry> BookEntries() {
    TBTRVTable book;
    OpenBook(book);
    std::vector<ReceiptsBookEntry> entries;
    for (book.First(); !book.Eof(); book.Next())
      entries.push_back(receivables::ReceiptsBookEntryFromTable(book));
    return entries;
  }

  // A journal invoice: account 10020 "Muster Bau" on 15.03.2024, 100,00 net, 19 % VAT, 119,00,
  // due in 30 days, 2 % discount 2,38 in 14 days; fields overrides or adds fields.
  void AddInvoice(const std::string& number, const Fields& fields = {}) {
    Fields all = {{"DebKonto", std::string("10020")},
                  {"DebName", std::string("Muster Bau")},
                  {"AuftragsNr", std::string("P-100")},
                  {"DruckNr", number},
                  {"NrKey", number},
                  {"Drucknummer", number},
                  {"DatumKey", int64_t(print::DateTimeToBtrvDate(QDate(2024, 3, 15)))},
                  {"Warenwert", 100.0},
                  {"MwStProzent1", 19.0},
                  {"MwstWert1", 19.0},
                  {"Gesamtpreis", 119.0},
                  {"Erloeskonto", int64_t(8400)},
                  {"Faellig_Tage", int64_t(30)},
                  {"SkontoTage", int64_t(14)},
                  {"Skonto", std::string("2")},
                  {"SkontoWert", 2.38}};
    for (const auto& [name, value] : fields) all[name] = value;
    journal_->Clear();
    for (const auto& [name, value] : all) journal_->SetFieldValue(name, value);
    ASSERT_EQ(journal_->Insert(), 0) << number;
  }

  // EABuch of each journal entry, by its DruckNr, in date order.
  std::vector<std::pair<QString, int>> JournalMarks() {
    std::vector<std::pair<QString, int>> marks;
    print::TJournalReader reader(controll_);
    EXPECT_TRUE(reader.Open());
    for (bool more = reader.First(); more; more = reader.Next())
      marks.emplace_back(reader.Entry().druckNr, reader.Entry().eaBuch);
    return marks;
  }

  void AddCustomer(const std::string& account, const std::string& key,
                   const std::string& kind = "D") {
    customers_->Clear();
    customers_->SetFieldValue("KZ", kind);
    customers_->SetFieldValue("Konto", account);
    customers_->SetFieldValue("Extension", int64_t(0));
    customers_->SetFieldValue("Key", key);
    ASSERT_EQ(customers_->Insert(), 0) << account;
  }

  std::vector<TableSchema> schemas_;
  TableSchema schema_;
  TBTRVTable book_;
  std::unique_ptr<TVAccess> journal_;
  std::unique_ptr<TVAccess> customers_;
};

}  // namespace cash_test
