/*
 * Turns the chain record under the position view into a filled detail band, or parks the band when
 * the record is not to print. PrintPosition picks the band, resets its elements through
 * FirstElementPass, prices it, lets ApplyPositionStatus hide prices or add room, then feeds the
 * subtotal, group sums and carry-over in the shared state. Results reach the data elements through
 * fields set in the view's current record, so they must be set after the last re-read. Bands and
 * elements keep what the previous record changed, hence the restoring of heights, positions and
 * pictures from prepared or remembered values.
 */
#include "documents/core/DocPositionBands.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "Controll.h"
#include "ControllKeys.h"
#include "VAccess.h"
#include "WinPath.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace fields = projects::fields;

namespace {

const QString kPosition = QStringLiteral("Position");
const QString kPosition2 = QStringLiteral("Position2");
const QString kLMPosition = QStringLiteral("LMPosition");
const QString kAmountMask = QStringLiteral("##,###,###.##");
// Stands in when the firm settings hold no rate (0). Prices are divided by it, so 1.00 becomes
// 0.51.
constexpr double kFixedEuroRate = 1.95583;

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// The amount of a unit price and a quantity, each taken at the decimals it prints with: a price
// read back from its 6-byte real (33.17 as 33.1699...) would otherwise lose the half cent
// (5,5 x 33,17 = 182,435 gives 182,44).
double Amount(double price, double quantity, double factor = 1) {
  // The factor is applied after both roundings. Percentage positions pass 0.01: a base of 1250.00
  // at 4 gives 0.01 x 1250.00 x 4 = 50.00.
  const double p = std::round(price * 100) / 100;
  const double q = std::round(quantity * 1000) / 1000;
  return Round2(factor * p * q);
}

using fields::Text;

// The unit as the print compares it: one blank when empty.
QString UnitOf(const TVAccess& view) {
  const QString unit = Text(view, "EM");
  return unit.isEmpty() ? QStringLiteral(" ") : unit;
}

// Three decimals for the units counted in cubic metres, kilograms, tonnes, percent or none.
bool ThreeDecimals(const QString& unit) {
  // Just the first letter counts, in either case: "kg" and "KG" both give three decimals, "m"
  // gives two. An empty unit is treated like a blank one.
  const QChar first = unit.isEmpty() ? QChar(u' ') : unit.front().toUpper();
  return first == u' ' || first == u'%' || first == u'C' || first == u'K' || first == u'T';
}

// Two-digit field names: 4 gives MENGE04, 10 gives MENGE10. Callers pass the partial-invoice
// number plus one, so invoice 3 uses MENGE04.
QString MengeField(int n) {
  return (n < 10 ? QStringLiteral("MENGE0") : QStringLiteral("MENGE")) + QString::number(n);
}

template <class Element>
Element* As(TQRPrintable* element) {
  // nullptr for an element of another class, so the loops over a band can test and cast in one
  // step.
  return dynamic_cast<Element*>(element);
}

// The statuses whose band takes the status words and hides prices (the others keep the height).
bool StatusShapesBand(int status) {
  // The remaining statuses, such as 0, 1, 4, 6 and 9, go through without ApplyPositionStatus
  // unless the position is a percentage one.
  return status == 2 || status == 3 || status == 5 || status == 7 || status == 8;
}

QString StatusWord(int status) {
  switch (status) {
    case 3:
      return QStringLiteral("alternativ");
    case 5:
      return QStringLiteral("pauschal");
    case 7:
      return QStringLiteral("eventual");
    default:
      // Statuses without a word, such as 2 and 8, give one blank.
      return QStringLiteral(" ");
  }
}

QString TitleStatusWord(int titleStatus) {
  return titleStatus == 1 ? QStringLiteral("alternativ") : QString();
}

}  // namespace

std::optional<TWKPicture> LoadPicture(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  const QString path = FindExistingPath(MapWinPath(name));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  // The reader forgets the format once it has read.
  const QByteArray format = reader.format();
  // The picture is decoded just to prove that it can be read. What is returned are the file's own
  // bytes with the upper-case format name, not the decoded image.
  if (format.isEmpty() || reader.read().isNull()) return std::nullopt;
  return TWKPicture{QString::fromLatin1(format).toUpper(), bytes};
}

// Keeps a reference to the context, which must outlive this object.
TDocPositionBands::TDocPositionBands(TDocRunContext& context) : c_(context) {}

TDocPositionBands::~TDocPositionBands() = default;

double TDocPositionBands::EuroRate() const {
  // The fall-back also keeps a rate of 0 from becoming a divisor.
  return c_.firm.EuroKurs == 0 ? kFixedEuroRate : c_.firm.EuroKurs;
}

TVAccess* TDocPositionBands::Material() {
  if (!materialTried_) {
    // Set before the attempt, so that a table that cannot be opened is not tried again for each
    // position. Reset leaves the flag and the view alone; both last as long as this object.
    materialTried_ = true;
    auto view = std::make_unique<TVAccess>("DBMAT");
    view->SetTableName("MAT_Table");
    if (c_.controll.OpenTable(kTableMaterial, *view)) material_ = std::move(view);
  }
  return material_.get();
}

void TDocPositionBands::Reset() {
  // Remembering the report first marks the emptied caches as belonging to it. Their entries are
  // found by the addresses of bands and images, which mean nothing in another report.
  designReport_ = c_.Report();
  designHeights_.clear();
  imageDesigns_.clear();
  firstPartsLine_ = true;
}

void TDocPositionBands::FollowReport() {
  // Called before either cache is used. A changed report also makes the next parts-list line a
  // first one again, since Reset does both.
  if (designReport_ != c_.Report()) Reset();
}

double TDocPositionBands::DesignHeight(TQRBand& band) {
  FollowReport();
  // try_emplace stores the height on the first call and ignores the argument later. A band
  // designed at 12 and stretched to 22 for a status word still yields 12, provided the first call
  // came before any change.
  return designHeights_.try_emplace(&band, band.size.height).first->second;
}

TDocPositionBands::TImageDesign& TDocPositionBands::Design(TWKImage& image, TQRBand& band) {
  FollowReport();
  for (TImageDesign& design : imageDesigns_)
    if (design.image == &image) return design;
  // The first call for an image must come before its size or picture is changed, because that
  // state is what gets restored. The returned reference holds until another image is added or the
  // caches are cleared.
  imageDesigns_.push_back({&image, image.size, image.Picture, band.size.height});
  return imageDesigns_.back();
}

bool TDocPositionBands::ReadTextRecord() {
  TVAccess* text = c_.views.DBTEXT;
  if (!text || !c_.views.DBPOS) return false;
  // The text view is moved to the physical position of the position view, so both stand on the
  // same record. False when either view is missing or the read returns a status other than 0.
  text->SetPosition(c_.views.DBPOS->Position());
  return text->GetDirect() == 0;
}

// ---------------------------------------------------------------- position

QString TDocPositionBands::PrintPosition() {
  TVAccess& pos = *c_.views.DBPOS;
  TDocWalkShared& s = c_.shared;
  const TDocRunState& run = c_.run;
  // Ends a record that prints nothing: the detail band is parked and the empty role tells the
  // caller so.
  const auto park = [this] {
    c_.store.ParkBand(TQRBandType::rbDetail);
    return QString();
  };

  // Supplement and status.
  const QString unit = UnitOf(pos);
  const bool percent = unit.startsWith(u'%');
  const int status = int(fields::Whole(pos, "STATDR"));
  const bool qualifies = TDocLookAhead::SupplementPasses(Text(pos, "NACHTRAG"), On("CBNachtrag"));
  if (percent && status != 3 && status != 7 && qualifies) s.PercentPrinted = true;
  // For this record only: a flag left over from an earlier lump sum would hide every later price.
  s.FlatRate = status == 4 && !On("PauschalBox");
  s.Excluded = false;

  // Subtotal line.
  if (Text(pos, "KENNUNG").trimmed() == u"Z") {
    if (!qualifies) return park();
    TQRBand* band = c_.store.ActivateDetail(QStringLiteral("ZwSummary"));
    if (!band) return {};
    const bool open = Text(pos, "VP_LOSNR").trimmed().isEmpty() &&
                      Text(pos, "VP_TITELNR").trimmed().isEmpty() &&
                      Text(pos, "VP_POSNR").trimmed().isEmpty();
    // The running subtotal is written when the line names no lot, title or position of its own.
    // With any of the three filled, GESAMT keeps the value the record brought.
    if (open) pos.SetFieldValue("GESAMT", s.RunningSubtotal);
    return band->Hint;
  }

  if (!qualifies) return park();
  s.PositionPrinted = true;
  s.LastPositionRecord = pos.Position();
  s.LastLosNr = Text(pos, "LOSNR").trimmed();
  s.LastTitelNr = Text(pos, "TITELNR").trimmed();

  // Quantity.
  const int n = run.PartialNo;
  // An ordinary invoice sums whatever the cumulative setting; final and partial invoices do so
  // when the run is cumulative.
  const bool sums = run.Kind == u"Rechnung" ||
                    ((run.Kind == u"SchlussRech" || run.Kind == u"TeilRechnung") && run.Cumulative);
  const bool toMenge41 = n > 0 && (sums || c_.firm.TR_Mengen);
  double quantity = RunQuantity(pos, n, n > 0 && sums);
  // MENGE41 is the field FirstElementPass binds the quantity element to for summed quantities, so
  // the printed figure is the one the amount is calculated with.
  if (toMenge41) pos.SetFieldValue("MENGE41", quantity);
  // This and the two status checks come before any band is activated and before any sum is
  // touched, so a skipped position adds nothing.
  if (quantity == 0 && !On("NullMengeBox")) return park();
  if (status == 3 && !On("CBAlternativ")) return park();
  if (status == 7 && !On("CBEventual")) return park();

  // Band.
  const bool followUp = s.Position2FollowUp || s.LMFollowUp;
  // A flat-rate position is laid out like one printed by cost kinds, even with "LMCheckBox" not
  // ticked.
  const bool lm = On("LMCheckBox") || s.FlatRate;
  QString role = s.Position2FollowUp && c_.prepared.HasPosition2Band ? kPosition2 : kPosition;
  double height = c_.prepared.PositionHeight;
  // No fall-back to the role band: it would print the position twice and count it twice.
  if (lm && s.LMFollowUp) {
    role = kLMPosition;
    height = c_.prepared.LMPositionHeight;
  }
  TQRBand* active = c_.store.ActivateDetail(role);
  if (!active) return {};
  TQRBand& band = *active;
  // A second position band keeps its own height, not the one of "Position".
  if (role == kPosition2) height = DesignHeight(band);
  // Set afresh for each position, since ApplyPositionStatus adds to the height and the additions
  // would otherwise pile up from record to record.
  band.size.height = height;
  s.CurrentHeight = height;
  // The follow-up bands belong to the same position and must not start its parts list again.
  if (role == kPosition) firstPartsLine_ = true;

  FirstElementPass(band, status, unit);

  // Prices.
  const int level = run.PrintLevel;
  c_.calc.CalcPosTotal(*c_.views.DBFKT, pos, level);
  double price = Round2(fields::Real(pos, "PREIS" + std::to_string(level)));
  // Copper is worked out in the first pass and kept in the shared state, so the follow-up passes
  // show the same value without adding it to the run's sums again.
  if (!followUp) {
    s.CopperValue = s.CopperWeight = 0;
    TVAccess* material = c_.firm.mitCU && !c_.firm.Kupferinkl ? Material() : nullptr;
    if (material && c_.views.DBSTK)
      c_.controll.PositionCopperValue(pos, *material, *c_.views.DBSTK, level, run.CopperQuote,
                                      s.CopperValue, s.CopperWeight);
    // Alternative (3) and eventual (7) positions are not part of the order total, so their copper
    // stays out of the sums though it is still shown per unit.
    if (status != 3 && status != 7) {
      s.CopperWeightSum += s.CopperWeight * quantity;
      double value = s.CopperValue * quantity;
      if (On("EuroBox")) value = Round2(value / EuroRate());
      s.CopperValueSum += value;
    }
  }
  double copper = s.CopperValue;
  std::array<double, 5> kinds{};
  // ErgWert is read from index 1 and kinds from 0: kinds[0] is ErgWert[1] and ends up in
  // "PosLohn".
  for (int k = 0; k < 5; ++k) kinds[size_t(k)] = c_.calc.ErgWert[k + 1];
  // Added before the conversion below, so that material and copper are converted together and
  // rounded once.
  if (On("CBKupfer")) kinds[1] += copper;
  if (On("EuroBox")) {
    const double rate = EuroRate();
    // The unit price is rounded in euros before it is multiplied: at the fixed rate 1.00 becomes
    // 0.51 and 100 units cost 51.00, while converting the finished 100.00 would give 51.13.
    price = Round2(price / rate);
    copper = Round2(copper / rate);
    for (double& kind : kinds) kind = Round2(kind / rate);
  }

  // Total.
  double total = 0;
  if (percent) {
    // For a percentage position the quantity is the percentage and the price becomes the base it
    // is taken of.
    quantity = PartialQuantity(pos, n);
    const calc::PercentRange range = calc::PercentRange::Read(pos);
    const QString ownPosNr = Text(pos, "POSNR");
    // Built before the valuation, which works on the same view and may leave it on another record.
    const QString key =
        PercentMemo::Key(Text(pos, "LOSNR"), Text(pos, "TITELNR"), Text(pos, "POSNR"));
    PercentRun percentRun;
    if (c_.views.DBFKT)
      percentRun.firstPosition = uint32_t(fields::Whole(*c_.views.DBFKT, "ERSTEPOS"));
    percentRun.cumulative =
        (run.Kind == u"SchlussRech" || run.Kind == u"TeilRechnung") && run.Cumulative;
    percentRun.supplementsOnly = On("CBNachtrag");
    percentRun.euro = On("EuroBox");
    percentRun.euroRate = EuroRate();
    const uint32_t at = pos.Position();
    DocPrintPercent valuation(pos, percentRun, c_.percentMemo, c_.percentProgress, c_.messages);
    price = valuation.PercentBase(range, ownPosNr, n, level);
    // Back to the position's own record. The read refills the record, so the quantity has to be
    // set again afterwards, in MENGE41 or in the field of this partial invoice.
    pos.SetPosition(at);
    pos.GetDirect();
    pos.SetFieldValue(toMenge41 ? "MENGE41" : MengeField(n + 1).toStdString(), quantity);
    // The memo is handed to the valuations of later percentage positions in the run, under lot,
    // title and position number.
    c_.percentMemo.Insert(key, price);
    if (status == 0 || (status >= 2 && status <= 6)) {
      total = Amount(price, quantity, 0.01);
      band.size.height = s.CurrentHeight;
    } else {
      // Starts from 0, so the remaining statuses, 7 among them, charge nothing for a percentage.
      total = ApplyPositionStatus(band, status, 0);
    }
  } else {
    total = Amount(price, quantity);
    if (StatusShapesBand(status))
      total = ApplyPositionStatus(band, status, total);
    else
      band.size.height = s.CurrentHeight;
  }

  // What the band's data elements read.
  double gesamt = total;
  double preis1 = price;
  if (On("CBKupfer")) {
    // Status 7 must keep its total of 0, and a percentage its total with the factor 0.01;
    // calculating again here would overwrite both. The unit price below takes the copper in either
    // case.
    if (status != 7 && !percent) gesamt = Amount(price + copper, quantity);
    preis1 = price + copper;
  }
  gesamt = Round2(gesamt);
  pos.SetFieldValue("GESAMT", gesamt);
  pos.SetFieldValue("PREIS1", preis1);

  // A line of cost kinds without any cost moves its prices up and, without a total, shrinks.
  if (lm && role == kLMPosition) {
    s.FlatRate = false;
    if (kinds[0] + kinds[1] + kinds[2] + kinds[3] + kinds[4] == 0) {
      // The labels move up into the space of the missing cost kinds; FirstElementPass puts them
      // back for the next position.
      for (TQRPrintable* element : band.Elements())
        if (auto* label = As<TWKCustomLabel>(element);
            label && (label->VarName == u"LMPosEP" || label->VarName == u"LMPosGesamtpreis" ||
                      label->VarName == u"LMPosEinzelpreis"))
          label->size.top = 2;
      // With neither cost kinds nor a total the band loses 15, but does not go below 0: 20 becomes
      // 5, 12 becomes 0.
      if (total == 0) band.size.height = std::max(0.0, band.size.height - 15);
    }
  }

  // The cost kinds and the carry-over.
  static const char* const kKindLabels[] = {"LMLohnBez", "LMMatBez", "LMFrmBez", "LMGerBez",
                                            "LMSonBez"};
  // Both tables run parallel to kinds, so their order must stay the same: index 1 is the material
  // kind that takes the copper.
  static const char* const kKindFields[] = {"PosLohn", "PosMat", "PosFrm", "PosGer", "PosSon"};
  // Must follow ApplyPositionStatus, which sets Excluded.
  const bool carried = !s.Excluded && s.TitleStatus == 0;
  for (TQRPrintable* element : band.Elements()) {
    if (auto* label = As<TWKLabel>(element)) {
      for (size_t k = 0; k < 5; ++k)
        if (label->VarName == QLatin1String(kKindLabels[k])) label->Visible = kinds[k] != 0;
    } else if (auto* data = As<TWKDBLabel>(element)) {
      for (size_t k = 0; k < 5; ++k)
        if (data->VarName == QLatin1String(kKindFields[k])) {
          data->Visible = kinds[k] != 0;
          data->Caption = FormatNumberByMask(kAmountMask, kinds[k]);
        }
      if (data->VarName == u"PosGesamtpreis") {
        // A hidden total carries 0 to the next page, so the carry-over does not contain an amount
        // the reader cannot find.
        if (!data->Visible)
          s.LastPrintedValue = 0;
        else if (carried)
          s.LastPrintedValue = gesamt;
      } else if (data->VarName == u"LMPosGesamtpreis" && carried) {
        s.LastPrintedValue = gesamt;
      }
    }
  }

  // Stock and statistics take each position once, in its first pass.
  const bool booked =
      status != 1 && status != 3 && status != 5 && status != 7 && status != 8 && status != 9;
  // Percentages have no goods behind them, and an archive pass must not book a second time. The
  // step may be absent, so it is tested before the call.
  if (!followUp && !run.ArchivePass && (run.BookStatistics || run.BookMaterial) && !percent &&
      booked && c_.steps.CollectStockItem)
    c_.steps.CollectStockItem(pos, quantity);

  // Sums: the follow-up bands show the position again and count nothing.
  if (role == kPosition) {
    double value = gesamt;
    // An alternative position in an ordinary title counts 0. Inside an alternative title its
    // 100.00 goes into the subtotal and the title sum, but not into the lot sum.
    if (status == 3 && s.TitleStatus == 0) value = 0;
    s.RunningSubtotal += value;
    TDocGroupTables& groups = c_.groups;
    const QString losNr = Text(pos, "LOSNR").trimmed();
    const int lot = groups.LotIndex(losNr);
    if (lot >= 0 && s.TitleStatus == 0) groups.lotSums[size_t(lot)] += value;
    const QString key = TDocGroupTables::TitleKey(losNr, Text(pos, "TITELNR"));
    if (const int title = groups.TitleIndex(key); title >= 0) {
      groups.titleSums[size_t(title)] += value;
      // Marks the title as having a quantity even when the position's value is 0.
      if (quantity != 0) groups.titleHasQuantity[size_t(title)] = 1;
    }
    const QString& highest = s.HighestTitleKey;
    // A sub-title's value also goes to the highest title when its key contains that title's key.
    // The test for inequality keeps a position directly under the highest title from counting
    // twice.
    if (!highest.isEmpty() && highest != key && key.contains(highest))
      if (const int parent = groups.TitleIndex(highest); parent >= 0)
        groups.titleSums[size_t(parent)] += value;
  }
  return role;
}

// Also without short and long texts: the elements keep what the previous position left, so a
// position without prices would hide the prices of all that follow, and a partial invoice would
// show the project's quantity.
void TDocPositionBands::FirstElementPass(TQRBand& band, int status, const QString& unit) {
  const TDocPreparedReport& prepared = c_.prepared;
  const bool lm = On("LMCheckBox") || c_.shared.FlatRate;
  // Statuses 2 and 4 hide the unit price and the total of the ordinary layout; a flat-rate
  // position shows its total through "LMPosGesamtpreis".
  const bool noPrices = status == 2 || status == 4;
  const int n = c_.run.PartialNo;
  const QString& kind = c_.run.Kind;
  for (TQRPrintable* element : band.Elements()) {
    if (auto* label = As<TWKLabel>(element)) {
      const QString& var = label->VarName;
      if (var == u"PosStatus") {
        label->Caption.clear();
      } else if (var == u"PosEP") {
        label->Visible = false;
      } else if (var == u"LMPosGesamtpreis") {
        label->Visible = true;
        label->size.top = prepared.LMPosGesamtpreisTop;
      } else if (var == u"LMPosEinzelpreis") {
        label->size.top = prepared.LMPosEinzelpreisTop;
      } else if (var == u"LMPosEP") {
        label->Visible = false;
        label->size.top = prepared.LMPosGesamtpreisTop;
      }
    } else if (auto* text = As<TWKRichText>(element)) {
      text->KurzText = On("KurztextBox");
      text->LangText = On("LangtextBox");
      text->Aufloesen = On("AufloesenBox");
    } else if (auto* data = As<TWKDBLabel>(element)) {
      const QString& var = data->VarName;
      if (var == u"LMPosGesamtpreis") {
        data->Visible = true;
        data->size.top = prepared.LMPosGesamtpreisTop;
      } else if (var == u"LMPosEinzelpreis") {
        data->size.top = prepared.LMPosEinzelpreisTop;
      } else if (var == u"PosEinzelpreis") {
        data->Visible = !noPrices && !lm && !On("PauschalBox");
      } else if (var == u"PosGesamtpreis") {
        // A lump sum (5) keeps its total visible in the cost-kind layout, where other positions
        // use "LMPosGesamtpreis" instead. "PauschalBox" hides it in either case.
        data->Visible = !noPrices && !((status != 5 && lm) || On("PauschalBox"));
      } else if (var == u"PosArtikelNr") {
        data->Visible = On("ArtikelNrBox");
      } else if (var == u"PosMenge") {
        data->Format =
            ThreeDecimals(unit) ? QStringLiteral("#,###,###.###") : QStringLiteral("#,###,###.##");
        if (n > 0) {
          const bool summed = kind == u"Rechnung" || kind == u"SchlussRech" ||
                              (kind == u"TeilRechnung" && (c_.run.Cumulative || c_.firm.TR_Mengen));
          // Field names count from the partial-invoice number plus one: invoice 8 reads Menge09,
          // invoice 9 reads Menge10. With n = 0 the layout's own field stays.
          data->VAFieldName = summed  ? QStringLiteral("Menge41")
                              : n < 9 ? QStringLiteral("Menge0") + QString::number(n + 1)
                                      : QStringLiteral("Menge") + QString::number(n + 1);
        }
      }
    }
  }
}

// Works on top of FirstElementPass and adds to the height PrintPosition has just set, so both must
// have run before. Returns 0 for status 7 and the given total otherwise.
double TDocPositionBands::ApplyPositionStatus(TQRBand& band, int status, double total) {
  TDocWalkShared& s = c_.shared;
  const bool lm = On("LMCheckBox") || s.FlatRate;
  const bool excluded = status == 3 || status == 7;
  if (status == 7) total = 0;
  // Is just switched on here; PrintPosition clears it at the start of each record.
  if (excluded) s.Excluded = true;
  for (TQRPrintable* element : band.Elements()) {
    if (auto* data = As<TWKDBLabel>(element)) {
      const QString& var = data->VarName;
      if (status == 2 && (var == u"PosEinzelpreis" || var == u"PosGesamtpreis")) {
        data->Visible = false;
      } else if (excluded && lm && var == u"LMPosGesamtpreis") {
        data->Visible = false;
      } else if (excluded && !lm && var == u"PosGesamtpreis") {
        // Room for the status word under the unit price.
        data->Visible = false;
        band.size.height += 10;
      } else if (status == 5 && var == u"PosEinzelpreis") {
        data->Visible = false;
        band.size.height += 10;
      }
    } else if (auto* label = As<TWKLabel>(element)) {
      const QString& var = label->VarName;
      if (status == 8) {
        if (var == u"PosLohn" || var == u"PosMat" || var == u"PosGesamt") label->Visible = true;
      } else if (lm) {
        // In the cost-kind layout this label takes the place of the hidden total for alternative
        // and eventual positions, and is shown for status 2 as well.
        if (status != 5 && var == u"LMPosEP") label->Visible = true;
      } else if (excluded && !On("PauschalBox") && var == u"PosEP") {
        label->Visible = true;
      }
      if (var == u"PosStatus") label->Caption = StatusWord(status);
      if (var == u"TitelStatus") label->Caption = TitleStatusWord(s.TitleStatus);
    }
  }
  return total;
}

void TDocPositionBands::ApplyTitleStatus(TQRBand& band) {
  for (TQRPrintable* element : band.Elements())
    if (auto* label = As<TWKLabel>(element); label && label->VarName == u"TitelStatus")
      label->Caption = TitleStatusWord(c_.shared.TitleStatus);
}

// ---------------------------------------------------------------- other bands

bool TDocPositionBands::PrintPartsListLine() {
  // 'F' asks for the first line of the position and 'N' for the next. The flag drops even when
  // nothing is found; the next "Position" band sets it again.
  const bool found = c_.parts && c_.parts->NextPartsListLine(firstPartsLine_ ? u'F' : u'N');
  firstPartsLine_ = false;
  if (!found) {
    c_.store.ParkBand(TQRBandType::rbDetail);
    return false;
  }
  TQRBand* band = c_.store.ActivateDetail(QStringLiteral("STKPosition"));
  if (!band) return false;
  double unitPrice = 0, total = 0;
  const bool zero = c_.parts->PartsListLinePrice(unitPrice, total);
  const bool prices = On("ZuweisungPreisBox");
  for (TQRPrintable* element : band->Elements()) {
    auto* label = As<TWKLabel>(element);
    if (!label) continue;
    const bool single = label->VarName == u"StkEinzelpreis";
    if (!single && label->VarName != u"StkGesamtpreis") continue;
    // Visibility is set both ways on each line, since the elements are shared by all lines of the
    // list.
    label->Visible = prices;
    if (prices) label->Caption = FormatNumberByMask(kAmountMask, single ? unitPrice : total);
  }
  const bool wage = c_.views.DBSTK && Text(*c_.views.DBSTK, "Art1").trimmed() == u"L";
  // A suppressed line prints nothing; the list goes on with the next one.
  if (zero || (wage && On("CBohneLohn"))) c_.store.ParkBand(TQRBandType::rbDetail);
  return true;
}

bool TDocPositionBands::PrintMeasurement() {
  TQRBand* band = c_.store.ActivateDetail(QStringLiteral("MASPosition"));
  if (!band) return false;
  QString text = c_.parts ? c_.parts->BuildMeasurementText() : QString();
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  // Splitting an empty text would give one empty line, so it becomes an empty list. Trailing
  // blanks and line ends are cut first: "A\r\nB\r\n" gives two lines, not three.
  const QStringList lines = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
  for (TQRPrintable* element : band->Elements())
    if (auto* rich = As<TWKRichText>(element)) {
      rich->Lines = lines;
      rich->Aufloesen = false;
    }
  return true;
}

void TDocPositionBands::PrintPicture() {
  ReadTextRecord();
  TQRBand* band = c_.store.ActivateDetail(QStringLiteral("Picture"));
  if (!band) return;
  TWKImage* image = nullptr;
  for (TQRPrintable* element : band->Elements())
    if (!image) image = As<TWKImage>(element);
  if (!image) return;
  // Taken before the image is touched, so that the first picture record of a layout stores the
  // unchanged design.
  const TImageDesign& design = Design(*image, *band);
  const QString line = c_.views.DBTEXT ? Text(*c_.views.DBTEXT, "LINE01") : QString();
  // Without a leading "#" the record names no file and the layout's own picture, size and band
  // height come back.
  if (!line.startsWith(u'#')) {
    image->size = design.size;
    image->Picture = design.picture;
    band->size.height = design.bandHeight;
    return;
  }
  if (std::optional<TWKPicture> picture = LoadPicture(line.mid(1).trimmed())) {
    image->Picture = std::move(*picture);
  } else {
    // Never the picture of an earlier record.
    image->Picture = design.picture;
    c_.messages.ShowError(QStringLiteral("Bild konnte nicht gelesen werden!"));
  }
  // The view exists here, because without it the line would be empty and the function would have
  // returned above.
  const TVAccess& text = *c_.views.DBTEXT;
  const double height = fields::Real(text, "Pic_Hight");
  image->size = TQRSize{height, fields::Real(text, "Pic_Left"), fields::Real(text, "Pic_Top"),
                        fields::Real(text, "Pic_Width")};
  // The band is made 6 higher than the picture: a height of 50 gives a band of 56.
  band->size.height = height + 6;
}

void TDocPositionBands::PrintText() {
  // The text view has to stand on the current record before the band prints, since nothing else is
  // filled in here.
  ReadTextRecord();
  c_.store.ActivateDetail(QStringLiteral("Text"));
}

}  // namespace print
