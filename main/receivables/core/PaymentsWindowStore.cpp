#include "receivables/core/PaymentsWindowStore.h"

#include <algorithm>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "VAccess.h"
#include "WKConvertDate.h"
#include "btrieve_api.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace receivables {

namespace {

namespace fields = projects::fields;
namespace st = btrieve::status;

constexpr int kProjectByNumber = 6;

bool PastTheEnd(int16_t status) {
  return status == st::kEndOfFile || status == st::kKeyNotFound;
}

std::string Utf8(const QString& text) {
  return text.toStdString();
}

double Cents(const TVAccess& view, const char* field) {
  return TControllKeys::Round2(fields::Real(view, field));
}

// "dd.mm.yy" of an invoice line; empty and "00.00.00" are no date, and so is a text no date can
// be made of.
QDate LineDate(const TVAccess& view, const char* field) {
  const QString text = fields::Trimmed(view, field);
  if (text.isEmpty() || text == QLatin1String("00.00.00")) return {};
  try {
    TWKConvertDate date;
    date.SetAsShortString(text);
    return QDate(1899, 12, 30).addDays(qint64(date.AsDate()));
  } catch (const std::exception&) {
    return {};
  }
}

QString ShortDate(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yy"));
}

TInvoicePart PartOfLine(const TVAccess& line, bool flatVat) {
  TInvoicePart part;
  part.R_Art = fields::Text(line, "R_ART");
  part.KZ = fields::Text(line, "KZ");
  part.KommNr = fields::Trimmed(line, "KOMMNR");
  part.LosNr = fields::Text(line, "LOSNR");
  part.LosNrI = part.LosNr.trimmed().toInt();
  part.TitelNr = fields::Text(line, "TITELNR");
  part.PosNr = fields::Text(line, "POSNR");
  part.ReDatum = LineDate(line, "REDATUM");
  part.RechnNr = fields::Trimmed(line, "RECHNNR");
  part.TeilBetrag = Cents(line, "TEILBETRAG");
  part.MwStBetrag = Cents(line, "MWSTBETRAG");
  if (!part.R_Art.startsWith(u'N')) part.NettoBetrag = part.TeilBetrag - part.MwStBetrag;
  bool severalRates = false;
  for (const char* f : {"E_MWST_B1", "E_MWST_B2", "E_MWST_B3", "E_MWST_B4", "E_MWST_B5"})
    severalRates = severalRates || fields::Real(line, f) != 0;
  part.MwStPro = !flatVat && severalRates ? 0 : fields::Real(line, "MWSTPRO");
  part.SichWert = Cents(line, "SICHERHEIT");
  part.Zahldatum = LineDate(line, "ZAHLDATUM");
  part.ZahlBetrag = Cents(line, "ZAHLBETRAG");
  part.SkontoBtr = Cents(line, "SKONTOBTR");
  part.SkontoPrz = Cents(line, "SKONTOPROZ");
  part.ZahlBrutto = Cents(line, "ZAHLBRUTTO");
  part.ZahlNetto = Cents(line, "ZAHLNETTO");
  part.ZahlRech = fields::Real(line, "ZAHLRECH");
  part.ZahlSich = fields::Real(line, "ZAHLSICH");
  part.ZahlMwSt = fields::Real(line, "ZAHLMWST");
  part.RabPro = fields::Real(line, "RABPRO");
  part.ZahlRab = fields::Real(line, "ZAHLRAB");
  return part;
}

// The key of the row's invoice line: kind "Z", Art 0, the numbers justified as the key holds them.
void SetLineKey(TVAccess& line, const QString& projectNo, const TInvoicePart& row) {
  line.SetIndexNumber(0);
  line.Clear();
  line.SetFieldValue("KZ", std::string("Z"));
  line.SetFieldValue("ART", int64_t(0));
  line.SetFieldValue("KOMMNR", Utf8(TControllKeys::LeftJustify(projectNo, 10)));
  line.SetFieldValue("LOSNR", Utf8(TControllKeys::JustifyKey(row.LosNr, 2)));
  line.SetFieldValue("TITELNR", Utf8(TControllKeys::JustifyKey(row.TitelNr, 10)));
  line.SetFieldValue("POSNR", Utf8(row.PosNr));
}

// PartsDB_In_ZahlZ: the row's values into the line's buffer; no net field, RabPro and the
// per-rate VAT stay as the line holds them.
void PartsDB_In_ZahlZ(TVAccess& line, const QString& projectNo, const TInvoicePart& row) {
  if (row.ReDatum.isValid()) line.SetFieldValue("REDATUM", Utf8(ShortDate(row.ReDatum)));
  if (row.Zahldatum.isValid()) line.SetFieldValue("ZAHLDATUM", Utf8(ShortDate(row.Zahldatum)));
  line.SetFieldValue("KZ", std::string("Z"));
  line.SetFieldValue("KOMMNR", Utf8(TControllKeys::LeftJustify(projectNo, 10)));
  line.SetFieldValue("R_ART", Utf8(row.R_Art));
  line.SetFieldValue("LOSNR", Utf8(TControllKeys::JustifyKey(row.LosNr, 2)));
  line.SetFieldValue("TITELNR", Utf8(TControllKeys::JustifyKey(row.TitelNr, 10)));
  line.SetFieldValue("POSNR", Utf8(row.PosNr));
  line.SetFieldValue("RECHNNR", Utf8(row.RechnNr));
  const std::pair<const char*, double> amounts[] = {
      {"MWSTPRO", row.MwStPro},     {"TEILBETRAG", row.TeilBetrag}, {"MWSTBETRAG", row.MwStBetrag},
      {"SKONTOBTR", row.SkontoBtr}, {"ZAHLBETRAG", row.ZahlBetrag}, {"ZAHLNETTO", row.ZahlNetto},
      {"ZAHLRECH", row.ZahlRech},   {"ZAHLSICH", row.ZahlSich},     {"ZAHLBRUTTO", row.ZahlBrutto},
      {"ZAHLMWST", row.ZahlMwSt},   {"ZAHLRAB", row.ZahlRab},       {"SKONTOPROZ", row.SkontoPrz},
      {"SICHERHEIT", row.SichWert},
  };
  for (const auto& [field, value] : amounts) line.SetFieldValue(field, value);
}

bool SameInvoice(const TVAccess& zad, const QString& kommNr, const QString& rechnNr) {
  return fields::Trimmed(zad, "KommNr") == kommNr.trimmed() &&
         fields::Trimmed(zad, "RechnNr") == rechnNr.trimmed();
}

// Positions on the first payment of the invoice; 0 when one is there, kEndOfFile when none.
int16_t FirstPayment(TVAccess& zad, const QString& kommNr, const QString& rechnNr) {
  zad.SetIndexNumber(0);
  zad.Clear();
  zad.SetFieldValue("KommNr", Utf8(kommNr.trimmed()));
  zad.SetFieldValue("RechnNr", Utf8(rechnNr.trimmed()));
  zad.SetFieldValue("RefNr", int64_t(0));
  const int16_t status = zad.GetGreaterOrEqual();
  if (PastTheEnd(status)) return st::kEndOfFile;
  if (status != 0) return status;
  return SameInvoice(zad, kommNr, rechnNr) ? int16_t(0) : st::kEndOfFile;
}

}  // namespace

TPaymentsWindowStore::TPaymentsWindowStore(TForm_Controll& controll)
    : controll_(controll),
      project_(std::make_unique<TVAccess>("Zahlung_FKT")),
      lines_(std::make_unique<TVAccess>("Zahlung_ZAHL")),
      payments_(std::make_unique<TVAccess>("Zahlung_ZAD")) {}

TPaymentsWindowStore::~TPaymentsWindowStore() {
  Close();
}

bool TPaymentsWindowStore::Open() {
  return (project_->Active() || print::OpenCatalogueView(controll_, kTableProject, *project_)) &&
         (lines_->Active() || print::OpenCatalogueView(controll_, kTableInvoiceLine, *lines_)) &&
         (payments_->Active() ||
          print::OpenCatalogueView(controll_, kTablePaymentReceived, *payments_));
}

void TPaymentsWindowStore::Close() {
  for (TVAccess* view : {project_.get(), lines_.get(), payments_.get()})
    if (view->Active()) view->Close();
}

int16_t TPaymentsWindowStore::ReadProjectRecord(TPaymentsProject& p) {
  const TVAccess& f = *project_;
  p = {};
  p.Position = f.Position();
  p.Key = fields::Text(f, "KEY").left(10);
  for (auto [target, field] : {std::pair{&p.Konto, "KONTO"}, std::pair{&p.AuftragsNr, "AUFTRAGSNR"},
                               std::pair{&p.Anrede, "ANREDE"}, std::pair{&p.Bezeichn, "BEZEICHN"},
                               std::pair{&p.Branche, "BRANCHE"}, std::pair{&p.Strasse, "STRASSE"},
                               std::pair{&p.Ort, "ORT"}, std::pair{&p.Baustelle, "BAUSTELLE"}})
    *target = fields::Trimmed(f, field);
  p.AuftrDate = fields::Real(f, "AUFTRDATE");
  for (int i = 0; i < 5; ++i) p.Betr[i] = fields::Trimmed(f, "BETR" + std::to_string(i + 1));
  p.Values.N = fields::Real(f, "AUFWNETTO");
  p.Values.R = fields::Real(f, "GRRABATT1");
  p.Values.M = fields::Real(f, "MWST");
  p.Values.S = fields::Real(f, "SICHERHEIT");
  p.Values.SH_Br_Ne = int(fields::Whole(f, "SH_BR_NE"));
  return 0;
}

int16_t TPaymentsWindowStore::ReadProject(const QString& number, TPaymentsProject& project) {
  if (number.trimmed().isEmpty()) return st::kKeyNotFound;
  const int16_t status = projects::ReadProject(*project_, number);
  return status != 0 ? status : ReadProjectRecord(project);
}

int16_t TPaymentsWindowStore::ReadProjectAt(uint32_t position, TPaymentsProject& project) {
  project_->SetIndexNumber(kProjectByNumber);
  project_->SetPosition(position);
  const int16_t status = project_->GetDirect();
  return status != 0 ? status : ReadProjectRecord(project);
}

int16_t TPaymentsWindowStore::LoadInvoiceParts(const QString& projectNo, bool flatVat,
                                               std::vector<TInvoicePart>& rows) {
  rows.clear();
  int16_t migrated = 0;
  const int16_t status = projects::ForEachInvoiceLine(*lines_, projectNo, [&](TVAccess& line) {
    rows.push_back(PartOfLine(line, flatVat));
    migrated = MigrateLinePayment(rows.back());
    return migrated == 0;
  });
  std::stable_sort(rows.begin(), rows.end(), [](const TInvoicePart& a, const TInvoicePart& b) {
    return a.LosNrI < b.LosNrI;
  });
  return status != 0 ? status : migrated;
}

int16_t TPaymentsWindowStore::MigrateLinePayment(const TInvoicePart& row) {
  if (row.ZahlBetrag == 0) return 0;
  TVAccess& zad = *payments_;
  zad.SetIndexNumber(0);
  zad.Clear();
  zad.SetFieldValue("KommNr", Utf8(row.KommNr.trimmed()));
  zad.SetFieldValue("RechnNr", Utf8(row.RechnNr.trimmed()));
  zad.SetFieldValue("RefNr", int64_t(1));
  const int16_t found = zad.GetEqual();
  if (found == 0) return 0;
  if (!PastTheEnd(found)) return found;
  zad.Clear();
  zad.SetFieldValue("RefNr", int64_t(1));
  zad.SetFieldValue("KommNr", Utf8(row.KommNr.trimmed()));
  zad.SetFieldValue("RechnNr", Utf8(row.RechnNr.trimmed()));
  if (row.Zahldatum.isValid())
    zad.SetFieldValue("Datum", Utf8(row.Zahldatum.toString(QStringLiteral("dd.MM.yyyy"))));
  double skonto = 0;
  if (row.SkontoPrz != 0) {
    skonto = row.SkontoBtr;
    zad.SetFieldValue("Skonto", skonto);
    zad.SetFieldValue("SkontoProz", row.SkontoPrz);
  }
  zad.SetFieldValue("Gezahlt", row.ZahlBetrag);
  zad.SetFieldValue("Brutto", row.ZahlBetrag + skonto);
  return zad.Insert();
}

int16_t TPaymentsWindowStore::FindLine(const QString& projectNo, const TInvoicePart& row) {
  TVAccess& line = *lines_;
  SetLineKey(line, projectNo, row);
  const int16_t status = line.GetEqual();
  if (status != 0) return status;
  const bool same = line.FieldText("KZ") == "Z" &&
                    fields::Trimmed(line, "KOMMNR") == projectNo.trimmed() &&
                    fields::Trimmed(line, "LOSNR") == row.LosNr.trimmed();
  return same ? int16_t(0) : st::kKeyNotFound;
}

int16_t TPaymentsWindowStore::UpdateProject(const QString& projectNo, int tRechNr,
                                            const QString* rechnNr) {
  const int16_t read = projects::ReadProject(*project_, projectNo);
  if (read != 0) return read;
  project_->SetFieldValue("TRECHNR", int64_t(tRechNr));
  project_->SetFieldValue("SCHLUSSRECHN", false);
  if (rechnNr) project_->SetFieldValue("RECHNNR", Utf8(*rechnNr));
  return project_->Update();
}

TPaymentsWindowStore::Result TPaymentsWindowStore::InsertPart(const QString& projectNo,
                                                              const TInvoicePart& row) {
  TVAccess& line = *lines_;
  line.Clear();
  line.SetFieldValue("ART", int64_t(0));
  PartsDB_In_ZahlZ(line, projectNo, row);
  if (const int16_t status = line.Insert(); status != 0) return {Outcome::kFailed, status};
  if (const int16_t status = UpdateProject(projectNo, row.LosNrI + 1, nullptr); status != 0)
    return {Outcome::kFailed, status};
  return {};
}

TPaymentsWindowStore::Result TPaymentsWindowStore::UpdatePart(const QString& projectNo,
                                                              const TInvoicePart& row) {
  const int16_t found = FindLine(projectNo, row);
  if (PastTheEnd(found)) return {Outcome::kNotFound, found};
  if (found != 0) return {Outcome::kFailed, found};
  PartsDB_In_ZahlZ(*lines_, projectNo, row);
  if (const int16_t status = lines_->Update(); status != 0) return {Outcome::kFailed, status};
  return {};
}

int16_t TPaymentsWindowStore::DeletePayments(const QString& kommNr, const QString& rechnNr) {
  for (;;) {
    const int16_t status = FirstPayment(*payments_, kommNr, rechnNr);
    if (status == st::kEndOfFile) return 0;
    if (status != 0) return status;
    if (const int16_t deleted = payments_->Delete(); deleted != 0) return deleted;
  }
}

TPaymentsWindowStore::Result TPaymentsWindowStore::DeletePart(const QString& projectNo,
                                                              const TInvoicePart& row) {
  const int16_t found = FindLine(projectNo, row);
  if (PastTheEnd(found)) return {Outcome::kNotFound, found};
  if (found != 0) return {Outcome::kFailed, found};
  const bool backCharge = lines_->FieldText("R_ART") == "N";
  // The line first: a line that cannot go keeps its payments.
  if (const int16_t status = lines_->Delete(); status != 0) return {Outcome::kFailed, status};
  if (const int16_t status =
          DeletePayments(row.KommNr.isEmpty() ? projectNo : row.KommNr, row.RechnNr);
      status != 0)
    return {Outcome::kFailed, status};
  if (backCharge) return {};
  if (const int16_t read = projects::ReadProject(*project_, projectNo); read != 0)
    return {Outcome::kFailed, read};
  const int f = int(fields::Whole(*project_, "TRECHNR"));
  if (f <= 1) return {};
  const int16_t status = UpdateProject(projectNo, f - 1, f >= 3 ? &row.RechnNr : nullptr);
  return status == 0 ? Result{} : Result{Outcome::kFailed, status};
}

}  // namespace receivables
