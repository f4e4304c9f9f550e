// The journal import of the receipts book: TReceiptsBookTakeOver over the invoice journal against
// SQLite doing the same walk, look-ups, comparisons and writes in the same run.
//
// 100,000 journal entries (JOU_TableNeu through the table catalogue), 20 per customer, over three
// years. Two cases: into an empty book, where every entry becomes a new outgoing entry with the
// next number of its year and is marked in the journal; and into the book that run left, which is
// up to date, so every entry is looked up and compared field by field and nothing is written.
// Before each run of the first case (untimed) the book is emptied. The peer holds the same
// entries, the book and the customers in tables indexed as the files are: it walks the entries in
// date order, looks the number up among the outgoing entries and the customer's key, then inserts
// the entry and marks the row (each write a statement of its own, as every engine write is) or
// compares the twelve fields as the take-over does. The counter "ratio" is take-over time /
// SQLite time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the entries (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QSettings>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "ShotRoot.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "cash/core/ReceiptsBookTakeOver.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/ReceiptsBook.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// With 100,000 entries this gives 5,000 customers. Write() stores a customer at the first entry of
// each group of twenty.
constexpr int kEntriesPerCustomer = 20;
// Given to the take-over and written by the peer for entries with a VAT claim, so both sides use
// the same account.
constexpr int32_t kVatClaimAccount = 1789;
size_t g_entries = 100000;
int g_reps = 3;

// Entries 0 to 19 get account 10000, entries 20 to 39 get 10001.
std::string Account(size_t entry) {
  return std::to_string(10000 + entry / kEntriesPerCustomer);
}
// Scatters the entries over all months of three years, so the walk by date jumps about in the
// file. Entry 5 gets the year 2024 + 2, the month 1 + 35 % 12 = 12 and the day 6, that is 6
// December 2026. The day never passes 28, so each date is valid.
QDate Date(size_t entry) {
  return QDate(2024 + int(entry % 3), 1 + int(entry * 7 % 12), 1 + int(entry % 28));
}
// Unique for each entry, so a look-up by number can match no more than one entry in the book.
std::string Number(size_t entry) {
  return "R" + std::to_string(100000 + entry);
}
// Runs in steps of a quarter from 119.00 to 1,368.75 and starts again after 5,000 entries.
double Gross(size_t entry) {
  return double(entry % 5000) / 4 + 119;
}

// Stands in for the user while the take-over runs. It keeps the last message for the failure text,
// counts the questions and answers them with No; TakeOver() treats even one question as a failure.
class Recorder : public MessageService {
 public:
  void Show(MessageKind, const QString&, const QString& text) override { shown = text; }
  MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                    MessageAnswer) override {
    ++asked;
    return MessageAnswer::No;
  }
  QString shown;
  int asked = 0;
};

// The peer writes each row in a transaction of its own. In WAL mode with synchronous=NORMAL SQLite
// does not sync the file at each of these commits, only around checkpoints. Each index has to be
// kept up with every insert into the book, which is part of the measured work.
const char kPeerSchema[] =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE jou(id INTEGER PRIMARY KEY, debkonto TEXT, debname TEXT, auftragsnr TEXT,"
    " drucknr TEXT, drucknummer TEXT, datumkey INTEGER, warenwert REAL, gesamtpreis REAL,"
    " mwstproz1 REAL, mwstwert1 REAL, mwstnachf REAL, erloeskonto INTEGER, faellig INTEGER,"
    " skontotage INTEGER, skonto TEXT, skontowert REAL, opuebernahme INTEGER, eabuch INTEGER);"
    "CREATE INDEX jou_k0 ON jou(debkonto, datumkey);"
    "CREATE INDEX jou_k1 ON jou(drucknr);"
    "CREATE INDEX jou_k2 ON jou(datumkey);"
    "CREATE INDEX jou_k3 ON jou(drucknummer);"
    "CREATE TABLE adr(kz TEXT, konto TEXT, extension INTEGER, key TEXT,"
    " PRIMARY KEY(kz, konto, extension));"
    "CREATE TABLE rea(id INTEGER PRIMARY KEY, lfdnre INTEGER, lfdnra INTEGER, ea TEXT,"
    " datum INTEGER, belegnr TEXT, projektnr TEXT, zieldatum INTEGER, skontodatum INTEGER,"
    " skontoproz REAL, skontowert REAL, konto TEXT, name TEXT, netto REAL, mwst REAL,"
    " mwstproz REAL, brutto REAL, ausjournal INTEGER, nachop INTEGER, sachkonto INTEGER,"
    " suchbegriff TEXT, datev_status INTEGER, mwstnachforderung REAL, sachkontomwstnf INTEGER,"
    " gesamtsumme REAL);"
    "CREATE INDEX rea_k0 ON rea(lfdnre, ea);"
    "CREATE INDEX rea_k1 ON rea(lfdnra, ea);"
    "CREATE INDEX rea_k2 ON rea(datum);"
    "CREATE INDEX rea_k3 ON rea(konto);"
    "CREATE INDEX rea_k4 ON rea(belegnr);";

// Turns an amount into text with two places, so amounts are compared to the cent and not bit by
// bit: 19.0 and 19.0000001 both give 19.00.
std::string Money(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100);
  return text;
}

// A NULL column gives an empty string instead of a null pointer. The pointer belongs to SQLite and
// is valid only until the statement is stepped or reset, so a caller must copy or compare the text
// at once.
const char* Text(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Holds the journal, the customers and the book twice, once in the program's files and once in
// SQLite. The journal is written once; Empty() clears only the two books, TakeOver() and Peer()
// fill or check them. Each side must be run from the same state of the book for its row counts to
// fit.
class Fixture {
 public:
  Fixture() : dir_("werkora_receiptstakeover_bench") {
    const QString root = QString::fromStdString(dir_.path().string()) + u'/';
    // Sends the user's settings into the bench's own directory, so the run neither reads nor
    // changes those of the account it runs under.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root);
    bookPath_ = root + QStringLiteral("DATA/BASE/WR_REA_1.DAT");
    // The schemas and the path of the book must be set before Write(), which ends by opening the
    // book with both.
    schemas_ = controll_test::TestSchemas();
    Write();
  }
  ~Fixture() {
    // The statements go before the database, which could not be closed with them open. Finalizing
    // a null statement does nothing, so one that was not prepared is harmless here.
    if (book_.Active()) book_.Close();
    for (sqlite3_stmt* s : {walk_, find_, key_, insert_, mark_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  // The take-over, in seconds; created: how many entries it must have made.
  double TakeOver(size_t created) {
    // Builds a new counter set and a new take-over for each run, outside the timed part; only
    // TakeOverJournal() is measured.
    Recorder messages;
    receivables::ReceiptNumberCounters counters;
    // Takes the numbers from the book as it is now, so it has to run after Empty() and after the
    // book is open.
    counters.Build(book_);
    cash::TReceiptsBookTakeOver takeOver(controll_, book_, counters, messages, kVatClaimAccount);
    const auto t0 = Clock::now();
    const bool done = takeOver.TakeOverJournal();
    const double seconds = Since(t0);
    if (!done) Fail("the take-over failed: " + messages.shown.toStdString());
    // Guards against a run that is fast because it skipped work, and against one that asked the
    // user something.
    if (size_t(takeOver.Handled()) != created || messages.asked != 0)
      Fail("the take-over handled " + std::to_string(takeOver.Handled()) + " entries, asked " +
           std::to_string(messages.asked));
    // Holds for both cases: an empty book has been filled with one entry per journal entry, and an
    // up-to-date book has gained none.
    if (size_t(book_.RecordCount()) != g_entries)
      Fail("the book holds " + std::to_string(book_.RecordCount()) + " entries");
    return seconds;
  }

  // The same on SQLite, in seconds.
  double Peer(size_t created) {
    // Everything from here to the reset of the walk is timed, including the conversions and
    // comparisons made in C++.
    const auto t0 = Clock::now();
    size_t made = 0;
    // The book's dates are day numbers counted from 30 December 1899, so 1 January 1900 is day 2.
    const QDate dayZero(1899, 12, 30);
    // The loop updates rows of the table it is walking. That does not disturb the walk, since it
    // runs by datumkey and the update touches only eabuch, which is in no index.
    while (sqlite3_step(walk_) == SQLITE_ROW) {
      const std::string konto = Text(walk_, 1), name = Text(walk_, 2), project = Text(walk_, 3);
      std::string number = Text(walk_, 5);
      // The field drucknummer has precedence; drucknr serves only when it is empty.
      if (number.empty()) number = Text(walk_, 4);
      const int32_t date = sqlite3_column_int(walk_, 6);
      // The date is packed as year, month and day with 8 bits each for month and day: 6 December
      // 2026 is 0x07EA0C06, where 0x07EA is 2026, 0x0C is 12 and 0x06 is 6.
      const int64_t day = dayZero.daysTo(QDate(date >> 16, (date >> 8) & 255, date & 255));
      const double net = sqlite3_column_double(walk_, 7), gross = sqlite3_column_double(walk_, 8);
      const double claim = sqlite3_column_double(walk_, 11);
      const int due = sqlite3_column_int(walk_, 13), discountDays = sqlite3_column_int(walk_, 14);
      const std::string percentText = Text(walk_, 15);
      const double discountValue = sqlite3_column_double(walk_, 16);
      // A discount needs both a percentage text and a value that does not round to zero. If either
      // is missing, percentage and value are both taken as 0.
      const bool discount = !percentText.empty() && Money(discountValue) != "0.00";
      const double percent = discount ? std::atof(percentText.c_str()) : 0;
      const double value = discount ? discountValue : 0;

      sqlite3_bind_text(key_, 1, konto.c_str(), -1, SQLITE_TRANSIENT);
      const bool customer = sqlite3_step(key_) == SQLITE_ROW;
      // Copied into a string before key_ is reset below. An unknown customer gives an empty key,
      // which the comparison then leaves out.
      const std::string key = customer ? Text(key_, 0) : "";
      sqlite3_bind_text(find_, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(find_) == SQLITE_ROW) {
        // Compares the twelve fields, amounts to the cent and dates as day numbers. An empty name
        // or customer key in the source says nothing about the entry and counts as equal.
        const bool same = Money(net) == Money(sqlite3_column_double(find_, 0)) &&
                          Money(gross) == Money(sqlite3_column_double(find_, 1)) &&
                          konto == Text(find_, 2) && project == Text(find_, 3) &&
                          (name.empty() || name == Text(find_, 4)) &&
                          day + due == sqlite3_column_int64(find_, 5) &&
                          day + discountDays == sqlite3_column_int64(find_, 6) &&
                          Money(percent) == Money(sqlite3_column_double(find_, 7)) &&
                          Money(value) == Money(sqlite3_column_double(find_, 8)) &&
                          (key.empty() || key == Text(find_, 9)) &&
                          Money(claim) == Money(sqlite3_column_double(find_, 10)) &&
                          day == sqlite3_column_int64(find_, 11);
        // The peer wrote these entries itself from the same journal, so any difference means that
        // the two halves of this loop have drifted apart.
        if (!same) Fail("SQLite: an entry differs");
        // Both look-ups must be reset on this path too, or their next bind would be refused.
        sqlite3_reset(find_);
        sqlite3_reset(key_);
        continue;
      }
      sqlite3_reset(find_);
      sqlite3_reset(key_);
      const int year = date >> 16;
      // A year not seen yet starts at 0 in the map, so its first entry gets number 1. The counts
      // live as long as the book's rows, and Empty() clears both together.
      const int lfdNrA = ++numbers_[year];
      const double vat = sqlite3_column_double(walk_, 10);
      // Counts the parameters up in the order of the insert statement. The constants written into
      // that statement take no number.
      int i = 0;
      sqlite3_bind_int(insert_, ++i, lfdNrA);
      sqlite3_bind_int64(insert_, ++i, day);
      sqlite3_bind_text(insert_, ++i, number.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert_, ++i, project.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert_, ++i, day + due);
      sqlite3_bind_int64(insert_, ++i, day + discountDays);
      sqlite3_bind_double(insert_, ++i, percent);
      sqlite3_bind_double(insert_, ++i, value);
      sqlite3_bind_text(insert_, ++i, konto.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert_, ++i, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert_, ++i, net);
      // The claim is taken out of the VAT and the gross amount, while the total sum bound last
      // keeps it. Entry 0 has gross 119, VAT 19 and a claim of 5, so the book gets VAT 14, gross
      // 114 and a total of 119. Without VAT both the amount and the rate stay 0.
      sqlite3_bind_double(insert_, ++i, vat == 0 ? 0 : vat - claim);
      sqlite3_bind_double(insert_, ++i, vat == 0 ? 0 : sqlite3_column_double(walk_, 9));
      sqlite3_bind_double(insert_, ++i, gross - claim);
      sqlite3_bind_int(insert_, ++i, sqlite3_column_int(walk_, 17));
      sqlite3_bind_int(insert_, ++i, sqlite3_column_int(walk_, 12));
      sqlite3_bind_text(insert_, ++i, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert_, ++i, claim);
      // The claim account is written only where there is a claim.
      sqlite3_bind_int(insert_, ++i, claim != 0 ? kVatClaimAccount : 0);
      sqlite3_bind_double(insert_, ++i, gross);
      if (sqlite3_step(insert_) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(insert_);
      // The walk still stands on its row, so the id can be read after the other statements have
      // run.
      sqlite3_bind_int64(mark_, 1, sqlite3_column_int64(walk_, 0));
      if (sqlite3_step(mark_) != SQLITE_DONE) Fail("SQLite mark failed");
      sqlite3_reset(mark_);
      ++made;
    }
    sqlite3_reset(walk_);
    const double seconds = Since(t0);
    // Must be all entries for the empty book and none for the up-to-date one.
    if (made != created) Fail("SQLite made " + std::to_string(made) + " entries");
    return seconds;
  }

  // Both books empty again (untimed).
  void Empty() {
    // The book is closed before its file is reset, and the helper view is released again before
    // the book is reopened.
    if (book_.Active()) book_.Close();
    auto view = std::make_unique<TVAccess>("BENCH");
    if (!controll_.ResetTableFile(kTableRea, QStringLiteral("REA"), *view))
      Fail("cannot delete the book");
    view.reset();
    OpenBook();
    // Only the book is emptied. The marks in the peer's journal stay from the run before, which
    // has no effect because the walk takes all rows whatever their mark.
    bench::Exec(db_, "DELETE FROM rea");
    numbers_.clear();
  }

 private:
  // Returns an open view or ends the bench, so callers need no check of their own.
  std::unique_ptr<TVAccess> Opened(TableId table) {
    auto view = std::make_unique<TVAccess>("BENCH");
    if (!print::OpenCatalogueView(controll_, table, *view)) Fail("cannot open a table");
    return view;
  }

  void OpenBook() {
    // The temporary view is gone at the end of this statement, so it no longer holds the file when
    // the book opens it.
    Opened(kTableRea);  // made by the catalogue when missing
    // The fields are defined first, then the file and the key are set, and only then is the table
    // opened.
    DefineTable(*FindTableSchema(schemas_, "REA_Table"), book_);
    book_.SetTableName(bookPath_.toStdString());
    book_.SetIndexName(receivables::kReaKeyDate);
    book_.Open();
  }

  // Writes each journal entry and customer to both sides in step, each side in one transaction,
  // then prepares the statements of the peer and opens the book. This preparation is not timed.
  void Write() {
    if (sqlite3_open(dir_.File("peer.db").c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_, kPeerSchema);
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* add = bench::Prepare(
        db_,
        "INSERT INTO jou(debkonto, debname, auftragsnr, drucknr, drucknummer, datumkey,"
        " warenwert, gesamtpreis, mwstproz1, mwstwert1, mwstnachf, erloeskonto, faellig,"
        " skontotage, skonto, skontowert, opuebernahme, eabuch)"
        " VALUES(?, ?, 'P-4711', ?, ?, ?, ?, ?, 19, ?, ?, 8400, 30, 10, '2', ?, 0, 0)");
    sqlite3_stmt* addCustomer =
        bench::Prepare(db_, "INSERT INTO adr(kz, konto, extension, key) VALUES('D', ?, 0, ?)");
    auto journal = Opened(kTableJournal);
    auto customers = Opened(kTableCustomer);
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (size_t e = 0; e < g_entries; ++e) {
      // True for the first entry of each customer, so an account is inserted once and its key
      // stays unique.
      if (e % kEntriesPerCustomer == 0) {
        const std::string key = "KUNDE" + Account(e);
        customers->Clear();
        customers->SetFieldValue("KZ", std::string("D"));
        customers->SetFieldValue("Konto", Account(e));
        customers->SetFieldValue("Extension", int64_t(0));
        customers->SetFieldValue("Key", key);
        if (customers->Insert() != 0) Fail("insert into the addresses failed");
        sqlite3_bind_text(addCustomer, 1, Account(e).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(addCustomer, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(addCustomer) != SQLITE_DONE) Fail("SQLite insert failed");
        sqlite3_reset(addCustomer);
      }
      const double gross = Gross(e);
      // Takes the 19 percent out of a gross amount and rounds to the cent: 119 * 19 / 1.19 is
      // 1900, which gives 19.00.
      const double vat = std::round(gross * 19 / 1.19) / 100;
      // Every tenth entry carries a claim, so both the branch with a claim and the one without are
      // run.
      const double claim = e % 10 == 0 ? 5.0 : 0.0;
      const int32_t date = print::DateTimeToBtrvDate(Date(e));
      const std::string name = "Kunde " + Account(e);
      journal->Clear();
      journal->SetFieldValue("DebKonto", Account(e));
      journal->SetFieldValue("DebName", name);
      journal->SetFieldValue("AuftragsNr", std::string("P-4711"));
      // One number goes into all three number fields, so it does not matter by which of them an
      // entry is looked up.
      journal->SetFieldValue("DruckNr", Number(e));
      journal->SetFieldValue("NrKey", Number(e));
      journal->SetFieldValue("Drucknummer", Number(e));
      journal->SetFieldValue("DatumKey", int64_t(date));
      journal->SetFieldValue("Warenwert", gross - vat);
      journal->SetFieldValue("Gesamtpreis", gross);
      journal->SetFieldValue("MwStProzent1", 19.0);
      journal->SetFieldValue("MwstWert1", vat);
      journal->SetFieldValue("MwstNachf", claim);
      journal->SetFieldValue("Erloeskonto", int64_t(8400));
      journal->SetFieldValue("Faellig_Tage", int64_t(30));
      journal->SetFieldValue("SkontoTage", int64_t(10));
      journal->SetFieldValue("Skonto", std::string("2"));
      // Two percent of the gross amount, in line with the percentage text set above: 2.38 for a
      // gross of 119.
      journal->SetFieldValue("SkontoWert", gross / 50);
      if (journal->Insert() != 0) Fail("insert into the journal failed");
      // The peer holds what the journal's file holds (its reals are 6 bytes).
      int i = 0;
      sqlite3_bind_text(add, ++i, Account(e).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(add, ++i, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(add, ++i, Number(e).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(add, ++i, Number(e).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(add, ++i, date);
      // Read back from the view while it still holds this entry, before the next Clear(). The
      // names follow the order of the placeholders, and the discount value comes last because
      // constants lie between.
      for (const char* field : {"Warenwert", "Gesamtpreis", "MwstWert1", "MwstNachf"})
        sqlite3_bind_double(add, ++i, std::get<double>(journal->FieldValue(field)));
      sqlite3_bind_double(add, ++i, std::get<double>(journal->FieldValue("SkontoWert")));
      if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(add);
    }
    if (transaction.Commit() != 0) Fail("cannot commit the journal");
    sqlite3_finalize(add);
    sqlite3_finalize(addCustomer);
    bench::Exec(db_, "COMMIT");
    // Peer() reads these columns by number, so their order is fixed. The sorting can follow the
    // index jou_k2.
    walk_ = bench::Prepare(db_,
                           "SELECT id, debkonto, debname, auftragsnr, drucknr, drucknummer,"
                           " datumkey, warenwert, gesamtpreis, mwstproz1, mwstwert1, mwstnachf,"
                           " erloeskonto, faellig, skontotage, skonto, skontowert, opuebernahme"
                           " FROM jou ORDER BY datumkey");
    key_ =
        bench::Prepare(db_, "SELECT key FROM adr WHERE kz = 'D' AND konto = ? AND extension = 0");
    // The first twelve columns serve the comparison in Peer() by number. Should a number occur
    // more than once, the entry with the lowest id is taken.
    find_ = bench::Prepare(db_,
                           "SELECT netto, gesamtsumme, konto, projektnr, name, zieldatum,"
                           " skontodatum, skontoproz, skontowert, suchbegriff, mwstnachforderung,"
                           " datum FROM rea WHERE belegnr = ? AND ea = 'A' ORDER BY id LIMIT 1");
    // The constants make each row an outgoing entry that comes from the journal: lfdnre 0, ea 'A',
    // ausjournal 1 and datev_status 0.
    insert_ = bench::Prepare(
        db_,
        "INSERT INTO rea(lfdnre, lfdnra, ea, datum, belegnr, projektnr, zieldatum, skontodatum,"
        " skontoproz, skontowert, konto, name, netto, mwst, mwstproz, brutto, ausjournal, nachop,"
        " sachkonto, suchbegriff, datev_status, mwstnachforderung, sachkontomwstnf, gesamtsumme)"
        " VALUES(0, ?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, 0, ?, ?, ?)");
    mark_ = bench::Prepare(db_, "UPDATE jou SET eabuch = 1 WHERE id = ?");
    OpenBook();
  }

  // Declared first and so destroyed last: the controller and the book, which work on files below
  // this directory, are gone before it.
  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::vector<TableSchema> schemas_;
  QString bookPath_;
  TBTRVTable book_;
  std::map<int, int> numbers_;  // the peer's counters per year
  sqlite3* db_ = nullptr;
  sqlite3_stmt *walk_ = nullptr, *find_ = nullptr, *key_ = nullptr, *insert_ = nullptr,
               *mark_ = nullptr;
};

// Created in main and not as a static object, since it needs the application object and the scaled
// entry count.
std::unique_ptr<Fixture> g_fixture;

void BM_IntoEmptyBook(benchmark::State& state) {
  const auto [ours, peer] = bench::TimeAgainstPeer(state, "takeover_ms", "sqlite_ms", [] {
    // Runs before each measurement, outside both clocks. The peer then fills its own book and the
    // take-over fills the other, so neither sees the other's entries.
    g_fixture->Empty();
    const double p = g_fixture->Peer(g_entries);
    return bench::Sides{g_fixture->TakeOver(g_entries), p};
  });
  std::printf(
      "\ntake-over of %zu journal entries into an empty book, best of %d runs: take-over %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_entries, g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

// Runs after the case before, which left both books up to date.
void BM_IntoUpToDateBook(benchmark::State& state) {
  const auto [ours, peer] = bench::TimeAgainstPeer(state, "takeover_ms", "sqlite_ms", [] {
    // Zero new entries are expected on both sides. If this case is run alone, for example through
    // a benchmark filter, the books are still empty and the count check ends the bench.
    const double p = g_fixture->Peer(0);
    return bench::Sides{g_fixture->TakeOver(0), p};
  });
  std::printf(
      "\ntake-over of %zu journal entries into an up-to-date book, best of %d runs: take-over "
      "%.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_entries, g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_entries = bench::ScaledCount(g_entries, 1000, 2000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Built only after the arguments are accepted and the count is scaled, as the constructor writes
  // the whole journal.
  g_fixture = std::make_unique<Fixture>();
  // The order matters: the benchmarks run as they are registered, and the second case needs the
  // books that the first one leaves behind.
  bench::RegisterTimed("receiptstakeover/empty_book", BM_IntoEmptyBook, g_reps);
  bench::RegisterTimed("receiptstakeover/up_to_date_book", BM_IntoUpToDateBook, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The fixture is destroyed while the application object still exists, and only then is the
  // message service taken away.
  g_fixture.reset();
  SetMessageService(nullptr);
  return 0;
}
