/*
 * Keeps each client's accounts, bookings and open items in an SQLite file of its own and reads the
 * lists of clients and batches from an INI file, both in the folder of the loaded binary. Each
 * database function opens its own connection through OpenClient, runs its statements and closes
 * everything on return, so calls share no connection. The two storing functions wrap their work in
 * one transaction. From the functions that read the database, nullopt means failure, while an
 * empty list means that nothing matched. Text dates and amounts are converted by separate helpers,
 * which the storing functions do not call.
 */
#include "LedgerStore.h"

#include <dlfcn.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <memory>

namespace ledger {

namespace {

// Runs at every opening, which IF NOT EXISTS makes harmless. For the same reason a column added
// here does not reach a table that already exists. The INTEGER PRIMARY KEY ids are SQLite's row
// ids, which is what lets Store fetch them after an insert. In open_items, gross may be NULL, and
// OpenItems keeps that apart from 0.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS accounts("
    " kind INTEGER NOT NULL, number TEXT NOT NULL, name TEXT NOT NULL DEFAULT '',"
    " short_name TEXT NOT NULL DEFAULT '', PRIMARY KEY(kind, number));"
    "CREATE TABLE IF NOT EXISTS bookings("
    " id INTEGER PRIMARY KEY, batch INTEGER NOT NULL, document_date TEXT NOT NULL,"
    " document_number TEXT NOT NULL, second_date TEXT NOT NULL, currency TEXT NOT NULL,"
    " split INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS booking_lines("
    " id INTEGER PRIMARY KEY, booking INTEGER NOT NULL REFERENCES bookings(id),"
    " account TEXT NOT NULL, account_kind INTEGER NOT NULL, counter_account TEXT NOT NULL,"
    " counter_kind INTEGER NOT NULL, amount INTEGER NOT NULL, tax_amount INTEGER NOT NULL,"
    " text TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS cost_lines("
    " id INTEGER PRIMARY KEY, line INTEGER NOT NULL REFERENCES booking_lines(id),"
    " cost_centre TEXT NOT NULL, amount INTEGER NOT NULL, text TEXT NOT NULL,"
    " mark INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS personal_accounts("
    " kind INTEGER NOT NULL, number TEXT NOT NULL, name2 TEXT NOT NULL DEFAULT '',"
    " vat_id TEXT NOT NULL DEFAULT '', country TEXT NOT NULL DEFAULT '',"
    " postcode TEXT NOT NULL DEFAULT '', city TEXT NOT NULL DEFAULT '',"
    " street TEXT NOT NULL DEFAULT '', contact TEXT NOT NULL DEFAULT '',"
    " phone TEXT NOT NULL DEFAULT '', fax TEXT NOT NULL DEFAULT '',"
    " email TEXT NOT NULL DEFAULT '', remark TEXT NOT NULL DEFAULT '',"
    " salutation TEXT NOT NULL DEFAULT '', contact_salutation TEXT NOT NULL DEFAULT '',"
    " bank TEXT NOT NULL DEFAULT '', bank_code TEXT NOT NULL DEFAULT '',"
    " bank_account TEXT NOT NULL DEFAULT '', payment_days INTEGER NOT NULL DEFAULT 0,"
    " discount_days INTEGER NOT NULL DEFAULT 0, discount_percent TEXT NOT NULL DEFAULT '',"
    " PRIMARY KEY(kind, number));"
    "CREATE TABLE IF NOT EXISTS open_items("
    " id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, account TEXT NOT NULL,"
    " document_number TEXT NOT NULL DEFAULT '', document_date TEXT NOT NULL DEFAULT '',"
    " due_date TEXT NOT NULL DEFAULT '', text TEXT NOT NULL DEFAULT '', gross INTEGER,"
    " outstanding INTEGER NOT NULL DEFAULT 0, currency TEXT NOT NULL DEFAULT 'EUR',"
    " dunning_date TEXT NOT NULL DEFAULT '');";

// sqlite3_close refuses to close while statements are still open. The functions below therefore
// declare their TDb before any TStatement: locals are destroyed in reverse order, so the
// statements are finalized first.
struct TDbClose {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct TStatementFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using TDb = std::unique_ptr<sqlite3, TDbClose>;
using TStatement = std::unique_ptr<sqlite3_stmt, TStatementFinalize>;

// The client's file, created with its tables on first use.
TDb OpenClient(int32_t client) {
  sqlite3* raw = nullptr;
  const QByteArray path = QFile::encodeName(DatabasePath(client));
  const int rc =
      sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite can hand back a handle even when opening fails, so raw gets its owner before rc is
  // checked.
  TDb db(raw);
  if (rc != SQLITE_OK) return nullptr;
  // Lets a statement wait up to 2 seconds for another connection's lock before it fails as busy.
  sqlite3_busy_timeout(raw, 2000);
  // Readers come through here too, so a query for a new client creates the file and finds empty
  // tables.
  if (sqlite3_exec(raw, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return nullptr;
  return db;
}

// Gives null when the SQL does not compile, for instance because a table lacks a column; callers
// test for that before binding.
TStatement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
  return TStatement(raw);
}

void BindText(sqlite3_stmt* statement, int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this function returns. A
  // null QString is bound as empty text, not as NULL, so it satisfies the NOT NULL columns.
  sqlite3_bind_text(statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

// A NULL column becomes a null QString, which PersonalAccounts relies on for accounts without a
// details row.
QString ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? QString::fromUtf8(text) : QString();
}

// Reads one INI section whose keys are numbers and whose values are names. Keys that are not whole
// numbers above 0 are skipped, so "0", "-2" and "abc" do not appear. A missing section gives an
// empty list.
TNamedNumbers NamedNumbers(const QString& group) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.beginGroup(group);
  TNamedNumbers result;
  for (const QString& key : settings.childKeys()) {
    bool ok = false;
    const int number = key.toInt(&ok);
    if (ok && number > 0) result.emplace_back(number, settings.value(key).toString());
  }
  // Orders by value, so that 2 comes before 10.
  std::sort(result.begin(), result.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return result;
}

// Meant for statements that return no rows: a row would count as failure here, just like an error.
bool Step(sqlite3_stmt* statement) {
  return sqlite3_step(statement) == SQLITE_DONE;
}

}  // namespace

QString LibraryFolder() {
  Dl_info info{};
  // Asks the dynamic loader which binary contains this very function. The result thus depends
  // neither on the working directory nor, when this is built as a shared library, on the host
  // program's location. It is empty when the lookup fails.
  if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QString SettingsPath() {
  return LibraryFolder() + QStringLiteral("/ledger.ini");
}

bool SettingsReadable() {
  const QFileInfo file(SettingsPath());
  // QSettings reports no error for a file that does not exist, so the file itself has to be
  // checked first.
  if (!file.isFile() || !file.isReadable()) return false;
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.status() == QSettings::NoError;
}

TNamedNumbers Clients() {
  return NamedNumbers(QStringLiteral("Mandanten"));
}

// A listed client with an empty name gives an empty string; only an unlisted number gives nullopt.
std::optional<QString> ClientName(int32_t client) {
  for (const auto& [number, name] : Clients())
    if (number == client) return name;
  return std::nullopt;
}

// Each client has its own section: client 3 reads its batches from "Stapel3".
TNamedNumbers Batches(int32_t client) {
  return NamedNumbers(QStringLiteral("Stapel") + QString::number(client));
}

// False for an unknown client as well, because its section is missing and the list is empty.
bool HasBatch(int32_t client, int32_t batch) {
  const TNamedNumbers batches = Batches(client);
  return std::any_of(batches.begin(), batches.end(),
                     [batch](const auto& entry) { return entry.first == batch; });
}

// Client 3 gives "Mandant3.sqlite". The number is not compared with the client list here.
QString DatabasePath(int32_t client) {
  return LibraryFolder() + QStringLiteral("/Mandant%1.sqlite").arg(client);
}

std::optional<std::vector<TAccount>> Accounts(int32_t client, int32_t kind) {
  TDb db = OpenClient(client);
  if (!db) return std::nullopt;
  TStatement select =
      Prepare(db.get(), "SELECT number, name, short_name FROM accounts WHERE kind = ?");
  if (!select) return std::nullopt;
  sqlite3_bind_int(select.get(), 1, kind);
  std::vector<TAccount> accounts;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
    accounts.push_back({kind, ColumnText(select.get(), 0), ColumnText(select.get(), 1),
                        ColumnText(select.get(), 2)});
  // The loop also ends on an error such as a busy database. The rows read so far are then dropped,
  // so a caller never takes a partial list for the whole one.
  if (rc != SQLITE_DONE) return std::nullopt;
  // Sorted here and not in SQL, because CompareAccounts orders digit strings by value, where text
  // order would put "10" before "9".
  std::sort(accounts.begin(), accounts.end(), [](const TAccount& a, const TAccount& b) {
    return CompareAccounts(a.number, b.number) < 0;
  });
  return accounts;
}

// Writes the head, then each line, then that line's cost lines, because each level needs the id of
// the one above. Returns the id of the new booking. The batch number is stored as given, and a
// booking without lines leaves just its head.
std::optional<int64_t> Store(const TBooking& booking) {
  TDb db = OpenClient(booking.client);
  if (!db) return std::nullopt;
  sqlite3* d = db.get();
  // IMMEDIATE takes the write lock at once, so a competing writer shows up here, before anything
  // has been inserted.
  if (sqlite3_exec(d, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return std::nullopt;
  // Nothing of a booking that could not be stored whole.
  auto fail = [d]() -> std::optional<int64_t> {
    sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
    return std::nullopt;
  };
  TStatement head = Prepare(d,
                            "INSERT INTO bookings(batch, document_date, document_number,"
                            " second_date, currency, split) VALUES(?, ?, ?, ?, ?, ?)");
  TStatement line = Prepare(d,
                            "INSERT INTO booking_lines(booking, account, account_kind,"
                            " counter_account, counter_kind, amount, tax_amount, text)"
                            " VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  TStatement cost = Prepare(d,
                            "INSERT INTO cost_lines(line, cost_centre, amount, text, mark)"
                            " VALUES(?, ?, ?, ?, ?)");
  // All three statements are prepared before the first insert; the line and cost statements are
  // then reused for every row.
  if (!head || !line || !cost) return fail();
  sqlite3_bind_int(head.get(), 1, booking.batch);
  BindText(head.get(), 2, booking.documentDate);
  BindText(head.get(), 3, booking.documentNumber);
  BindText(head.get(), 4, booking.secondDate);
  BindText(head.get(), 5, booking.currency);
  sqlite3_bind_int(head.get(), 6, booking.split ? 1 : 0);
  if (!Step(head.get())) return fail();
  // Has to be read before the next insert on this connection, which would overwrite it.
  const int64_t id = sqlite3_last_insert_rowid(d);
  for (const TBookingLine& l : booking.lines) {
    // A statement that has been stepped must be reset before SQLite accepts new bindings. Reset
    // keeps the old values, so every parameter is bound again for each line.
    sqlite3_reset(line.get());
    sqlite3_bind_int64(line.get(), 1, id);
    BindText(line.get(), 2, l.account);
    sqlite3_bind_int(line.get(), 3, l.accountKind);
    BindText(line.get(), 4, l.counterAccount);
    sqlite3_bind_int(line.get(), 5, l.counterKind);
    sqlite3_bind_int64(line.get(), 6, l.amount);
    sqlite3_bind_int64(line.get(), 7, l.taxAmount);
    BindText(line.get(), 8, l.text);
    if (!Step(line.get())) return fail();
    const int64_t lineId = sqlite3_last_insert_rowid(d);
    for (const TCostLine& c : l.costs) {
      sqlite3_reset(cost.get());
      sqlite3_bind_int64(cost.get(), 1, lineId);
      BindText(cost.get(), 2, c.costCentre);
      sqlite3_bind_int64(cost.get(), 3, c.amount);
      BindText(cost.get(), 4, c.text);
      sqlite3_bind_int(cost.get(), 5, c.mark);
      if (!Step(cost.get())) return fail();
    }
  }
  // A failed COMMIT can leave the transaction open, so it is rolled back like any other failure.
  if (sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  return id;
}

// Starts from accounts and joins the details, so an account without a personal_accounts row is
// still listed, with empty texts and 0 days.
std::optional<std::vector<TPersonalAccount>> PersonalAccounts(int32_t client, int32_t kind) {
  TDb db = OpenClient(client);
  if (!db) return std::nullopt;
  TStatement select = Prepare(
      db.get(),
      "SELECT a.number, a.name, a.short_name, p.name2, p.vat_id, p.country, p.postcode, p.city,"
      " p.street, p.contact, p.phone, p.fax, p.email, p.remark, p.salutation,"
      " p.contact_salutation, p.bank, p.bank_code, p.bank_account, p.payment_days,"
      " p.discount_days, p.discount_percent FROM accounts a LEFT JOIN personal_accounts p"
      " ON p.kind = a.kind AND p.number = a.number WHERE a.kind = ?");
  if (!select) return std::nullopt;
  sqlite3_bind_int(select.get(), 1, kind);
  std::vector<TPersonalAccount> result;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = select.get();
    TPersonalAccount p;
    p.account = {kind, ColumnText(s, 0), ColumnText(s, 1), ColumnText(s, 2)};
    // The order has to match the SELECT list from p.name2 to p.bank_account. A field added to one
    // side only would shift all that follow.
    QString* texts[] = {&p.name2,
                        &p.vatId,
                        &p.country,
                        &p.postcode,
                        &p.city,
                        &p.street,
                        &p.contact,
                        &p.phone,
                        &p.fax,
                        &p.email,
                        &p.remark,
                        &p.salutation,
                        &p.contactSalutation,
                        &p.bank,
                        &p.bankCode,
                        &p.bankAccount};
    // Result columns count from 0, and 0 to 2 went into p.account. The 16 texts fill 3 to 18,
    // leaving 19 and 20 for the days and 21 for the discount percentage.
    int column = 3;
    for (QString* text : texts) *text = ColumnText(s, column++);
    p.paymentDays = sqlite3_column_int(s, column++);
    p.discountDays = sqlite3_column_int(s, column++);
    p.discountPercent = ColumnText(s, column);
    result.push_back(std::move(p));
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  std::sort(result.begin(), result.end(), [](const TPersonalAccount& a, const TPersonalAccount& b) {
    return CompareAccounts(a.account.number, b.account.number) < 0;
  });
  return result;
}

// Inserts or overwrites an account together with its details. Returns 1 on success, -32 when
// another account of the same kind already has the short name, and -3 for any database failure.
int32_t StorePersonalAccount(int32_t client, const TPersonalAccount& p) {
  constexpr int32_t kDatabase = -3, kShortNameExists = -32;
  TDb db = OpenClient(client);
  if (!db) return kDatabase;
  sqlite3* d = db.get();
  // The write lock is taken before the short name is looked up, so no other connection can store
  // the same name between the check and the insert.
  if (sqlite3_exec(d, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return kDatabase;
  auto fail = [d](int32_t code) {
    sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
  };
  const TAccount& a = p.account;
  // Any number of accounts may have no short name. The condition number <> ? leaves out the
  // account itself, so it can be saved again under its own short name.
  if (!a.shortName.isEmpty()) {
    TStatement clash =
        Prepare(d, "SELECT 1 FROM accounts WHERE kind = ? AND short_name = ? AND number <> ?");
    if (!clash) return fail(kDatabase);
    sqlite3_bind_int(clash.get(), 1, a.kind);
    BindText(clash.get(), 2, a.shortName);
    BindText(clash.get(), 3, a.number);
    const int rc = sqlite3_step(clash.get());
    if (rc == SQLITE_ROW) return fail(kShortNameExists);
    if (rc != SQLITE_DONE) return fail(kDatabase);
  }
  // REPLACE deletes the row with the same kind and number and inserts a new one. Nothing of the
  // old row survives, so p has to carry every field and not just the changed ones.
  TStatement account = Prepare(
      d, "INSERT OR REPLACE INTO accounts(kind, number, name, short_name) VALUES(?, ?, ?, ?)");
  TStatement details = Prepare(
      d,
      "INSERT OR REPLACE INTO personal_accounts(kind, number, name2, vat_id, country, postcode,"
      " city, street, contact, phone, fax, email, remark, salutation, contact_salutation, bank,"
      " bank_code, bank_account, payment_days, discount_days, discount_percent)"
      " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!account || !details) return fail(kDatabase);
  sqlite3_bind_int(account.get(), 1, a.kind);
  BindText(account.get(), 2, a.number);
  BindText(account.get(), 3, a.name);
  BindText(account.get(), 4, a.shortName);
  if (!Step(account.get())) return fail(kDatabase);
  sqlite3_bind_int(details.get(), 1, a.kind);
  BindText(details.get(), 2, a.number);
  // Parameters count from 1, and kind and number took the first two. The 16 texts go to 3 to 18,
  // the days to 19 and 20, the percentage to 21, in the order of the column list above.
  int index = 3;
  for (const QString* text : {&p.name2, &p.vatId, &p.country, &p.postcode, &p.city, &p.street,
                              &p.contact, &p.phone, &p.fax, &p.email, &p.remark, &p.salutation,
                              &p.contactSalutation, &p.bank, &p.bankCode, &p.bankAccount})
    BindText(details.get(), index++, *text);
  sqlite3_bind_int(details.get(), index++, p.paymentDays);
  sqlite3_bind_int(details.get(), index++, p.discountDays);
  BindText(details.get(), index, p.discountPercent);
  if (!Step(details.get())) return fail(kDatabase);
  if (sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(kDatabase);
  return 1;
}

// Gives the items of one account by ascending id. The account number is compared as text, so "007"
// does not find items stored under "7".
std::optional<std::vector<TOpenItem>> OpenItems(int32_t client, const QString& account,
                                                int32_t kind) {
  TDb db = OpenClient(client);
  if (!db) return std::nullopt;
  TStatement select = Prepare(db.get(),
                              "SELECT document_number, document_date, due_date, dunning_date,"
                              " text, gross, outstanding, currency FROM open_items"
                              " WHERE account = ? AND kind = ? ORDER BY id");
  if (!select) return std::nullopt;
  BindText(select.get(), 1, account);
  sqlite3_bind_int(select.get(), 2, kind);
  std::vector<TOpenItem> items;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = select.get();
    TOpenItem item;
    item.documentNumber = ColumnText(s, 0);
    item.documentDate = ColumnText(s, 1);
    item.dueDate = ColumnText(s, 2);
    item.dunningDate = ColumnText(s, 3);
    item.text = ColumnText(s, 4);
    // sqlite3_column_int64 turns NULL into 0, so the type is tested first; for NULL, item.gross
    // keeps its initial state.
    if (sqlite3_column_type(s, 5) != SQLITE_NULL) item.gross = sqlite3_column_int64(s, 5);
    item.outstanding = sqlite3_column_int64(s, 6);
    item.currency = ColumnText(s, 7);
    items.push_back(std::move(item));
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  return items;
}

// Adds up the lines that name the account in the account column and subtracts those that name it
// as counter account. One line of 11900 from A to counter account B gives A 11900 and B -11900.
// The tax_amount column is not included, and an account without lines has balance 0.
std::optional<int64_t> Balance(int32_t client, const QString& account, int32_t kind) {
  TDb db = OpenClient(client);
  if (!db) return std::nullopt;
  // SUM over no rows is NULL, and NULL minus a number is NULL again, so without COALESCE an
  // account used on one side only would lose its total. The numbered parameters ?1 and ?2 serve
  // both halves with one binding each.
  TStatement sum = Prepare(db.get(),
                           "SELECT"
                           " (SELECT COALESCE(SUM(amount), 0) FROM booking_lines"
                           "   WHERE account = ?1 AND account_kind = ?2)"
                           " - (SELECT COALESCE(SUM(amount), 0) FROM booking_lines"
                           "   WHERE counter_account = ?1 AND counter_kind = ?2)");
  if (!sum) return std::nullopt;
  BindText(sum.get(), 1, account);
  sqlite3_bind_int(sum.get(), 2, kind);
  // This SELECT yields exactly one row whatever the tables hold, so anything else is an error.
  if (sqlite3_step(sum.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(sum.get(), 0);
}

// The accepted kinds have a gap: 3 is refused, as is everything outside 1 to 4.
bool ValidKind(int32_t kind) {
  return kind == 1 || kind == 2 || kind == 4;
}

// Turns six digits, day first, into an ISO date: "150324" becomes "2024-03-15". Other shapes and
// impossible days such as "310224" give an empty string.
QString IsoDate(const QString& ddmmyy) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d\\d)(\\d\\d)(\\d\\d)$"));
  const QRegularExpressionMatch match = pattern.match(ddmmyy);
  if (!match.hasMatch()) return {};
  const int year = match.captured(3).toInt();
  // Two-digit years below 40 belong to the 2000s, the rest to the 1900s: 39 is 2039, 40 is 1940.
  const QDate date(year < 40 ? 2000 + year : 1900 + year, match.captured(2).toInt(),
                   match.captured(1).toInt());
  return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Reads an amount with a decimal comma into whole cents, without floating point. A plus sign, a
// decimal point or thousands separators give nullopt. The limit of 12 digits before the comma
// keeps the result far inside int64_t.
std::optional<int64_t> ParseAmount(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^(-?)(\\d{1,12})(?:,(\\d{1,2}))?$"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  int64_t cents = match.captured(2).toLongLong() * 100;
  const QString decimals = match.captured(3);
  // A single decimal means tenths, so it is padded on the right: "12,5" becomes 1200 + 50 = 1250,
  // while "12,05" becomes 1205.
  if (!decimals.isEmpty()) cents += decimals.leftJustified(2, u'0').toInt();
  // The sign comes last, so that the decimals add to the magnitude: "-1,50" is -(100 + 50) = -150.
  return match.captured(1).isEmpty() ? cents : -cents;
}

QString AmountText(int64_t cents) {
  // The sign is written separately because dividing would lose it: -5 / 100 is 0, yet the text has
  // to be "-0,05". The remainder is padded to two digits for the same reason that 1205 must read
  // "12,05".
  const int64_t magnitude = cents < 0 ? -cents : cents;
  return QStringLiteral("%1%2,%3")
      .arg(cents < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 100)
      .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Returns a negative number, 0 or a positive number, as QString::compare does. Two digit strings
// are compared by value, so "007" and "7" are equal here although their texts differ. If either
// contains anything else, plain text order applies.
int CompareAccounts(const QString& a, const QString& b) {
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  if (digits.match(a).hasMatch() && digits.match(b).hasMatch()) {
    QString x = a, y = b;
    while (x.size() > 1 && x.startsWith(u'0')) x.remove(0, 1);
    while (y.size() > 1 && y.startsWith(u'0')) y.remove(0, 1);
    // Without leading zeros the longer number is the larger one, and equal lengths compare digit
    // by digit. "9" thus precedes "10", and numbers too long for an integer type work as well.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
  }
  return a.compare(b);
}

}  // namespace ledger
