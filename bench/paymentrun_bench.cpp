// A payment run to a DTAUS file: TPaymentRun over 3,600 marked supplier items of 500 suppliers in
// a catalogue file (groups by account run, each payee's bank data from the address file, amount
// and 2 % discount for every other item, purpose, the DTAUS writer's records, the file saved)
// against a peer that reads the same rows through SQLite (the supplier's address joined, in
// run-list order), works out the same payments in cents and assembles the A, C and E records by
// plain byte writes. Both files must be equal byte for byte. The counter "ratio" is our time /
// peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the suppliers (default 1, at most 7 items each stay under 3,600),
// WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "ShotRoot.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "receivables/core/PaymentRun.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// main overwrites both counts before the Fixture is built and derives g_items from g_suppliers, so
// the 3600 here is only the value that the default scale arrives at.
size_t g_suppliers = 500;
size_t g_items = 3600;
int g_reps = 3;

// Taken once at program start, so the test data, the discount limits and the dates in both files
// agree even when a run crosses midnight.
const QDate kToday = QDate::currentDate();
const char* const kFirmName = "HOLZBAU KERN GMBH";
constexpr int64_t kFirmBlz = 60050101;
constexpr int64_t kFirmKonto = 1234567890;

// Day number counted from 30 December 1899, so 1 January 1900 is 2. The value 0 is free to mean
// "no date", which the discount test in Peer() relies on.
double Day(const QDate& date) {
  return double(QDate(1899, 12, 30).daysTo(date));
}

std::string Account(size_t supplier) {
  return std::to_string(70000 + supplier);
}
// The large base keeps the number at eight digits, the width of its field: supplier 499 gets
// 10006487. Konto() stays shorter, 103493 for the same supplier, so its ten-digit field gets
// leading zeros.
int64_t Blz(size_t supplier) {
  return 10000000 + int64_t(supplier) * 13;
}
int64_t Konto(size_t supplier) {
  return 100000 + int64_t(supplier) * 7;
}

// The peer's byte writes: digits with zeros in front, texts padded with blanks.
void Digits(char* at, int width, int64_t value) {
  // Fills from the right, so 187 in width 4 becomes "0187" and 0 fills the field with zeros. The
  // value must not be negative, and digits beyond the width are dropped from the front.
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = char('0' + value % 10);
}
// Blanks go in first, then at most `width` bytes of text. The 17 characters of kFirmName in a
// field of 27 leave ten blanks, and a longer text is cut.
void Text(char* at, int width, const std::string& text) {
  std::memset(at, ' ', size_t(width));
  std::memcpy(at, text.data(), std::min(text.size(), size_t(width)));
}
// Changes ASCII letters only and leaves other bytes as they are: "Lieferant 7 GmbH" becomes
// "LIEFERANT 7 GMBH".
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// Holds the same items twice, in the catalogue for Ours() and in an SQLite database in memory for
// Peer(). Write() fills both from the same values, and that is what lets the two output files be
// compared byte for byte.
class Fixture {
 public:
  Fixture() : dir_("werkora_paymentrun_bench") {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root_);
    items_ = bench::OpenedView(controll_, kTableOp);
    customers_ = bench::OpenedView(controll_, kTableCustomer);
    suppliers_ = bench::OpenedView(controll_, kTableSupplier);
    Write();
  }
  ~Fixture() {
    // The statement has to go before the connection, because sqlite3_close refuses to close while
    // a statement is open. Both calls accept null.
    sqlite3_finalize(walk_);
    sqlite3_close(db_);
  }
  const QString& Root() const { return root_; }

  double Ours(const QString& path) {
    const auto t0 = Clock::now();
    receivables::TPaymentRunSettings settings;
    settings.euroKonv = true;
    receivables::TPaymentRun run(*items_, *customers_, *suppliers_, settings);
    if (run.Fill(runList_) != receivables::TPaymentRun::TFillOutcome::Filled)
      Fail("the run list fills no group");
    receivables::TBankRecord firm;
    firm.Name = QString::fromLatin1(kFirmName);
    firm.Bank = QStringLiteral("Sparkasse");
    firm.BLZ = QString::number(kFirmBlz);
    firm.Konto = QString::number(kFirmKonto);
    RecordingMessageService messages;
    // The callback ignores the request and answers the given path, so the run writes where the
    // comparison later reads.
    const auto outcome = run.Write(
        {firm, kToday, QString(), root_},
        [&path](const receivables::TRunFileRequest&) { return path; }, messages);
    if (outcome != receivables::TRunWriteOutcome::Written) Fail("the run wrote no file");
    // A run that left items out would be timed for less work than the peer does.
    if (run.WrittenItems().size() != g_items) Fail("not every item written");
    return Since(t0);
  }

  // Assembles the whole file in memory and writes it once: 128 bytes for A, 256 for each C and 128
  // for E, which makes 921,856 bytes for 3,600 items.
  double Peer(const QString& path) {
    const auto t0 = Clock::now();
    QByteArray out;
    out.reserve(int(g_items + 2) * 256);
    char a[128];
    // Blanks first, so that the gaps between the fields set below need no writes of their own. The
    // C and E records start the same way.
    std::memset(a, ' ', sizeof a);
    std::memcpy(a, "0128AGK", 7);
    Digits(a + 7, 8, kFirmBlz);
    Digits(a + 15, 8, 0);
    Text(a + 23, 27, kFirmName);
    const std::string created = kToday.toString(QStringLiteral("ddMMyy")).toStdString();
    std::memcpy(a + 50, created.data(), 6);
    Digits(a + 60, 10, kFirmKonto);
    Digits(a + 70, 10, 0);
    const std::string execution = kToday.toString(QStringLiteral("ddMMyyyy")).toStdString();
    std::memcpy(a + 95, execution.data(), 8);
    a[127] = '1';
    out.append(a, sizeof a);

    // Running totals for the E record. They must grow with each C record written, since E repeats
    // the number of records and the sums of amounts, account numbers and bank codes.
    int64_t count = 0, euro = 0, konten = 0, blzs = 0;
    const int64_t executionDay = int64_t(Day(kToday));
    // The statement is kept across runs, so it is rewound here before it is stepped again.
    sqlite3_reset(walk_);
    while (sqlite3_step(walk_) == SQLITE_ROW) {
      const int64_t open = sqlite3_column_int64(walk_, 0);
      const int percent = sqlite3_column_int(walk_, 1);
      const int64_t until = sqlite3_column_int64(walk_, 2);
      // A limit of 0 means no limit, and the execution day itself still counts. Adding 50 rounds
      // to the nearest cent: 1148 at 2 % gives (2296 + 50) / 100 = 23, leaving 1125 to pay. With 0
      // percent the division yields 0, so items without discount need no branch.
      const int64_t discount =
          until == 0 || until >= executionDay ? (open * percent + 50) / 100 : 0;
      const int64_t amount = open - discount;
      const std::string name = Upper(reinterpret_cast<const char*>(sqlite3_column_text(walk_, 5)));
      const int64_t blz = sqlite3_column_int64(walk_, 6);
      const int64_t konto = sqlite3_column_int64(walk_, 7);
      // The fixed words and the date take 24 characters, so a document number of three digits just
      // fills the 27 of the field. From number 1000 on, the text has 28 and the last character
      // moves to the extension.
      const std::string purpose =
          "RECHNUNG " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(walk_, 3))) +
          " VOM " + reinterpret_cast<const char*>(sqlite3_column_text(walk_, 4));
      char c[256];
      std::memset(c, ' ', sizeof c);
      const bool part = purpose.size() > 27;
      // The length field counts the used bytes, 187 plus 29 for an extension (two for its type, 27
      // for its text). The block written stays 256 bytes either way, with blanks behind.
      Digits(c, 4, part ? 216 : 187);
      c[4] = 'C';
      Digits(c + 5, 8, 0);
      Digits(c + 13, 8, blz);
      Digits(c + 21, 10, konto);
      Digits(c + 31, 13, 0);
      std::memcpy(c + 44, "51000", 5);
      Digits(c + 50, 11, 0);
      Digits(c + 61, 8, kFirmBlz);
      Digits(c + 69, 10, kFirmKonto);
      Digits(c + 79, 11, amount);
      Text(c + 93, 27, name);
      Text(c + 128, 27, kFirmName);
      Text(c + 155, 27, purpose);
      c[182] = '1';
      Digits(c + 185, 2, part ? 1 : 0);
      if (part) {
        std::memcpy(c + 187, "02", 2);
        Text(c + 189, 27, purpose.substr(27));
      }
      out.append(c, sizeof c);
      ++count;
      euro += amount;
      konten += konto;
      blzs += blz;
    }
    char e[128];
    std::memset(e, ' ', sizeof e);
    std::memcpy(e, "0128E", 5);
    Digits(e + 10, 7, count);
    Digits(e + 17, 13, 0);
    Digits(e + 30, 17, konten);
    Digits(e + 47, 17, blzs);
    Digits(e + 64, 13, euro);
    out.append(e, sizeof e);

    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit, so
    // each run replaces the previous file as a whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
      Fail("the peer cannot write its file");
    return Since(t0);
  }

 private:
  void Write() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_,
                "CREATE TABLE op(id INTEGER PRIMARY KEY, konto TEXT, belegnr TEXT, belegdatum "
                "TEXT, nochoffen INTEGER, skontoproz INTEGER, skontodatum INTEGER)");
    bench::Exec(db_,
                "CREATE TABLE kre(konto TEXT PRIMARY KEY, bezeichn TEXT, blz INTEGER, kontonr "
                "INTEGER)");
    // One transaction for all rows, and two statements that are prepared once and reset after each
    // step so they can be bound again.
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* addItem = bench::Prepare(
        db_,
        "INSERT INTO op(konto, belegnr, belegdatum, nochoffen, skontoproz, skontodatum) "
        "VALUES(?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* addSupplier =
        bench::Prepare(db_, "INSERT INTO kre(konto, bezeichn, blz, kontonr) VALUES(?, ?, ?, ?)");
    for (size_t s = 0; s < g_suppliers; ++s) {
      const std::string konto = Account(s);
      const std::string name = "Lieferant " + std::to_string(s) + " GmbH";
      suppliers_->Clear();
      suppliers_->SetFieldValue("KZ", std::string("K"));
      suppliers_->SetFieldValue("Konto", konto);
      suppliers_->SetFieldValue("Extension", int64_t(0));
      suppliers_->SetFieldValue("Bezeichn", name);
      suppliers_->SetFieldValue("Bank", std::string("Volksbank"));
      suppliers_->SetFieldValue("Blz", std::to_string(Blz(s)));
      suppliers_->SetFieldValue("KontoNr", std::to_string(Konto(s)));
      if (suppliers_->Insert() != 0) Fail("cannot insert a supplier");
      // SQLITE_TRANSIENT makes SQLite copy the text at once, so the local strings need not outlive
      // the binding.
      sqlite3_bind_text(addSupplier, 1, konto.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(addSupplier, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(addSupplier, 3, Blz(s));
      sqlite3_bind_int64(addSupplier, 4, Konto(s));
      if (sqlite3_step(addSupplier) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(addSupplier);
    }
    // The items in run-list order: the suppliers' runs one after another.
    const QDate documentDate = kToday.addDays(-10);
    const std::string dateText = documentDate.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    for (size_t i = 0; i < g_items; ++i) {
      // Spreads the items evenly and never steps back, so each supplier's items lie together. With
      // 500 suppliers and 3,600 items, items 0 to 7 go to supplier 0 and items 8 to 14 to supplier
      // 1.
      const size_t s = i * g_suppliers / g_items;
      receivables::OpenItem item;
      item.EinAus = receivables::kIncoming;
      item.Konto = QString::fromStdString(Account(s));
      item.Name = QStringLiteral("Lieferant %1 GmbH").arg(s);
      item.Buchtext = QStringLiteral("ER, ") + item.Name;
      item.BelegNr = QString::number(i);
      item.Belegdatum = Day(documentDate);
      // Amounts start at 10.00 and rise by 37 cents an item, wrapping after 200,000 cents. The
      // catalogue gets the amount as a double, SQLite the whole cents.
      const int64_t cents = 1000 + int64_t(i * 37 % 200000);
      item.Brutto[0] = double(cents) / 100;
      item.Nochoffen = item.Brutto[0];
      // Every other item within its discount days.
      item.SkontoProz = i % 2 == 0 ? 2 : 0;
      // Covers both sides of the limit's rule: of four items, the first has three days left, the
      // third expires today and must still get its discount, and the odd ones have neither
      // percentage nor date.
      item.SkontoDatum = i % 4 == 0 ? Day(kToday.addDays(3)) : i % 4 == 2 ? Day(kToday) : 0;
      items_->Clear();
      receivables::OpenItemToBuffer(item, *items_);
      if (items_->Insert() != 0) Fail("cannot insert an item");
      // Position() is read right after the insert, while the new record is the current one.
      runList_ << QStringLiteral("G%1").arg(items_->Position());
      const std::string nr = item.BelegNr.toStdString();
      const std::string konto = item.Konto.toStdString();
      sqlite3_bind_text(addItem, 1, konto.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(addItem, 2, nr.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(addItem, 3, dateText.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(addItem, 4, cents);
      sqlite3_bind_int(addItem, 5, item.SkontoProz);
      sqlite3_bind_int64(addItem, 6, int64_t(item.SkontoDatum));
      if (sqlite3_step(addItem) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(addItem);
    }
    sqlite3_finalize(addItem);
    sqlite3_finalize(addSupplier);
    bench::Exec(db_, "COMMIT");
    // Peer() reads these columns by index, so their order is fixed. The ids rise in insertion
    // order, which makes ORDER BY op.id match the order of runList_.
    walk_ = bench::Prepare(db_,
                           "SELECT nochoffen, skontoproz, skontodatum, belegnr, belegdatum, "
                           "bezeichn, blz, kontonr FROM op JOIN kre ON kre.konto = op.konto "
                           "ORDER BY op.id");
  }

  bench::TempDir dir_;
  QString root_;
  CurrentMessages currentMessages_;
  // Declared before the table views, so that these are destroyed first.
  TForm_Controll controll_{currentMessages_};
  std::unique_ptr<TVAccess> items_, customers_, suppliers_;
  QStringList runList_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* walk_ = nullptr;
};

Fixture* g_fixture = nullptr;

QByteArray Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Fail("cannot read a file written");
  return file.readAll();
}

void BM_PaymentRun(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const QString ours = f.Root() + QStringLiteral("DTAUS1");
  const QString peer = f.Root() + QStringLiteral("peer.dta");
  // Each pass runs our side and then the peer, each overwriting its own file, so the files
  // compared below come from the last pass.
  const auto [bestOurs, bestPeer] = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    const double o = f.Ours(ours);
    return bench::Sides{o, f.Peer(peer)};
  });
  const QByteArray a = Read(ours), b = Read(peer);
  if (a != b) {
    // Finds the first differing byte. If one file is merely the beginning of the other, this ends
    // at the length of the shorter one.
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    Fail("the files differ from byte " + std::to_string(at));
  }
  state.counters["bytes"] = double(a.size());
  std::printf(
      "\n%zu items of %zu suppliers, best of %d runs: payment run %.1f ms, SQLite and byte "
      "writes %.1f ms, %lld equal bytes (ratio %.2f, target <= 3)\n",
      g_items, g_suppliers, g_reps, bestOurs * 1e3, bestPeer * 1e3,
      static_cast<long long>(a.size()), bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_suppliers = bench::ScaledCount(g_suppliers, 10, 514);
  // Gives 7.2 items per supplier, multiplied before dividing to keep the fraction: 10 suppliers
  // make 72 items and 500 make 3,600. Above that, the run's own limit on entries caps the count.
  g_items = std::min<size_t>(g_suppliers * 36 / 5, receivables::kMaxRunEntries);
  g_reps = bench::EnvReps(g_reps);
  // Built only after the counts are final, since its constructor inserts the suppliers and items.
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("paymentrun/dtaus_vs_sqlite_bytes", BM_PaymentRun, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
