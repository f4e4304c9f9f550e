/*
 * Loads a project's invoice lines as rows and writes rows back, keeping the payment records and
 * the project's invoice counter in step. The views are shared buffers: a lookup sets the current
 * record, a helper changes its fields, and Update or Delete then acts on that record, so these
 * steps cannot change places. LosNrI ties the rows together: loading sorts by it, a new row
 * continues it, and deletion uses it to recognise the last invoice. Functions that take the
 * message service show failures themselves as well as returning them.
 */
#include "receivables/core/InvoiceParts.h"

#include <algorithm>
#include <array>

#include "ControllKeys.h"
#include "ConvertError.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKConvertDate.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "receivables/core/PaymentArithmetic.h"
#include "receivables/core/PaymentList.h"

namespace receivables {

namespace {

namespace st = btrieve::status;
namespace fields = projects::fields;

const QString kCaption = QStringLiteral("Werkora");
constexpr int kLineKey = 0;
constexpr int kLosNrLength = 2;
constexpr int kTitelNrLength = 10;
const QString kInvoiceLine = QStringLiteral("Z");
const QString kVatBackCharge = QStringLiteral("N");

double Rounded(const TVAccess& view, const char* field) {
  return TControllKeys::Round2(fields::Real(view, field));
}

void Fail(MessageService& messages, int16_t status, const QString& what = {}) {
  const QString error = QStringLiteral("Fehler:%1").arg(status);
  messages.Show(MessageKind::Error, kCaption, what.isEmpty() ? error : what + u'\n' + error);
}

bool HasSeveralRates(const TVAccess& line) {
  for (const char* field : {"E_MWST_B1", "E_MWST_B2", "E_MWST_B3", "E_MWST_B4", "E_MWST_B5"}) {
    if (fields::Real(line, field) != 0) return true;
  }
  return false;
}

TInvoicePart PartFromLine(const TVAccess& line, bool flatVat) {
  TInvoicePart part;
  part.R_Art = fields::Text(line, "R_ART").trimmed();
  part.KZ = fields::Text(line, "KZ");
  part.KommNr = fields::Trimmed(line, "KOMMNR");
  part.LosNr = fields::Text(line, "LOSNR");
  // Text that is no number gives 0 and sorts before the rows numbered from 1.
  part.LosNrI = part.LosNr.trimmed().toInt();
  part.TitelNr = fields::Text(line, "TITELNR");
  part.PosNr = fields::Text(line, "POSNR");
  part.ReDatum = LineDate(fields::Text(line, "REDATUM"));
  part.RechnNr = fields::Trimmed(line, "RECHNNR");
  part.TeilBetrag = Rounded(line, "TEILBETRAG");
  part.MwStBetrag = Rounded(line, "MWSTBETRAG");
  // Derived from the two rounded amounts: 119 gross with 19 VAT gives 100. Kind "N" keeps the
  // default 0.
  if (part.R_Art != kVatBackCharge) part.NettoBetrag = part.TeilBetrag - part.MwStBetrag;
  // With flatVat the line's own rate is taken in every case; otherwise a line with any of the
  // split amounts filled gets 0, as one rate cannot describe it.
  part.MwStPro = !flatVat && HasSeveralRates(line) ? 0 : fields::Real(line, "MWSTPRO");
  part.SichWert = Rounded(line, "SICHERHEIT");
  part.Zahldatum = LineDate(fields::Text(line, "ZAHLDATUM"));
  part.ZahlBetrag = Rounded(line, "ZAHLBETRAG");
  part.SkontoBtr = Rounded(line, "SKONTOBTR");
  part.SkontoPrz = Rounded(line, "SKONTOPROZ");
  part.ZahlBrutto = Rounded(line, "ZAHLBRUTTO");
  part.ZahlNetto = Rounded(line, "ZAHLNETTO");
  part.ZahlRech = fields::Real(line, "ZAHLRECH");
  part.ZahlSich = fields::Real(line, "ZAHLSICH");
  part.ZahlMwSt = fields::Real(line, "ZAHLMWST");
  part.RabPro = fields::Real(line, "RABPRO");
  part.ZahlRab = fields::Real(line, "ZAHLRAB");
  return part;
}

// Builds key 0 for searching and for writing alike, so a line is found again under the key it was
// written with. LosNr and TitelNr are brought to their key lengths; PosNr goes in unchanged and
// has to be as stored.
void SetLineKey(TVAccess& lines, const QString& projectNo, const TInvoicePart& part) {
  lines.SetFieldValue("KZ", kInvoiceLine.toStdString());
  lines.SetFieldValue("KOMMNR", projects::ProjectKey(projectNo).toStdString());
  lines.SetFieldValue("LOSNR", TControllKeys::JustifyKey(part.LosNr, kLosNrLength).toStdString());
  lines.SetFieldValue("TITELNR",
                      TControllKeys::JustifyKey(part.TitelNr, kTitelNrLength).toStdString());
  lines.SetFieldValue("POSNR", part.PosNr.toStdString());
  lines.SetFieldValue("ART", int64_t(0));
}

// Reads the invoice line of the row by key 0. found is false for a line that is not there or is
// not the row's (another kind, project or number); status is then 0. Any other failure of the read
// is its status.
struct LineLookup {
  int16_t status = 0;
  bool found = false;
};
LineLookup FindLine(TVAccess& lines, const TInvoicePart& part) {
  lines.SetIndexNumber(kLineKey);
  lines.Clear();
  SetLineKey(lines, part.KommNr, part);
  const int16_t status = lines.GetEqual();
  if (status == st::kKeyNotFound || status == st::kEndOfFile) return {};
  if (status != 0) return {status, false};
  // Compared trimmed, because the key form of LosNr is justified to two characters while a new row
  // holds a bare "3".
  const bool same = fields::Text(lines, "KZ") == kInvoiceLine &&
                    fields::Trimmed(lines, "KOMMNR") == part.KommNr.trimmed() &&
                    fields::Trimmed(lines, "LOSNR") == part.LosNr.trimmed();
  return {0, same};
}

int16_t ReadProjectOf(TInvoicePartViews& views, const TInvoicePart& part) {
  return projects::ReadProject(views.project, part.KommNr);
}

}  // namespace

TProjectValues ProjectValuesFromRecord(const TVAccess& project) {
  TProjectValues values;
  values.N = fields::Real(project, "AUFWNETTO");
  values.R = fields::Real(project, "GRRABATT1");
  values.M = fields::Real(project, "MWST");
  values.S = fields::Real(project, "SICHERHEIT");
  values.SH_Br_Ne = int(fields::Whole(project, "SH_BR_NE"));
  return values;
}

// Blank text, "00.00.00", a zero date and text that cannot be converted all become a null date, so
// one odd date does not stop the loading of a project.
QDate LineDate(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == QStringLiteral("00.00.00")) return {};
  try {
    TWKConvertDate date;
    date.SetAsShortString(trimmed);
    if (date.AsDate() == 0) return {};
    return QDate(date.AsYearInt(), date.AsMonthInt(), date.AsDayInt());
  } catch (const EConvertError&) {
    return {};
  }
}

// Writes a two-digit year: 5 March 2024 becomes "05.03.24". A null date gives empty text.
QString LineDateText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy")) : QString();
}

TInvoicePartsLoad LoadInvoiceParts(TInvoicePartViews& views, const QString& projectNo, bool flatVat,
                                   MessageService& messages) {
  TInvoicePartsLoad load;
  QString failed;
  // The lines hold the number as its key is made: cut to 10 characters.
  const QString number = projects::ProjectKey(projectNo).trimmed();
  const int16_t read = projects::ForEachInvoiceLine(views.lines, number, [&](TVAccess& line) {
    load.parts.push_back(PartFromLine(line, flatVat));
    // The payment is carried over from the row just appended. A failure does not take the row out
    // again, and only the first failure is kept for the message.
    const int16_t migrated = MigrateLinePayment(views.payments, load.parts.back());
    if (migrated != 0 && load.status == 0) {
      load.status = migrated;
      failed = QStringLiteral("Die Zahlung der Rechnung %1 konnte nicht übernommen werden.")
                   .arg(load.parts.back().RechnNr);
    }
    return true;
  });
  // A broken read outranks a failed payment, as rows may be missing then. The rows read so far are
  // still returned, so the caller must go by load.status before letting them be edited.
  if (read != 0) {
    load.status = read;
    failed = QStringLiteral(
        "Die Rechnungen des Projekts konnten nicht vollständig gelesen werden.\n"
        "Die Rechnungen können nicht bearbeitet werden.");
  }
  if (load.status != 0) Fail(messages, load.status, failed);
  // Sorted by number, since as bare text "10" would come before "9"; rows with the same number
  // keep their order of reading. NewInvoicePart relies on the last row having the highest number.
  std::stable_sort(
      load.parts.begin(), load.parts.end(),
      [](const TInvoicePart& a, const TInvoicePart& b) { return a.LosNrI < b.LosNrI; });
  return load;
}

// Makes payment 1 from the totals on the invoice line when the line shows a payment but no such
// record exists. Loading calls it every time, and the check for RefNr 1 keeps it from adding a
// second copy.
int16_t MigrateLinePayment(TVAccess& payments, const TInvoicePart& part) {
  if (part.ZahlBetrag == 0) return 0;
  const TInvoiceRef invoice{part.KommNr, part.RechnNr};
  std::vector<TPayment> stored;
  const int16_t read = ReadPayments(payments, invoice, stored);
  if (read != 0) return read;
  if (std::any_of(stored.begin(), stored.end(), [](const TPayment& p) { return p.RefNr == 1; }))
    return 0;
  TPayment payment;
  payment.RefNr = 1;
  payment.KommNr = part.KommNr.trimmed();
  payment.RechnNr = part.RechnNr.trimmed();
  if (part.Zahldatum.isValid())
    payment.Datum = part.Zahldatum.toString(QStringLiteral("dd.MM.yyyy"));
  payment.Gezahlt = part.ZahlBetrag;
  // With 980 paid and 20 discount at 2 percent, Gezahlt is 980, Skonto 20 and Brutto 1000. At 0
  // percent the discount amount is not taken over.
  if (part.SkontoPrz != 0) {
    payment.Skonto = part.SkontoBtr;
    payment.SkontoProz = part.SkontoPrz;
  }
  payment.Brutto = payment.Gezahlt + payment.Skonto;
  return InsertPayment(payments, payment);
}

// Fills the buffer only; the caller inserts or updates. On an update the buffer already holds the
// stored line, so fields not named here keep their values.
void PartsDB_In_ZahlZ(const TInvoicePart& part, const QString& projectNo, TVAccess& lines) {
  if (part.ReDatum.isValid())
    lines.SetFieldValue("REDATUM", LineDateText(part.ReDatum).toStdString());
  if (part.Zahldatum.isValid())
    lines.SetFieldValue("ZAHLDATUM", LineDateText(part.Zahldatum).toStdString());
  SetLineKey(lines, projectNo, part);
  lines.SetFieldValue("R_ART", part.R_Art.toStdString());
  lines.SetFieldValue("RECHNNR", part.RechnNr.toStdString());
  // NettoBetrag is left out because loading derives it from gross and VAT, and RabPro because it
  // is not edited.
  const std::array<std::pair<const char*, double>, 13> amounts = {{
      {"MWSTPRO", part.MwStPro},
      {"TEILBETRAG", part.TeilBetrag},
      {"MWSTBETRAG", part.MwStBetrag},
      {"SKONTOBTR", part.SkontoBtr},
      {"ZAHLBETRAG", part.ZahlBetrag},
      {"ZAHLNETTO", part.ZahlNetto},
      {"ZAHLRECH", part.ZahlRech},
      {"ZAHLSICH", part.ZahlSich},
      {"ZAHLBRUTTO", part.ZahlBrutto},
      {"ZAHLMWST", part.ZahlMwSt},
      {"ZAHLRAB", part.ZahlRab},
      {"SKONTOPROZ", part.SkontoPrz},
      {"SICHERHEIT", part.SichWert},
  }};
  for (const auto& [field, value] : amounts) lines.SetFieldValue(field, value);
}

// Makes a row in memory; nothing is stored until InsertInvoicePart. After a last row of 4 the new
// one has LosNr and TitelNr "5", and an empty list starts at 1.
TInvoicePart NewInvoicePart(const std::vector<TInvoicePart>& parts, const QString& projectNo,
                            const QDate& today) {
  const int last = parts.empty() ? 0 : parts.back().LosNrI;
  TInvoicePart part;
  part.KommNr = projectNo.trimmed();
  part.KZ = kInvoiceLine;
  part.R_Art = QStringLiteral("X");
  part.LosNrI = last + 1;
  part.LosNr = QString::number(part.LosNrI);
  part.TitelNr = part.LosNr;
  part.ReDatum = today;
  return part;
}

// A number made of blanks counts as missing. A negative net amount passes; only zero is refused.
bool CheckNewInvoicePart(const TInvoicePart& part, MessageService& messages) {
  if (!part.RechnNr.trimmed().isEmpty() && part.NettoBetrag != 0) return true;
  messages.Show(MessageKind::Information, kCaption,
                QStringLiteral("Rechnungsnummer und Nettobetrag sind erforderlich\n"
                               "Bitte eintragen oder Datensatz löschen!"));
  return false;
}

int16_t InsertInvoicePart(TInvoicePartViews& views, const TInvoicePart& part,
                          MessageService& messages) {
  // Starts from an empty buffer, so no field of the record read before gets into the new line.
  views.lines.Clear();
  PartsDB_In_ZahlZ(part, part.KommNr, views.lines);
  int16_t status = views.lines.Insert();
  if (status != 0) {
    Fail(messages, status);
    return status;
  }
  status = ReadProjectOf(views, part);
  if (status == 0) {
    // The counter holds the next number: inserting row 3 sets it to 4.
    views.project.SetFieldValue("TRECHNR", int64_t(part.LosNrI + 1));
    views.project.SetFieldValue("SCHLUSSRECHN", false);
    status = views.project.Update();
  }
  if (status != 0) {
    // The line goes again, so that the row stays to be saved and the counter agrees with it.
    if (FindLine(views.lines, part).found) views.lines.Delete();
    Fail(messages, status);
  }
  return status;
}

int16_t SaveInvoicePart(TInvoicePartViews& views, const TInvoicePart& part,
                        MessageService& messages) {
  const LineLookup line = FindLine(views.lines, part);
  if (line.status != 0) {
    Fail(messages, line.status);
    return line.status;
  }
  if (!line.found) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Die Rechnungszeile wurde nicht gefunden. Die Änderung wurde "
                                 "nicht gespeichert."));
    // LineLookup gives status 0 for a missing line, so a failure code is returned here; 0 would
    // tell the caller that the row was saved.
    return st::kKeyNotFound;
  }
  PartsDB_In_ZahlZ(part, part.KommNr, views.lines);
  const int16_t status = views.lines.Update();
  if (status != 0) Fail(messages, status);
  return status;
}

int16_t DeletePaymentsOfInvoice(TVAccess& payments, const QString& projectNo,
                                const QString& invoiceNo) {
  const TInvoiceRef invoice{projectNo, invoiceNo};
  std::vector<TPayment> stored;
  int16_t status = ReadPayments(payments, invoice, stored);
  for (auto p = stored.begin(); status == 0 && p != stored.end(); ++p) {
    // Each payment is looked up by its number just before it goes, as Delete acts on the current
    // record. The first failure ends the loop, with the payments before it already deleted.
    status = FindPayment(payments, invoice, p->RefNr);
    if (status == 0) status = payments.Delete();
  }
  return status;
}

TInvoiceDeletion DeleteLastInvoicePart(TInvoicePartViews& views,
                                       const std::vector<TInvoicePart>& parts, size_t row,
                                       MessageService& messages) {
  if (row >= parts.size()) return TInvoiceDeletion::kRefused;
  const TInvoicePart& part = parts[row];
  // The test takes the rows as numbered from 1 without gaps, so the last number equals the count:
  // of four rows, only the one with LosNrI 4 may go.
  if (part.LosNrI != int(parts.size())) {
    messages.Show(MessageKind::Information, kCaption,
                  QStringLiteral("Es kann nur die letzte Rechnung gelöscht werden!"));
    return TInvoiceDeletion::kRefused;
  }
  LineLookup line = FindLine(views.lines, part);
  if (line.status != 0) {
    Fail(messages, line.status);
    return TInvoiceDeletion::kFailed;
  }
  // A row without a stored line, such as a new one not yet saved, leaves nothing to delete in the
  // file.
  if (!line.found) return TInvoiceDeletion::kRowOnly;
  const bool backCharge = fields::Text(views.lines, "R_ART").trimmed() == kVatBackCharge;

  // Payments go before the line. If one cannot be deleted, the line stays and the deletion can be
  // tried again.
  int16_t status = DeletePaymentsOfInvoice(views.payments, part.KommNr, part.RechnNr);
  if (status == 0) {
    // The payment view's reads left the line view where it was; read it again all the same, so
    // that the delete cannot meet another record.
    line = FindLine(views.lines, part);
    // A line that has vanished since the first lookup counts as deleted.
    status = line.status != 0 ? line.status : line.found ? views.lines.Delete() : 0;
  }
  if (status != 0) {
    Fail(messages, status);
    return TInvoiceDeletion::kFailed;
  }
  if (backCharge) return TInvoiceDeletion::kDeleted;

  status = ReadProjectOf(views, part);
  if (status == 0) {
    const int64_t f = fields::Whole(views.project, "TRECHNR");
    // A counter at 1 or below is not lowered. From 4 it goes to 3 and RECHNNR takes the deleted
    // invoice's number; from 2 it goes to 1 and RECHNNR stays.
    if (f <= 1) return TInvoiceDeletion::kDeleted;
    views.project.SetFieldValue("TRECHNR", f - 1);
    views.project.SetFieldValue("SCHLUSSRECHN", false);
    if (f >= 3) views.project.SetFieldValue("RECHNNR", part.RechnNr.toStdString());
    status = views.project.Update();
  }
  // The invoice is gone either way; the row goes with it, and the counter's failure is said.
  if (status != 0) Fail(messages, status);
  return TInvoiceDeletion::kDeleted;
}

bool ApplyPaymentTotals(TInvoicePart& part, const QString& dateText, double paid, double discount,
                        MessageService& messages) {
  // The totals go into a copy, so when Rechne_ZahlWerte refuses them the row stays as it was, with
  // no new amounts beside an old breakdown.
  TInvoicePart changed = part;
  changed.ZahlBetrag = paid;
  changed.SkontoBtr = discount;
  changed.Zahldatum = LineDate(dateText);
  if (!Rechne_ZahlWerte(changed, messages)) return false;
  part = changed;
  return true;
}

}  // namespace receivables
