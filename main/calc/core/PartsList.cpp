// The row table, its storage as PMA records, the sums and the minus/plus protocol.
#include "calc/core/PartsList.h"

#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "ControllText.h"
#include "MessageService.h"
#include "VAccess.h"
#include "calc/core/KalkFields.h"
#include "calc/core/PartsListInternal.h"
#include "calc/core/PosKalk.h"

namespace calc {

namespace {

// End of file and key not found end a read normally.
bool ReadEnded(int16_t status) {
  return status == 4 || status == 9;
}

}  // namespace

// Selects index 0 and puts the padded key into the view's buffer. Reading, deleting and saving all
// build their key here, so the padding is the same on both sides. The number passed for Naechst
// differs: 1 finds the first row, 0 starts a search below every saved row, and a save passes its
// running number.
void SetKeyFields(TVAccess& pma, const PartsListKey& key, int naechst) {
  pma.SetIndexNumber(0);
  ViewFields f(pma);
  f.SetText("KommNr", TControllKeys::LeftJustify(key.KommNr, 10));
  f.SetText("Losnr", TControllKeys::LeftJustify(key.LosNr, 2));
  f.SetText("Titel", TControllKeys::JustifyKey(key.TitelNr.trimmed(), 10));
  f.SetText("PosNR", TControllKeys::JustifyKey(key.PosNr.trimmed(), 10));
  f.SetNumber("Naechst", naechst);
}

// Naechst is left out of the comparison, so a loop over a list runs on through all its rows and
// ends at the first record of another position.
bool KeyFieldsMatch(const TVAccess& pma, const PartsListKey& key) {
  const ViewFields f(const_cast<TVAccess&>(pma));
  return f.Text("KommNr").trimmed() == key.KommNr.trimmed() &&
         f.Text("Losnr").trimmed() == key.LosNr.trimmed() &&
         f.Text("Titel").trimmed() == key.TitelNr.trimmed() &&
         f.Text("PosNR").trimmed() == key.PosNr.trimmed();
}

namespace {

// ReadCarried compares with exactly "True"; whatever else is stored reads back as false.
QString Flag(bool on) {
  return on ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

// ---- Helpers shared with the row operations

std::string LevelName(const char* stem, int level) {
  return stem + std::to_string(level);
}

// PriceName(4, 2) gives "Preis4_2": the cost kind first, then the level.
std::string PriceName(int kind, int level) {
  return "Preis" + std::to_string(kind) + "_" + std::to_string(level);
}

// A blank second text gives the first alone, without a trailing line break.
QString JoinText(const QString& bez1, const QString& bez2) {
  if (bez2.trimmed().isEmpty()) return bez1;
  return bez1 + QStringLiteral("\r\n") + bez2;
}

void ReadMetalGroups(const KalkFields& f, PartsListRow& r) {
  for (int j = 1; j <= 4; ++j) {
    const std::string n = std::to_string(j);
    r.WS_Art[j] = f.Text(("Ws_Art_" + n).c_str());
    // A blank field leaves the target as it is, so the row must have been reset before if old
    // values are not to stay.
    auto take = [&](const std::string& name, double& target) {
      if (!f.Text(name.c_str()).trimmed().isEmpty()) target = f.Number(name.c_str());
    };
    take("Ws_Basis_" + n, r.WS_Basis[j]);
    take("Ws_Pr_einh_" + n, r.WS_Pr_einh[j]);
    take("Ws_Gewicht_" + n, r.WS_Gewicht[j]);
  }
}

void ReadCarried(const KalkFields& f, PartsListRow& r) {
  r.Konto = f.Text("Konto");
  r.Einheit = f.Text("Einheit");
  r.MwSt = int32_t(f.Number("Mwst"));
  r.Pos_Konto = f.Text("Pos_konto");
  r.Gruppe = f.Text("Gruppe").trimmed();
  r.TDatum = int32_t(f.Number("Tdatum"));
  r.Ref_Nr = f.Text("Ref_Nr");
  r.LagerKey = f.Text("LagerKey");
  r.gebucht = f.Text("Gebucht") == QLatin1String("True");
  r.Ohne_Kalk = f.Text("Ohne_Kalk") == QLatin1String("True");
  r.FestMenge = f.Text("Festmenge") == QLatin1String("True");
  r.MatLagerNr = f.Text("MatLagerNr");
  // A stored 0 means no value and becomes an empty text; SavePartsList turns a blank text back
  // into 0.
  r.Akkord_T_Art = f.Number("Akkord_T_Art") == 0 ? QString() : f.Text("Akkord_T_Art");
  r.PreisArt = f.Text("Preisart");
  r.AkkordPreis = f.Number("Akkordpreis");
  ReadMetalGroups(f, r);
}

// Price times quantity is rounded before the factor is applied, and the result is not rounded
// again. Wage rows hold minutes against an hourly price, hence the 60: 90 minutes at 40.00 with
// factor 1 give 3600 / 60 = 60.00.
double RowTotalOf(const PartsListRow& r, int level, double unitPrice) {
  const double total = TControllKeys::Round2(r.Menge[level] * unitPrice) * r.Fakt[level];
  return r.Art1 == QLatin1String("L") ? total / 60 : total;
}

void ShowMessage(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, QStringLiteral("Kalkulation"), text);
}

const QString kReadOnlyText =
    QStringLiteral("Die Stückliste hat mehr als 199 Zeilen und kann hier nicht bearbeitet werden.");
const QString kFullText = QStringLiteral("Die Stückliste ist voll (199 Zeilen).");

PartsListOptions PartsListOptions::Editor() {
  PartsListOptions o;
  o.SeparateTexts = true;
  o.ExactDevicePrices = true;
  o.ExactRowTotals = true;
  o.OrderNumbers = false;
  o.ServiceWageFromCatalogue = true;
  o.MaterialVatDefault = true;
  o.SupplierPriceAllLevels = true;
  o.EditorHints = true;
  o.DigisDeleteQuestion = QStringLiteral("Übernommene DIGIS - Datei löschen!");
  return o;
}

// With joined texts Bez1 and Bez2 are not touched, so they are empty only if the row was reset
// before.
void PartsList::SetTexts(PartsListRow& r, const QString& bez1, const QString& bez2) const {
  if (host_.Options.SeparateTexts) {
    r.Text.clear();
    r.Bez1 = bez1.left(40);
    r.Bez2 = bez2.left(40);
  } else {
    r.Text = JoinText(bez1, bez2);
  }
}

double PartsList::RowTotal(const PartsListRow& r, int level, double unitPrice) const {
  if (!host_.Options.ExactRowTotals) return RowTotalOf(r, level, unitPrice);
  const double total = unitPrice * r.Menge[level] * r.Fakt[level];
  return r.Art1 == QLatin1String("L") ? total / 60 : total;
}

// Works from the row's UnitPrice, which must therefore be the price of level c. Quantity 2, factor
// 1.5 and price 10 give 30; a wage price of 4 adds 12 when the totals are not exact.
double PartsList::MaterialRowTotal(const PartsListRow& r, int c) const {
  double total = r.Menge[c] * r.Fakt[c] * r.UnitPrice;
  if (!host_.Options.ExactRowTotals && r.Preis[1][c] != 0)
    total += r.Preis[1][c] * r.Menge[c] * r.Fakt[c];
  return total;
}

// ---- The table

PartsList::PartsList(PartsListHost& host) : host_(host), rows_(kPartsListRows + 1) {}

PartsListRow& PartsList::Row(int i) {
  if (i < 1 || i > kPartsListRows) throw std::out_of_range("parts list row " + std::to_string(i));
  return rows_[size_t(i)];
}

const PartsListRow& PartsList::Row(int i) const {
  return const_cast<PartsList*>(this)->Row(i);
}

// Needed before a different list is loaded, since LoadPartsList appends to the rows present and
// does not reset the read-only state itself. Key is left as it was.
void PartsList::Clear() {
  for (auto& r : rows_) r = PartsListRow{};
  for (auto& t : totals_) t = CostKindTotals{};
  appendPoint_ = 0;
  readOnly_ = false;
  armedRow_ = 0;
}

// Holds what the last SumPartsList for this level found; a row changed since then is not
// reflected.
const CostKindTotals& PartsList::Totals(int level) const {
  if (level < 1 || level > 3) throw std::invalid_argument("level " + std::to_string(level));
  return totals_[level];
}

void PartsList::ChangedNow() {
  if (host_.Changed) host_.Changed();
}

// True means refused, and the caller must stop; the message has then been shown.
bool PartsList::RefuseReadOnly() {
  if (!readOnly_) return false;
  ShowMessage(*host_.Messages, MessageKind::Information, kReadOnlyText);
  return true;
}

// Always false, so that an operation can show the message and return its own refusal in one
// statement.
bool PartsList::RefuseFull() {
  ShowMessage(*host_.Messages, MessageKind::Information, kFullText);
  return false;
}

// Stricter than IsFree: a row without a kind but with a text or a number is free, yet not blank.
bool PartsList::IsBlank(int row) const {
  const PartsListRow& r = Row(row);
  return r.IsFree() && r.Konto.isEmpty() && r.Text.isEmpty() && r.Bez1.isEmpty() &&
         r.Bez2.isEmpty();
}

// Counts upwards from row 199 and stops at the first row with content. Blank rows further up do
// not count: with row 197 filled and 198 and 199 blank the answer is 2, even if row 5 is blank
// too.
int PartsList::BlankRowsAtEnd() const {
  int n = 0;
  for (int i = kPartsListRows; i >= 1 && IsBlank(i); --i) ++n;
  return n;
}

// Copies from the end so that each row is moved before it is overwritten. The old row 199 is lost,
// so callers must make sure beforehand that it is blank. The index is not checked here; row must
// lie in 1..199.
void PartsList::MoveDown(int row) {
  for (int i = kPartsListRows; i > row; --i) rows_[size_t(i)] = rows_[size_t(i - 1)];
  rows_[size_t(row)] = PartsListRow{};
}

// ---- Loading

bool PartsList::LoadPartsList(const QString& kommNr, const QString& losNr, int level,
                              const QString& posNr, const QString& titelNr) {
  TVAccess& pma = *host_.Pma;
  const PartsListKey key{kommNr, losNr, titelNr, posNr};
  pma.Clear();
  // Saved rows are numbered from 1, so the list is entered at its first record. If there is none,
  // the read ends normally and the load answers true with no row added.
  SetKeyFields(pma, key, 1);
  int16_t status = pma.GetEqual();
  while (status == 0 && KeyFieldsMatch(pma, key)) {
    // Tested before a record is stored, so exactly 199 records still leave the list editable. Rows
    // already present count too: from append point 150, 49 records fit and the 50th makes the list
    // read-only.
    if (appendPoint_ >= kPartsListRows) {
      // The rows read stay to be looked at; none of them is ever written back.
      readOnly_ = true;
      break;
    }
    ViewFields f(pma);
    PartsListRow& r = rows_[size_t(++appendPoint_)];
    r = PartsListRow{};
    r.Art1 = f.Text("Art1").trimmed();
    r.RecordPosition = int32_t(pma.Position());
    ReadCarried(f, r);
    SetTexts(r, f.Text("Bez1"), f.Text("Bez2"));
    for (int l = 1; l <= 3; ++l) {
      r.Lief[l] = f.Text(LevelName("Lief", l).c_str());
      r.Menge[l] = f.Number(LevelName("Menge", l).c_str());
      r.Zeit[l] = f.Number(LevelName("Zeit", l).c_str());
      for (int k = 1; k <= 5; ++k) r.Preis[k][l] = f.Number(PriceName(k, l).c_str());
      if (!host_.Options.ExactDevicePrices) r.Preis[4][l] = TControllKeys::Round2(r.Preis[4][l]);
      r.Frachtm[l] = f.Number(("Frachtm_" + std::to_string(l)).c_str());
      r.Fakt[l] = f.Number(LevelName("Fakt", l).c_str());
      // A factor of 0 would wipe out every price it multiplies, so it is taken as 1.
      if (r.Fakt[l] == 0) r.Fakt[l] = 1;
    }
    double unit = 0;
    for (int k = 1; k <= 5; ++k) unit += r.Preis[k][level];
    r.UnitPrice = TControllKeys::Round2(unit);
    r.RowTotal = RowTotal(r, level, r.UnitPrice);
    status = pma.GetNext();
  }
  // Status is still 0 when the loop met another position's record or stopped at a full table.
  // After a real error the rows read so far stay in the table and are summed below.
  const bool ok = status == 0 || ReadEnded(status);
  if (readOnly_) ShowMessage(*host_.Messages, MessageKind::Information, kReadOnlyText);
  if (!ok)
    ShowMessage(
        *host_.Messages, MessageKind::Error,
        QStringLiteral("Die Stückliste konnte nicht gelesen werden (Status %1).").arg(status));
  if (appendPoint_ > 0) SumPartsList(level);
  return ok;
}

// ---- Saving and deleting

int16_t PartsList::DeletePartsList() {
  TVAccess& pma = *host_.Pma;
  pma.Clear();
  // Number 0 lies below the first saved row, so the search lands on the lowest record of the list
  // whatever its number is.
  SetKeyFields(pma, Key, 0);
  int16_t status = pma.GetGreaterOrEqual();
  while (status == 0 && KeyFieldsMatch(pma, Key)) {
    status = pma.Delete();
    if (status != 0) return status;
    // Searched again from the key: the deleted record gives no position to go on from.
    SetKeyFields(pma, Key, 0);
    status = pma.GetGreaterOrEqual();
  }
  // A status of 0 here means the search found a record of another position; like the end of the
  // file, that means nothing of this list is left.
  return ReadEnded(status) || status == 0 ? 0 : status;
}

bool PartsList::SavePartsList() {
  // Must come before the delete: the table holds only part of a longer stored list, and replacing
  // the records would lose the rest.
  if (readOnly_) {
    ShowMessage(*host_.Messages, MessageKind::Information, kReadOnlyText);
    return false;
  }
  TVAccess& pma = *host_.Pma;
  auto fail = [this](int16_t status) {
    ShowMessage(*host_.Messages, MessageKind::Error,
                QStringLiteral("Die Stückliste konnte nicht gespeichert werden (Status %1). "
                               "Die gespeicherte Stückliste bleibt unverändert.")
                    .arg(status));
    return false;
  };
  // The delete and all inserts form one unit. Every failure after Begin aborts, which also brings
  // back the records already deleted.
  TVAccessTransaction transaction;
  if (int16_t status = transaction.Begin()) return fail(status);
  if (int16_t status = DeletePartsList()) {
    transaction.Abort();
    return fail(status);
  }
  int written = 0;
  for (int i = 1; i <= kPartsListRows; ++i) {
    const PartsListRow& r = rows_[size_t(i)];
    if (r.Art1.trimmed().isEmpty()) continue;
    pma.Clear();
    // Only written rows are numbered, so gaps close: rows 1, 2 and 4 are stored as 1, 2 and 3. The
    // row in the table keeps its place until the list is loaded again.
    SetKeyFields(pma, Key, ++written);
    ViewFields f(pma);
    f.SetText("Art1", r.Art1);
    f.SetNumber("Selbst", r.RecordPosition);
    f.SetText("Konto", r.Konto);
    if (host_.Options.SeparateTexts) {
      f.SetText("Bez1", r.Bez1);
      f.SetText("Bez2", r.Bez2);
    } else {
      QString bez1, bez2;
      TControllText::SplitText(r.Text, 40, bez1, bez2);
      f.SetText("Bez1", bez1.trimmed());
      f.SetText("Bez2", bez2.trimmed());
    }
    f.SetText("Einheit", r.Einheit);
    f.SetNumber("Mwst", r.MwSt);
    f.SetText("Pos_konto", r.Pos_Konto);
    f.SetText("Gruppe", r.Gruppe);
    f.SetNumber("Tdatum", r.TDatum);
    f.SetText("Ref_Nr", r.Ref_Nr);
    f.SetText("LagerKey", r.LagerKey);
    f.SetText("Gebucht", Flag(r.gebucht));
    f.SetText("MatLagerNr", r.MatLagerNr);
    if (r.Akkord_T_Art.trimmed().isEmpty())
      f.SetNumber("Akkord_T_Art", 0);
    else
      f.SetText("Akkord_T_Art", r.Akkord_T_Art);
    f.SetText("Preisart", r.PreisArt);
    f.SetText("Ohne_Kalk", Flag(r.Ohne_Kalk));
    f.SetNumber("Akkordpreis", r.AkkordPreis);
    f.SetText("Festmenge", Flag(r.FestMenge));
    for (int j = 1; j <= 4; ++j) {
      const std::string n = std::to_string(j);
      f.SetText(("Ws_Art_" + n).c_str(), r.WS_Art[j]);
      f.SetNumber(("Ws_Basis_" + n).c_str(), r.WS_Basis[j]);
      f.SetNumber(("Ws_Pr_einh_" + n).c_str(), r.WS_Pr_einh[j]);
      f.SetNumber(("Ws_Gewicht_" + n).c_str(), r.WS_Gewicht[j]);
    }
    for (int l = 1; l <= 3; ++l) {
      f.SetNumber(LevelName("Menge", l).c_str(), r.Menge[l]);
      f.SetNumber(LevelName("Zeit", l).c_str(), r.Zeit[l]);
      f.SetText(LevelName("Lief", l).c_str(), r.Lief[l]);
      f.SetNumber(LevelName("Fakt", l).c_str(), r.Fakt[l]);
      f.SetNumber(("Frachtm_" + std::to_string(l)).c_str(), r.Frachtm[l]);
      for (int k = 1; k <= 5; ++k) f.SetNumber(PriceName(k, l).c_str(), r.Preis[k][l]);
    }
    pma.SetIndexNumber(0);
    if (int16_t status = pma.Insert()) {
      transaction.Abort();
      return fail(status);
    }
  }
  if (int16_t status = transaction.Commit()) {
    transaction.Abort();
    return fail(status);
  }
  return true;
}

// ---- Sums and the protocol

void PartsList::SumPartsList(int level) {
  const int l = level;
  CostKindTotals& t = totals_[l];
  // Starts from zero, so summing a level repeatedly does not add up.
  t = CostKindTotals{};
  // Minutes of the wage rows (a) and of the material and service rows (b); together they become
  // T[0].
  double a = 0, b = 0;
  const double wageLoad = 1 + host_.GemKosten / 100;
  auto r2 = [](double v) { return TControllKeys::Round2(v); };
  for (int i = 1; i <= kPartsListRows; ++i) {
    const PartsListRow& r = rows_[size_t(i)];
    const QString kind = r.Art1.trimmed();
    const double q = r.Menge[l], f = r.Fakt[l];
    // Neither the minutes nor the wage amount is multiplied by the row's factor. When the minutes
    // round to 0, the wage amount is left out as well. Fallback for materials: an offer wage of 50
    // with 10 % and 5.00 overheads is 60 per hour, so 30 minutes cost 30.
    auto wagePart = [&](bool material) {
      const double tm = r2(r.Zeit[l] * q);
      if (tm == 0) return;
      double w = r.Preis[1][l] * q;
      // Time without a wage amount is paid at the project's loaded offer wage for its minutes.
      if (material && w == 0) w = (host_.AngebLohn[l] * wageLoad + host_.GemKostenDM) * tm / 60;
      t.T[1] += w;
      b += tm;
    };
    if (kind == QLatin1String("M")) {
      t.T[2] += r2(r.Preis[2][l] * q * f);
      wagePart(true);
    } else if (kind == QLatin1String("S")) {
      // Kind 1 is not in this loop because wagePart adds it; a service with minutes but no wage
      // price gets no fallback wage.
      for (int k = 2; k <= 5; ++k) t.T[k] += r2(r.Preis[k][l] * q * f);
      wagePart(false);
    } else if (kind == QLatin1String("F")) {
      t.T[3] += r2(r.Preis[3][l] * q * f);
    } else if (kind == QLatin1String("G")) {
      // One rounding against two: price 1.23, quantity 1.3 and factor 10 give 15.99 in the first
      // case and 16.00 in the second, where 1.599 becomes 1.60 before the factor.
      t.T[4] += host_.Options.ExactDevicePrices ? r2(r.Preis[4][l] * q * f)
                                                : r2(r2(r.Preis[4][l] * q) * f);
    } else if (kind == QLatin1String("X")) {
      t.T[5] += r2(r.Preis[5][l] * q * f);
    } else if (kind == QLatin1String("L")) {
      const double p1 = r.Preis[1][l];
      // A wage row without price or quantity adds no minutes to T[0] either.
      if (p1 == 0 || q == 0) continue;
      // Ohne_Kalk leaves the overheads off. Otherwise a wage of 40 with 10 % and 5.00 becomes 49
      // per hour, and 120 minutes add 98 to T[1].
      const double rate = r.Ohne_Kalk ? p1 : p1 + p1 * host_.GemKosten / 100 + host_.GemKostenDM;
      t.T[1] += rate / 60 * q;
      a += q;
    }
  }
  t.T[0] = a + b;
}

void PartsList::RechneStuecklistePlusMinus(int level, char op, bool editStart) {
  const int l = level;
  // The sums come from the rows as they are now. The minus step must therefore run before a row is
  // changed and the plus step after it; otherwise the amount taken out is not the one put in
  // earlier.
  SumPartsList(l);
  const CostKindTotals& t = totals_[l];
  if (host_.ApplySums) {
    host_.ApplySums(l, op, editStart, t);
    return;
  }
  ViewFields pos(*host_.Pos);
  const double quantity = pos.Number("MENGE01");
  const std::string time = "ZEIT1" + std::to_string(l);
  const std::string stdLohn = LevelName("STDLOHN", l);
  // Kind first, then level: netto(3) on level 2 is "NETTO32".
  auto netto = [l](int k) { return "NETTO" + std::to_string(k) + std::to_string(l); };
  auto adjust = [&](char o) {
    if (!host_.AdjustProjectTotals) return;
    for (int k = 1; k <= 5; ++k) host_.AdjustProjectTotals(true, o, quantity, l, k);
  };
  // The wage rate that, loaded with the overheads, gives the list's wage per hour.
  auto hourlyWage = [&]() {
    // Reverses the loading done in SumPartsList: 98 for 120 minutes is 49 per hour, less 5.00 is
    // 44, and 44 / 110 * 100 gives back 40. Without the firm's setting, or with a sum of 0, the
    // stored rate stays.
    if (host_.Firm.StlPreis_in_Pos && t.T[1] != 0 && t.T[0] != 0)
      pos.SetNumber(stdLohn.c_str(),
                    TControllKeys::Round2(t.T[1] * 60 / t.T[0] - host_.GemKostenDM) /
                        (host_.GemKosten + 100) * 100);
    return pos.Number(stdLohn.c_str());
  };
  const double sign = op == '-' ? -1 : 1;
  // Called while the position still holds its old costs; the matching '+' call follows only after
  // the new costs are in and the position is recalculated.
  if (op == '-') adjust('-');
  for (int k = 1; k <= 5; ++k)
    pos.SetNumber(netto(k).c_str(), pos.Number(netto(k).c_str()) + sign * t.T[k]);
  double found = 0;
  if (t.T[0] != 0) {
    pos.SetNumber(time.c_str(), pos.Number(time.c_str()) + sign * t.T[0]);
    found = hourlyWage();
  }
  // A position left without time and without a wage rate gets the project's offer wage for the
  // level.
  if (op == '+' && pos.Number(time.c_str()) == 0 && found == 0)
    pos.SetNumber(stdLohn.c_str(), host_.AngebLohn[l]);
  if (host_.Engine && host_.Fkt) host_.Engine->CalcPosTotal(*host_.Fkt, *host_.Pos, l);
  // The displays are refreshed only here, because after a minus step the position is without its
  // list's costs.
  if (op == '+') {
    adjust('+');
    if (host_.ShowPartsListNet) host_.ShowPartsListNet();
    if (host_.ShowProjectTotals) host_.ShowProjectTotals();
    if (host_.ShowTotalTime) host_.ShowTotalTime();
  }
  if (host_.ShowMinLohn && host_.Engine) host_.ShowMinLohn(l, host_.Engine->ErgMinLohn[l]);
}

// Must be followed by PlusAllLevels once the rows are changed, or the position stays without the
// list's costs on all three levels.
void PartsList::MinusAllLevels() {
  for (int l = 1; l <= 3; ++l) RechneStuecklistePlusMinus(l, '-');
}

void PartsList::PlusAllLevels() {
  for (int l = 1; l <= 3; ++l) RechneStuecklistePlusMinus(l, '+');
}

// Filled rows below a gap are not counted. A full table gives 199, as the limit is tested before
// the next row is looked at.
int PartsList::CountFilledRows() {
  int n = 0;
  while (n < kPartsListRows && !rows_[size_t(n + 1)].IsFree()) ++n;
  appendPoint_ = n;
  return n;
}

// Picks the price of the row's own kind; only a service shows the sum of all five. A row without a
// known kind keeps its unit price, but its row total is still worked out for the new level.
void PartsList::ShowLevel(int level) {
  const int l = level;
  for (int i = 1; i <= kPartsListRows; ++i) {
    PartsListRow& r = rows_[size_t(i)];
    const QString kind = r.Art1.trimmed();
    if (kind == QLatin1String("L"))
      r.UnitPrice = r.Preis[1][l];
    else if (kind == QLatin1String("S"))
      r.UnitPrice = TControllKeys::Round2(r.Preis[1][l] + r.Preis[2][l] + r.Preis[3][l] +
                                          r.Preis[4][l] + r.Preis[5][l]);
    else if (kind == QLatin1String("M"))
      r.UnitPrice = r.Preis[2][l];
    else if (kind == QLatin1String("F"))
      r.UnitPrice = r.Preis[3][l];
    else if (kind == QLatin1String("G"))
      r.UnitPrice = r.Preis[4][l];
    else if (kind == QLatin1String("X"))
      r.UnitPrice = r.Preis[5][l];
    r.RowTotal = RowTotal(r, l, r.UnitPrice);
  }
}

}  // namespace calc
