// The suite's own accounting library copied with its settings file into a fresh root folder for
// a test: one client (1, batches 1 and 2) and its chart of accounts, SQL on the client's file, and
// a chooser that answers the library's dialogs.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

#include "MessageService.h"
#include "receivables/core/OFCK.h"
#include "receivables/core/OFCKEntryPoints.h"

namespace receivables_test {

// Answers the library's choice dialogs: the queued indexes in turn, and remembers what it was
// offered.
struct TChooser {
  std::deque<int> answers;
  QString caption;
  QStringList lines;
  static int32_t Answer(void* context, const char* caption, const char* const* lines,
                        int32_t count) {
    auto* self = static_cast<TChooser*>(context);
    self->caption = QString::fromUtf8(caption);
    self->lines.clear();
    for (int i = 0; i < count; ++i) self->lines << QString::fromUtf8(lines[i]);
    if (self->answers.empty()) return -1;
    const int answer = self->answers.front();
    self->answers.pop_front();
    return answer;
  }
};

// The library's root folder; a fixture holds one beside its own files.
class LedgerRoot {
 public:
  LedgerRoot() : rootDir_(root_.path() + u'/') {}

  QString LibraryPath() const { return rootDir_ + "libOFCK98.so"; }

  // The accounting library with one client (1, batches 1 and 2) and its chart of accounts.
  void InstallLedger() {
    ASSERT_TRUE(QFile::copy(OFCK_LIBRARY, LibraryPath()));
    QFile ini(rootDir_ + "ledger.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[Mandanten]\n1=Musterbau GmbH\n\n"
        "[Stapel1]\n1=Ausgangsrechnungen\n2=Kasse\n");
    ini.close();
    Exec(
        "CREATE TABLE accounts(kind INTEGER NOT NULL, number TEXT NOT NULL,"
        " name TEXT NOT NULL DEFAULT '', short_name TEXT NOT NULL DEFAULT '',"
        " PRIMARY KEY(kind, number));"
        "INSERT INTO accounts VALUES(1, '8400', 'Erlöse 19 %', 'ERL19'),"
        " (1, '4400', 'Erlöse 7 %', 'ERL7'), (1, '10000', 'Außerhalb', 'AUS'),"
        " (4, '10000', 'Kunde Meier', 'MEIER'), (4, '84001234', 'Kunde Lang', 'LANG');");
  }

  // Runs sql on the client's file; returns the first column of every row, columns joined by "|".
  QStringList Exec(const char* sql) {
    QStringList rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(rootDir_ + "Mandant1.sqlite").constData(), &db),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    const char* rest = sql;
    while (rest && *rest) {
      if (sqlite3_prepare_v2(db, rest, -1, &statement, &rest) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        break;
      }
      if (!statement) break;
      while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
          columns << QString::fromUtf8(
              reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        rows << columns.join(u'|');
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
  }

  // The stored bookings: number|date|account|counter|amount|tax|text|split, then per cost line
  // "  cost centre|amount|mark".
  QStringList Bookings() {
    QStringList rows;
    for (const QString& line :
         Exec("SELECT b.document_number, b.document_date, l.account, l.counter_account, l.amount,"
              " l.tax_amount, l.text, b.split, l.id FROM bookings b JOIN booking_lines l"
              " ON l.booking = b.id ORDER BY l.id")) {
      QStringList parts = line.split(u'|');
      const QString id = parts.takeLast();
      rows << parts.join(u'|');
      const QByteArray costs = QStringLiteral(
                                   "SELECT cost_centre, amount, mark FROM cost_lines"
                                   " WHERE line = %1 ORDER BY id")
                                   .arg(id)
                                   .toUtf8();
      for (const QString& cost : Exec(costs.constData())) rows << "  " + cost;
    }
    return rows;
  }

  // Installs chooser_ in the loaded library (dlsym, as a test seam only).
  void InstallChooser() {
    void* handle = ::dlopen(QFile::encodeName(LibraryPath()).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto set = reinterpret_cast<decltype(&Ledger_SetChooser)>(::dlsym(handle, "Ledger_SetChooser"));
    ASSERT_NE(set, nullptr);
    set(&TChooser::Answer, &chooser_);
    ::dlclose(handle);
  }

  QTemporaryDir root_;
  QString rootDir_;
  TChooser chooser_;
};

class LedgerTest : public ::testing::Test, public LedgerRoot {
 protected:
  void SetUp() override { ASSERT_TRUE(root_.isValid()); }
  void TearDown() override { EXPECT_FALSE(receivables::TWK_OFCK::LibraryLoaded()); }

  RecordingMessageService messages_;
};

}  // namespace receivables_test
