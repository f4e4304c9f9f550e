/*
 * Maintains a tender's bidder records and their price lines, and builds the texts shown for them.
 * Lookups and listings of bidders go through ShowTender, which filters the shared bidder table to
 * the tender and moves its cursor, so a current record held from before is lost. Changes then
 * follow one path: find the record by key, edit or delete the current one, and turn a failure into
 * a Notice or false. Price lines are reached by key through Seek, mostly for the accounts that the
 * bidder table lists. For that reason a tender's price lines have to be deleted while its bidder
 * records still exist.
 */
#include "awards/core/Bidders.h"

#include <algorithm>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "ExactFilter.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"

namespace awards {

namespace {

const QString kTen(10, u' ');
const QChar Q = u'"';

// A key search that answers false for a raise as for a key not found.
bool Seek(TBTRVTable& table, const char* index, const std::vector<TFieldValue>& values) {
  try {
    // The index comes first because FindKey matches the values against its segments, in segment
    // order. Callers therefore pass tender then account for one index, but account then tender for
    // kLineByNumbers.
    table.SetIndexName(index);
    return table.FindKey(values);
  } catch (const std::exception&) {
    return false;
  }
}

std::string Std(const QString& s) {
  return s.trimmed().toStdString();
}

// A missing field, a null field and a day count of 0 or less all give a null QDate, which DayText
// and the preview treat as "no date".
QDate DateOf(const TBTRVTable& t, const char* field) {
  const TField* f = t.FindField(field);
  if (!f || f->IsNull()) return {};
  const double days = f->AsDateTime();
  return days > 0 ? DaysDate(days) : QDate();
}

QString DayText(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Deletes the current record; false when the engine refused.
bool DeleteCurrent(TBTRVTable& table) {
  // Works on whatever record is current, so callers must have just positioned the table and
  // checked that this succeeded.
  try {
    table.Delete();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// These are the same six fields that Rows reads back into BidderDates, so a date written by Stamp
// shows up in the preview text of its kind.
const char* ExchangeDateField(ExchangeKind kind) {
  switch (kind) {
    case ExchangeKind::Gaeb90Export:
      return "Exp_Gaeb90";
    case ExchangeKind::Gaeb2000Export:
      return "Exp_Gaeb2000";
    case ExchangeKind::PrintedRequest:
      return "Export";
    case ExchangeKind::Gaeb90Import:
      return "Imp_Gaeb90";
    case ExchangeKind::Gaeb2000Import:
      return "Imp_Gaeb2000";
    case ExchangeKind::ManualEntry:
      return "Import";
    case ExchangeKind::None:
      break;
  }
  return nullptr;
}

QString BidderPreviewText(const QString& account, const QString& awarded, const BidderDates& d) {
  // The award is tested first and hides any exchange dates. Without the check for an empty award
  // number, a blank account would match a tender not yet awarded.
  if (!awarded.trimmed().isEmpty() && account.trimmed() == awarded.trimmed())
    return kTen + QStringLiteral("Dieser Lieferant hat den Zuschlag erhalten.");
  // Builds one side of the exchange as a list of label and day, leaving out dates that are not
  // set; an empty list means nothing happened on that side.
  const auto part = [](std::initializer_list<std::pair<const char*, QDate>> dates) {
    QStringList shown;
    for (const auto& [label, date] : dates)
      if (date.isValid()) shown << QString::fromUtf8(label) + DayText(date);
    return shown;
  };
  const QStringList out = part({{"GAEB90 am ", d.gaeb90Export},
                                {"GAEB2000 am ", d.gaeb2000Export},
                                {"Ausdruck am ", d.printed}});
  const QStringList in = part({{"GAEB90 am ", d.gaeb90Import},
                               {"GAEB2000 am ", d.gaeb2000Import},
                               {"Manuell am ", d.manual}});
  if (out.isEmpty() && in.isEmpty())
    return kTen + QStringLiteral("Bisher keine Kontaktaufnahme mit diesem Lieferanten.");
  const QString exportPart = QStringLiteral("Export: ") + out.join(QStringLiteral(", "));
  const QString importPart =
      QStringLiteral("Import: ") +
      (in.isEmpty() ? QStringLiteral("Warten auf Rückantwort.") : in.join(QStringLiteral(", ")));
  // With only a GAEB90 export on 3 May 2024 the lines read "Export: GAEB90 am 03.05.2024" and
  // "Import: Warten auf Rückantwort.". The trim covers only the joined text, so the leading ten
  // blanks, added outside it, survive.
  return kTen + (exportPart + QStringLiteral("\r\n") + kTen + importPart).trimmed();
}

QString BidderCountText(int count) {
  return count > 0 ? QString::number(count) + QStringLiteral(" Lieferant(en) zugeordnet.")
                   : QStringLiteral("Es wurden keine Lieferanten zugeordnet.");
}

// Index 0 runs by tender and then account, so the filtered records come in account order. The
// table is left on the first of them.
void TBidders::ShowTender(const QString& tender) {
  TBTRVTable& b = *v_.bidders;
  b.SetIndexName(kBidderByTender);
  ApplyExactFilter(b, ExactFilter("AusNr", Std(tender)));
  b.First();
}

std::vector<BidderRow> TBidders::Rows(const QString& tender) {
  std::vector<BidderRow> rows;
  TBTRVTable& b = *v_.bidders;
  ShowTender(tender);
  for (b.First(); !b.Eof(); b.Next()) {
    BidderRow r;
    r.account = Text(b, "LKonto");
    static const char* const kNames[] = {"Name1", "Name2", "Name3", "Name4"};
    for (size_t i = 0; i < 4; ++i) r.names[i] = Text(b, kNames[i]);
    r.street = Text(b, "Strasse");
    r.postcode = Text(b, "PLZ");
    r.town = Text(b, "Ort");
    r.reference = Text(b, "IZeichen");
    const int rank = Integer(b, "Rang");
    // A stored 0 means no rank was written; it becomes 32000, the value Add stores, so unranked
    // bidders look alike and come after ranked ones.
    r.rank = rank == 0 ? 32000 : rank;
    // Filled by position, and all six are QDate, so the compiler would not notice a swap: the
    // order must stay that of the BidderDates members.
    r.dates = {DateOf(b, "Exp_Gaeb90"), DateOf(b, "Exp_Gaeb2000"), DateOf(b, "Export"),
               DateOf(b, "Imp_Gaeb90"), DateOf(b, "Imp_Gaeb2000"), DateOf(b, "Import")};
    rows.push_back(std::move(r));
  }
  // Key 0 gives the accounts in the engine's byte order already; the grid sorts as text.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const BidderRow& a, const BidderRow& c) { return a.account < c.account; });
  return rows;
}

// Counts by walking the filtered table, so it moves the bidder cursor like the other listings.
int TBidders::Count(const QString& tender) {
  return int(Accounts(tender).size());
}

// Copies the accounts out before anything else happens, so callers can search and delete in their
// loops without depending on the bidder cursor.
std::vector<QString> TBidders::Accounts(const QString& tender) {
  std::vector<QString> accounts;
  TBTRVTable& b = *v_.bidders;
  ShowTender(tender);
  for (b.First(); !b.Eof(); b.Next()) accounts.push_back(Text(b, "LKonto"));
  return accounts;
}

bool TBidders::FindBidder(const QString& tender, const QString& account) {
  // The view shows one tender at a time: a bidder of another is found only once it shows his.
  ShowTender(tender);
  return Seek(*v_.bidders, kBidderByTender, {Std(tender), Std(account)});
}

// Checks for a duplicate first, then reads the supplier and appends a copy of the address. The
// copy belongs to the bidder record; nothing here updates it afterwards. A blank account returns
// unchanged with an empty notice.
BidderChange TBidders::Add(const QString& tender, const QString& project, const QString& account) {
  const QString konto = account.trimmed();
  if (konto.isEmpty()) return {};
  TBTRVTable& b = *v_.bidders;
  try {
    if (FindBidder(tender, konto))
      return {false, Notice::Info(QStringLiteral("Lieferant ") + konto +
                                  QStringLiteral(" schon eingetragen!"))};
    TVAccess& s = *v_.suppliers;
    // The supplier is found by the full key KZ "K", account and extension 0. Any status other than
    // 0 is reported as not found, engine errors included.
    s.SetIndexNumber(0);
    s.Clear();
    s.SetFieldValue("KZ", std::string("K"));
    s.SetFieldValue("Konto", konto.toStdString());
    s.SetFieldValue("Extension", int64_t(0));
    if (s.GetEqual() != 0)
      return {false, Notice::Info(QStringLiteral("Lieferant ") + konto +
                                  QStringLiteral(" wurde nicht gefunden!"))};
    namespace fr = projects::fields;
    // The supplier's single Ort field supplies both PLZ and Ort of the bidder.
    const PostcodeTown place = SplitPostcodeTown(fr::Trimmed(s, "Ort"));
    b.Append();
    SetText(b, "KommNr", project.trimmed());
    SetText(b, "LKonto", konto);
    SetText(b, "AusNr", tender.trimmed());
    SetText(b, "Name1", fr::Trimmed(s, "Anrede"));
    SetText(b, "Name2", fr::Trimmed(s, "Bezeichn"));
    SetText(b, "Name3", fr::Trimmed(s, "Branche"));
    SetText(b, "Name4", fr::Trimmed(s, "Postfach"));
    SetText(b, "Strasse", fr::Trimmed(s, "Strasse"));
    SetText(b, "PLZ", place.postcode);
    SetText(b, "Ort", place.town);
    // No rank until the comparison has seen his prices.
    SetInteger(b, "Rang", 32000);
    b.Post();
    return {true, {}};
  } catch (const std::exception&) {
    // A failure between Append and Post leaves the table in insert state; cancelling drops the
    // half-filled record so that the next call starts from browse state.
    if (b.State() != TDataSetState::dsBrowse) b.Cancel();
    return {false, Notice::Error(QStringLiteral("Fehler beim Eintragen von Lieferant ") + konto +
                                 QStringLiteral("!"))};
  }
}

// The bidder record goes first and the price lines after it. If the lines fail, the result still
// says changed, because the bidder is already gone and the grid has to be refreshed.
BidderChange TBidders::Delete(const QString& tender, const QString& account,
                              const QString& awarded) {
  const QString konto = account.trimmed();
  if (konto.isEmpty()) return {false, Notice::Info(QStringLiteral("Kein Lieferant selektiert!"))};
  if (!awarded.trimmed().isEmpty() && konto == awarded.trimmed())
    return {false, Notice::Error(QStringLiteral("Der Lieferant ") + konto +
                                 QStringLiteral(" hat den Zuschlag erhalten.\r\nEr darf somit "
                                                "nicht gelöscht werden!"))};
  // The short circuit matters: when the search fails, the current record is some other one and
  // must not be deleted.
  if (!FindBidder(tender, konto) || !DeleteCurrent(*v_.bidders))
    return {false, Notice::Error(QStringLiteral("Datensatz konnte nicht gelöscht werden!"))};
  if (!DeleteBidderPriceLines(tender, konto))
    return {true, Notice::Error(QStringLiteral("Die Preise des Lieferanten ") + konto +
                                QStringLiteral(" konnten nicht vollständig gelöscht werden!"))};
  return {true, {}};
}

Notice TBidders::SetReference(const QString& tender, const QString& account,
                              const QString& reference) {
  TBTRVTable& b = *v_.bidders;
  const Notice failed =
      Notice::Error(Q + QStringLiteral("Ihr Zeichen") + Q + QStringLiteral(" für Lieferant ") +
                    account.trimmed() + QStringLiteral("\r\nkonnte nicht geändert werden."));
  if (!FindBidder(tender, account)) return failed;
  try {
    b.Edit();
    // The text is cut to its first 15 characters, so a longer reference is stored shortened and
    // without a message.
    SetText(b, "IZeichen", reference.left(15));
    b.Post();
  } catch (const std::exception&) {
    if (b.State() != TDataSetState::dsBrowse) b.Cancel();
    return failed;
  }
  return {};
}

Notice TBidders::Stamp(const QString& tender, const QString& account, ExchangeKind kind,
                       const QDate& day) {
  TBTRVTable& b = *v_.bidders;
  const Notice failed = Notice::Error(QStringLiteral("Datensatz konnte nicht gespeichert werden!"));
  const char* field = ExchangeDateField(kind);
  // ExchangeKind::None has no field and ends here as a failure, before the table is touched.
  if (!field || !FindBidder(tender, account)) return failed;
  try {
    b.Edit();
    b.FieldByName(field)->SetAsDateTime(DateDays(day));
    b.Post();
  } catch (const std::exception&) {
    if (b.State() != TDataSetState::dsBrowse) b.Cancel();
    return failed;
  }
  return {};
}

// Searches and deletes until the key finds nothing more. A refused delete has to end the loop,
// since the same line would be found again and again.
bool TBidders::DeleteBidderPriceLines(const QString& tender, const QString& account) {
  TBTRVTable& l = *v_.lines;
  // Each delete moves the dataset on: the next line is looked up by the key again.
  while (Seek(l, kLinesOfBidder, {Std(tender), Std(account)}))
    if (!DeleteCurrent(l)) return false;
  // Seek also answers false when the search raised, so the end of the loop alone does not prove
  // the lines are gone. The engine status decides: success, key not found or end of file count as
  // done, anything else as failure.
  return l.Status() == 0 || l.Status() == btrieve::status::kKeyNotFound ||
         l.Status() == btrieve::status::kEndOfFile;
}

// Takes the accounts from the bidder table, so it has to run before DeleteTenderBidders;
// afterwards it would find no accounts and delete nothing.
bool TBidders::DeleteTenderPriceLines(const QString& tender) {
  bool ok = true;
  // The deletion stands left of &&, so the remaining bidders are still processed after one has
  // failed.
  for (const QString& account : Accounts(tender))
    ok = DeleteBidderPriceLines(tender, account) && ok;
  return ok;
}

bool TBidders::DeleteTenderBidders(const QString& tender) {
  TBTRVTable& b = *v_.bidders;
  ShowTender(tender);
  // The loop has no Next because a delete moves the table on to the following record; a Next here
  // would skip every second bidder. Returning on a refusal avoids retrying the same record
  // forever.
  for (b.First(); !b.Eof();)
    if (!DeleteCurrent(b)) return false;
  return true;
}

// Deletes at most one line per bidder: the first written form of the numbers that finds a line
// wins. A bidder without such a line is no failure.
bool TBidders::DeletePositionPriceLines(const QString& tender, const RowNumbers& row) {
  TBTRVTable& l = *v_.lines;
  const std::string kz = Std(row.kz), lot = Std(row.lot);
  // The row's numbers as the key rule justifies them, else left-justified as typed.
  const std::pair<QString, QString> forms[] = {
      {TControllKeys::JustifyKey(row.title, kTitleWidth),
       TControllKeys::JustifyKey(row.position, kPositionWidth)},
      {row.title.trimmed(), row.position.trimmed()}};
  bool ok = true;
  for (const QString& account : Accounts(tender)) {
    for (const auto& [title, position] : forms) {
      // Title and position are passed without Std, whose trimming could undo the justification of
      // the first form.
      if (!Seek(l, kLineByNumbers,
                {Std(account), Std(tender), kz, lot, title.toStdString(), position.toStdString()}))
        continue;
      ok = DeleteCurrent(l) && ok;
      break;
    }
  }
  return ok;
}

void TBidders::FillServices(AwardServices& s) {
  s.DeleteTenderPriceLines = [this](const QString& t) { return DeleteTenderPriceLines(t); };
  s.DeleteTenderBidders = [this](const QString& t) { return DeleteTenderBidders(t); };
  s.DeletePositionPriceLines = [this](const QString& t, const RowNumbers& r) {
    return DeletePositionPriceLines(t, r);
  };
  // Only this hook respects one already set; the three deletion hooks above are overwritten.
  if (!s.CountBidders) s.CountBidders = [this](const QString& t) { return Count(t); };
}

}  // namespace awards
