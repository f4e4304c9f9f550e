// The receipts book's files with the invoice journal in its current layout beside them, for the
// journal import and the book's own walks: journal invoices written field by field, their marks
// read back, and the whole book read through a table of its own, past the window's filter.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControllTables.h"
#include "ReceiptsBookFiles.h"
#include "projectdata/core/DocJournal.h"

namespace cash_test {

using Fields = std::map<std::string, TFieldValue>;

class ReceiptsBookJournalFiles : public ReceiptsBookFiles {
 protected:
  void SetUp() override {
    ReceiptsBookFiles::SetUp();
    if (HasFatalFailure()) return;
    journal_ = View(TControllTables::TableDef(kTableJournal)->DdfTable);
    ASSERT_TRUE(controll_.OpenTable(kTableJournal, *journal_)) << AllMessages().toStdString();
    messages_->Clear();
  }

  void TearDown() override {
    journal_.reset();
    ReceiptsBookFiles::TearDown();
  }

  QString BookPath() const { return DataPath() + QStringLiteral("WR_REA_1.DAT"); }

  // The book as the window opens it: its fields from the schema, the file by its path.
  void OpenBook(TBTRVTable& book) const {
    DefineTable(*FindTableSchema(schemas_, "REA_Table"), book);
    book.SetConvertStrings(TConvertStrings::csConvertOEM);
    book.SetTableName(BookPath().toStdString());
    book.SetIndexName(receivables::kReaKeyDate);
    book.Open();
  }

  // Every entry of the book in date order, whatever the window's table filters.
  std::vector<ReceiptsBookEntry> AllEntries() {
    TBTRVTable book;
    OpenBook(book);
    std::vector<ReceiptsBookEntry> entries;
    for (book.First(); !book.Eof(); book.Next())
      entries.push_back(receivables::ReceiptsBookEntryFromTable(book));
    return entries;
  }

  // A journal invoice of customer 10001 "Meier" on 15.03.2024: 100,00 net, 19 % VAT, 119,00,
  // due in 30 days, 2 % discount 2,38 in 14 days; fields overrides or adds fields.
  void AddInvoice(const std::string& number, const Fields& fields = {}) {
    Fields all = {{"DebKonto", std::string("10001")},
                  {"DebName", std::string("Meier")},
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

  std::unique_ptr<TVAccess> journal_;
};

}  // namespace cash_test
