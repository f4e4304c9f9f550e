// The row operations of the parts-list grid and its cell rules.
#include <QDateTime>
#include <QFile>
#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "ControllSettings.h"
#include "ControllText.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "WinPath.h"
#include "calc/core/DigisFile.h"
#include "calc/core/KalkFields.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PartsList.h"
#include "calc/core/PartsListInternal.h"
#include "calc/core/PosKalk.h"

namespace calc {

namespace {

double R2(double v) {
  return TControllKeys::Round2(v);
}

// Adds the prices of kinds 1 to 5 for one level; index 0 of Preis is not part of the sum. Nothing
// is rounded here, so a caller that needs a rounded unit price wraps the result in R2.
double SumOfPrices(const PartsListRow& r, int level) {
  double s = 0;
  for (int k = 1; k <= 5; ++k) s += r.Preis[k][level];
  return s;
}

// Art1 is trimmed before the comparison, so a kind stored with padding blanks still matches. The
// comparison is case-sensitive, and a row with a blank Art1 matches no kind letter.
bool Is(const PartsListRow& r, const char* kind) {
  return r.Art1.trimmed() == QLatin1String(kind);
}

// A number typed into a cell, German or with a point.
bool ParseCellNumber(const QString& text, double* value) {
  return controll::ParseNumberText(text.trimmed().toStdString(), value);
}

}  // namespace

// ---- Columns and cells

const std::array<PartsListColumnInfo, kPartsListColumns>& PartsListColumns() {
  // The unit is stored in 5 characters, so the cell takes no more.
  static const std::array<PartsListColumnInfo, kPartsListColumns> columns{{
      {"Art1", QStringLiteral("KZ"), 20, false, "", 1, true, false},
      {"Menge", QStringLiteral("Menge"), 55, true, "#######.###", 0, false, false},
      {"Einheit", QStringLiteral("Einh."), 35, false, "", 5, false, false},
      {"Text", QStringLiteral("Bezeichnung"), 250, false, "", 82, false, true},
      {"UnitPrice", QStringLiteral("E.P."), 65, true, "###,###.##", 0, true, false},
      {"Fakt", QStringLiteral("Faktor"), 45, true, "##.###", 0, false, false},
      {"RowTotal", QStringLiteral("Ges.Preis"), 60, true, "#######.##", 0, true, false},
      {"Konto", QStringLiteral("Nummer"), 102, false, "", 15, true, false},
      {"Preis1", QStringLiteral("Lohn"), 60, true, "#######.##", 0, false, false},
      {"Preis2", QStringLiteral("Material"), 60, true, "#######.##", 0, false, false},
      {"Preis3", QStringLiteral("Fremdlei."), 60, true, "#######.##", 0, false, false},
      {"Preis4", QStringLiteral("Geräte"), 60, true, "#######.##", 0, false, false},
      {"Preis5", QStringLiteral("Sonstiges"), 60, true, "#######.##", 0, false, false},
      {"Ref_Nr", QStringLiteral("BestellNr"), 100, false, "", 15, false, false},
  }};
  return columns;
}

// The same table without its last column and with another mask for the quantity. It is copied from
// PartsListColumns once, on first use, so column indexes mean the same in both tables and a
// changed title or width there carries over.
const std::array<PartsListColumnInfo, kPartsListColumns - 1>& EditorPartsListColumns() {
  static const std::array<PartsListColumnInfo, kPartsListColumns - 1> columns = [] {
    std::array<PartsListColumnInfo, kPartsListColumns - 1> c{};
    for (int i = 0; i < kPartsListColumns - 1; ++i) c[size_t(i)] = PartsListColumns()[size_t(i)];
    c[ColMenge].Mask = "###,###.##";
    return c;
  }();
  return columns;
}

std::span<const PartsListColumnInfo> PartsList::Columns() const {
  if (host_.Options.OrderNumbers) return PartsListColumns();
  return EditorPartsListColumns();
}

// Values that exist per level (quantity, factor, prices) are read at the host's current level.
// UnitPrice and RowTotal are stored once per row and have to be brought up to date by whoever
// changes the row.
QVariant PartsList::CellValue(int row, int column) const {
  const PartsListRow& r = Row(row);
  const int l = host_.Level;
  switch (column) {
    case ColKZ:
      return r.Art1;
    case ColMenge:
      return r.Menge[l];
    case ColEinheit:
      return r.Einheit;
    case ColBezeichnung:
      // 81 characters are two texts of 40 with the joining blank. CommitCellEdit compares against
      // this very string to see whether the text was changed, so both places depend on the same
      // form.
      if (host_.Options.SeparateTexts) return (r.Bez1 + u' ' + r.Bez2).left(81);
      return r.Text;
    case ColEP:
      return r.UnitPrice;
    case ColFaktor:
      return r.Fakt[l];
    case ColGesPreis:
      return r.RowTotal;
    case ColNummer:
      return r.Konto;
    case ColLohn:
    case ColMaterial:
    case ColFremdlei:
    case ColGeraete:
    case ColSonstiges:
      // Relies on the five price columns following one another in the order of the price kinds:
      // ColLohn gives kind 1, ColMaterial 2, and ColSonstiges 1 + 4 = 5. Reordering the columns
      // breaks this mapping and the same one in CommitCellEdit.
      return r.Preis[column - ColLohn + 1][l];
    case ColBestellNr:
      return r.Ref_Nr;
    default:
      return {};
  }
}

QString PartsList::CellHint(int row, int column) const {
  // The range is tested before Row is called, so a hint can also be asked for with a row number
  // outside the list; such a row counts as not being material.
  const bool material = row >= 1 && row <= kPartsListRows && Is(Row(row), "M");
  if (host_.Options.EditorHints) {
    QString hint = QStringLiteral("ESC = Stückliste verlassen + Kalkfaktoren ändern!");
    if (column == ColEinheit) hint += QStringLiteral("\rEinheit ändern = rechte Maustaste!");
    if (column == ColMenge || (column == ColEP && material))
      hint += QStringLiteral("\rF2 = Neue Zuweisung!;F3 = Lieferantenpreise!");
    return hint;
  }
  QString hint = QStringLiteral(
      "ESC = Ende Eingabe + Kalk.-Faktoren ändern\rStrg+linke Maustaste = KontoNr. in "
      "Zwischenablage");
  if (column == ColKZ)
    hint += QStringLiteral("\rF5 = Manuelle Mat.-Position an dieser Stelle einfügen");
  if (column == ColEinheit) hint += QStringLiteral("\rEinheiten = rechte Maustaste");
  if (column == ColMenge || (column == ColEP && material))
    hint += QStringLiteral("\rF2 = Neue Zuweisung\rF3 = Lieferantenpreise!");
  return hint + QStringLiteral("|ESC=Ende Eingabe + Kalk.-Faktoren ändern");
}

// The levels whose sums are taken out and put back around a cell edit. With stkMenge an entered
// quantity is written to levels 1 to 3, so their sums have to move together; otherwise the current
// level is enough.
std::vector<int> PartsList::EditLevels() const {
  if (host_.Firm.stkMenge) return {1, 2, 3};
  return {host_.Level};
}

// Takes the rows' share out of the cost sums before a cell changes. It has to be paired with one
// EditPlus over the same levels, or the sums drift away from the rows.
void PartsList::EditMinus() {
  for (int l : EditLevels()) RechneStuecklistePlusMinus(l, '-', true);
}

void PartsList::EditPlus() {
  for (int l : EditLevels()) RechneStuecklistePlusMinus(l, '+');
}

// Decides whether a cell may be edited. Refused brings a text for the user, Cancelled brings none,
// and both leave the sums alone. After Allowed the sums stay reduced until CommitCellEdit or
// CancelCellEdit adds the rows again, so one of the two has to follow.
CellEditResult PartsList::BeginCellEdit(int row, int column) {
  const PartsListRow& r = Row(row);
  const int l = host_.Level;
  if (readOnly_) return {CellEditResult::Refused, kReadOnlyText};
  const bool service = Is(r, "S");
  bool allowed = false;
  switch (column) {
    case ColMenge:
    case ColEinheit:
    case ColBezeichnung:
    case ColFaktor:
      allowed = true;
      break;
    case ColLohn:
      if (Is(r, "L")) {
        allowed = true;
      } else if (Is(r, "M") || service) {
        // On material and service rows the wage belongs to a time. Without a time at the current
        // level the entry is refused with a reason, whereas wage rows accept it without this test.
        if (r.Zeit[l] == 0)
          return {CellEditResult::Refused,
                  QStringLiteral("Lohneingabe bei fehlender Zeit nicht möglich.")};
        allowed = true;
      }
      break;
    case ColMaterial:
      allowed = Is(r, "M") || service;
      break;
    case ColFremdlei:
      allowed = Is(r, "F") || service;
      break;
    case ColGeraete:
      allowed = Is(r, "G") || service;
      break;
    case ColSonstiges:
      allowed = Is(r, "X") || service;
      break;
    case ColBestellNr:
      // A catalogue article keeps its order number; a manual one may be given one.
      allowed = Is(r, "M") && (r.Konto.isEmpty() || r.Konto.startsWith(QLatin1String("M_")));
      break;
    default:
      break;
  }
  if (!allowed) return {CellEditResult::Cancelled, {}};
  // Kept for CommitCellEdit, which puts this wage back when a zero is entered that the firm's
  // settings do not allow.
  if (column == ColLohn) lohnOnEnter_ = r.Preis[1][l];
  EditMinus();
  return {CellEditResult::Allowed, {}};
}

// The row was not changed since BeginCellEdit, so adding the same rows again restores the sums as
// they were.
void PartsList::CancelCellEdit(int, int) {
  EditPlus();
}

// Ends an edit begun with BeginCellEdit. The sums are still reduced at this point, so each way
// out, the refusals included, has to go through EditPlus. Otherwise the new value is stored, unit
// price and row total are derived from it, and then the sums are rebuilt.
CellEditResult PartsList::CommitCellEdit(int row, int column, const QString& text) {
  PartsListRow& r = Row(row);
  const int l = host_.Level;
  ChangedNow();
  CellEditResult result{CellEditResult::Done, {}};
  // The full table can be used even when the grid shows the shorter one, because both agree on the
  // index of every column they share.
  const bool number = PartsListColumns()[size_t(column)].Number;
  double value = 0;
  if (number && !ParseCellNumber(text, &value)) {
    EditPlus();
    return {CellEditResult::Refused, QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text)};
  }
  // Stores the number at the current level and, when asked, at levels 1 to 3. With level 2 active
  // and allLevels false, just field[2] changes.
  auto setLevels = [&](double* field, bool allLevels) {
    field[l] = value;
    if (allLevels)
      for (int m = 1; m <= 3; ++m) field[m] = value;
  };
  const bool fakMat = host_.Firm.StkFakMat;
  switch (column) {
    case ColMenge:
      setLevels(r.Menge, host_.Firm.stkMenge);
      break;
    case ColEinheit:
      r.Einheit = text.left(5);
      break;
    case ColBezeichnung: {
      QString t = text;
      t.replace(u'\t', u' ');
      if (!host_.Options.SeparateTexts) {
        r.Text = t.left(82);
        break;
      }
      // The cell shows both texts in one; an unchanged text keeps them as stored.
      if (t == CellValue(row, column).toString()) break;
      QString bez1, bez2;
      // The split goes to local variables first, so a text that does not fit into two lines of 40
      // leaves Bez1 and Bez2 untouched.
      if (!TControllText::SplitText(t, 40, bez1, bez2)) {
        EditPlus();
        return {CellEditResult::Refused,
                QStringLiteral("Die Bezeichnung passt nicht in zwei Zeilen zu 40 Zeichen.")};
      }
      r.Bez1 = bez1.trimmed();
      r.Bez2 = bez2.trimmed();
      break;
    }
    case ColFaktor:
      setLevels(r.Fakt, fakMat);
      break;
    case ColMaterial:
    case ColFremdlei:
    case ColGeraete:
    case ColSonstiges: {
      // Turns the column into the price kind: ColMaterial becomes 2, ColFremdlei 3, ColGeraete 4
      // and ColSonstiges 5.
      const int k = column - ColLohn + 1;
      r.Preis[k][l] = value;
      if (fakMat)
        for (int m = 1; m <= 3; ++m) r.Preis[k][m] = value;
      break;
    }
    case ColLohn:
      // With StlPreis_in_Pos a zero wage is not accepted outside wage rows. The value saved on
      // entry replaces it and the edit runs on to its normal end, so prices and sums are still
      // recalculated; the caller learns of it through Restored and its text.
      if (host_.Firm.StlPreis_in_Pos && value == 0 && !Is(r, "L")) {
        value = lohnOnEnter_;
        result = {
            CellEditResult::Restored,
            QStringLiteral("Der Lohn kann nicht auf \"0\" gesetzt werden, da Zeit vorhanden ist!")};
      }
      r.Preis[1][l] = value;
      if (fakMat)
        for (int m = 1; m <= 3; ++m) r.Preis[1][m] = value;
      break;
    case ColBestellNr:
      r.Ref_Nr = text.left(15);
      break;
    default:
      break;
  }
  if (Is(r, "L"))
    r.UnitPrice = r.Preis[1][l];
  else if (Is(r, "S"))
    r.UnitPrice = R2(SumOfPrices(r, l));
  else if (Is(r, "M"))
    r.UnitPrice = R2(r.Preis[1][l] + r.Preis[2][l]);
  else if (Is(r, "F"))
    r.UnitPrice = r.Preis[3][l];
  else if (Is(r, "G"))
    r.UnitPrice = r.Preis[4][l];
  else if (Is(r, "X"))
    r.UnitPrice = r.Preis[5][l];
  // Has to come after the unit price has been chosen by kind above and before EditPlus, so that
  // the sums are rebuilt from a row that is consistent in itself. A row of no known kind keeps its
  // former unit price.
  r.RowTotal = RowTotal(r, l, r.UnitPrice);
  EditPlus();
  return result;
}

// ---- Take-over from the catalogues

void PartsList::FillRowFromMaterial(int row, const QString& kind, uint32_t recordPosition) {
  // Expects host_.Mat to stand on the article's record already; recordPosition is merely noted in
  // the row. The cost sums are not touched here, that is left to the callers.
  PartsListRow& r = Row(row);
  TVAccess& mat = *host_.Mat;
  const int c = host_.Level;
  TControllFirmSettings firm;
  firm.DEL1 = host_.Firm.DEL1;
  firm.Kupferinkl = host_.Firm.Kupferinkl;
  firm.Mit_PreisEinh = host_.Firm.Mit_PreisEinh;
  // Nothing is returned to this method; the price is picked up from the view's KalkEK field
  // afterwards, so the call has to stay ahead of that read.
  CalcMaterialPurchasePrice(firm, host_.Fkt, mat, true, host_.Firm.mitCU && host_.Firm.Kupferinkl);
  ViewFields f(mat);
  double price = f.Number("KalkEK");
  // An unset price unit counts as 1, which keeps the division below from changing the price. With
  // a unit of 100 and a KalkEK of 250 the row gets 2.50 per piece.
  if (controll::IsUnset(mat, "PreisEinheit")) f.SetText("PreisEinheit", QStringLiteral("1"));
  if (host_.Firm.Mit_PreisEinh)
    price = TControllKeys::RoundReal(price / f.Number("PreisEinheit"), 2);
  r.Art1 = kind;
  r.RecordPosition = int32_t(recordPosition);
  r.Konto = f.Text("M_Konto");
  SetTexts(r, f.Text("Bezeichn"), f.Text("Bez2"));
  r.Einheit = f.Text("Einheit");
  if (host_.Options.MaterialVatDefault && f.Text("MwSt").trimmed().isEmpty())
    r.MwSt = 1;
  else
    r.MwSt = int32_t(f.Number("MwSt"));
  // The catalogue holds one set of values, so levels 1 to 3 start out equal, with quantity and
  // factor 1. ImportDigis overwrites the quantity afterwards.
  for (int l = 1; l <= 3; ++l) {
    r.Lief[l] = f.Text("LiefNr");
    r.Zeit[l] = f.Number("Zeit");
    r.Preis[1][l] = f.Number("PreisZeit");
    r.Preis[2][l] = price;
    r.Menge[l] = 1;
    r.Fakt[l] = 1;
  }
  r.UnitPrice = r.Preis[2][c];
  r.MatLagerNr = f.Text("LagerPlatz");
  r.RowTotal = MaterialRowTotal(r, c);
  if (host_.Options.OrderNumbers) r.Ref_Nr = f.Text("Bestell_Nr");
}

// Fills a row from the catalogue that belongs to the kind letter: L, M, S, G or F. A blank or
// unknown kind, position 0 or a failed read returns false with the row unchanged. It does not
// adjust the cost sums itself.
bool PartsList::TakeOverCatalogueItem(int row, const QString& kind, uint32_t recordPosition) {
  PartsListRow& r = Row(row);
  if (kind.isEmpty() || recordPosition == 0) return false;
  TVAccess* view = nullptr;
  if (kind == QLatin1String("L")) view = host_.Lha;
  if (kind == QLatin1String("M")) view = host_.Mat;
  if (kind == QLatin1String("S")) view = host_.Lei;
  if (kind == QLatin1String("G")) view = host_.Ger;
  if (kind == QLatin1String("F")) view = host_.Frm;
  if (!view) return false;
  view->SetPosition(recordPosition);
  // The record is read before the row is touched, so a read error costs the user no data. Any
  // status other than 0 is reported with its number.
  if (int16_t status = view->GetDirect()) {
    ShowMessage(
        *host_.Messages, MessageKind::Error,
        QStringLiteral("Der Katalogeintrag konnte nicht gelesen werden (Status %1).").arg(status));
    return false;
  }
  ViewFields f(*view);
  const int c = host_.Level;
  // The branches below set just the prices their kind has; a device row, for instance, sets kind 4
  // alone. Clearing first keeps times and prices of the row's former content from surviving.
  for (int l = 1; l <= 3; ++l) {
    r.Zeit[l] = 0;
    for (int k = 1; k <= 5; ++k) r.Preis[k][l] = 0;
  }
  if (kind == QLatin1String("M")) {
    FillRowFromMaterial(row, kind, recordPosition);
    return true;
  }
  if (kind == QLatin1String("S")) {
    const QString service = f.Text("L_Konto");
    // The position's own number is taken from the host's callback if there is one, otherwise from
    // the position record. A service with that number is turned down, since the position would
    // contain itself.
    const QString own =
        host_.PositionKonto ? host_.PositionKonto() : ViewFields(*host_.Pos).Text("POS_KONTO");
    if (own.trimmed() == service.trimmed()) {
      ShowMessage(*host_.Messages, MessageKind::Information,
                  QStringLiteral("Projektposition gleich Leistung!\rZuweisung nicht möglich!"));
      // The row is left blank after this refusal, whatever it held before.
      r = PartsListRow{};
      return false;
    }
  }
  r.Art1 = kind;
  r.RecordPosition = int32_t(recordPosition);
  SetTexts(r, f.Text("Bezeichn"), f.Text("Bez2"));
  r.MwSt = int32_t(f.Number("MwSt"));
  if (kind == QLatin1String("L")) {
    // The wage is a rate per hour while the quantity is in minutes. A Gesamt of 48 with the preset
    // 60 minutes and factor 1 gives 48 / 60 * 60 * 1 = 48 as row total.
    const double gesamt = f.Number("Gesamt");
    r.Konto = f.Text("Konto");
    r.Einheit = QStringLiteral("Min.");
    r.Ohne_Kalk = f.Text("K_L_a") == QLatin1String("True");
    for (int l = 1; l <= 3; ++l) {
      r.Preis[1][l] = gesamt;
      r.Menge[l] = 60;
      r.Fakt[l] = 1;
    }
    r.UnitPrice = gesamt;
    r.RowTotal = gesamt == 0 ? 0 : gesamt / 60 * r.Menge[c] * r.Fakt[c];
  } else if (kind == QLatin1String("S")) {
    const bool exact = host_.Options.ExactDevicePrices;
    r.Konto = f.Text("L_Konto");
    r.Einheit = f.Text("Einheit");
    for (int l = 1; l <= 3; ++l) {
      r.Menge[l] = 1;
      r.Zeit[l] = f.Number("Zeit1");
      r.Fakt[l] = 1;
      // The hourly wage with its percentage and its fixed surcharge, per level. STDLOHN 40,
      // GemKosten 25 and GemKostenDM 2 give 40 * 1.25 + 2 = 52. The option forces 0, which makes
      // the code below fall back to the catalogue's wage.
      const double rate = host_.Options.ServiceWageFromCatalogue
                              ? 0
                              : ViewFields(*host_.Pos).Number(LevelName("STDLOHN", l).c_str()) *
                                        (1 + host_.GemKosten / 100) +
                                    host_.GemKostenDM;
      // The rate is per hour and Zeit is in minutes: 52 / 60 * 15 = 13 for a service of 15
      // minutes. Without a rate, or with StlPreis_in_Pos, the wage is Netto1 as stored.
      if (!host_.Firm.StlPreis_in_Pos && rate != 0)
        r.Preis[1][l] = rate / 60 * r.Zeit[l];
      else
        r.Preis[1][l] = f.Number("Netto1");
      r.Preis[2][l] = f.Number("Netto2");
      r.Preis[3][l] = f.Number("Netto3");
      r.Preis[4][l] = exact ? f.Number("Netto4") : R2(f.Number("Netto4"));
      r.Preis[5][l] = f.Number("Netto5");
    }
    r.UnitPrice = SumOfPrices(r, 1);
    r.RowTotal = r.Menge[c] * r.Fakt[c] * r.UnitPrice;
    r.Akkord_T_Art = f.Text("Tab_Art");
    r.AkkordPreis = f.Number("Netto9");
  } else if (kind == QLatin1String("G")) {
    double rate = f.Number("StdSatz");
    // The stored rate is per hour. Per minute it is divided by 60, so 90 becomes 1.50; unit text
    // and rate have to change together.
    if (host_.Firm.Geraet_Min) {
      rate /= 60;
      r.Einheit = QStringLiteral("Min.");
    } else {
      r.Einheit = QStringLiteral("Std.");
    }
    r.Konto = f.Text("G_Konto");
    const bool exact = host_.Options.ExactDevicePrices;
    for (int l = 1; l <= 3; ++l) {
      r.Menge[l] = 1;
      r.Zeit[l] = 0;
      r.Fakt[l] = 1;
      r.Preis[4][l] = exact ? rate : R2(rate);
    }
    r.UnitPrice = r.Preis[4][c];
    // Without ExactRowTotals the amount is rounded before the factor is applied. An unrounded rate
    // of 12.346 then gives 12.35 instead of 12.346 at quantity and factor 1.
    r.RowTotal = host_.Options.ExactRowTotals ? r.Menge[c] * r.Fakt[c] * r.UnitPrice
                                              : R2(r.Menge[c] * r.UnitPrice) * r.Fakt[c];
  } else if (kind == QLatin1String("F")) {
    const double price = f.Number("Preis");
    r.Konto = f.Text("F_Konto");
    r.Einheit = f.Text("Einheit");
    r.UnitPrice = price;
    for (int l = 1; l <= 3; ++l) {
      r.Menge[l] = 1;
      r.Fakt[l] = 1;
      r.Preis[3][l] = price;
    }
    r.RowTotal = r.Menge[c] * r.Fakt[c] * r.UnitPrice;
  }
  return true;
}

// Replaces the content of the given row. The sums are taken out before and put back after, whether
// or not the item was taken, because a failed take-over can leave the row unchanged or blank and
// the sums have to fit either outcome.
bool PartsList::TakeOverFromSearch(int row, const QString& kind, uint32_t recordPosition) {
  if (RefuseReadOnly()) return false;
  Disarm();
  MinusAllLevels();
  const bool taken = TakeOverCatalogueItem(row, kind, recordPosition);
  PlusAllLevels();
  ChangedNow();
  return taken;
}

// Inserts at the active row instead of replacing it: a filled row is moved down first, which needs
// a blank last row. activeRow then moves on by one, so that repeated calls fill the list
// downwards; at the last row it stays.
bool PartsList::TakeOverSearchItem(int& activeRow, const QString& kind, uint32_t recordPosition) {
  if (RefuseReadOnly()) return false;
  if (!Row(activeRow).Art1.trimmed().isEmpty()) {
    if (!IsBlank(kPartsListRows)) return RefuseFull();
    MoveDown(activeRow);
  }
  const bool taken = TakeOverCatalogueItem(activeRow, kind, recordPosition);
  if (activeRow < kPartsListRows) ++activeRow;
  ChangedNow();
  return taken;
}

// ---- Manual rows, insert and delete

bool PartsList::InsertManualRow(int row) {
  if (RefuseReadOnly()) return false;
  if (!Row(row).Art1.trimmed().isEmpty()) {
    if (!IsBlank(kPartsListRows)) return RefuseFull();
    MoveDown(row);
  }
  // The time stamp numbers the row; a number the list has already counts on.
  qlonglong stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")).toLongLong();
  // The row being filled is left out of the search, since its old number is about to be
  // overwritten.
  auto taken = [&](const QString& konto) {
    for (int i = 1; i <= kPartsListRows; ++i)
      if (i != row && rows_[size_t(i)].Konto == konto) return true;
    return false;
  };
  QString konto;
  do {
    // The stamp is counted on as a plain number, not as a clock time: after a taken number ending
    // in 59 comes one ending in 60. The M_ prefix marks the row as manual, which is what lets
    // BeginCellEdit open its order number.
    konto = QStringLiteral("M_%1").arg(stamp++, 12, 10, QLatin1Char('0'));
  } while (taken(konto));
  PartsListRow& r = Row(row);
  r = PartsListRow{};
  r.Art1 = QStringLiteral("M");
  r.Konto = konto;
  SetTexts(r, QStringLiteral("(Manuelle Materialposition)"), {});
  for (int l = 1; l <= 3; ++l) {
    r.Menge[l] = 1;
    r.Fakt[l] = 1;
  }
  ChangedNow();
  return true;
}

// Opens a blank row at the given place and moves the rest down. It needs a blank last row, and a
// row below 1 is ignored without a message.
bool PartsList::InsertRow(int row) {
  if (RefuseReadOnly()) return false;
  // An armed delete refers to a row number. Once the rows shift, that number would stand for
  // another row, so the arming is dropped first.
  Disarm();
  if (row < 1) return false;
  if (!IsBlank(kPartsListRows)) return RefuseFull();
  MoveDown(row);
  if (host_.RecalcPosition) host_.RecalcPosition();
  ChangedNow();
  return true;
}

// Deleting a filled row takes two presses on the same row. Pressing on row 4 arms it and pressing
// again deletes it; pressing on row 6 in between arms row 6 instead. A free row goes at the first
// press.
DeletePress PartsList::PressDelete(int row) {
  if (readOnly_) {
    ShowMessage(*host_.Messages, MessageKind::Information, kReadOnlyText);
    return DeletePress::Refused;
  }
  if (Row(row).IsFree() || armedRow_ == row) {
    Disarm();
    DeleteRow(row);
    return DeletePress::Deleted;
  }
  armedRow_ = row;
  return DeletePress::Armed;
}

void PartsList::DeleteRow(int row) {
  if (RefuseReadOnly()) return;
  // Has to be determined before the rows move up, because afterwards this index holds the next
  // row. A free row has no share in the sums, so taking them out and recalculating the position
  // are skipped for it.
  const bool free = Row(row).IsFree();
  ChangedNow();
  if (!free) MinusAllLevels();
  // The rows below close the gap from top to bottom, each copied before it is overwritten itself.
  // The last row would then exist twice and is therefore blanked.
  for (int i = row; i < kPartsListRows; ++i) rows_[size_t(i)] = rows_[size_t(i + 1)];
  rows_[size_t(kPartsListRows)] = PartsListRow{};
  if (!free) {
    PlusAllLevels();
    if (host_.RecalcPosition) host_.RecalcPosition();
  }
}

// ---- Dissolving a service

bool PartsList::CanDissolve(int row) const {
  const PartsListRow& r = Row(row);
  // RecordPosition is 0 when the row has no catalogue record behind it, and then there is nothing
  // to dissolve it into.
  return Is(r, "S") && r.RecordPosition != 0;
}

// Replaces a service row by the components stored for it. They are collected in full before the
// list is changed, so a missing service, a service without components or a lack of space returns
// false with the list as it was.
bool PartsList::DissolveService(int row) {
  if (RefuseReadOnly() || !CanDissolve(row)) return false;
  TVAccess& lei = *host_.Lei;
  TVAccess& lma = *host_.Lma;
  const PartsListRow service = Row(row);
  lei.Clear();
  lei.SetIndexNumber(0);
  ViewFields leiFields(lei);
  leiFields.SetText("L_Konto", service.Konto);
  if (lei.GetEqual() != 0) return false;
  // Read back from the record that was found, so the component search uses the number as stored
  // there rather than as the row holds it.
  const QString konto = leiFields.Text("L_Konto");

  // The components first, so that a list that cannot take them all stays as it is.
  std::vector<PartsListRow> parts;
  lma.Clear();
  lma.SetIndexNumber(0);
  ViewFields f(lma);
  f.SetText("Kennung", QStringLiteral("S"));
  f.SetText("Pos_konto", konto);
  f.SetNumber("Naechst", 0);
  // Starts at or after sequence number 0 of this service and walks on in index order. The loop
  // ends at the first record of another kind or service, or when a read returns a status other
  // than 0.
  int16_t status = lma.GetGreaterOrEqual();
  while (status == 0 && f.Text("Kennung") == QLatin1String("S") &&
         f.Text("Pos_konto").trimmed() == konto.trimmed()) {
    PartsListRow r;
    r.Art1 = f.Text("ST_Art").trimmed();
    r.RecordPosition = int32_t(lma.Position());
    ReadCarried(f, r);
    SetTexts(r, f.Text("Bez1"), f.Text("Bez2"));
    for (int l = 1; l <= 3; ++l) {
      r.Lief[l] = f.Text("Lief1");
      // The component's quantity is per unit of the service: 2.5 in the record and 4 services give
      // 10. The record's first-level values serve levels 1 to 3, but each level multiplies by its
      // own service quantity.
      r.Menge[l] = f.MaskedNumber("Menge1", "0.000") * service.Menge[l];
      r.Zeit[l] = f.Number("Zeit1");
      for (int k = 1; k <= 5; ++k) r.Preis[k][l] = f.Number(PriceName(k, 1).c_str());
      if (!host_.Options.ExactDevicePrices) r.Preis[4][l] = R2(r.Preis[4][l]);
      r.Fakt[l] = f.MaskedNumber("Fakt1", "0.000");
      r.Frachtm[l] = f.Number("Frachtm_1");
    }
    const int c = host_.Level;
    r.UnitPrice = R2(SumOfPrices(r, c));
    r.RowTotal = r.Menge[c] * r.Fakt[c] * r.UnitPrice;
    parts.push_back(r);
    status = lma.GetNext();
  }
  if (parts.empty()) return false;
  // The first component takes the service's own row, hence the minus 1: four components need three
  // blank rows at the end. From row 5 they reach row 5 + 4 - 1 = 8, which must still lie within
  // the list.
  if (int(parts.size()) - 1 > BlankRowsAtEnd() || row + int(parts.size()) - 1 > kPartsListRows)
    return RefuseFull();
  ChangedNow();
  Disarm();
  // The costs keep matching the rows: the service's sums out, the components' in.
  MinusAllLevels();
  // Component 0 overwrites the service; before each further one the rows from its target on are
  // moved down. Three components of a service in row 5 land in rows 5, 6 and 7 in their stored
  // order.
  for (size_t i = 0; i < parts.size(); ++i) {
    const int target = row + int(i);
    if (i > 0) MoveDown(target);
    rows_[size_t(target)] = parts[i];
  }
  PlusAllLevels();
  return true;
}

// ---- DIGIS import

bool PartsList::ImportDigis(int& activeRow, const QString& fileName,
                            const std::optional<QString>& supplierSign) {
  // Returns true once the file has been processed, even if it held no article, and false when the
  // import was refused, cancelled or the file could not be read. activeRow ends on the last row
  // that was written.
  if (RefuseReadOnly()) return false;
  ChangedNow();
  QString sign;
  // A sign passed in, even an empty one, suppresses the question. Otherwise the user may pick one,
  // of which the first character counts; declining or cancelling leaves it empty and the import
  // goes on.
  if (supplierSign) {
    sign = *supplierSign;
  } else if (host_.Messages->Ask(MessageKind::Question, QStringLiteral("Kalkulation"),
                                 QStringLiteral("Lieferantenkennzeichen benutzen?"),
                                 MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes &&
             host_.ChooseSupplierSign) {
    if (auto chosen = host_.ChooseSupplierSign()) sign = chosen->left(1);
  }
  QString name = fileName;
  if (name.isEmpty()) {
    if (!host_.ChooseDigisFile) return false;
    name = host_.ChooseDigisFile(MapWinPath(QStringLiteral("C:\\UGS")));
    if (name.isEmpty()) return false;
  }
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessage(*host_.Messages, MessageKind::Error,
                QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(name));
    return false;
  }
  const std::vector<DigisArticle> articles = ReadDigis(file.readAll(), sign);
  // Closed before the delete question, since Windows does not normally let an open file be
  // removed.
  file.close();
  auto askDelete = [&name, this] {
    if (host_.Messages->Ask(MessageKind::Question, QStringLiteral("Kalkulation"),
                            host_.Options.DigisDeleteQuestion, MessageButtons::YesNo,
                            MessageAnswer::No) == MessageAnswer::Yes)
      QFile::remove(name);
  };
  if (articles.empty()) {
    askDelete();
    return true;
  }
  // Checked before the sums or rows are touched. The first article goes into the active row
  // itself, so ten articles from row 3 need nine blank rows at the end and finish in row 12.
  if (int(articles.size()) - 1 > BlankRowsAtEnd() ||
      activeRow + int(articles.size()) - 1 > kPartsListRows)
    return RefuseFull();

  if (host_.ShowHint) host_.ShowHint(QStringLiteral("Daten werden übernommen!"));
  MinusAllLevels();
  TVAccess& mat = *host_.Mat;
  QStringList badQuantities;
  for (size_t i = 0; i < articles.size(); ++i) {
    const DigisArticle& a = articles[i];
    if (i > 0) {
      ++activeRow;
      MoveDown(activeRow);
    }
    PartsListRow& r = Row(activeRow);
    r = PartsListRow{};
    mat.Clear();
    mat.SetIndexNumber(0);
    ViewFields m(mat);
    m.SetText("M_Konto", a.Number);
    // An article that is not in the catalogue still takes up a row, whose text names its number.
    // The import continues with the next one, and the row stays without kind or prices.
    if (mat.GetEqual() != 0) {
      SetTexts(r, QStringLiteral("!!!Artikel nicht gefunden:") + a.Number, {});
      continue;
    }
    FillRowFromMaterial(activeRow, QStringLiteral("M"), mat.Position());
    if (!a.QuantityValid) badQuantities << QString::number(a.Line);
    for (int l = 1; l <= 3; ++l) r.Menge[l] = a.Quantity;
    // FillRowFromMaterial worked out its total with quantity 1, so it has to be calculated again
    // with the quantity from the file.
    r.RowTotal = MaterialRowTotal(r, host_.Level);
  }
  PlusAllLevels();
  if (host_.ShowHint) host_.ShowHint({});
  if (!badQuantities.isEmpty())
    ShowMessage(*host_.Messages, MessageKind::Warning,
                QStringLiteral("Keine gültige Menge in Zeile %1; die Menge ist 0.")
                    .arg(badQuantities.join(QStringLiteral(", "))));
  askDelete();
  return true;
}

// ---- Supplier price

bool PartsList::CanAskSupplierPrice(int row) const {
  const PartsListRow& r = Row(row);
  return Is(r, "M") && !r.Konto.isEmpty() && host_.Firm.MitLip;
}

void PartsList::ApplySupplierPrice(int row) {
  if (!CanAskSupplierPrice(row) || !host_.ChooseSupplierPrice || RefuseReadOnly()) return;
  PartsListRow& r = Row(row);
  const int c = host_.Level;
  const bool all = host_.Options.SupplierPriceAllLevels;
  if (all)
    MinusAllLevels();
  else
    RechneStuecklistePlusMinus(c, '-');
  // The sums are already reduced while the user chooses. A cancelled choice therefore does not
  // return here but runs on to the matching plus call below, which restores them with the old
  // prices.
  const auto choice = host_.ChooseSupplierPrice({r.Konto, r.Lief[1], host_.Fkt, host_.Firm.Euro});
  // A choice without supplier or article number is treated like a cancelled one.
  if (choice && !choice->Supplier.isEmpty() && !choice->Konto.isEmpty()) {
    r.Konto = choice->Konto;
    if (host_.Options.OrderNumbers) r.Ref_Nr = choice->OrderNumber;
    for (int l = 1; l <= 3; ++l) {
      r.Lief[l] = choice->Supplier;
      r.Preis[2][l] = choice->NetPrice;
    }
    r.UnitPrice = R2(SumOfPrices(r, c));
    r.RowTotal = r.Menge[c] * r.Fakt[c] * r.UnitPrice;
    ChangedNow();
  }
  if (all)
    PlusAllLevels();
  else
    RechneStuecklistePlusMinus(c, '+');
}

// ---- Copying the lists of other positions

bool PartsList::CopyFromPositions(const QStringList& entries) {
  // Works in two passes: first the positions are read and their records counted, then the lists
  // are loaded. Up to the size check no row is changed, although answering No already sets
  // appendPoint_ to 0.
  if (RefuseReadOnly()) return false;
  CountFilledRows();
  if (entries.isEmpty() || !host_.OtherPos) return false;
  if (appendPoint_ > 0) {
    const MessageAnswer answer = host_.Messages->Ask(
        MessageKind::Warning, QStringLiteral("Ihre Wahl"),
        QStringLiteral("Die Stückliste ist nicht leer.\r\nWollen Sie die zu kopierenden Daten "
                       "anhängen = Ja; überschreiben = Nein "),
        MessageButtons::YesNoCancel, MessageAnswer::Yes);
    if (answer == MessageAnswer::Cancel) return false;
    if (answer == MessageAnswer::No) appendPoint_ = 0;
  }
  // The positions and the size of their lists first: a copy that does not fit is refused whole.
  TVAccess& other = *host_.OtherPos;
  TVAccess& pma = *host_.Pma;
  std::vector<PartsListKey> keys;
  // Counting begins with the rows that stay. With 12 rows kept and lists of 5 and 7 records,
  // needed comes to 24; after choosing to overwrite it starts at 0.
  int needed = appendPoint_;
  for (const QString& entry : entries) {
    bool ok = false;
    // The record position is the part after the last semicolon, so semicolons within the displayed
    // text do no harm. Entries without a usable number, or whose record cannot be read, are
    // skipped silently.
    const uint32_t position = entry.section(u';', -1).trimmed().toUInt(&ok);
    if (!ok || position == 0) continue;
    other.SetPosition(position);
    if (other.GetDirect() != 0) continue;
    ViewFields p(other);
    PartsListKey key{p.Text("KOMMNR"), p.Text("LOSNR"), p.Text("TITELNR"), p.Text("POSNR")};
    pma.Clear();
    SetKeyFields(pma, key, 1);
    // Counts from sequence number 1 until a record belongs to another position. A position without
    // a record 1 adds nothing but is still kept in the list of keys.
    for (int16_t s = pma.GetEqual(); s == 0 && KeyFieldsMatch(pma, key); s = pma.GetNext())
      ++needed;
    keys.push_back(key);
  }
  if (needed > kPartsListRows) return RefuseFull();
  MinusAllLevels();
  for (const PartsListKey& key : keys) {
    // Holds when the list was empty or is to be overwritten. The old rows are cleared this late
    // because their share has to leave the sums first, and because a copy that is too large must
    // not cost them.
    if (appendPoint_ == 0) {
      for (auto& r : rows_) r = PartsListRow{};
    }
    LoadPartsList(key.KommNr, key.LosNr, host_.Level, key.PosNr, key.TitelNr);
  }
  PlusAllLevels();
  ChangedNow();
  return true;
}

void PartsList::FillEinheit(int row, int index) {
  // index counts from 1 to 10, while EM starts at 0: entry 1 is EM[0]. Anything outside is
  // ignored, and the unit is cut to the 5 characters the field holds.
  if (index < 1 || index > 10 || RefuseReadOnly()) return;
  Row(row).Einheit = host_.Firm.EM[size_t(index - 1)].left(5);
  ChangedNow();
}

}  // namespace calc
