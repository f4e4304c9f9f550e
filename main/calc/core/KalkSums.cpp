// The sheets "Titel", "Los" and "Endpreis", the copper sums and the price sheets' sums text.
#include "calc/core/KalkSheets.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "ControllKeys.h"
#include "ControllSettings.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "calc/core/KalkSheetsInternal.h"
#include "calc/core/MaterialPrices.h"

namespace calc {

namespace {

double R2(double value) {
  return TControllKeys::Round2(value);
}

const QString kEndSumQuestion = QStringLiteral(
    "HINWEIS!\r\rDurch Endpreiskalkulation können\rRundungsdifferenzen entstehen!\rBei "
    "Abweichungen vom Sollwert bitte\rMultiplikator oder Positionspreis ändern!\r\rÄnderungen "
    "übernehmen!?");

QString TitleLotQuestion(SumsPage page) {
  return QStringLiteral(
             "HINWEIS!\r\rDurch die %1 werden die\rPositionsfaktoren verändert und neu "
             "berechnet!\rFestpreise bleiben unverändert!\r\rFaktoren im Projekt "
             "verändern??"
             "?!")
      .arg(page == SumsPage::Title ? QStringLiteral("Titelkalkulation")
                                   : QStringLiteral("Loskalkulation"));
}

// The row "inkl.MwSt" with the pauschal rate v: the totals with VAT, rounded.
void FillFlatVat(SumsPanel& p, double v) {
  // The rate is a percentage: 19 gives 1.19, so a total of 200 becomes 238.
  const double withVat = (v + 100) * 0.01;
  p.Netto[kSumsVatRow] = R2(p.Netto[kSumsTotalRow] * withVat);
  p.Brutto[kSumsVatRow] = R2(p.Brutto[kSumsTotalRow] * withVat);
  p.BruttoN[kSumsVatRow] = R2(p.BruttoN[kSumsTotalRow] * withVat);
  // Taken from the two rounded figures, so the row agrees with what the panel shows.
  p.Diff[kSumsVatRow] = p.Brutto[kSumsVatRow] - p.Netto[kSumsVatRow];
  p.DiffN[kSumsVatRow] = R2(p.DiffN[kSumsTotalRow] * withVat);
  p.VatRowFilled = true;
  p.DiffNVatShown = true;
}

void ClearVatRow(SumsPanel& p) {
  p.Netto[kSumsVatRow] = p.Brutto[kSumsVatRow] = p.Diff[kSumsVatRow] = 0;
  p.BruttoN[kSumsVatRow] = p.DiffN[kSumsVatRow] = 0;
  p.VatRowFilled = false;
  p.DiffNVatShown = false;
}

}  // namespace

// Previews the multipliers without touching the row: with a net of 80, a gross of 100 and a
// multiplier of 1.1, the new gross is 110 and the new difference 30.
void FillTitleLotSums(SumsPanel& p, const TKalkZeile& row, const KalkMultipliers& mult, int level,
                      const TFirmSettings& firm) {
  CheckSheetLevel(level);
  const int l = level;
  // The panel is reused between calls and the loop adds to these three totals, so they must start
  // at 0.
  p.Netto[kSumsTotalRow] = p.Brutto[kSumsTotalRow] = p.BruttoN[kSumsTotalRow] = 0;
  for (int r = 1; r <= kTotalsRows; ++r) {
    p.Netto[r] = row.Netto[r][l];
    p.Brutto[r] = row.Wert[r][l];
    p.Diff[r] = p.Brutto[r] - p.Netto[r];
    if (r <= kCostKinds) {
      p.Faktor[r] = row.Faktor[r][l];
      p.Mult[r] = mult[r][l];
      p.BruttoN[r] = R2(p.Brutto[r] * p.Mult[r]);
    } else {
      p.BruttoN[r] = p.Brutto[r];
    }
    // Rows 6 and 7 like the cost kinds: their new gross is their gross.
    p.DiffN[r] = p.BruttoN[r] - p.Netto[r];
    p.Netto[kSumsTotalRow] += p.Netto[r];
    p.Brutto[kSumsTotalRow] += p.Brutto[r];
    p.BruttoN[kSumsTotalRow] += p.BruttoN[r];
  }
  const double netto = p.Netto[kSumsTotalRow], brutto = p.Brutto[kSumsTotalRow];
  // 0 stands for "no factor" when either sum is 0, which also avoids the division.
  p.Faktor[kSumsTotalRow] = netto != 0 && brutto != 0 ? brutto / netto : 0;
  p.Diff[kSumsTotalRow] = brutto - netto;
  p.DiffN[kSumsTotalRow] = p.BruttoN[kSumsTotalRow] - netto;
  // A title or lot has no VAT by key: without pauschal VAT the row stays empty.
  if (firm.MwStPauschal)
    FillFlatVat(p, firm.MwStS[0]);
  else
    ClearVatRow(p);
}

// Unlike the title and lot sums, the new gross is not multiplied here: Verkauf already contains
// the end multipliers. After a multiplier changes, the panel is therefore right only once a totals
// pass has run.
void FillEndPrice(SumsPanel& p, const TKalkTotals& t, KalkMultipliers& endMult, int level,
                  const TFirmSettings& firm, bool endSumJustSet) {
  CheckSheetLevel(level);
  const int l = level;
  // This changes the caller's table, not just the display, so the 1 is also what a later store
  // writes to the project record.
  for (int k = 1; k <= kCostKinds; ++k)
    if (endMult[k][l] == 0) endMult[k][l] = 1;
  double netto = 0, brutto = 0, bruttoN = 0, diffN = 0;
  for (int r = 1; r <= kTotalsRows; ++r) {
    p.Netto[r] = t.Kosten[r][l];
    p.Brutto[r] = t.MitFaktor[r][l];
    p.Diff[r] = t.MitFaktor[r][l] - t.Kosten[r][l];
    if (r <= kCostKinds) {
      p.Faktor[r] =
          t.MitFaktor[r][l] != 0 && t.Kosten[r][l] != 0 ? t.MitFaktor[r][l] / t.Kosten[r][l] : 1;
      p.Mult[r] = endMult[r][l];
      p.BruttoN[r] = t.Verkauf[r][l];
      p.DiffN[r] = p.BruttoN[r] - p.Netto[r];
    }
    netto += p.Netto[r];
    brutto += p.Brutto[r];
  }
  p.BruttoN[6] = p.Brutto[6];
  // Row 7 has no multiplier of its own, so its new gross is picked from one of two totals instead.
  p.BruttoN[7] = endSumJustSet ? t.Verkauf[7][l] : t.MitFaktor[7][l];
  p.DiffN[6] = t.Spanne[6][l];
  p.DiffN[7] = t.Spanne[7][l];
  for (int r = 1; r <= kTotalsRows; ++r) {
    bruttoN += p.BruttoN[r];
    diffN += p.DiffN[r];
  }
  p.Netto[kSumsTotalRow] = netto;
  p.Brutto[kSumsTotalRow] = brutto;
  if (netto != 0 && brutto != 0) p.Faktor[kSumsTotalRow] = brutto / netto;
  p.Diff[kSumsTotalRow] = brutto - netto;
  p.BruttoN[kSumsTotalRow] = bruttoN;
  p.DiffN[kSumsTotalRow] = diffN;
  if (firm.MwStPauschal) {
    FillFlatVat(p, firm.MwStS[0]);
  } else {
    // Without a flat rate the VAT cannot be derived from the sums; the totals pass has already
    // worked out one amount for each of the three columns.
    p.Netto[kSumsVatRow] = netto + t.Mwst[1];
    p.Brutto[kSumsVatRow] = brutto + t.Mwst[2];
    p.Diff[kSumsVatRow] = p.Brutto[kSumsVatRow] - p.Netto[kSumsVatRow];
    p.BruttoN[kSumsVatRow] = bruttoN + t.Mwst[3];
    p.DiffN[kSumsVatRow] = 0;
    p.VatRowFilled = true;
    p.DiffNVatShown = false;
  }
}

// ---- KalkSumsSheet

KalkSumsSheet::KalkSumsSheet(KalkRowStore& store, const TFirmSettings& firm,
                             KalkMultipliers& titleMult, KalkMultipliers& lotMult,
                             KalkMultipliers& endMult, MessageService& messages)
    : messages_(messages),
      store_(store),
      firm_(firm),
      titleMult_(titleMult),
      lotMult_(lotMult),
      endMult_(endMult) {}

// Hands out the caller's own table, so writing through the reference changes what the editor
// holds.
KalkMultipliers& KalkSumsSheet::Multipliers(SumsPage page) {
  switch (page) {
    case SumsPage::Title:
      return titleMult_;
    case SumsPage::Lot:
      return lotMult_;
    case SumsPage::EndPrice:
      break;
  }
  return endMult_;
}

// The array is indexed by level from 1, because a change on one level must not count as pending on
// another.
bool* KalkSumsSheet::Marks(SumsPage page) {
  switch (page) {
    case SumsPage::Title:
      return titleChanged_;
    case SumsPage::Lot:
      return lotChanged_;
    case SumsPage::EndPrice:
      break;
  }
  return endChanged_;
}

bool KalkSumsSheet::Changed(SumsPage page, int level) const {
  if (level < 1 || level > kCalcLevels) return false;
  // The cast only lets a const method share the lookup in Marks; the mark is read, never written.
  return const_cast<KalkSumsSheet*>(this)->Marks(page)[level];
}

// Copies the multipliers out of the store, so the store must already hold those of the opened
// project.
void KalkSumsSheet::OpenProject() {
  for (int r = 1; r <= kTotalsRows; ++r)
    for (int l = 1; l <= kCalcLevels; ++l) endMult_[r][l] = store_.Multipl(r, l);
  ResetTitleLotMultipliers();
  for (int l = 0; l <= kCalcLevels; ++l) titleChanged_[l] = lotChanged_[l] = endChanged_[l] = false;
  endSumJustSet_ = endSumRunning_ = false;
}

// Covers every level, so that multipliers entered for one title or lot do not carry over to the
// next one shown.
void KalkSumsSheet::ResetTitleLotMultipliers() {
  for (int r = 1; r <= kTotalsRows; ++r)
    for (int l = 1; l <= kCalcLevels; ++l) titleMult_[r][l] = lotMult_[r][l] = 1;
}

void KalkSumsSheet::Show(SumsPage page, const TKalkZeile& row) {
  const int l = store_.Level();
  if (page == SumsPage::EndPrice) {
    FillEndPrice(panel_, store_.Totals(), endMult_, l, firm_, endSumJustSet_);
    // The flag lasts for one display: the next Show of the end price uses the value with factor
    // for row 7 again.
    endSumJustSet_ = false;
  } else {
    FillTitleLotSums(panel_, row, Multipliers(page), l, firm_);
  }
}

void KalkSumsSheet::EnterMultiplier(SumsPage page, int kind, double value, const TKalkZeile& row) {
  // Compares with the panel, which all three pages share, so Show must have filled it for this
  // page before; otherwise a real change could be taken for none.
  if (kind < 1 || kind > kCostKinds || value == panel_.Mult[kind]) return;
  const int l = store_.Level();
  Multipliers(page)[kind][l] = value;
  panel_.Mult[kind] = value;
  Marks(page)[l] = true;
  if (page == SumsPage::EndPrice) {
    // Every position is priced again with the new multiplier and written back.
    store_.SetMultipl(kind, l, value);
    // The panel is not filled here because the totals are still the old ones. The project record
    // is not written either; the mark set above lets StoreEndMultipliers do that later.
    store_.StartTotals(true, true);
  } else {
    Show(page, row);
  }
}

int16_t KalkSumsSheet::WantedTotal(SumsPage page, double value, bool withVat, TVAccess* fkt,
                                   const TKalkZeile& row) {
  // A reference into the panel: the entered value stored through it is read back below as the
  // wanted total.
  double& field = panel_.BruttoN[withVat ? kSumsVatRow : kSumsTotalRow];
  if (value == field) return 0;
  field = value;
  const int l = store_.Level();
  KalkMultipliers& mult = Multipliers(page);
  if (AskYesNo(messages_, kEndSumQuestion) != MessageAnswer::Yes) {
    for (int k = 1; k <= kCostKinds; ++k) mult[k][l] = 1;
    Show(page, row);
    return 0;
  }
  // Fixed prices do not follow the multipliers, so they are taken out of both sides. With a gross
  // of 1100, 100 of it fixed, and 1200 wanted, the multiplier is 1100 / 1000 = 1.1.
  const double fixed = panel_.Brutto[6];
  double old = panel_.Brutto[kSumsTotalRow] - fixed;
  double wanted = panel_.BruttoN[kSumsTotalRow] - fixed;
  if (withVat) {
    // Takes the VAT out before the fixed prices are subtracted: at a rate of 19, a gross of 1190
    // counts as 1000.
    const double withVatFactor = (firm_.MwStS[0] + 100) * 0.01;
    old = panel_.Brutto[kSumsVatRow] / withVatFactor - fixed;
    wanted = panel_.BruttoN[kSumsVatRow] / withVatFactor - fixed;
  }
  // Nothing to scale, or a multiplier of 0: the multipliers and the mark stay as they were.
  if (old == 0 || wanted == 0) return 0;
  double m = wanted / old;
  if (m == 0) m = 1;
  // Replaces the earlier multipliers instead of scaling them, because old is the gross before
  // multipliers. Entering several wanted totals in a row therefore does not compound.
  for (int k = 1; k <= kCostKinds; ++k) mult[k][l] = m;
  Marks(page)[l] = true;
  if (page != SumsPage::EndPrice) {
    // Refills the panel from the new multipliers, so the total shown is the sum of the rounded
    // rows and no longer the number entered.
    Show(page, row);
    return 0;
  }
  // The project record first: positions are repriced only with multipliers it holds.
  if (!fkt) return 0;
  // If this fails, the store keeps its old multipliers, while the table and the mark keep the new
  // ones, so StoreEndMultipliers can try again.
  const int16_t status = WriteEndMultipliers(*fkt);
  if (status != 0) return status;
  // Both flags are set before the pass starts, so they are in place when its end is reported and
  // the end price is shown.
  endSumRunning_ = true;
  endSumJustSet_ = true;
  for (int k = 1; k <= kCostKinds; ++k)
    for (int lv = 1; lv <= kCalcLevels; ++lv) store_.SetMultipl(k, lv, endMult_[k][lv]);
  store_.StartTotals(true, true);
  return 0;
}

void KalkSumsSheet::CommitTitleLot(SumsPage page, int index) {
  if (page == SumsPage::EndPrice) return;
  const int l = store_.Level();
  bool* marks = Marks(page);
  const bool marked = marks[l];
  if (marked) {
    KalkMultipliers& mult = Multipliers(page);
    TKalkZeile head;
    const char kind = page == SumsPage::Title ? 'T' : 'L';
    if (AskYesNo(messages_, TitleLotQuestion(page)) == MessageAnswer::Yes) {
      if (index >= 0 && index < store_.RowCount() && store_.GetRow(index, head) &&
          head.Art == kind) {
        const QString& number = kind == 'T' ? head.TitelNr : head.LosNr;
        for (int i = index + 1; i < store_.RowCount(); ++i) {
          TKalkZeile row;
          if (!store_.GetRow(i, row)) break;
          // Relies on the rows of a title or lot following its head row without a gap: the first
          // row with another number ends the loop. For a lot, the title rows in between are passed
          // over below.
          if ((kind == 'T' ? row.TitelNr : row.LosNr) != number) break;
          if (row.Art != 'P') continue;
          // The multiplier goes into the factor for good: 1.2 with 1.1 becomes 1.32. Running this
          // twice would apply it twice, which is why the mark guards it.
          for (int k = 1; k <= kCostKinds; ++k) row.Faktor[k][l] *= mult[k][l];
          // WriteRow gets only the index, so the new factors must be in the store first. Pricing
          // runs without a totals pass for each position; a single pass follows at the end.
          store_.SetRow(i, row);
          store_.CalcRow(row, i, false);
          store_.WriteRow(i);
        }
        for (int k = 1; k <= kCostKinds; ++k) head.Faktor[k][l] = 1;
        store_.SetRow(index, head);
      }
    } else {
      for (int k = 1; k <= kCostKinds; ++k) mult[k][l] = 1;
    }
    // Cleared after either answer, so the question does not come up again until a multiplier is
    // changed.
    marks[l] = false;
  }
  if (marked || page == SumsPage::Lot) store_.StartTotals(true, false);
}

int16_t KalkSumsSheet::WriteEndMultipliers(TVAccess& fkt) {
  // Field names end in kind and then level: kind 2 on level 3 is MULTIPL23. All levels go into one
  // update, so the record never holds only some of them.
  for (int l = 1; l <= kCalcLevels; ++l)
    for (int k = 1; k <= kCostKinds; ++k)
      fkt.SetFieldValue("MULTIPL" + std::to_string(k) + std::to_string(l),
                        vaccess_text::FormatValue(endMult_[k][l], TFieldType::ftFloat));
  const int16_t status = fkt.Update();
  if (status != 0)
    ShowSheetMessage(
        messages_, MessageKind::Error,
        QStringLiteral("Das Projekt konnte nicht gespeichert werden (Status %1).").arg(status));
  return status;
}

int16_t KalkSumsSheet::StoreEndMultipliers(TVAccess& fkt) {
  const int l = store_.Level();
  // Only the current level's mark decides whether anything is stored, although the multipliers of
  // all levels are then written.
  if (!endChanged_[l]) return 0;
  const int16_t status = WriteEndMultipliers(fkt);
  if (status != 0) return status;
  for (int k = 1; k <= kCostKinds; ++k)
    for (int lv = 1; lv <= kCalcLevels; ++lv) store_.SetMultipl(k, lv, endMult_[k][lv]);
  store_.StartTotals(true, true);
  endChanged_[l] = false;
  return 0;
}

// ---- Copper

CopperSums ComputeCopperValues(const TFirmSettings& firm, const TControllFirmSettings& controllFirm,
                               const TVAccess& fkt, TVAccess& chain, TVAccess& material,
                               TVAccess& parts) {
  CopperSums sums;
  // With copper already in the purchase prices, adding a surcharge would count it twice.
  if (!firm.mitCU || firm.Kupferinkl) return sums;
  const auto first = static_cast<uint32_t>(controll::NumberOf(fkt, "ERSTEPOS"));
  if (first == 0) return sums;
  sums.Quote = controll::NumberOf(fkt, "KUPFERWERT");
  int level = static_cast<int>(controll::NumberOf(fkt, "AUFEBENE"));
  // The level serves as a table index, so a value out of range falls back to 1.
  if (level < 1 || level > kCalcLevels) level = 1;
  if (!material.Active()) material.Open();

  std::unordered_set<uint32_t> seen;
  for (uint32_t pos = first; pos != 0 && seen.insert(pos).second;) {
    chain.SetPosition(pos);
    // A record that cannot be read ends the walk; the sums collected so far are still returned.
    if (chain.GetDirect() != 0) break;
    if (chain.FieldText("KZ") == "P") {
      const double quantity =
          TControllKeys::RoundQuantity(controll::FormattedNumberOf(chain, "MENGE01", "0.000"),
                                       QString::fromStdString(chain.FieldText("EM")));
      const int statDr = static_cast<int>(controll::NumberOf(chain, "STATDR"));
      // Not the same choice as TKalkZeile::Counts: 5 is left out here, while 1, 8 and 9 are taken.
      if (statDr != 3 && statDr != 5 && statDr != 7) {
        double surcharge = 0, weight = 0;
        PositionCopperValue(controllFirm, chain, material, parts, level, sums.Quote, surcharge,
                            weight);
        sums.Surcharge += quantity * surcharge;
        sums.Weight += quantity * weight;
      }
    }
    // Lots and titles are links of the same chain, so the walk moves on from them too; 0 marks the
    // end.
    pos = static_cast<uint32_t>(controll::NumberOf(chain, "NAECHST"));
  }
  return sums;
}

// ---- The price sheets' sums

QString PriceSheetNumber(double value) {
  const QString fixed = QString::fromStdString(controll::FixedText(value, 2));
  // Counts the digits before the comma without the minus sign, so a number and its negative get
  // the same format.
  const qsizetype digits = fixed.indexOf(u',') - (fixed.startsWith(u'-') ? 1 : 0);
  // 9999999999 has ten digits and stays fixed; 15000000000 has eleven and becomes "1,5E10".
  if (digits <= 10) return fixed;
  // Scientific: up to 15 significant digits without trailing zeros, "E" and the exponent.
  int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  double mantissa = value / std::pow(10.0, exponent);
  QString text = QString::number(mantissa, 'f', 14);
  // Printing with 14 decimals can round a mantissa just below 10 up to "10."; the exponent then
  // moves up by one to keep a single digit before the comma.
  if (text.startsWith(QLatin1String("10.")) || text.startsWith(QLatin1String("-10."))) {
    ++exponent;
    text = QString::number(value / std::pow(10.0, exponent), 'f', 14);
  }
  while (text.endsWith(u'0')) text.chop(1);
  // A whole mantissa has lost all its decimals by now: 20000000000 is left as "2." and must become
  // "2E10".
  if (text.endsWith(u'.')) text.chop(1);
  text.replace(u'.', u',');
  return text + u'E' + QString::number(exponent);
}

// The values carry no names, so their order is the format: three leading values, cost and value
// with factor for each kind, five selling values, then rows 6 and 7.
QString PriceSheetSumsText(const TKalkTotals& t, int level, double gemKosten, double gemKostenDM,
                           double copperSurcharge) {
  CheckSheetLevel(level);
  const int l = level;
  QStringList values;
  values << PriceSheetNumber(t.LohnZeit[l]) << PriceSheetNumber(gemKosten)
         << PriceSheetNumber(gemKostenDM);
  for (int k = 1; k <= kCostKinds; ++k) {
    // Copper belongs to kind 2 alone. It is added after factors and multipliers, so a surcharge of
    // 50 raises cost, value with factor and selling value by the same 50.
    const double copper = k == 2 ? copperSurcharge : 0;
    values << PriceSheetNumber(t.Kosten[k][l] + copper)
           << PriceSheetNumber(t.MitFaktor[k][l] + copper);
  }
  for (int k = 1; k <= kCostKinds; ++k)
    values << PriceSheetNumber(t.Verkauf[k][l] + (k == 2 ? copperSurcharge : 0));
  values << PriceSheetNumber(R2(t.MitFaktor[6][l])) << PriceSheetNumber(R2(t.MitFaktor[7][l]));
  return values.join(u';');
}

}  // namespace calc
