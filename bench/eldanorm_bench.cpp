// The ELDANORM 96 take-over run (elda::TEldaRun) over a synthetic file into empty catalogue files,
// against a fixed-column splitter with the same rows written through SQLite in the same run.
//
// The file: a header, 25,000 dimension texts of two T records each (50,000 T lines), then
// 100,000 articles of an A and a B record; every second article has two D records (its own
// line and the values of its text): 100,000 D lines, 350,002 lines in all. The run works as the
// window starts it (its own worker, views and engine client, transactions of 1,000 records or a
// second), the file read from disk, the options' defaults.
// The peer cuts the same lines at the same columns, keeps the T lines by text number and writes
// the same MAT and LIP rows and one LTX and one DTX row per article with D records into SQLite
// tables indexed on their keys, 1,000 rows per transaction.
// Counters: "ours_ms" and "sqlite_ms" of the best run, "ratio" = ours / peer. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the articles (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_main.h"
#include "bench_sqlite.h"
#include "import/core/eldanorm/EldanormRun.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_articles = 100000;
int g_reps = 3;
const QString kSupplier = QStringLiteral("70001");

// A line with each text at its column.
QByteArray Rec(char kind, std::initializer_list<std::pair<int, QByteArray>> cols) {
  // The kind takes column 1. Columns count from 1, so a text at column n starts at index n - 1.
  QByteArray line(1, kind);
  for (const auto& [at, text] : cols) {
    // Fills the gap with blanks up to the column, then lays the text over the line and keeps what
    // stands behind it. Rec('A', {{3, "40"}}) goes from "A" to "A " and then to "A 40".
    if (line.size() < at - 1) line += QByteArray(at - 1 - line.size(), ' ');
    line = line.left(at - 1) + text + line.mid(at - 1 + text.size());
  }
  return line;
}

QByteArray MakeFile() {
  // A text for every fourth article, while every second article refers to one, so each text is
  // used by two articles.
  const size_t texts = g_articles / 4;
  QByteArray file = Rec('V', {{10, "Elektro Grosshandel"}, {125, "0396"}}) + "\r\n";
  file += Rec('K', {{2, "4000001000005"}, {15, "Grosshandel Muster"}}) + "\r\n";
  for (size_t t = 0; t < texts; ++t) {
    const QByteArray nr = "T" + QByteArray::number(qulonglong(t));
    file += Rec('T', {{2, "1"},
                      {4, nr},
                      {15, "001"},
                      {18, "Querschnitt $$ mm2"},
                      {71, "002"},
                      {74, "Adern $$"}}) +
            "\r\n";
    file +=
        Rec('T',
            {{2, "1"}, {4, nr}, {15, "003"}, {18, "Laenge $$$ m"}, {71, "000"}, {74, "intern"}}) +
        "\r\n";
  }
  for (size_t a = 0; a < g_articles; ++a) {
    const QByteArray nr = QByteArray::number(qulonglong(100000 + a));
    // The price is in hundredths with leading zeros: article 0 gets "00001000", which the peer
    // reads as 10.00. The remainder keeps it at or below "00090999".
    const QByteArray price =
        QByteArray::number(qulonglong(1000 + a % 90000)).rightJustified(8, '0');
    // The number has six digits, or seven from article 900,000 on. With the "40" before it and the
    // zeros behind it that makes 13 or 14 characters, which still fit columns 3 to 16.
    file += Rec('A', {{2, "1"},
                      {3, "40" + nr + "00000"},
                      {17, "H" + nr},
                      {32, nr},
                      {47, "Artikel " + nr},
                      {74, "Zweite Zeile"},
                      {94, "Typ " + nr}}) +
            "\r\n";
    file += Rec('B', {{36, "W" + QByteArray::number(int(a % 9))},
                      {40, "12"},
                      {60, "01"},
                      {68, "2"},
                      {69, "1"},
                      {70, price},
                      {92, "R" + QByteArray::number(int(a % 7))}}) +
            "\r\n";
    if (a % 2 == 0) {
      // Among 100,000 articles, article 0 and article 50,000 both refer to T0.
      const QByteArray text = "T" + QByteArray::number(qulonglong((a / 2) % texts));
      file +=
          Rec('D', {{2, "1"}, {3, "2"}, {4, nr}, {19, "1"}, {34, "Eigene Zeile " + nr}}) + "\r\n";
      // The "2" in column 19 marks a reference to a dimension text. The values, each closed by
      // "$", lie in two column ranges, here two values in the first and one in the second.
      file +=
          Rec('D',
              {{2, "1"}, {3, "2"}, {4, nr}, {19, "2"}, {20, text}, {34, "1,5$3$"}, {77, "100$"}}) +
          "\r\n";
    }
  }
  return file;
}

// The primary keys of ltx and dtx are what INSERT OR REPLACE works on: the second article that
// uses a dimension text replaces its row instead of adding one.
const char kPeerSchema[] =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE mat(m_konto TEXT PRIMARY KEY, key TEXT, ean TEXT, bestell_nr TEXT,"
    " herstell_nr TEXT, bezeichn TEXT, bez2 TEXT, gruppe TEXT, einheit TEXT, verkauf REAL,"
    " einkauf REAL, rabattgr TEXT, liefnr TEXT);"
    "CREATE INDEX mat_k1 ON mat(key);"
    "CREATE INDEX mat_k3 ON mat(ean);"
    "CREATE TABLE lip(p_konto TEXT, lifnr TEXT, bestell TEXT, bez TEXT, vk REAL, ek REAL);"
    "CREATE INDEX lip_k0 ON lip(p_konto, lifnr);"
    "CREATE INDEX lip_k1 ON lip(lifnr, p_konto);"
    "CREATE INDEX lip_k2 ON lip(lifnr, bestell, p_konto);"
    "CREATE TABLE ltx(kennung TEXT, pos_konto TEXT, naechst INTEGER, lines TEXT, anz INTEGER,"
    " PRIMARY KEY(kennung, pos_konto, naechst));"
    "CREATE TABLE dtx(kennung TEXT, pos_konto TEXT, naechst INTEGER, lines TEXT, anz INTEGER,"
    " PRIMARY KEY(kennung, pos_konto, naechst));";

class Fixture {
 public:
  Fixture() : files_("werkora_eldanorm_bench") {
    TForm_Controll& controll = files_.Controll();
    TControllFirmSettings firm = controll.FirmSettings();
    // Changes two switches in the settings just read and writes the whole set back, so the others
    // keep their values.
    firm.Kupferinkl = false;
    firm.Mit_PreisEinh = false;
    controll.SetFirmSettings(firm);
    // The bytes stay in memory for the peer, which splits them there, while our run reads the same
    // bytes from the file written below.
    bytes_ = MakeFile();
    lines_ = size_t(bytes_.count('\n'));
    file_ = QString::fromStdString((files_.Path() / "ELDANORM.001").string());
    QFile out(file_);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes_) != bytes_.size())
      Fail("cannot write the file");
    const std::string db = (files_.Path() / "peer.db").string();
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_, kPeerSchema);
  }
  // Runs before the members are destroyed, so the database is closed while files_ and its
  // directory still exist.
  ~Fixture() { sqlite3_close(db_); }

  size_t Lines() const { return lines_; }

  // Every catalogue file without records, the peer's tables empty (untimed).
  void Empty() {
    // These are the four tables whose record counts Run checks, so they must start from nothing.
    // Each view is opened only to learn its file's path and is closed before the file is removed.
    for (const TableId table :
         {kTableMaterial, kTableSupplierPrice, kTableLongText, kTableDatanormText}) {
      std::unique_ptr<TVAccess> view = files_.Opened(table);
      const QString path = QString::fromStdString(view->Location());
      view->Close();
      controll_test::RemoveDataFile(path);
    }
    bench::Exec(db_, "DELETE FROM mat; DELETE FROM lip; DELETE FROM ltx; DELETE FROM dtx;");
  }

  // Times the span from Start to the end of the event loop. Opening the views comes before it,
  // counting the records after it.
  double Run() {
    std::vector<std::unique_ptr<TVAccess>> views;
    // The order matters: run.Files takes the views by place, and the checks below use the same
    // indexes, 0 for MAT, 1 for LIP, 4 for LTX and 6 for DTX.
    for (const TableId table : {kTableMaterial, kTableSupplierPrice, kTableWar, kTableRab,
                                kTableLongText, kTableLongTextRich, kTableDatanormText})
      views.push_back(files_.Opened(table));
    // Declared before the run, which is built on it, so it is destroyed after the run.
    RecordingMessageService messages;
    elda::TEldaRun run(messages);
    run.Files = {views[0].get(), views[1].get(), views[2].get(), views[3].get(),
                 views[4].get(), views[5].get(), views[6].get()};
    run.Controll = &files_.Controll();
    run.Options.CBDosWin = false;
    run.Options.article.liefNr = kSupplier;
    run.Options.article.liefName = QStringLiteral("Grosshandel Muster");
    // A fixed text instead of the current day, so every run is given the same input.
    run.Options.article.today = QStringLiteral("29.12.26");
    QEventLoop loop;
    // Connected before Start, because a signal sent earlier would reach nobody and the loop would
    // wait on.
    QObject::connect(&run, &elda::TEldaRun::RunEnded, &loop, &QEventLoop::quit);
    const auto t0 = Clock::now();
    if (!run.Start(elda::TEldaRunKind::Articles, file_)) Fail("the run did not start");
    loop.exec();
    const double seconds = Since(t0);
    // The synthetic file should raise no notice, so a single one ends the benchmark. The message
    // quotes the first three at most.
    if (!run.Notices().isEmpty())
      Fail("notices: " + run.Notices().mid(0, 3).join(u'|').toStdString());
    const auto count = [&](size_t i) { return size_t(views[i]->RecordCount()); };
    if (count(0) != g_articles) Fail("MAT holds " + std::to_string(count(0)));
    if (count(1) != g_articles) Fail("LIP holds " + std::to_string(count(1)));
    // One long text for each article with D records, but one dimension text for each two of them,
    // as they share it: 50,000 and 25,000 for 100,000 articles.
    if (count(4) != g_articles / 2) Fail("LTX holds " + std::to_string(count(4)));
    if (count(6) != g_articles / 4) Fail("DTX holds " + std::to_string(count(6)));
    return seconds;
  }

  // Goes through the lines once and writes an article when its first D record, the next A record
  // or the end of the file arrives. Preparing and finalizing the statements is not timed.
  double Peer() {
    sqlite3_stmt* mat = bench::Prepare(
        db_, "INSERT INTO mat VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    sqlite3_stmt* lip = bench::Prepare(db_, "INSERT INTO lip VALUES(?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* ltx = bench::Prepare(db_, "INSERT OR REPLACE INTO ltx VALUES(?, ?, ?, ?, ?)");
    sqlite3_stmt* dtx = bench::Prepare(db_, "INSERT OR REPLACE INTO dtx VALUES(?, ?, ?, ?, ?)");
    const auto t0 = Clock::now();
    int pending = 0;
    bench::Exec(db_, "BEGIN");
    // Counts the rows of all four tables together. 100,000 articles make 300,000 rows and so 300
    // full transactions. The reset makes the statement ready for its next row.
    auto done = [&](sqlite3_stmt* s) {
      if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite write failed");
      sqlite3_reset(s);
      if (++pending < 1000) return;
      bench::Exec(db_, "COMMIT; BEGIN");
      pending = 0;
    };
    auto bind = [](sqlite3_stmt* s, int i, const QByteArray& v) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes. Most values are temporaries that are gone
      // before the statement is stepped.
      sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    QByteArray line;
    // Cuts from whatever line holds at the moment, with both columns counted from 1 and included:
    // col(70, 77) takes eight characters from index 69.
    auto col = [&](int from, int to) { return line.mid(from - 1, to - from + 1).trimmed(); };
    QHash<QByteArray, QList<QByteArray>> tLines;
    QByteArray a, b, number, longText, textNr;
    auto text = [&](sqlite3_stmt* s, const char* kind, const QByteArray& key,
                    const QByteArray& lines) {
      // The kind is a string literal that outlives the statement, so it needs no copy.
      sqlite3_bind_text(s, 1, kind, 1, SQLITE_STATIC);
      bind(s, 2, key);
      sqlite3_bind_int(s, 3, 1);
      bind(s, 4, lines);
      sqlite3_bind_int(s, 5, int(lines.count('\n')) + 1);
      done(s);
    };
    auto article = [&] {
      // a is empty when there is no article yet or it has been written already. Clearing it at the
      // end lets the callers call this at every D record and still write one row.
      if (a.isEmpty()) return;
      // col reads only line, so the stored record is swapped in and out again without a copy. Each
      // swap needs its counterpart, as the caller goes on with the current line.
      std::swap(line, a);
      number = col(32, 46);
      bind(mat, 1, number);
      // Columns 47 to 73 stay untrimmed, so the second text starts at character 29: of "Zweite
      // Zeile" only "Zw" fits into the 30.
      bind(mat, 2, (line.mid(46, 27) + ' ' + line.mid(73, 20)).left(30));
      bind(mat, 3, col(3, 16));
      bind(mat, 4, col(3, 16));
      bind(mat, 5, col(17, 31));
      bind(mat, 6, col(47, 73));
      bind(mat, 7, col(94, 113));
      std::swap(line, a);
      std::swap(line, b);
      const double vk = col(70, 77).toDouble() / 100;
      bind(mat, 8, col(36, 39));
      bind(mat, 9, col(60, 61) == "01" ? QByteArray("Stück") : QByteArray());
      sqlite3_bind_double(mat, 10, vk);
      sqlite3_bind_double(mat, 11, vk);
      bind(mat, 12, col(92, 95));
      std::swap(line, b);
      bind(mat, 13, kSupplier.toUtf8());
      done(mat);
      bind(lip, 1, number);
      bind(lip, 2, kSupplier.toUtf8());
      bind(lip, 3, number);
      bind(lip, 4, number);
      sqlite3_bind_double(lip, 5, vk);
      sqlite3_bind_double(lip, 6, vk);
      done(lip);
      a.clear();
    };
    auto group = [&] {
      // Does nothing for an article without D records. Otherwise number is still that of the
      // article the lines belong to, because article set it at the first D record.
      if (longText.isEmpty()) return;
      text(ltx, "M", number, longText);
      QByteArray dim;
      // Joins the T lines in file order. An unknown number gives an empty list and so an empty
      // text.
      for (const QByteArray& t : tLines.value(textNr)) dim += t;
      text(dtx, "D", textNr, dim);
      longText.clear();
    };
    qsizetype pos = 0;
    while (pos < bytes_.size()) {
      qsizetype end = bytes_.indexOf('\n', pos);
      // A last line without a line break is taken to the end of the bytes.
      if (end < 0) end = bytes_.size();
      line = bytes_.mid(pos, end - pos);
      if (line.endsWith('\r')) line.chop(1);
      pos = end + 1;
      // Keeps line[0] below from reading an empty line.
      if (line.isEmpty()) continue;
      switch (line[0]) {
        case 'T':
          // A T record adds two pieces, and both records of a text go to the same list. They are
          // kept to the end of the file, as articles far behind still refer to them.
          tLines[col(4, 14)] << col(18, 57) + '\n' << col(74, 113) + '\n';
          break;
        case 'A':
          group();
          article();
          a = line;
          b.clear();
          break;
        case 'B':
          b = line;
          break;
        case 'D':
          // The first D record writes the article and sets number, which group needs later.
          article();
          if (col(19, 19) == "2") {
            textNr = col(20, 30);
            longText += '#' + textNr + '\n';
            // For "1,5$3$" and "100$" this appends "&1,5$", "&3$" and "&100$", each on its own
            // line. The empty part behind the last "$" is skipped.
            for (const QByteArray& v : (col(34, 73) + col(77, 116)).split('$'))
              if (!v.isEmpty()) longText += '&' + v + "$\n";
          } else {
            longText += col(34, 73) + '\n';
          }
          break;
        default:
          break;
      }
    }
    // No A record follows the last article, so what is still pending is written here, before the
    // final commit.
    group();
    article();
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    // All four must be finalized before the destructor's sqlite3_close, which refuses to close a
    // connection with open statements.
    for (sqlite3_stmt* s : {mat, lip, ltx, dtx}) sqlite3_finalize(s);
    return seconds;
  }

 private:
  bench::CatalogueFiles files_;
  QByteArray bytes_;
  QString file_;
  size_t lines_ = 0;
  sqlite3* db_ = nullptr;
};

// A pointer, so that the fixture can be built after main has scaled g_articles, from which its
// constructor makes the file.
std::unique_ptr<Fixture> g_fixture;

void BM_Articles(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "sqlite_ms", [] {
    // Both sides start each run from empty tables. Emptying them lies outside the spans Peer and
    // Run time themselves.
    g_fixture->Empty();
    bench::Sides run;
    run.peer = g_fixture->Peer();
    run.ours = g_fixture->Run();
    return run;
  });
  const double lines = double(g_fixture->Lines());
  bench::PrintLineRates(
      "ELDANORM run of " + std::to_string(g_fixture->Lines()) + " lines into an empty catalogue",
      lines, g_reps, best.ours, best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  // Set before the fixture is made, because the file's length and the expected record counts both
  // follow from it.
  g_articles = bench::ScaledCount(g_articles, 1000, 1000000);
  return bench::RunWithFixture(argc, argv, g_fixture, [] {
    bench::RegisterTimed("eldanorm/empty_vs_sqlite", BM_Articles, g_reps);
  });
}
