/*
 * Carries a project order's head from its number to its stored totals, working on record buffers
 * the caller supplies. For a new order the number is drawn or typed and checked, the Take
 * functions fill the head's buffer, and StoreNewProjectOrder inserts it; an existing order comes
 * in through LockProjectOrder instead. The Take functions and TotalsIntoHead change the buffer
 * only, so their values are lost unless an insert or update follows. Refusals travel back as
 * notices, where an empty notice means that the step may go on. The list of recent orders is
 * separate and lives in the registry.
 */
#include "purchase/core/ProjectOrder.h"

#include "ControllKeys.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FirmCounter.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"
#include "purchase/core/ProjectOrderPositions.h"
#include "purchase/core/SiteDelivery.h"

namespace purchase {

namespace st = btrieve::status;

namespace {

// The number of values V1 to V4. Loading, shifting and writing the list all run to this count.
constexpr int kRecentCount = 4;
constexpr int kRecentNumberWidth = 16;
constexpr int kRecentProjectWidth = 10;

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

// An invalid or null date becomes an empty text, which clears the field.
QString DateText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

}  // namespace

bool HeldElsewhere(int16_t status) {
  // 81: the engine's lock error; 84: a record another workstation holds.
  return status == 81 || status == st::kRecordLocked;
}

// The outcomes are tested from the most specific to the least: a held firm record asks the user to
// wait, any other status is an error, and only then does the stored flag tell whether a number was
// really formed. In each refused case the number stays empty.
TProjectOrderNumber DrawProjectOrderNumber(TVAccess& firm) {
  const projects::FirmCounterDraw draw = projects::DrawFirmCounter(
      firm, QString::fromLatin1(kProjectOrderCounter), QStringLiteral("0"));
  if (draw.status == st::kRecordLocked || draw.status == 81)
    return {QString(), TOrderNotice::Info(projects::FirmRecordBusyMessage())};
  if (draw.status != 0)
    return {QString(), TOrderNotice::Error(
                           QStringLiteral("Es kann keine neue Nummer vergeben werden (Status: %1).")
                               .arg(draw.status))};
  // A counter that cannot be counted up would hand out its empty base "0" as an order number.
  if (!draw.stored)
    return {QString(),
            TOrderNotice::Info(QStringLiteral("Aus der letzten Bestellnummer \"") + draw.previous +
                               QStringLiteral("\" kann keine neue Nummer gebildet "
                                              "werden.\r\nBitte die Nummer manuell vergeben!"))};
  return {draw.number, {}};
}

// Success of the search is the bad case here, since it means that the number exists. Any other
// status, a failed read included, gives no notice, so a caller learns only of a number that was
// found.
TOrderNotice ProjectOrderNumberTaken(TVAccess& lookup, const QString& number) {
  const QString trimmed = number.trimmed();
  if (trimmed.isEmpty()) return {};
  if (FindOrder(lookup, trimmed) != st::kSuccess) return {};
  return TOrderNotice::Error(QStringLiteral("Die Bestellnummer \"") + trimmed +
                             QStringLiteral("\" ist bereits vergeben!"));
}

// The first failing check decides the notice, so a missing number is reported before a missing
// project. Whether the number is already taken is not tested here; ProjectOrderNumberTaken does
// that.
TOrderNotice CheckNewProjectOrder(const QString& number, const QString& project) {
  if (number.trimmed().isEmpty())
    return TOrderNotice::Error(QStringLiteral("Bitte eine Bestellnummer vergeben!"));
  if (project.trimmed().isEmpty())
    return TOrderNotice::Error(QStringLiteral("Bitte ein Projekt auswählen!"));
  if (number.contains(u':'))
    return TOrderNotice::Error(QStringLiteral("Die Bestellnummer enthält ungültige Zeichen!"));
  return {};
}

QString CreationQuestion(const QString& number, const QString& project) {
  return QStringLiteral("Die neue Bestellung erstellen?\r\n\r\nBestellung: ") + number.trimmed() +
         QStringLiteral("\r\nProjekt: ") + project.trimmed();
}

void TakeProjectIntoHead(const TVAccess& project, TVAccess& heads) {
  SetText(heads, "KommNr", FieldString(project, "KEY"));
  // Without a customer account only KommNr is taken over. The delivery address, subjects and sign
  // already in the head's buffer stay as they are.
  if (FieldString(project, "KONTO").isEmpty()) return;
  // Pairs of head field and project field, target first. Field names differ between the two
  // tables, so a new pair has to keep this order.
  const std::pair<const char*, const char*> fields[] = {{"LieferNr", "KONTO"},
                                                        {"LieferAnrede", "ANREDE"},
                                                        {"Liefername1", "BEZEICHN"},
                                                        {"LieferName2", "BRANCHE"},
                                                        {"LieferStrasse", "STRASSE"},
                                                        {"LieferOrt", "ORT"},
                                                        {"BEZ1", "BETR1"},
                                                        {"BEZ2", "BETR2"},
                                                        {"UnserZeichen", "U_ZCHN"}};
  for (const auto& [to, from] : fields) SetText(heads, to, FieldString(project, from));
}

namespace {

// The entries of to are matched by place: to[0] receives the account and to[1] to to[5] the five
// address fields in the order of from. With i = 0, "Anrede" goes to to[1]. Swapping two names in a
// caller's list would put an address line into the wrong field without any error.
void TakeAddress(const TVAccess& address, const QString& account, TVAccess& heads,
                 const std::array<const char*, 6>& to) {
  SetText(heads, to[0], account.trimmed());
  const char* from[] = {"Anrede", "Bezeichn", "Branche", "Strasse", "Ort"};
  for (size_t i = 0; i < 5; ++i) SetText(heads, to[i + 1], FieldString(address, from[i]));
}

}  // namespace

void TakeSupplierIntoHead(const TVAccess& address, const QString& account, TVAccess& heads) {
  TakeAddress(address, account, heads, {"LiefNr", "Anrede", "Name1", "Name2", "Strasse", "Ort"});
}

void TakeDeliveryIntoHead(const TVAccess& address, const QString& account, TVAccess& heads) {
  TakeAddress(
      address, account, heads,
      {"LieferNr", "LieferAnrede", "Liefername1", "LieferName2", "LieferStrasse", "LieferOrt"});
}

// A creation date already in the buffer is kept; today only fills an empty one. The kind is set
// last and replaces whatever the buffer held, so the record is inserted as a project order
// whatever was there before.
int16_t StoreNewProjectOrder(TVAccess& heads, double projectVat, const QDate& today) {
  if (FieldString(heads, "BAnlage").isEmpty()) SetText(heads, "BAnlage", DateText(today));
  heads.SetFieldValue("MWST", projectVat);
  SetText(heads, "KZ", QString::fromLatin1(kProjectOrderKind));
  return heads.Insert();
}

TOrderOpening LockProjectOrder(TVAccess& heads, const QString& number) {
  const QString trimmed = number.trimmed();
  // The no-wait lock makes a held record answer at once with a status instead of blocking the
  // window until the other workstation lets go.
  const int16_t status = FindOrder(heads, trimmed, btrieve::op::kBiasSingleNoWait);
  if (status == st::kSuccess) return {TOrderOpening::Outcome::Opened, 0, {}};
  if (HeldElsewhere(status))
    return {TOrderOpening::Outcome::HeldElsewhere, status,
            TOrderNotice::Error(QStringLiteral(
                "Die Bestellung ist bereits in Bearbeitung.\r\nÖffnen nicht möglich! Sie befinden "
                "sich\r\njetzt im Modus \"Neue Bestellung erstellen\"."))};
  // Both statuses mean that no record has this number. Other statuses fall through to the general
  // failure, which shows the status itself.
  if (status == st::kKeyNotFound || status == st::kEndOfFile)
    return {TOrderOpening::Outcome::NotFound, status,
            TOrderNotice::Error(QStringLiteral("Die Bestellung wurde nicht gefunden!"))};
  return {TOrderOpening::Outcome::Failed, status,
          TOrderNotice::Error(
              QStringLiteral("Die Projektbestellung konnte nicht geöffnet werden (Status: %1).")
                  .arg(status))};
}

// Sums are built unrounded per VAT key and rounded once at the end, so rounding differences do not
// pile up with the number of positions. A position of 200.00 with key 2 and rates[1] = 7 adds
// 200.00 net, 14.00 VAT and 214.00 gross at index 1. No positions give zero throughout.
TProjectOrderTotals ProjectOrderTotals(const std::vector<TProjectOrderPosition>& positions,
                                       const std::array<double, 5>& rates) {
  TProjectOrderTotals t;
  for (const TProjectOrderPosition& p : positions) {
    if (p.Kz != QLatin1String("P") || p.StatDr == 3 || p.StatDr == 7) continue;
    // Keys run from 1 to 5 and the arrays from 0 to 4. ValidVatKey has to come before the
    // subtraction, since a key of 0 would otherwise wrap round to a huge index.
    const size_t k = size_t(ValidVatKey(p.MwStSchl) - 1);
    const double vat = p.GPreis / 100 * rates[k];
    t.net[k] += p.GPreis;
    t.vat[k] += vat;
    t.gross[k] += p.GPreis + vat;
  }
  for (size_t k = 0; k < 5; ++k) {
    t.net[k] = Round2(t.net[k]);
    t.vat[k] = Round2(t.vat[k]);
    t.gross[k] = Round2(t.gross[k]);
    // The grand totals add the rounded amounts, so they agree with the sums per key that are
    // written into the head.
    t.netto += t.net[k];
    t.mwst += t.vat[k];
    t.gesamt += t.gross[k];
  }
  t.netto = Round2(t.netto);
  t.mwst = Round2(t.mwst);
  t.gesamt = Round2(t.gesamt);
  return t;
}

void TotalsIntoHead(const TProjectOrderTotals& totals, TVAccess& heads) {
  for (size_t k = 0; k < 5; ++k) {
    // Field names count from 1: index 0 goes to "Netto1Summe", "MwSt1Summe" and "Brutto1Summe".
    const std::string digit = std::to_string(k + 1);
    heads.SetFieldValue("Netto" + digit + "Summe", totals.net[k]);
    heads.SetFieldValue("MwSt" + digit + "Summe", totals.vat[k]);
    heads.SetFieldValue("Brutto" + digit + "Summe", totals.gross[k]);
  }
  heads.SetFieldValue("Netto", totals.netto);
  heads.SetFieldValue("MwSt", totals.mwst);
  heads.SetFieldValue("Gesamt", totals.gesamt);
  heads.SetFieldValue("Warenwert", totals.netto);
  SetText(heads, "KZ", QString::fromLatin1(kProjectOrderKind));
}

std::optional<QDate> HeadDateOf(const QString& text, TOrderNotice* notice) {
  const QString trimmed = text.trimmed();
  // An empty text is a valid answer, a null date that clears the field. It differs from nullopt,
  // which means that the text was refused.
  if (trimmed.isEmpty()) return QDate();
  for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy"}) {
    QDate date = QDate::fromString(trimmed, QString::fromLatin1(format));
    if (!date.isValid()) continue;
    // Two-digit years are read in this century.
    if (date.year() < 1930) date = date.addYears(100);
    return date;
  }
  // The caller may pass a null notice when only the result matters. On success *notice is left
  // untouched.
  if (notice) *notice = TOrderNotice::Error(QStringLiteral("Ungültiges Datum: ") + trimmed);
  return std::nullopt;
}

// The fixed width puts the project at offset 16: "4711" and "P12" give "4711", twelve blanks and
// "P12". The outer trim removes the padding at the end, so equal orders give equal texts.
QString RecentOrderEntry(const QString& number, const QString& project) {
  return (TControllKeys::LeftJustify(number.trimmed(), kRecentNumberWidth) +
          TControllKeys::LeftJustify(project.trimmed(), kRecentProjectWidth))
      .trimmed();
}

QStringList RememberRecentOrder(const QStringList& values, const QString& entry) {
  // A known entry keeps its place and does not move to the front. Returning values itself lets
  // RecordRecentOrder see that nothing has to be written.
  if (entry.trimmed().isEmpty() || RecentItems(values).contains(entry)) return values;
  QStringList out{entry};
  // The oldest entry drops out: A, B, C, D with a new E become E, A, B, C. For a shorter list
  // value(i) yields an empty text, so the result has four entries.
  for (int i = 0; i < kRecentCount - 1; ++i) out << values.value(i);
  return out;
}

QStringList LoadRecentOrders() {
  const UserRegistry registry(QString::fromLatin1(kRecentOrdersKey));
  QStringList values;
  for (int i = 1; i <= kRecentCount; ++i) {
    const QString name = QStringLiteral("V%1").arg(i);
    // The values are filled from V1 on, so the first missing name ends the list.
    if (!registry.ValueExists(name)) break;
    values << registry.ReadString(name);
  }
  return RecentItems(values);
}

bool RecordRecentOrder(const QString& number, const QString& project) {
  UserRegistry registry(QString::fromLatin1(kRecentOrdersKey));
  // Read without stopping at a gap, so values has four entries and can be compared with next as a
  // whole.
  QStringList values;
  for (int i = 1; i <= kRecentCount; ++i)
    values << registry.ReadString(QStringLiteral("V%1").arg(i));
  const QStringList next = RememberRecentOrder(values, RecentOrderEntry(number, project));
  if (next == values) return true;
  // A new entry shifts the others, so all four values are written again, not just V1.
  for (int i = 0; i < kRecentCount; ++i)
    registry.WriteString(QStringLiteral("V%1").arg(i + 1), next.value(i));
  return registry.Flush();
}

}  // namespace purchase
