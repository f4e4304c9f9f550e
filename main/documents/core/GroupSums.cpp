/*
 * Fills and appends the sum band that closes a lot or title, and later the header and rows of the
 * recap that lists them. PrintGroupSum reads the sums gathered in the shared group tables, works
 * out a title's surcharge and writes it back there; a lot's sum and the recap rows read those
 * entries later, so a title's sum has to be printed before them. PrintRecap is called once per
 * band, and the loop's recap cursor decides between header and row. The same band objects serve
 * again and again, so heights and labels are put back to their remembered design before each use.
 * BindGroupSums hooks all this into the document's steps.
 */
#include "documents/core/GroupSums.h"

#include <memory>

#include "ControllKeys.h"
#include "VAccess.h"
#include "documents/core/DocBandStore.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPrintBinders.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace fields = projects::fields;

namespace {

const QString kSumBand = QStringLiteral("TitelLosSummary");
const QString kRecapHeader = QStringLiteral("ZusHeader");
const QString kRecapRow = QStringLiteral("ZusDetail");
const QString kLaterPageHeader = QStringLiteral("2.PageHeader");
const QString kLos = QStringLiteral("LOS");
const QString kTitel = QStringLiteral("TITEL");
// RecapRow splits a title key here into lot and title number; a key without it counts as a title
// number alone.
const QString kKeySeparator = QStringLiteral(" | ");
const QString kAltPrefix = QStringLiteral("alt:");

// The layouts' heights were drawn in screen pixels; bands here are in millimetres.
constexpr double kPixel = 25.4 / 96;
// Room for the surcharge and total lines, and for a second line of a recap text.
constexpr double kSurchargeLines = 25 * kPixel;
// 12 pixels come to 3.175 mm, the 25 pixels above to about 6.6 mm.
constexpr double kTextLine = 12 * kPixel;

// Trimmed so that no padding from the mask comes between the digits and the brackets of an
// alternative amount.
QString Amount(double value) {
  return FormatNumberByMask(QStringLiteral("##,###,###.##"), value).trimmed();
}

QString Bracketed(const QString& amount) {
  return QStringLiteral("( ") + amount + QStringLiteral(" )");
}

QString AmountOf(double value, bool alternative) {
  return alternative ? Bracketed(Amount(value)) : Amount(value);
}

// Tells only whether there is a break, not how many: a text with several breaks still gets one
// extra line of height.
bool HasLineBreak(const QString& text) {
  return text.contains(u'\n') || text.contains(u'\r');
}

}  // namespace

// Keeps references and a bare pointer, so the context, the loop and the page breaks must outlive
// this object.
TDocGroupSums::TDocGroupSums(TDocRunContext& context, TDocDataLoop& loop, TDocPageBreaks* breaks)
    : c_(context), loop_(loop), breaks_(breaks) {}

void TDocGroupSums::ResetRun() {
  firstRecapRow_ = true;
  // A run begins with the layout's own page headers: the recap's header leaves the report and the
  // header it replaced comes back.
  if (!recapHeaderShown_) return;
  // Cleared first, so a second reset does not take the recap's header out again.
  recapHeaderShown_ = false;
  TDocBandStore& store = c_.store;
  store.ParkBand(TQRBandType::rbPageHeader, kRecapHeader);
  if (pageHeaderParked_) {
    pageHeaderParked_ = false;
    // The replaced header goes back only if RecapHeader found it in the report; a layout that
    // never had one there gets none.
    TQRBand* header = store.FetchBand(kLaterPageHeader, true);
    if (header && c_.Report()) c_.Report()->AppendBand(*header);
  }
}

// Forgets the designs without restoring them: whatever a band or label holds at its next use
// becomes its new design.
void TDocGroupSums::ResetDesigns() {
  designReport_ = c_.Report();
  bandHeights_.clear();
  labels_.clear();
}

// Remembered designs belong to one prepared layout.
void TDocGroupSums::FollowReport() {
  if (designReport_ != c_.Report()) ResetDesigns();
}

// Returns the height remembered at the band's first use. The value worked out here counts only on
// that first call; later calls may find the band already enlarged by an earlier row, and the
// stored height wins. The recap row takes its height from the prepared layout when one is given
// there.
double TDocGroupSums::DesignHeight(TQRBand& band) {
  FollowReport();
  double design = band.size.height;
  if (band.Hint == kRecapRow && c_.prepared.ZusDetailHeight > 0)
    design = c_.prepared.ZusDetailHeight;
  return bandHeights_.try_emplace(&band, design).first->second;
}

TDocGroupSums::TLabelDesign& TDocGroupSums::Restore(TWKCustomLabel& label) {
  FollowReport();
  // try_emplace stores the snapshot only when the label is not yet known, so later calls restore
  // the first one instead of capturing captions set since.
  auto [it, added] = labels_.try_emplace(
      &label, TLabelDesign{label.size, label.Caption, label.Visible, label.look});
  const TLabelDesign& design = it->second;
  label.size = design.size;
  label.Caption = design.caption;
  label.Visible = design.visible;
  label.look = design.look;
  // The reference stays good while further labels are added, because a std::map does not move its
  // entries; only ResetDesigns ends it.
  return it->second;
}

// Only titles can be alternative; a lot sum is shown without brackets whatever the title status
// says.
bool TDocGroupSums::Alternative(const QString& kind) const {
  return kind == kTitel && c_.shared.TitleStatus == 1;
}

// ---------------------------------------------------------------- group sums

void TDocGroupSums::PrintGroupSum(TVAccess& view, const QString& kind, const QString& titleNumber) {
  TDocPageBreakState* marks = breaks_ ? &breaks_->state : nullptr;
  // Cleared before any early return, so a call that prints no sum leaves no mark of the one before
  // it.
  if (marks) marks->GroupSumMark = 0;
  TDocBandStore& store = c_.store;
  if (!store.FetchBand(kSumBand, false)) return;
  store.ParkBand(TQRBandType::rbDetail);
  TDocGroupTables& groups = c_.groups;
  TWKQuickRep* report = c_.Report();

  const bool lot = kind == kLos;
  QString losNr = fields::Trimmed(view, "LOSNR");
  const int lotIndex = groups.LotIndex(losNr);
  bool found = false;
  double sum = 0;
  int titleIndex = -1;
  QString shown;
  QString key;
  TVAccess* title = c_.views.DBTITEL;
  bool titleRead = false;

  if (lot) {
    if (lotIndex >= 0) {
      // The lot's surcharges are those its titles added below when their own sums were printed. A
      // lot of 5000 with one title discount of -60 shows 4940.
      sum = TControllKeys::Round2(groups.lotSums[size_t(lotIndex)] +
                                  groups.lotSurcharges[size_t(lotIndex)]);
      found = true;
    }
  } else {
    // An explicit number wins over the view's, which lets a caller close a title other than the
    // one the record belongs to.
    QString titelNr = titleNumber.isEmpty() ? fields::Trimmed(view, "TITELNR") : titleNumber;
    // The title above a sub-title is summed under its own number.
    shown = titelNr;
    if (title) {
      if (loop_.CurrentRecord() == 0 && loop_.TitleRecord() != 0) {
        // Past the chain's end the title printed last closes.
        title->SetPosition(loop_.TitleRecord());
        titleRead = title->GetDirect() == 0;
        if (titleRead) {
          losNr = fields::Trimmed(*title, "LOSNR");
          titelNr = shown = fields::Trimmed(*title, "TITELNR");
        }
      } else {
        // The title's own record is looked up by its full key: the fields are padded to fixed
        // widths, with a blank POSNR and ART 0. Clear comes first so that nothing of the
        // previously read record stays in the buffer.
        title->Clear();
        title->SetIndexNumber(0);
        const auto set = [title](const char* field, const QString& value) {
          title->SetFieldValue(field, value.toStdString());
        };
        set("KOMMNR", TControllKeys::LeftJustify(fields::Trimmed(view, "KOMMNR"), 10));
        set("KZ", QStringLiteral("T"));
        set("LOSNR", TControllKeys::LeftJustify(losNr, 2));
        set("TITELNR", TControllKeys::JustifyKey(titelNr, 10));
        set("POSNR", TControllKeys::LeftJustify(QString(), 10));
        title->SetFieldValue("ART", int64_t(0));
        titleRead = title->GetEqual() == 0;
      }
      // The dotted form is for display only; the lookup key below is still built from the plain
      // title number.
      if (titleRead && report && report->OZWithDots)
        shown = BuildPosOZ({}, fields::Text(*title, "LOSNR"), fields::Text(*title, "TITELNR"),
                           fields::Text(*title, "POSNR"), report->OZDigits);
    }
    key = TDocGroupTables::TitleKey(losNr, titelNr);
    titleIndex = groups.TitleIndex(key);
    if (titleIndex >= 0) {
      sum = TControllKeys::Round2(groups.titleSums[size_t(titleIndex)]);
      found = true;
    }
  }

  double surcharge = 0;
  bool percent = false;
  double rate = 0;
  // A surcharge needs a title record that was read and a sum other than zero, so even a fixed
  // amount is dropped on an empty title. With a sum of 2000 and a rate of -3, a percentage gives
  // -60 and a fixed amount gives -3.
  if (!lot && found && titleRead && sum != 0) {
    rate = fields::Real(*title, "T_AUFAB1");
    percent = fields::Flag(*title, "T_AufAbProz1");
    surcharge = percent ? TControllKeys::Round2(sum * 0.01 * rate) : rate;
  }
  // A group missing from the tables prints nothing and leaves the mark at 0.
  if (!found) return;
  if (marks) marks->GroupSumMark = lot ? 'L' : 'T';

  // For a lot the surcharge is 0 here, as its sum already contains those of its titles. For a
  // title of 2000 with -60 the base is 1940; at 19 percent VAT that makes 368.60 and a gross of
  // 2308.60.
  const double base = sum + surcharge;
  const double projectVat = c_.views.DBFKT ? fields::Real(*c_.views.DBFKT, "MWST") : 0;
  double vat = 0, gross = 0;
  if (base != 0 && projectVat != 0) {
    vat = base * 0.01 * projectVat;
    gross = base + vat;
  }

  TQRBand* band = store.FetchBand(kSumBand, true);
  // Set from the design height, not added to the current one, or the band would grow with each
  // surcharge printed.
  band->size.height = DesignHeight(*band) + (surcharge != 0 ? kSurchargeLines : 0);

  const bool alternative = Alternative(kind);
  if (surcharge != 0) {
    // Stored under the title's index, where RecapRow finds it for its surcharge and total labels.
    if (titleIndex >= 0) {
      groups.titleSurcharges[size_t(titleIndex)] = surcharge;
      int places = 0;
      if (report && report->OZWithDots && c_.steps.MoreThanTwoTitleLevels &&
          c_.steps.MoreThanTwoTitleLevels(places) && places > 0 && key.size() > places) {
        // The title above has the same key without its last places: with places at 2, a key ending
        // in 0102 looks up the one ending in 01. Its sum takes in this surcharge, so it must be
        // printed after its sub-titles.
        const int above = groups.TitleIndex(key.chopped(places).trimmed());
        if (above >= 0) groups.titleSums[size_t(above)] += surcharge;
      }
    }
    c_.shared.TitleSurchargePrinted = true;
    if (!alternative) {
      // Into the document's net once per printed sum, whatever labels the layout has.
      c_.totals.titleSurchargeTotal += surcharge;
      c_.shared.LastPrintedValue = surcharge;
      // Kept apart from lotSums; the lot's own sum and its recap row add the two together.
      if (lotIndex >= 0) groups.lotSurcharges[size_t(lotIndex)] += surcharge;
    }
  }

  for (TQRPrintable* element : band->Elements()) {
    auto* label = dynamic_cast<TWKCustomLabel*>(element);
    if (!label) continue;
    // Every label starts from its design, so a branch that sets no caption leaves the layout's
    // text, as the VAT and gross labels do when there is no VAT.
    Restore(*label);
    const QString var = label->VarName;
    if (var == u"TTLZuAbText") {
      label->Visible = surcharge != 0;
      if (surcharge != 0) {
        QString caption =
            surcharge > 0 ? QStringLiteral("Aufgebot: ") : QStringLiteral("Abgebot : ");
        // The rate is written with a decimal comma and padded to eight characters, so that rates
        // line up: 3.5 becomes "    3,50 %".
        if (percent)
          caption += u' ' +
                     QString::number(rate, 'f', 2).replace(u'.', u',').rightJustified(8, u' ') +
                     QStringLiteral(" %");
        label->Caption = caption;
      }
    } else if (var == u"TTLZuAb") {
      label->Visible = surcharge != 0;
      if (surcharge != 0) label->Caption = AmountOf(surcharge, alternative);
    } else if (var == u"TTLSummeBez") {
      label->Visible = surcharge != 0;
    } else if (var == u"TTLSumme") {
      label->Visible = surcharge != 0;
      if (surcharge != 0) label->Caption = AmountOf(sum + surcharge, alternative);
    } else if (var.compare(u"TTLSUMMEMWST", Qt::CaseInsensitive) == 0) {
      if (vat != 0) label->Caption = AmountOf(vat, alternative);
    } else if (var.compare(u"TTLSUMMEBRUTTO", Qt::CaseInsensitive) == 0) {
      if (gross != 0) label->Caption = AmountOf(gross, alternative);
    } else if (var == u"TextZwischensumme") {
      if (lot) {
        label->Caption = QStringLiteral("Summe Los-Nr.: ") + fields::Trimmed(view, "LOSNR");
      } else if (surcharge != 0) {
        label->Caption = QStringLiteral("Zwischensumme Titel: ") + shown;
      } else {
        label->Caption = QStringLiteral("Summe Titel-Nr.: ") + shown;
        if (alternative) label->Caption += QStringLiteral("\r\n (alternativ)");
      }
    } else if (var == u"Zwischensumme") {
      // The sum before the title's surcharge; TTLSumme shows it with the surcharge added.
      label->Caption = AmountOf(sum, alternative);
    }
  }

  if (breaks_) {
    TDocPageBreaks* breaks = breaks_;
    // Set anew for each sum, because one band serves lots and titles alike and would otherwise
    // keep the handler of the previous kind. The handler holds the page breaks pointer, not this
    // object.
    if (lot)
      band->AfterPrint = [breaks](TQRBand& sender, bool) { breaks->LotSumAfterPrint(sender); };
    else
      band->AfterPrint = [breaks](TQRBand& sender, bool) { breaks->TitleSumAfterPrint(sender); };
  }
  if (report) report->AppendBand(*band);
}

// ---------------------------------------------------------------- recap

void TDocGroupSums::PrintRecap(const QString& kind) {
  // A negative index means that the header is still due. RecapHeader moves the cursor to 0, so the
  // next call prints the first row.
  if (loop_.Recap().index < 0)
    RecapHeader(kind);
  else
    RecapRow(kind);
}

// Puts the recap's page header in place of the one for later pages and titles it by kind. What it
// changes in the report is noted in two flags, from which ResetRun undoes it for the next run.
void TDocGroupSums::RecapHeader(const QString& kind) {
  TDocBandStore& store = c_.store;
  // Without a header the rows still follow: a recap that stayed before its header would be asked
  // for it again and again.
  loop_.Recap().index = 0;
  if (!store.FetchBand(kRecapHeader, false)) return;
  TWKQuickRep* report = c_.Report();
  if (!report) return;
  // Has to be looked up before the header is parked, since afterwards the report no longer shows
  // whether it was there.
  for (const TQRBand* header : report->Bands())
    if (header->BandType == TQRBandType::rbPageHeader && header->Hint == kLaterPageHeader)
      pageHeaderParked_ = true;
  store.ParkBand(TQRBandType::rbPageHeader, kLaterPageHeader);
  TQRBand* band = store.FetchBand(kRecapHeader, true);
  for (TQRPrintable* element : band->Elements()) {
    auto* label = dynamic_cast<TWKCustomLabel*>(element);
    if (!label || label->VarName != u"Zus.Überschrift") continue;
    if (kind == kLos)
      label->Caption = QStringLiteral("Los - Zusammenstellung");
    else if (kind == kTitel)
      label->Caption = QStringLiteral("Titel - Zusammenstellung");
    else
      label->Caption = QStringLiteral("Los- / Titel - Zusammenstellung");
  }
  report->AppendBand(*band);
  recapHeaderShown_ = true;
}

// Prints the lot or title at the cursor's index. The tables' lists run in parallel, so one index
// gives number, text, sum and surcharge. An index past the end appends no band and leaves
// cursor.printed as it was, though the cursor still moves on.
void TDocGroupSums::RecapRow(const QString& kind) {
  TDocRecapCursor& cursor = loop_.Recap();
  const int k = cursor.index;
  // Every row call moves on, with or without a band to print it in.
  ++cursor.index;
  TDocBandStore& store = c_.store;
  if (!store.FetchBand(kRecapRow, false)) return;
  store.ParkBand(TQRBandType::rbDetail);
  TQRBand* band = store.FetchBand(kRecapRow, true);
  band->size.height = DesignHeight(*band);

  const TDocGroupTables& groups = c_.groups;
  const bool lot = kind == kLos;
  const bool title = kind == kTitel;
  const bool lotListed = k >= 0 && k < groups.lotNumbers.size();
  const bool titleListed = k >= 0 && k < groups.titleKeys.size();
  const double surchargeK = titleListed ? groups.titleSurcharges[size_t(k)] : 0;
  const bool hasSurcharge = surchargeK != 0;
  const double projectVat = c_.views.DBFKT ? fields::Real(*c_.views.DBFKT, "MWST") : 0;

  // Found out before any label is filled: if the layout has a label for the number, Zus.Text
  // carries the text alone, otherwise the number is put in front of it.
  bool numberLabels = false;
  for (TQRPrintable* element : band->Elements())
    if (auto* label = dynamic_cast<TWKCustomLabel*>(element))
      if (label->VarName == u"Zus.TitelNr" || label->VarName == u"Zus.LosNr") numberLabels = true;

  QString titleText, titleNumber;
  bool alternative = false;
  if (title && titleListed) {
    titleText = groups.titleTexts[k];
    // The tables mark an alternative title by a prefix on its text: "alt:Dach" prints as "Dach",
    // with its amounts in brackets.
    alternative = titleText.startsWith(kAltPrefix);
    if (alternative) titleText = titleText.mid(kAltPrefix.size());
    const QString& key = groups.titleKeys[k];
    // For the key "1 | 02" the separator is at 1, so the title number is "02" and the lot number,
    // used for the dotted form, is "1".
    const qsizetype at = key.indexOf(kKeySeparator);
    titleNumber = at < 0 ? key : key.mid(at + kKeySeparator.size());
    const TWKQuickRep* report = c_.Report();
    if (report && report->OZWithDots)
      titleNumber =
          BuildPosOZ({}, at < 0 ? QString() : key.left(at), titleNumber, {}, report->OZDigits);
  }

  // How far a second text line pushes the surcharge and total labels down. Labels are filled in
  // band order, so the shift reaches those that come after Zus.Text.
  double extraText = 0;
  double vat = 0, gross = 0;
  // Works out VAT and gross for the amount just shown. The VAT and gross labels use the latest
  // result, so they belong to the value label before them in the band. Both are cleared first, so
  // a zero amount does not inherit the previous figures.
  auto value = [&](double v) {
    vat = gross = 0;
    if (v != 0 && projectVat != 0) {
      vat = v * 0.01 * projectVat;
      gross = v + vat;
    }
  };
  auto rowAmount = [&](double v) {
    return alternative ? QStringLiteral("alternativ   ") + Bracketed(Amount(v)) : Amount(v);
  };

  for (TQRPrintable* element : band->Elements()) {
    auto* label = dynamic_cast<TWKCustomLabel*>(element);
    if (!label) continue;
    TLabelDesign& design = Restore(*label);
    const QString var = label->VarName;
    if (var.compare(u"TTLSUMMEMWST", Qt::CaseInsensitive) == 0) {
      if (vat != 0) label->Caption = AmountOf(vat, alternative);
      continue;
    }
    if (var.compare(u"TTLSUMMEBRUTTO", Qt::CaseInsensitive) == 0) {
      if (gross != 0) label->Caption = AmountOf(gross, alternative);
      continue;
    }
    if (lot) {
      if (var == u"Zus.LosNr") {
        label->Visible = true;
        label->Caption = lotListed ? groups.lotNumbers[k] : QStringLiteral("!LOSINDEX FEHLER!");
      } else if (var == u"Zus.TitelNr") {
        label->Visible = false;
      } else if (var == u"Zus.Text") {
        const QString text = lotListed ? groups.lotTexts[k] : QString();
        if (numberLabels) {
          label->Caption = lotListed ? text : QStringLiteral("!LOSCOUNT FEHLER!");
          if (HasLineBreak(text)) {
            band->size.height += kTextLine;
            label->size.height += kTextLine;
          }
        } else if (lotListed) {
          label->Caption = groups.lotNumbers[k] + QStringLiteral("     ") + text;
        }
      } else if (var == u"Zus.Wert") {
        // Same formula as the lot's sum band, so the two agree as long as no surcharge is added in
        // between.
        const double v =
            lotListed
                ? TControllKeys::Round2(groups.lotSums[size_t(k)] + groups.lotSurcharges[size_t(k)])
                : 0;
        value(v);
        // Lot values are bold and title values, further down, are not; both set the style outright
        // because the same label may serve either kind.
        label->look.Font.style |= fsBold;
        label->Caption = Amount(v);
      } else if (var == u"Zus.Zu" || var == u"Zus.Gesamt" || var == u"Zus.ZuAbText" ||
                 var == u"Zus.GesamtText") {
        // The lot's value already includes the surcharges, so these lines stay hidden.
        label->Visible = false;
      }
    } else if (title) {
      if (var == u"Zus.TitelNr") {
        label->Visible = true;
        label->Caption = titleNumber;
      } else if (var == u"Zus.LosNr") {
        label->Visible = false;
      } else if (var == u"Zus.Text") {
        if (numberLabels) {
          label->Caption = titleText;
          if (HasLineBreak(titleText)) {
            band->size.height += kTextLine;
            label->size.height += kTextLine;
            extraText += kTextLine;
          }
        } else {
          label->Caption = titleNumber + u' ' + titleText;
        }
      } else if (var == u"Zus.Wert") {
        // The title's sum without its own surcharge; the Zus.Gesamt label adds that.
        const double v = titleListed ? TControllKeys::Round2(groups.titleSums[size_t(k)]) : 0;
        value(v);
        label->look.Font.style &= uint8_t(~fsBold);
        label->Caption = rowAmount(v);
      } else if (var == u"Zus.ZuAbText") {
        label->Visible = hasSurcharge;
        if (hasSurcharge) {
          // Counted from the design's top, so the shift does not add up from row to row.
          label->size.top = design.size.top + extraText;
          label->Caption =
              surchargeK > 0 ? QStringLiteral("Aufgebot: ") : QStringLiteral("Abgebot : ");
        }
      } else if (var == u"Zus.Zu") {
        label->Visible = hasSurcharge;
        if (hasSurcharge) {
          label->size.top = design.size.top + extraText;
          const double v = TControllKeys::Round2(surchargeK);
          value(v);
          label->Caption = AmountOf(v, alternative);
        }
      } else if (var == u"Zus.GesamtText") {
        label->Visible = hasSurcharge;
        label->size.top = design.size.top + extraText;
      } else if (var == u"Zus.Gesamt") {
        label->Visible = hasSurcharge;
        if (hasSurcharge) {
          // The room for the surcharge lines is added here alone, so it is added once per row and
          // only if the layout has this label.
          band->size.height += kSurchargeLines;
          const double v = TControllKeys::Round2(groups.titleSums[size_t(k)] + surchargeK);
          value(v);
          label->size.top = design.size.top + extraText;
          label->Caption = rowAmount(v);
        }
      }
    }
  }

  // Any other kind, such as "LOSTITEL", moves the cursor but appends no row.
  if ((lot && lotListed) || (title && titleListed)) {
    cursor.printed = true;
    // Assigned for each row, because the band is reused: true for the first row of the run, false
    // for those after it.
    band->ForceNewPage = firstRecapRow_;
    firstRecapRow_ = false;
    if (TWKQuickRep* report = c_.Report()) report->AppendBand(*band);
  }
}

// ---------------------------------------------------------------- binding

void BindGroupSums(TDocBindTarget& target) {
  auto sums = std::make_shared<TDocGroupSums>(target.context, target.loop, target.breaks);
  // The shared pointer in keep holds the object alive for the steps below, which capture only the
  // bare pointer.
  target.keep.push_back(sums);
  TDocGroupSums* s = sums.get();
  target.steps.PrintGroupSum = [s](TVAccess& view, const QString& kind, const QString& label) {
    s->PrintGroupSum(view, kind, label);
  };
  target.steps.PrintRecap = [s](const QString& kind) { s->PrintRecap(kind); };
  // The capture copies the earlier step before the assignment replaces it, so the new step calls
  // the old one and not itself. The earlier reset runs first, then the recap's.
  target.steps.ResetPageAndTotals = [s, before = target.steps.ResetPageAndTotals] {
    if (before) before();
    s->ResetRun();
  };
  target.steps.ResetTotalsMark = [s, before = target.steps.ResetTotalsMark] {
    if (before) before();
    s->ResetDesigns();
  };
  // Installed only if no other binding has supplied the hook. It refers to the context's tables
  // directly, so it sees lots added later, and the context must outlive it.
  if (!target.hooks.LotListContains) {
    const TDocGroupTables& groups = target.context.groups;
    target.hooks.LotListContains = [&groups](const QString& lotNo) {
      return groups.LotIndex(lotNo) >= 0;
    };
  }
}

}  // namespace print
