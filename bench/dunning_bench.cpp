// A dunning run to PDF: TDunningLetters over the open items of a catalogue file (5,000 due items
// of 1,000 customers, five each, collected into one letter per customer with the intro and
// closing texts of the letter's level filled from their RTF files) through the report engine
// into a PDF, against a peer that reads the same rows through SQLite (ordered by account and
// date, the customer's address joined), builds the same letters as HTML in a QTextDocument (a
// page per letter) and prints it with QTextDocument::print to a QPdfWriter. Both sides make one
// page per letter. The counter "ratio" is our time / peer time over the best run of each side.
// Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the customers (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QSettings>
#include <cstdio>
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
#include "bench_textdoc.h"
#include "receivables/core/DunningLetters.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportPainter.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr int kItemsPerCustomer = 5;
size_t g_customers = 1000;
int g_reps = 3;

// Dates are day counts from 30 December 1899, so 1 January 1900 is 2. DateOf turns such a number
// back into text.
double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}
// Lies after the latest due date that Write produces, 5 February 2026, so no item is left out for
// not being due.
const double kCutOff = Day(2026, 3, 31);

// German notation with two decimals: 1234.5 becomes 1.234,50.
QString GermanAmount(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

std::string Account(size_t customer) {
  return std::to_string(10000 + customer);
}

// Both sides fill #name and #zahlungsfrist in these texts. They are plain ASCII, so WriteText can
// put them into RTF without escaping.
const char* const kIntro =
    "Sehr geehrte Damen und Herren, trotz unserer Erinnerung sind die "
    "folgenden Rechnungen von #name noch offen.";
const char* const kClosing = "Bitte begleichen Sie den Betrag bis zum #zahlungsfrist.";

// Holds the same customers and items twice, in the catalogue files for Ours and in an in-memory
// SQLite database for Peer. Both are filled once in the constructor; the runs only read them, so
// they can be repeated in any order.
class Fixture {
 public:
  Fixture() : dir_("werkora_dunning_bench") {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    // Redirected before SetUpDataRoot, because the path counts only for QSettings objects created
    // afterwards. Their files then go under root_ instead of the user's own settings folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root_);
    QDir().mkpath(root_ + QStringLiteral("TEXTE"));
    // One pair of texts for each level from 1 to 3, the range a letter's level can take in Peer as
    // well.
    for (int level = 1; level <= 3; ++level) {
      WriteText(QStringLiteral("MahnEin%1.RTF").arg(level), kIntro);
      WriteText(QStringLiteral("MahnAus%1.RTF").arg(level), kClosing);
    }
    // Both views must be open before Write, which inserts through them.
    items_ = bench::OpenedView(controll_, kTableOp);
    customers_ = bench::OpenedView(controll_, kTableCustomer);
    Write();
  }
  const QString& Root() const { return root_; }
  ~Fixture() {
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(walk_);
    sqlite3_close(db_);
  }

  // Our letters into pdf; the pages in pages.
  double Ours(const QString& pdf, size_t& pages) {
    // The measured time covers the whole way from the options and the layout to the finished PDF,
    // not just the letter run.
    const auto t0 = Clock::now();
    receivables::TDunningOptions options;
    options.cutOff = kCutOff;
    // Fees in cents for levels 1 to 3. Peer prints the same 5, 10 and 15 euros, so a change here
    // has to be made there too.
    options.feeCents = {500, 1000, 1500};
    receivables::TDunningLetterSources sources{items_.get(),
                                               customers_.get(),
                                               nullptr,
                                               &CurrentMessageService(),
                                               root_ + QStringLiteral("TEXTE/"),
                                               kCutOff};
    receivables::TDunningLetters letters(sources, options, false);
    print::TWKLayoutForm layout;
    if (!print::BuildDefaultLayout(QStringLiteral("OP_Mahn_Konto.FRO"), layout))
      Fail("no dunning layout");
    const print::TReportPages made =
        letters.Run(*layout.Report(), QStringLiteral("OP_Mahn_Konto.FRO"));
    if (!print::WriteReportPdf(made, pdf)) Fail("cannot write the letters");
    pages = made.pages.size();
    // Guards the comparison: if items were dropped or a customer's items split over several
    // letters, the two sides would no longer do the same work.
    if (size_t(letters.Letters()) != g_customers) Fail("not a letter per customer");
    return Since(t0);
  }

  // The same letters through SQLite and a text document.
  double Peer(const QString& pdf, size_t& pages) {
    const auto t0 = Clock::now();
    QString html;
    // A capacity estimate per letter to save regrowth; a longer text still fits, since the string
    // grows when needed.
    html.reserve(int(g_customers) * 1500);
    QString account;
    QString rows;
    QString name, street, place;
    double open = 0;
    int level = 0;
    // Takes the text by value and replaces in that copy. The result is escaped for HTML
    // afterwards, so special characters in an inserted name are covered too.
    const auto fill = [](QString text, const QString& name) {
      return text.replace(QStringLiteral("#name"), name)
          .replace(QStringLiteral("#zahlungsfrist"), QStringLiteral("14.04.2026"));
    };
    // Writes out the letter gathered so far. It is called when the account changes and once more
    // after the last row; before the first row account is still empty and nothing is written.
    const auto letter = [&] {
      if (account.isEmpty()) return;
      const QString fee = GermanAmount(level == 1 ? 5 : level == 2 ? 10 : 15);
      // The arguments go in with one call, which fills the places in a single pass, so a percent
      // sign followed by a digit inside a name or row is not taken for a place.
      html +=
          QStringLiteral(
              "<div style=\"page-break-before:always\"><p>%1<br>%2<br>%3</p><h2>Mahnung</h2>"
              "<p>%4</p><table width=\"100%\"><tr><th align=\"left\">Beleg-Nr.</th><th>"
              "Belegdatum</th><th>fällig am</th><th align=\"right\">Betrag</th><th "
              "align=\"right\">bezahlt</th><th align=\"right\">offen</th></tr>%5</table>"
              "<p align=\"right\">Offener Betrag: %6<br>Mahngebühr: %7<br>Verzugszinsen: "
              "0,00</p><p>%8</p></div>")
              .arg(name.toHtmlEscaped(), street.toHtmlEscaped(), place.toHtmlEscaped(),
                   fill(QString::fromUtf8(kIntro), name).toHtmlEscaped(), rows, GermanAmount(open),
                   fee, fill(QString::fromUtf8(kClosing), name).toHtmlEscaped());
    };
    // The statement is prepared once and used again in each run; without the reset a later run
    // would not start at the first row.
    sqlite3_reset(walk_);
    while (sqlite3_step(walk_) == SQLITE_ROW) {
      const QString konto = Column(0);
      // A new letter starts wherever the account differs from the row before. This relies on the
      // ORDER BY of the query, which keeps the rows of one account together.
      if (konto != account) {
        letter();
        account = konto;
        rows.clear();
        open = 0;
        level = 0;
        name = Column(7);
        street = Column(8);
        place = Column(9);
      }
      const double gross = sqlite3_column_double(walk_, 4);
      const double rest = sqlite3_column_double(walk_, 5);
      open += rest;
      // The letter takes the highest next level among its items, capped at 3. Stored levels 0, 1,
      // 2, 0, 1 give 1, 2, 3, 1, 2, so the letter is of level 3 and the fee 15 euros.
      level = std::max(level, std::min(3, sqlite3_column_int(walk_, 6) + 1));
      rows += QStringLiteral(
                  "<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td><td "
                  "align=\"right\">%5</td><td align=\"right\">%6</td></tr>")
                  .arg(Column(1), DateOf(sqlite3_column_double(walk_, 2)),
                       DateOf(sqlite3_column_double(walk_, 3)), GermanAmount(gross),
                       GermanAmount(gross - rest), GermanAmount(rest));
    }
    // No change of account follows the last customer, so its letter has to be written here.
    letter();
    // The first letter begins the document, not a page after an empty one.
    const QString pageBreak = QStringLiteral(" style=\"page-break-before:always\"");
    // Removes just the first occurrence; the later letters keep their page breaks.
    html.remove(html.indexOf(pageBreak), pageBreak.size());
    pages = bench::PrintHtmlAsTextDocument(html, pdf);
    return Since(t0);
  }

 private:
  void WriteText(const QString& name, const char* text) {
    QFile file(root_ + QStringLiteral("TEXTE/") + name);
    if (!file.open(QIODevice::WriteOnly)) Fail("cannot write a text");
    file.write(QByteArray("{\\rtf1\\ansi ") + text + "\\par}");
  }

  // SQLite's pointer is valid only until the next step or reset, so the text is copied into a
  // QString at once.
  QString Column(int i) const {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(walk_, i)));
  }
  static QString DateOf(double day) {
    return QDate(1899, 12, 30).addDays(qint64(day)).toString(QStringLiteral("dd.MM.yyyy"));
  }

  // Writes each record to both stores from the same variables. Changing a value for one side only
  // would make the letters differ.
  void Write() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_,
                "CREATE TABLE op(id INTEGER PRIMARY KEY, konto TEXT, belegnr TEXT, belegdatum "
                "REAL, zieldatum REAL, brutto REAL, nochoffen REAL, mahnstufe INTEGER)");
    // Matches the ORDER BY of the walk, so SQLite can read the items in order instead of sorting
    // them.
    bench::Exec(db_, "CREATE INDEX op_konto ON op(konto, belegdatum)");
    bench::Exec(db_,
                "CREATE TABLE deb(konto TEXT PRIMARY KEY, bezeichn TEXT, strasse TEXT, ort TEXT)");
    // One transaction around all inserts spares a commit per row.
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* addItem = bench::Prepare(
        db_,
        "INSERT INTO op(konto, belegnr, belegdatum, zieldatum, brutto, nochoffen, mahnstufe) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* addCustomer =
        bench::Prepare(db_, "INSERT INTO deb(konto, bezeichn, strasse, ort) VALUES(?, ?, ?, ?)");
    for (size_t c = 0; c < g_customers; ++c) {
      const std::string konto = Account(c);
      const std::string name = "Kunde " + std::to_string(c) + " GmbH";
      const std::string street = "Hauptstraße " + std::to_string(1 + c % 99);
      // The remainder binds before the sum, so the number runs from 10000 to 99998 and keeps five
      // digits. Customer 3 gets 10021.
      const std::string place = std::to_string(10000 + c * 7 % 89999) + " Musterstadt";
      customers_->Clear();
      customers_->SetFieldValue("KZ", std::string("D"));
      customers_->SetFieldValue("Konto", konto);
      customers_->SetFieldValue("Extension", int64_t(0));
      customers_->SetFieldValue("Bezeichn", name);
      customers_->SetFieldValue("Strasse", street);
      customers_->SetFieldValue("Ort", place);
      if (customers_->Insert() != 0) Fail("cannot insert a customer");
      int i = 0;
      // The order must match the columns of the INSERT. The list holds copies that end with this
      // loop, before sqlite3_step reads them, so SQLite has to take its own copies with
      // SQLITE_TRANSIENT.
      for (const std::string& text : {konto, name, street, place})
        sqlite3_bind_text(addCustomer, ++i, text.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(addCustomer) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(addCustomer);

      for (int k = 0; k < kItemsPerCustomer; ++k) {
        receivables::OpenItem item;
        item.EinAus = receivables::kOutgoing;
        item.Konto = QString::fromStdString(konto);
        item.Name = QString::fromStdString(name);
        // Unique over all customers: customer 2 with k = 3 gets R100013.
        item.BelegNr = QStringLiteral("R%1").arg(100000 + c * kItemsPerCustomer + size_t(k));
        // Rises with k, so the items of an account have distinct dates and the order by date is
        // unambiguous.
        item.Belegdatum = Day(2026, 1, 1) + k;
        item.Zieldatum = Day(2026, 2, 1) + k;
        // Between 100 and 5099. With at most 40 paid, at least 60 stays open, so no item counts as
        // settled. Customer 1 with k = 2 has 159 gross and 139 open.
        item.Brutto[0] = 100 + double((c * 37 + size_t(k) * 11) % 5000);
        item.Nochoffen = item.Brutto[0] - 10 * k;
        item.Mahnstufe = int((c + size_t(k)) % 3);
        item.nunmahnen = 1;
        items_->Clear();
        receivables::OpenItemToBuffer(item, *items_);
        if (items_->Insert() != 0) Fail("cannot insert an item");
        const std::string nr = item.BelegNr.toStdString();
        i = 0;
        sqlite3_bind_text(addItem, ++i, konto.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(addItem, ++i, nr.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(addItem, ++i, item.Belegdatum);
        sqlite3_bind_double(addItem, ++i, item.Zieldatum);
        sqlite3_bind_double(addItem, ++i, item.Brutto[0]);
        sqlite3_bind_double(addItem, ++i, item.Nochoffen);
        sqlite3_bind_int(addItem, ++i, item.Mahnstufe);
        if (sqlite3_step(addItem) != SQLITE_DONE) Fail("SQLite insert failed");
        // A stepped statement must be reset before new values can be bound for the next item.
        sqlite3_reset(addItem);
      }
    }
    sqlite3_finalize(addItem);
    sqlite3_finalize(addCustomer);
    bench::Exec(db_, "COMMIT");
    walk_ = bench::Prepare(
        db_,
        "SELECT op.konto, belegnr, belegdatum, zieldatum, brutto, nochoffen, mahnstufe, bezeichn,"
        " strasse, ort FROM op JOIN deb ON deb.konto = op.konto ORDER BY op.konto, belegdatum");
  }

  // The order of the members matters. They are destroyed from the bottom up, so the views go
  // before controll_, controll_ before the messages it was given, and the folder last.
  bench::TempDir dir_;
  QString root_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::unique_ptr<TVAccess> items_, customers_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* walk_ = nullptr;
};

// Points to the fixture in main, which has to be set before the benchmarks run and outlives them.
Fixture* g_fixture = nullptr;

// Hands both sides to the shared comparison as callbacks that take the PDF path, return seconds
// and report their pages.
void BM_Dunning(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const QString folder = f.Root() + QStringLiteral("pdf");
  QDir().mkpath(folder);
  bench::CompareWithTextDocument(
      state, folder,
      std::to_string(g_customers * kItemsPerCustomer) + " items of " + std::to_string(g_customers) +
          " customers",
      g_reps, "dunning letters",
      [&f](const QString& pdf, size_t& pages) { return f.Ours(pdf, pages); },
      [&f](const QString& pdf, size_t& pages) { return f.Peer(pdf, pages); });
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before fonts and text layout are used, and is declared before the fixture so that
  // it is destroyed after it.
  QGuiApplication app(argc, argv);
  // Scaled before the fixture is built, since Write creates g_customers customers and Ours expects
  // that many letters.
  g_customers = bench::ScaledCount(g_customers, 10, 100000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("dunning/letters_vs_textdocument", BM_Dunning, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
