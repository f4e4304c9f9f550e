/*
 * Prints a tender as a walk that the report engine drives. Output reads the layout, binds its
 * labels to the views, hands the role bands to a store and starts the engine, which calls
 * BeforePrint for the head and NeedData for one step at a time. NeedData follows the rows from
 * `ErstePos` over `NAECHST`; when the chain ends, EndPhase goes on with subtotals, closing sums,
 * closing text and listings. A step puts at most one data band into the report and records its
 * role. Computed amounts go into the views' field buffers, where bound labels find them.
 */
#include "awards/core/TenderPrintRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "RtfReader.h"
#include "TableIds.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "documents/core/AddressBlock.h"
#include "documents/core/DocBandStore.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"

namespace awards {

using print::TQRBand;
using print::TQRBandType;
using print::TQRPrintable;
using print::TWKDBLabel;
using print::TWKLabel;
using print::TWKQuickRep;
using print::TWKRichText;
namespace fr = projects::fields;

namespace {

// Heights the walk adds or takes, in screen pixels of the layouts' designer.
constexpr double kPixel = 25.4 / 96;
// In millimetres: 10 pixels are 2.65 mm and 25 are 6.61 mm. Bands grow by these amounts for extra
// lines, so the walk restores a band's measured height before it adds them again.
constexpr double kStatusLine = 10 * kPixel;
constexpr double kSurchargeLines = 25 * kPixel;
constexpr double kEmptyKinds = 15 * kPixel;
constexpr double kKindsTop = 2 * kPixel;

// For amounts the walk writes into captions itself; labels still bound to a field have their own
// format.
const char* const kMask = "##,###,###.##";

// The role bands held from the start; "PageFooter" only with `onlyLastPageFooter`.
const QStringList& HeldRoles() {
  // Compared with a band's Hint. A band with another hint is not stored and stays in the report as
  // the layout has it.
  static const QStringList roles{
      "Los",       "Titel",     "Position",   "LMPosition",      "Text",          "Vortext",
      "Endtext",   "Langtext",  "ZwSummary",  "TitelLosSummary", "DocSummary",    "LMFGSSumme",
      "ZusHeader", "ZusDetail", "PageHeader", "2.PageHeader",    "PageUebFooter", "Picture"};
  return roles;
}

// The cost kinds: their fields, the labels of a position's second line and the closing lines.
struct TCostKind {
  const char* field;
  const char* label;
  const char* bez;
  const char* closing;
};
// The index of a kind here is also its index in the amounts of a position and in kindDone, so this
// order is the order of the closing lines.
constexpr TCostKind kKinds[5] = {
    {"Lohn", "PosLohn", "LMLohnBez", "Gesamtsumme Lohn:"},
    {"Material", "PosMat", "LMMatBez", "Gesamtsumme Material:"},
    {"Fremdlei", "PosFrm", "LMFrmBez", "Gesamtsumme Fremdl.:"},
    {"Geraet", "PosGer", "LMGerBez", "Gesamtsumme Geräte:"},
    {"Sonstiges", "PosSon", "LMSonBez", "Gesamtsumme Sonstiges:"},
};

QString Str(const TVAccess& view, const char* field) {
  return fr::Trimmed(view, field);
}

double Round2(double value) {
  return TControllKeys::Round2(value);
}

QString Formatted(double value) {
  return print::FormatNumberByMask(QString::fromLatin1(kMask), value);
}

// Whether a quantity in this unit shows three decimals, judged by the first letter in either case:
// "kg" and "t" do, "Stk" and "m" do not. An empty unit counts as a blank and does.
bool ThreeDecimals(const QString& unit) {
  const QChar first = unit.isEmpty() ? QChar(u' ') : unit.front().toUpper();
  return first == u' ' || first == u'%' || first == u'C' || first == u'K' || first == u'T';
}

template <typename T>
T* As(TQRPrintable* e) {
  return dynamic_cast<T*>(e);
}

// sum collects the lot's positions as they print; surcharge collects those of its titles when
// their subtotals print.
struct TLot {
  QString number, name;
  double sum = 0, surcharge = 0;
};
// key is lot and title together, since a title number can occur in more than one lot. closed is
// set with the subtotal, after which TitleIndex passes over the entry.
struct TTitle {
  QString key, number, name;
  double sum = 0, surcharge = 0;
  bool closed = false;
};

// Kept beside the record, so that Listings can write the same values again before the sum band
// prints a second time.
struct TClosingValues {
  double netto = 0, mwstProz = 0, mwstWert = 0, brutto = 0;
};

}  // namespace

// Holds state of three lifetimes. The settings stay until they are changed, the sum tables and
// measured list heights last for one button press and are cleared in Output, and the flags and
// sums of the walk last for one engine run and are cleared in ResetRun. A new member needs its
// place in one of these, or a second print starts with the values of the first.
struct TenderPrintRun::Impl {
  Impl(TForm_Controll& c, MessageService& m, print::TReportOutput* o)
      : controll(c), messages(m), output(o) {}

  TForm_Controll& controll;
  MessageService& messages;
  print::TReportOutput* output;

  // FVP is the row being printed. FVP2 is a second cursor on the same table, for looking ahead and
  // for finding headings while FVP keeps its place. FVL is the bidder's line that belongs to the
  // row in FVP.
  TVAccess FVK{"FVK"}, FVP{"FVP"}, FVP2{"FVP2"}, FVA{"FVA"}, FVL{"FVL"}, TXT{"TXT"}, PTX{"PTX"},
      PXN{"PXN"}, DEB{"DEB"}, DTX{"DTX"}, TTL{"TTL"}, FIR{"FIR"};
  // Set before the attempt to open, so that a table that cannot be opened is not tried again.
  bool dtxTried = false, ttlTried = false;

  uint32_t headPosition = 0;
  QString bidder, openingText, closingText;
  TenderPrintOptions options;
  char mode = '\0';
  QString layoutFile, outputPdf, taxNumber, reportTitle;
  QDate date = QDate::currentDate();
  std::function<bool(const print::TReportPages&, QString&)> printOutput;
  print::TQRPrinterSettings printer;
  // Owns the bands and labels. report, the store and designTops point into it and have to be
  // renewed together with it.
  std::unique_ptr<print::TWKLayoutForm> layout;
  TWKQuickRep* report = nullptr;
  print::TDocBandStore store;
  print::TReportEngine engine;
  print::TReportPages lastPages;
  QStringList roles;

  // The sum tables of a button press.
  std::vector<TLot> lots;
  std::vector<TTitle> titles;
  // Heights and tops as the layout has them, taken at preparation.
  double positionHeight = 0, lmHeight = 0, pageFooterHeight = 0;
  // -1 means not measured yet. Surcharge lines make these bands higher later, so the first height
  // is the one to return to.
  double groupHeight = -1, listHeight = -1;  // at the first use after a button press
  std::map<const TQRPrintable*, double> designTops;

  // The run.
  uint32_t current = 0, lastPosition = 0;
  // "Open" means that a heading has printed, "Printed" that its subtotal has too. Together they
  // let a subtotal appear once, and not before the first heading.
  bool lotOpen = false, titleOpen = false, lotPrinted = false, titlePrinted = false;
  // secondPending: the first line of a position is out and its second follows with the next
  // request. kindsSeparate asks for such a second line for a single position of state 4.
  bool secondPending = false, kindsSeparate = false;
  bool summaryBegun = false, summaryFinished = false, valuesDone = false, closingTextDone = false,
       listingDone = false, footerSwitched = false, addressFilled = false;
  std::array<bool, 5> kindDone{};
  int listIndex = -1, lotIndex = -1, titleIndex = -1;
  bool firstListLine = true, wantLot = false, wantTitle = false;
  QString currentLot;
  // amount is what the current step adds to the page carry; it moves into carry with the next
  // step. running is the total since the start, used by subtotal rows that store no sum.
  // surchargeTotal is added to the net sum at the end.
  double carry = 0, amount = 0, running = 0, surchargeTotal = 0;
  // suppressZeroKinds holds for the rest of the run once a band with cost kind labels has been
  // filled; kindsShown starts afresh with each request.
  bool suppressZeroKinds = false, kindsShown = false;
  TClosingValues closing;
  bool haveClosing = false;

  bool Open(TableId table, TVAccess& view) {
    return print::OpenCatalogueView(controll, table, view);
  }
  void Show(MessageKind kind, const QString& text) {
    messages.Show(kind, QString::fromUtf8(kTenderPrintCaption), text);
  }
  // The record of the sums: the bidder's in mode L, else the head.
  TVAccess& SumRecord() { return mode == 'L' ? FVA : FVK; }
  // In modes P and L this is the same record as SumRecord. For a layout that gives neither mode
  // the sums come from the head and the cost kinds from the bidder's record.
  TVAccess& KindRecord() { return mode == 'P' ? FVK : FVA; }

  // ---- bands
  bool Held(const QString& role) { return store.FetchBand(role, false) != nullptr; }
  TQRBand* Take(const QString& role) { return store.FetchBand(role, true); }
  // Puts the band now in the report back into the store. Steps do this before they take the next
  // one, since the same band objects serve the whole print.
  void Park(TQRBandType type = TQRBandType::rbDetail, const QString& role = {}) {
    store.ParkBand(type, role);
  }
  void Use(TQRBand& band, const QString& role) {
    report->AppendBand(band);
    roles << role;
  }
  bool UseRole(const QString& role) {
    TQRBand* band = Take(role);
    if (!band) return false;
    Use(*band, role);
    return true;
  }
  // A step without output still parks the previous band and leaves an empty entry in roles.
  void Nothing() {
    Park();
    roles << QString();
  }
  template <typename F>
  void ForLabels(TQRBand& band, const QString& var, F f) {
    for (TQRPrintable* e : band.Elements())
      if (auto* label = As<print::TWKCustomLabel>(e); label && label->VarName.trimmed() == var)
        f(*label);
  }
  // Also cuts a data label off from its record, so that the given text stands. This lasts until
  // the layout is read again, so a later use of the band has to set the caption anew.
  void SetCaption(TQRBand& band, const QString& var, const QString& caption, bool visible = true) {
    ForLabels(band, var, [&](print::TWKCustomLabel& l) {
      l.Caption = caption;
      l.Visible = visible;
      if (auto* data = dynamic_cast<TWKDBLabel*>(&l)) data->VAccess = nullptr;
    });
  }
  void SetVisible(TQRBand& band, const QString& var, bool visible) {
    ForLabels(band, var, [&](print::TWKCustomLabel& l) { l.Visible = visible; });
  }

  // ---- preparation
  void Bind();
  void BindEvents();
  void LoadTextFile(TQRBand& band, bool opening);
  void FooterStep(TQRBand& band);
  void SwitchPageFooter();
  void FillAddress(TQRBand& band);

  // ---- the walk
  void BeforePrint(bool& print);
  void ResetRun();
  void NeedData(bool& more);
  // Position 0 marks the end of a chain and reads nothing. A successful read replaces the view's
  // fields, so values written into them before are gone.
  bool ReadRow(TVAccess& view, uint32_t position) {
    if (position == 0) return false;
    view.SetPosition(position);
    return view.GetDirect() == 0;
  }
  void BidderLine();
  double PositionQuantity(const TVAccess& row) const;
  bool GroupHasQuantity(bool title);
  bool AnyTitleSum(int from) const;
  int LotIndex(const QString& number) const;
  int TitleIndex(const QString& key) const;
  // Lot "01" and title "3" give "01 | 3". Listings relies on the separator to find the titles of a
  // lot.
  static QString TitleKey(const TVAccess& row) {
    return Str(row, "LosNr") + QStringLiteral(" | ") + Str(row, "Titelnr");
  }
  bool Position();
  void FirstElementRules(TQRBand& band, int state, const QString& unit, bool twoLine);
  void ApplyPositionState(TQRBand& band, int state, bool twoLine, double& total, bool& excluded);
  void SecondElementRules(TQRBand& band, const std::array<double, 5>& kinds, bool excluded);
  bool LotHeading();
  bool TitleHeading();
  void TextRow(QChar kind);
  void SubtotalBand(uint32_t row, bool lot);
  void ClosingSummary();
  void WriteClosing();
  void EndPhase(bool& more);
  void SummaryLine(int kind);  // 0 LOS, 1 TITEL, 2 LOSTITEL
  void Listings(bool& more);

  TenderPrintOutcome Output(bool preview);
};

// ---------------------------------------------------------------- preparation

void TenderPrintRun::Impl::Bind() {
  // Labels of the lot and title headings read the bidder's line too. For an unknown base name the
  // answer is null and the label keeps the view it has.
  const auto viewOf = [this](const QString& base) -> const TVAccess* {
    if (base == u"Vergabe") return &FVK;
    if (base == u"VergabePos") return &FVP;
    if (base == u"VergabeLief") return &FVA;
    if (base == u"VergabeLiefPreis" || base == u"Los" || base == u"Titel") return &FVL;
    if (base == u"Kunden") return &DEB;
    if (base == u"Firmenstamm") return &FIR;
    return nullptr;
  };
  for (const auto& component : layout->Components()) {
    if (auto* label = dynamic_cast<TWKDBLabel*>(component.get())) {
      if (label->VarName == u"AdrBelegDatum") {
        label->Caption = date.toString(QStringLiteral("dd.MM.yyyy"));
        label->VAccess = nullptr;
        continue;
      }
      if (const TVAccess* view = viewOf(label->BaseName)) label->VAccess = view;
      if (label->BaseName == u"VergabePos" || label->BaseName == u"VergabeLiefPreis") {
        const QString var = label->VarName.trimmed();
        // Sets the state before the first row. When short or long text is printed,
        // FirstElementRules decides about the price labels again for each position.
        if (options.NoMenge && (var == u"Menge" || var == u"Einheit")) label->Visible = false;
        if ((options.LM || options.Pauschal) && (var == u"EP" || var == u"Gesamt"))
          label->Visible = false;
      }
    } else if (auto* text = dynamic_cast<TWKRichText*>(component.get())) {
      const QString& base = text->DocBaseName;
      if (base == u"Zwischentext")
        text->VAccess = &TXT;
      else if (base == u"Vergabe-Text" || base == u"Positions-Text")
        text->VAccess = &FVP;
      else
        continue;
      text->TXTAccess = &PTX;
      text->RTFAccess = &PXN;
      text->DTXAccess = DTX.Active() ? &DTX : nullptr;
    }
    // Position moves these labels up on a second line without cost kinds. Their places in the
    // layout are noted here, so that FirstElementRules can put them back.
    if (auto* label = dynamic_cast<print::TWKCustomLabel*>(component.get());
        label && (label->VarName == u"LMPosEinzelpreis" || label->VarName == u"LMPosGesamtpreis"))
      designTops[label] = label->size.top;
  }
}

void TenderPrintRun::Impl::BindEvents() {
  TWKQuickRep& r = *report;
  for (TQRBand* band : r.Bands()) {
    if (band->BandType == TQRBandType::rbDetail)
      band->NewPageForced = [this](TQRBand&) {
        // A forced page break takes the pending amount into the carry and clears it, or NeedData
        // would add it a second time: carry 100 and amount 20 give 120 here, and the next step
        // adds 0.
        carry += amount;
        FVK.SetFieldValue("Zwischensumme", carry);
        amount = 0;
      };
    if (band->Hint == u"2.PageHeader" || band->BandType == TQRBandType::rbPageFooter)
      band->BeforePrint = [this](TQRBand& b, bool&) { FooterStep(b); };
    if (band->Hint == u"Vortext" || band->Hint == u"Endtext") {
      const bool opening = band->Hint == u"Vortext";
      band->BeforePrint = [this, opening](TQRBand& b, bool& p) {
        p = true;
        LoadTextFile(b, opening);
      };
    }
    // Measured before a row can change them; Position starts from these heights.
    if (band->Hint == u"Position") positionHeight = band->size.height;
    if (band->Hint == u"LMPosition") lmHeight = band->size.height;
  }
  // The held bands, in list order.
  const std::vector<TQRBand*> bands = r.Bands();
  // The loop runs over a copy, so it does not depend on the report's own list while bands go into
  // the store. "PageFooter" is held for layouts that want it on the last page alone; otherwise it
  // stays in the report.
  for (TQRBand* band : bands) {
    const bool footer = band->Hint == u"PageFooter" && r.onlyLastPageFooter;
    if (!HeldRoles().contains(band->Hint) && !footer) continue;
    if (footer) pageFooterHeight = band->size.height;
    store.Store(*band);
  }
  r.PrinterSettings = printer;
  r.BeforePrint = [this](TWKQuickRep&, bool& p) { BeforePrint(p); };
  r.OnNeedData = [this](TWKQuickRep&, bool& more) { NeedData(more); };
  // Page 1 takes "PageHeader" with the address. addressFilled limits the filling to once per run,
  // because FillAddress moves labels and a second pass would start from the moved places.
  r.OnStartPage = [this](TWKQuickRep&) {
    SwitchPageFooter();
    if (engine.PageNumber() != 1 || !Held(QStringLiteral("PageHeader"))) return;
    Park(TQRBandType::rbPageHeader);
    if (TQRBand* band = Take(QStringLiteral("PageHeader"))) {
      if (!addressFilled) FillAddress(*band);
      addressFilled = true;
      report->AppendBand(*band);
    }
  };
  // When page 1 ends, its header gives way to "2.PageHeader" for the pages that follow.
  r.OnEndPage = [this](TWKQuickRep&) {
    SwitchPageFooter();
    if (engine.PageNumber() != 1 || !Held(QStringLiteral("2.PageHeader"))) return;
    Park(TQRBandType::rbPageHeader);
    if (TQRBand* band = Take(QStringLiteral("2.PageHeader"))) report->AppendBand(*band);
  };
}

// Every page but the last ends with "PageUebFooter", the last with "PageFooter".
void TenderPrintRun::Impl::SwitchPageFooter() {
  // Runs at the start and at the end of a page. While data remains, the first call puts the carry
  // footer in and footerSwitched keeps later calls from repeating the change. Once the data has
  // ended, the last footer takes its place at the height the layout gave it.
  if (!report->onlyLastPageFooter) return;
  const QString carryFooter = QStringLiteral("PageUebFooter");
  const QString lastFooter = QStringLiteral("PageFooter");
  if (engine.DataEnded()) {
    if (Held(carryFooter)) Park(TQRBandType::rbPageFooter, carryFooter);
    if (TQRBand* band = Take(lastFooter)) {
      band->size.height = pageFooterHeight;
      report->AppendBand(*band);
    }
  } else if (!footerSwitched) {
    footerSwitched = true;
    if (Held(carryFooter)) {
      Park(TQRBandType::rbPageFooter, lastFooter);
      if (TQRBand* band = Take(carryFooter)) report->AppendBand(*band);
    }
  }
}

void TenderPrintRun::Impl::FooterStep(TQRBand& band) {
  ForLabels(band, QStringLiteral("AdrSteuernummer"), [this](print::TWKCustomLabel& l) {
    l.Caption = taxNumber;
    if (auto* data = dynamic_cast<TWKDBLabel*>(&l)) data->VAccess = nullptr;
  });
  // The carry-over labels disappear once the closing sums begin, and from the start in a flat-sum
  // print. Nothing shows them again during the run.
  if (!summaryBegun && !options.Pauschal) return;
  SetVisible(band, QStringLiteral("UebText"), false);
  SetVisible(band, QStringLiteral("UebSumme"), false);
}

void TenderPrintRun::Impl::LoadTextFile(TQRBand& band, bool opening) {
  QString file;
  // An option switched off, an empty name and a missing file leave the band as it is, without a
  // message. A file that exists but cannot be opened gives the error below.
  if (opening && options.VorText) file = openingText;
  if (!opening && options.EndText) file = closingText;
  if (file.isEmpty() || !QFileInfo(file).isFile()) return;
  QFile in(file);
  QString text;
  bool ok = in.open(QIODevice::ReadOnly);
  if (ok) {
    const QByteArray bytes = in.readAll();
    // The content decides and not the suffix: RTF is read as a document and reduced to its plain
    // text.
    if (bytes.startsWith("{\\rtf")) {
      QTextDocument doc;
      rtf::ReadRtf(doc, bytes);
      text = doc.toPlainText();
    } else {
      // Latin-1 is the fallback. A lone byte E4, the "ä" of Latin-1, is not valid UTF-8 and
      // decodes to the replacement character, so the Latin-1 reading stays. Plain ASCII reads the
      // same both ways.
      text = QString::fromLatin1(bytes);
      if (const QString utf8 = QString::fromUtf8(bytes);
          !utf8.contains(QChar::ReplacementCharacter))
        text = utf8;
    }
  }
  if (!ok) {
    Show(MessageKind::Error, QStringLiteral("Fehler beim Lesen des Textes!\r\nDatei: ") + file);
    return;
  }
  // Without this the split at "\n" would leave a "\r" at the end of the lines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (TQRPrintable* e : band.Elements())
    if (auto* rich = As<TWKRichText>(e); rich && rich->VarName == u"TxtTextzeile") {
      rich->VAccess = nullptr;
      rich->Lines = text.split(u'\n');
    }
}

void TenderPrintRun::Impl::FillAddress(TQRBand& band) {
  print::TAddressSources sources;
  sources.project = &FVK;
  sources.address = &FVA;
  sources.customer = &DEB;
  sources.projectAddressFound = true;
  sources.taxNumber = taxNumber;
  // The postcode stands on the row of the town, wherever the town moves to.
  double ortTop = -1;
  // Read before FillAddressBlock, which may move the town.
  for (TQRPrintable* e : band.Elements())
    if (auto* l = As<TWKDBLabel>(e); l && l->VarName == u"AdrOrt") ortTop = e->size.top;
  double shift = 0;
  for (TQRPrintable* e : band.Elements()) {
    auto* l = As<TWKDBLabel>(e);
    if (!l) continue;
    // Adds up the heights of the empty name lines from the first name on: with Name3 and Name4
    // empty and lines of 5 mm the shift is 10 mm. It is used for the postcode of a band that has
    // no town label.
    if (l->VarName == u"AdrName1") shift = 0;
    for (int i = 1; i <= 4; ++i)
      if (l->VarName == QStringLiteral("AdrName%1").arg(i) &&
          Str(FVA, QStringLiteral("Name%1").arg(i).toLatin1().constData()).isEmpty())
        shift += e->size.height;
  }
  print::FillAddressBlock(band, sources);
  for (TQRPrintable* e : band.Elements()) {
    auto* l = As<TWKDBLabel>(e);
    if (!l || l->VarName != u"AdrPLZ") continue;
    double newOrt = -1;
    for (TQRPrintable* o : band.Elements())
      if (auto* ol = As<TWKDBLabel>(o); ol && ol->VarName == u"AdrOrt") newOrt = o->size.top;
    e->size.top = ortTop >= 0 ? newOrt : e->size.top - shift;
  }
}

// ---------------------------------------------------------------- the run

void TenderPrintRun::Impl::ResetRun() {
  // The sum tables are cleared in Output and not here. closing needs no reset, because haveClosing
  // and valuesDone tell whether it holds values of this run.
  current = lastPosition = 0;
  lotOpen = titleOpen = lotPrinted = titlePrinted = false;
  secondPending = kindsSeparate = false;
  summaryBegun = summaryFinished = valuesDone = closingTextDone = listingDone = false;
  footerSwitched = addressFilled = false;
  kindDone = {};
  listIndex = lotIndex = titleIndex = -1;
  firstListLine = true;
  wantLot = wantTitle = false;
  currentLot.clear();
  carry = amount = running = surchargeTotal = 0;
  suppressZeroKinds = kindsShown = false;
  haveClosing = false;
  roles.clear();
}

void TenderPrintRun::Impl::BeforePrint(bool& print) {
  // Reads the head again, so that sums an earlier run wrote into its buffer do not show. When the
  // read fails, print becomes false and the walk is not set up.
  print = ReadRow(FVK, headPosition);
  if (!print) return;
  // Key 0 of the customer table: `KZ` "D", the head's account and extension 0. When nothing is
  // found the view is cleared, so that no other customer's fields show.
  DEB.Clear();
  DEB.SetIndexNumber(0);
  DEB.SetFieldValue("KZ", std::string("D"));
  DEB.SetFieldValue("Konto", Str(FVK, "Konto").toStdString());
  DEB.SetFieldValue("Extension", int64_t(0));
  if (DEB.Active() && DEB.GetEqual() == 0) {
    if (output) output->MailRecipient = Str(DEB, "EMail");
  } else {
    DEB.Clear();
  }
  ResetRun();
  current = uint32_t(fr::Whole(FVK, "ErstePos"));
  // The opening text comes before the first row, but its band may show fields of that row and of
  // the bidder's line, so both are read for it. A tender without a first row gets no opening text.
  if (ReadRow(FVP, current)) {
    BidderLine();
    if (Held(QStringLiteral("Vortext"))) {
      Park();
      UseRole(QStringLiteral("Vortext"));
    }
  }
  FVP.Clear();
}

void TenderPrintRun::Impl::BidderLine() {
  // Looks up key 1 with the bidder, the tender and the key parts of the row in FVP. It therefore
  // has to run after FVP has moved.
  FVL.Clear();
  FVL.SetIndexNumber(1);
  FVL.SetFieldValue("LiefNr", bidder.toStdString());
  FVL.SetFieldValue("AusNr", FVK.FieldText("AusNr"));
  for (const char* field : {"KZ", "LosNr", "PosNr"}) FVL.SetFieldValue(field, FVP.FieldText(field));
  FVL.SetFieldValue("TitelNr", FVP.FieldText("Titelnr"));
  // A row without a line of the bidder shows an empty line, never the row before's prices.
  if (!FVL.Active() || FVL.GetEqual() != 0) FVL.Clear();
}

double TenderPrintRun::Impl::PositionQuantity(const TVAccess& row) const {
  // The detour over the text rounds to three decimals first, so a stored 2.0004 enters the
  // rounding by unit as 2.
  const double quantity = QString::number(fr::Real(row, "Menge"), 'f', 3).toDouble();
  QString unit = Str(row, "Einheit");
  return TControllKeys::RoundQuantity(quantity, unit.isEmpty() ? QStringLiteral(" ") : unit);
}

// From the lot (title) row at the current row along the chain, while the rows belong to it.
bool TenderPrintRun::Impl::GroupHasQuantity(bool title) {
  if (!ReadRow(FVP2, current)) return false;
  const QString lot = Str(FVP2, "LosNr"), number = Str(FVP2, "Titelnr");
  double sum = 0;
  // Remembers the rows visited, so that a chain that leads back to itself ends the loop instead of
  // running forever.
  std::set<uint32_t> seen;
  for (uint32_t at = current; ReadRow(FVP2, at) && seen.insert(at).second;
       at = uint32_t(fr::Whole(FVP2, "NAECHST"))) {
    const QString kz = Str(FVP2, "KZ").left(1);
    // A row of kind X inside a title does not end it, whatever title number it carries; a row of
    // another kind with another number does.
    if (title) {
      if (kz != u"X" && Str(FVP2, "Titelnr") != number) break;
    } else if (Str(FVP2, "LosNr") != lot) {
      break;
    }
    if (kz == u"P") sum += PositionQuantity(FVP2);
  }
  return sum != 0;
}

bool TenderPrintRun::Impl::AnyTitleSum(int from) const {
  for (size_t i = size_t(std::max(0, from)); i < titles.size(); ++i)
    if (titles[i].sum != 0) return true;
  return false;
}

int TenderPrintRun::Impl::LotIndex(const QString& number) const {
  for (size_t i = 0; i < lots.size(); ++i)
    if (lots[i].number == number) return int(i);
  return -1;
}

int TenderPrintRun::Impl::TitleIndex(const QString& key) const {
  // A closed title is passed over, so rows that come after its subtotal cannot change a sum
  // already printed.
  for (size_t i = 0; i < titles.size(); ++i)
    if (!titles[i].closed && titles[i].key == key) return int(i);
  return -1;
}

void TenderPrintRun::Impl::NeedData(bool& more) {
  // Stays true until Listings sets it to false, which ends the print.
  more = true;
  kindsShown = false;
  if (!ReadRow(FVP, current)) {
    EndPhase(more);
    return;
  }
  // The amount of the step before joins the carry: carry 100 and amount 20 make `Zwischensumme`
  // 120 before this row prints, and the row's own amount starts at 0.
  carry += amount;
  FVK.SetFieldValue("Zwischensumme", carry);
  amount = 0;
  BidderLine();
  const QString kz = Str(FVP, "KZ");
  const QChar kind = kz.isEmpty() ? QChar(u' ') : kz.front();
  const QString kennung = Str(FVP, "Kennung");
  // False keeps the walk on this row, and the next request reads it again. That is the case for a
  // position whose second line is still to come and for a heading that a subtotal has to precede.
  bool advance = true;
  if ((kind == u'P' && kennung == u"T") || kind == u'X')
    TextRow(u'T');
  else if (kind == u'P')
    advance = Position();
  else if (kind == u'L')
    advance = LotHeading();
  else if (kind == u'T')
    advance = TitleHeading();
  else if (kind == u'B')
    TextRow(u'B');
  else if (kind == u'R')
    TextRow(u'R');
  else
    Nothing();
  if (advance) current = uint32_t(fr::Whole(FVP, "NAECHST"));
}

// ---- positions

bool TenderPrintRun::Impl::Position() {
  QString unit = Str(FVP, "Einheit");
  if (unit.isEmpty()) unit = QStringLiteral(" ");
  const int state = int(fr::Whole(FVP, "StatDr"));
  // State 4 asks for the second line with the cost kinds for this position, even when the option
  // LM is off.
  if (state == 4) kindsSeparate = true;
  if (Str(FVP, "Kennung") == u"Z") {
    Park();
    if (!Held(QStringLiteral("ZwSummary"))) {
      roles << QString();
      return true;
    }
    // A subtotal row shows the sum stored in it, or the running total where that is 0. The row
    // itself is not added to the sums.
    if (fr::Real(FVP, "Gesamt") == 0) FVP.SetFieldValue("Gesamt", running);
    UseRole(QStringLiteral("ZwSummary"));
    return true;
  }
  // Noted for skipped positions as well: later subtotals read this row to learn which lot and
  // title they close.
  lastPosition = current;
  const double quantity = PositionQuantity(FVP);
  // Without a quantity a position needs NullMenge to print, state 3 needs Alternativ and state 7
  // needs Eventual. A skipped position adds nothing to the sums.
  if ((quantity == 0 && !options.NullMenge) || (state == 3 && !options.Alternativ) ||
      (state == 7 && !options.Eventual) || !Held(QStringLiteral("Position"))) {
    Nothing();
    secondPending = kindsSeparate = false;
    return true;
  }
  Park();
  // A second line needs its band: without "LMPosition" the position prints and counts once.
  const bool twoLine = (options.LM || kindsSeparate) && Held(QStringLiteral("LMPosition"));
  const bool onSecond = twoLine && secondPending;
  const QString role = onSecond ? QStringLiteral("LMPosition") : QStringLiteral("Position");
  TQRBand* band = Take(role);
  // An earlier row may have changed the height, so it is set back before the rules for this row
  // add to it.
  band->size.height = onSecond ? lmHeight : positionHeight;
  const double chosenHeight = band->size.height;
  if (options.Kurztext || options.Langtext) FirstElementRules(*band, state, unit, twoLine);

  const double ep = Round2(fr::Real(FVP, "EP"));
  std::array<double, 5> kinds{};
  for (int i = 0; i < 5; ++i)
    kinds[size_t(i)] = Round2(fr::Real(mode == 'L' ? FVL : FVP, kKinds[i].field));
  // A percent row has no cost kinds. Setting kindsShown makes SecondElementRules hide the captions
  // of the kinds too.
  if (unit.startsWith(u'%')) {
    kinds = {};
    kindsShown = true;
  }
  double total = Round2(quantity * ep);
  bool excluded = false;
  if (state == 2 || state == 3 || state == 5 || state == 7 || state == 8)
    ApplyPositionState(*band, state, twoLine, total, excluded);
  else
    band->size.height = chosenHeight;
  // Percent units count in hundredths: quantity 10 at a price of 500 gives 5000, stored as 50.
  // This has to precede SecondElementRules and the sums below, which read `Gesamt` from FVP unless
  // the mode is L.
  FVP.SetFieldValue("Gesamt", Round2(unit.startsWith(u'%') ? total * 0.01 : total));
  FVP.SetFieldValue("EP", ep);
  SecondElementRules(*band, kinds, excluded);
  if (onSecond) {
    kindsSeparate = false;
    // A second line without cost kinds moves its price labels to the top of the band. When the
    // total is 0 as well, the band gives up 15 pixels, but not below a height of 0.
    if (kinds[0] + kinds[1] + kinds[2] + kinds[3] + kinds[4] == 0 && kindsShown) {
      for (const char* var : {"LMPosEP", "LMPosGesamtpreis", "LMPosEinzelpreis"})
        ForLabels(*band, QLatin1String(var),
                  [](print::TWKCustomLabel& l) { l.size.top = kKindsTop; });
      if (total == 0) band->size.height = std::max(0.0, band->size.height - kEmptyKinds);
    }
  }
  Use(*band, role);
  // Counted with the first line, so a two-line position is not added twice. States outside this
  // list, such as 3 (alternative) and 7 (eventual), can print but do not count. A position whose
  // lot or title is not listed still enters the running total.
  if (!onSecond && (state == 0 || state == 2 || state == 4 || state == 5 || state == 6)) {
    const double value = fr::Real(mode == 'L' ? FVL : FVP, "Gesamt");
    running += value;
    if (const int lot = LotIndex(Str(FVP, "LosNr")); lot >= 0) lots[size_t(lot)].sum += value;
    if (const int title = TitleIndex(TitleKey(FVP)); title >= 0) titles[size_t(title)].sum += value;
  }
  // State 5 gets no second line. For the others false brings the walk back to this row, this time
  // for "LMPosition".
  if (state != 5 && twoLine && !secondPending) {
    secondPending = true;
    return false;
  }
  secondPending = false;
  return true;
}

void TenderPrintRun::Impl::FirstElementRules(TQRBand& band, int state, const QString& unit,
                                             bool twoLine) {
  // The top a label has in the layout, or -1 when none was noted.
  const auto top = [this](const char* var) {
    for (const auto& [element, t] : designTops)
      if (auto* l = dynamic_cast<const print::TWKCustomLabel*>(element); l && l->VarName == var)
        return t;
    return -1.0;
  };
  const bool excludedState = state == 3 || state == 7 || state == 8 || state == 9;
  for (TQRPrintable* e : band.Elements()) {
    if (auto* rich = As<TWKRichText>(e)) {
      rich->KurzText = options.Kurztext;
      rich->LangText = options.Langtext;
      rich->Aufloesen = options.Aufloesen;
      continue;
    }
    auto* label = As<print::TWKCustomLabel>(e);
    if (!label) continue;
    const QString var = label->VarName.trimmed();
    if (var == u"LMPosGesamtpreis" || var == u"LMPosEinzelpreis") {
      // Undoes the move to the top of the band that an earlier row without cost kinds may have
      // caused.
      if (const auto it = designTops.find(label); it != designTops.end())
        label->size.top = it->second;
      if (var == u"LMPosGesamtpreis") label->Visible = true;
    }
    if (As<TWKLabel>(e)) {
      if (var == u"PosStatus") label->Caption.clear();
      // Hidden here and put on the row of the total; ApplyPositionState shows it where the
      // two-line form needs it.
      if (var == u"LMPosEP") {
        label->Visible = false;
        if (const double t = top("LMPosGesamtpreis"); t >= 0) label->size.top = t;
      }
      // Fixed captions follow the state: 3, 7, 8 and 9 lose those of the total, and state 5 that
      // of the unit price.
      if (var == u"Gesamt") label->Visible = !(excludedState || state == 5);
      if (var == u"PosGesamtpreis") label->Visible = !excludedState;
      if (var == u"PosEP") label->Visible = state == 3 || state == 7;
      if (var == u"PosEinzelpreis") label->Visible = state != 5;
    } else if (auto* data = As<TWKDBLabel>(e)) {
      if (var == u"EP")
        data->Visible = !(state == 2 || state == 4) && !twoLine && !options.Pauschal;
      // In the two-line form the total stands on the second line. State 5 has no second line and
      // keeps it here.
      if (var == u"Gesamt")
        data->Visible =
            !(state == 2 || state == 4) && !(state != 5 && twoLine) && !options.Pauschal;
      if (var == u"PosArtikelNr") data->Visible = options.ArtikelNr;
      if (var == u"Menge")
        data->Format =
            ThreeDecimals(unit) ? QStringLiteral("#,###,###.###") : QStringLiteral("#,###,###.##");
    }
  }
}

void TenderPrintRun::Impl::ApplyPositionState(TQRBand& band, int state, bool twoLine, double& total,
                                              bool& excluded) {
  // Runs after FirstElementRules and overrides what was set there for the same labels.
  for (TQRPrintable* e : band.Elements()) {
    auto* label = As<print::TWKCustomLabel>(e);
    if (!label) continue;
    const QString var = label->VarName.trimmed();
    if (As<TWKDBLabel>(e)) {
      if (state == 2 && (var == u"EP" || var == u"Gesamt")) label->Visible = false;
      if (state == 5 && var == u"EP") {
        label->Visible = false;
        band.size.height += kStatusLine;
      }
      // The total disappears from the line that would show it: the second in the two-line form,
      // otherwise the first, which grows by 10 pixels.
      if ((state == 3 || state == 7) &&
          ((twoLine && var == u"LMPosGesamtpreis") || (!twoLine && var == u"Gesamt"))) {
        label->Visible = false;
        if (!twoLine) band.size.height += kStatusLine;
      }
    } else {
      if (state == 8 && (var == u"PosLohn" || var == u"PosMat" || var == u"PosGesamt"))
        label->Visible = true;
      else if (state != 8 && twoLine && var == u"LMPosEP")
        label->Visible = state != 5;
      else if (state != 8 && !twoLine && var == u"PosEP" && (state == 3 || state == 7))
        label->Visible = !options.Pauschal;
      if (var == u"PosStatus")
        label->Caption = state == 3   ? QStringLiteral("alternativ")
                         : state == 5 ? QStringLiteral("pauschal")
                         : state == 7 ? QStringLiteral("eventual")
                                      : QStringLiteral(" ");
    }
  }
  // Position writes the total of 0 into FVP. The flag is needed as well, because in mode L the
  // amount comes from the bidder's line, which the 0 does not reach.
  if (state == 3 || state == 7) {
    total = 0;
    excluded = true;
  }
}

void TenderPrintRun::Impl::SecondElementRules(TQRBand& band, const std::array<double, 5>& kinds,
                                              bool excluded) {
  const double value = fr::Real(mode == 'L' ? FVL : FVP, "Gesamt");
  for (TQRPrintable* e : band.Elements()) {
    auto* data = As<TWKDBLabel>(e);
    if (!data) continue;
    const QString var = data->VarName.trimmed();
    // Sets what this band adds to the page carry. A hidden or excluded total adds 0. In the
    // two-line form the value comes with "LMPosGesamtpreis" on the second line, so it enters the
    // carry once.
    if (var == u"Gesamt") amount = data->Visible && !excluded ? value : 0;
    if (var == u"LMPosGesamtpreis" && !excluded) amount = value;
    for (int i = 0; i < 5; ++i) {
      if (var != QLatin1String(kKinds[i].label)) continue;
      kindsShown = suppressZeroKinds = true;
      const double kind = kinds[size_t(i)];
      data->VAccess = nullptr;
      data->Visible = kind != 0;
      data->Caption = kind != 0 ? Formatted(kind) : QString();
    }
  }
  // Needs a pass of its own, because kindsShown is settled only after the data labels have been
  // seen. The caption of a kind at 0 disappears with its amount; while kindsShown is false the
  // captions stay.
  for (TQRPrintable* e : band.Elements()) {
    auto* label = As<TWKLabel>(e);
    if (!label) continue;
    for (int i = 0; i < 5; ++i)
      if (label->VarName == QLatin1String(kKinds[i].label) ||
          label->VarName == QLatin1String(kKinds[i].bez))
        label->Visible = kinds[size_t(i)] != 0 || !kindsShown;
  }
}

// ---- headings, texts and subtotals

bool TenderPrintRun::Impl::LotHeading() {
  // At a new lot the open title's subtotal prints first, then the open lot's, then the heading.
  // Each takes one request, and false brings the walk back to this row, so with both options on
  // the row is visited three times. The order matters: the title's surcharge has to be in the lot
  // before the lot's sum prints.
  if (options.TitelSumme && titleOpen && !titlePrinted) {
    SubtotalBand(lastPosition, false);
    titlePrinted = true;
    return false;
  }
  if (options.LosSumme && lotOpen && !lotPrinted) {
    SubtotalBand(lastPosition, true);
    lotPrinted = true;
    return false;
  }
  lotPrinted = titlePrinted = false;
  // A lot without quantities prints no heading and gets no entry in lots, unless NullMenge is set.
  if (!GroupHasQuantity(false) && !options.NullMenge) {
    Nothing();
    return true;
  }
  lots.push_back({Str(FVP, "LosNr"), Str(FVP, "Bez1")});
  Park();
  if (TQRBand* band = Take(QStringLiteral("Los"))) {
    // The first lot does not break the page, since lotOpen is still false.
    band->ForceNewPage = options.LosVorschub && lotOpen;
    Use(*band, QStringLiteral("Los"));
    lotOpen = true;
    // The new lot has no title yet, so its first title neither breaks the page nor calls for a
    // subtotal.
    titleOpen = false;
  } else {
    roles << QString();
  }
  return true;
}

bool TenderPrintRun::Impl::TitleHeading() {
  if (options.TitelSumme && titleOpen && !titlePrinted) {
    // Lot and title of the subtotal are read from the row that stands before this heading in the
    // chain.
    SubtotalBand(uint32_t(fr::Whole(FVP, "VOR")), false);
    titlePrinted = true;
    return false;
  }
  titlePrinted = false;
  if (!GroupHasQuantity(true) && !options.NullMenge) {
    Nothing();
    return true;
  }
  titles.push_back({TitleKey(FVP), Str(FVP, "Titelnr"), Str(FVP, "Bez1")});
  Park();
  if (TQRBand* band = Take(QStringLiteral("Titel"))) {
    band->ForceNewPage = options.TitelVorschub && titleOpen;
    Use(*band, QStringLiteral("Titel"));
    titleOpen = true;
  } else {
    roles << QString();
  }
  return true;
}

void TenderPrintRun::Impl::TextRow(QChar kind) {
  // A failed read clears the view, so the band cannot show the text of an earlier row.
  if (!ReadRow(TXT, uint32_t(fr::Whole(FVP, "PosSelbst")))) TXT.Clear();
  Park();
  const QString role = kind == u'B' ? QStringLiteral("Picture") : QStringLiteral("Text");
  // TextPos governs rows of kind T alone; pictures and rows of kind R do not depend on it.
  if ((kind == u'T' && !options.TextPos) || !Held(role)) {
    roles << QString();
    return;
  }
  TQRBand* band = Take(role);
  if (kind == u'B') {
    // The first text line names the picture as "#" and a path. The suffix gives the format in
    // capitals, so "logo.bmp" gives "BMP". A file that cannot be opened is reported, and the band
    // still prints.
    const QString line = fr::Text(TXT, "LINE01").trimmed();
    for (TQRPrintable* e : band->Elements()) {
      auto* image = As<print::TWKImage>(e);
      if (!image || !line.startsWith(u'#')) continue;
      QFile file(line.mid(1).trimmed());
      if (file.open(QIODevice::ReadOnly)) {
        image->Picture.data = file.readAll();
        image->Picture.format = QFileInfo(file.fileName()).suffix().toUpper();
      } else {
        Show(MessageKind::Error, QStringLiteral("Bild konnte nicht gelesen werden!"));
      }
      break;
    }
  }
  Use(*band, role);
}

void TenderPrintRun::Impl::SubtotalBand(uint32_t row, bool lot) {
  Park();
  if (!Held(QStringLiteral("TitelLosSummary"))) {
    roles << QString();
    return;
  }
  // FVP moves to a row of the group being closed. The row it stood on is read back at the end,
  // together with its bidder line.
  const uint32_t back = FVP.Position();
  if (!ReadRow(FVP, row)) FVP.Clear();
  const int lotIdx = LotIndex(Str(FVP, "LosNr"));
  bool listed = false;
  double value = 0, surcharge = 0;
  bool percent = false;
  double rate = 0;
  if (lot) {
    listed = lotIdx >= 0;
    // Contains the surcharges of the lot's titles as far as their subtotals have printed.
    if (listed) value = Round2(lots[size_t(lotIdx)].sum + lots[size_t(lotIdx)].surcharge);
  } else {
    // Looks for the heading row of the title by key 0, with an empty position number. Lot and
    // title number are brought to their key widths first, since the lookup asks for an equal key.
    FVP2.Clear();
    FVP2.SetIndexNumber(0);
    FVP2.SetFieldValue("AusNr", FVP.FieldText("AusNr"));
    FVP2.SetFieldValue("KZ", std::string("T"));
    FVP2.SetFieldValue("LosNr",
                       TControllKeys::LeftJustify(QString::fromStdString(FVP.FieldText("LosNr")), 2)
                           .toStdString());
    FVP2.SetFieldValue("Titelnr",
                       TControllKeys::JustifyKey(Str(FVP, "Titelnr"), kTitleWidth).toStdString());
    FVP2.SetFieldValue("PosNr", std::string());
    const bool heading = FVP2.GetEqual() == 0;
    const int titleIdx = TitleIndex(TitleKey(FVP));
    listed = titleIdx >= 0;
    if (listed) {
      value = Round2(titles[size_t(titleIdx)].sum);
      // From here on TitleIndex no longer finds this title, so it cannot be closed twice.
      titles[size_t(titleIdx)].closed = true;
    }
    if (heading && value != 0) {
      if (!ttlTried) {
        ttlTried = true;
        Open(kTableTitle, TTL);
      }
      if (ReadRow(TTL, uint32_t(fr::Whole(FVP2, "PosSelbst")))) {
        rate = fr::Real(TTL, "T_AUFAB1");
        percent = fr::Flag(TTL, "T_AufAbProz1");
        // Either a percentage of the title's sum or a fixed amount, negative for a reduction: 1000
        // at -3 percent gives -30, labelled "Abgebot : ", and a total of 970.
        surcharge = percent ? Round2(value * 0.01 * rate) : rate;
      }
    }
    if (listed) titles[size_t(titleIdx)].surcharge = surcharge;
  }
  if (!listed) {
    roles << QString();
  } else {
    TQRBand* band = Take(QStringLiteral("TitelLosSummary"));
    if (groupHeight < 0) groupHeight = band->size.height;
    band->size.height = groupHeight;
    const bool with = surcharge != 0;
    if (with) {
      band->size.height += kSurchargeLines;
      // The surcharge enters the page carry with the next step, as the amount of a position does.
      amount = surcharge;
      if (lotIdx >= 0) lots[size_t(lotIdx)].surcharge += surcharge;
    }
    QString zuAb = surcharge > 0 ? QStringLiteral("Aufgebot: ") : QStringLiteral("Abgebot : ");
    if (percent)
      zuAb += u' ' + TControllKeys::RightJustify(QString::number(rate, 'f', 2), 8) +
              QStringLiteral(" %");
    SetCaption(*band, QStringLiteral("TTLZuAbText"), zuAb, with);
    bool shown = false;
    ForLabels(*band, QStringLiteral("TTLZuAb"), [&](print::TWKCustomLabel& l) {
      l.Caption = Formatted(surcharge);
      l.Visible = with;
      shown = true;
    });
    // The net sum takes in a surcharge only when the layout has a label that shows it.
    if (shown && with) surchargeTotal += surcharge;
    SetVisible(*band, QStringLiteral("TTLSummeBez"), with);
    SetCaption(*band, QStringLiteral("TTLSumme"), Formatted(value + surcharge), with);
    const QString text =
        lot ? QStringLiteral("Summe Los-Nr.: ") + QString::fromStdString(FVP.FieldText("LosNr"))
            : (with ? QStringLiteral("Zwischensumme Titel: ")
                    : QStringLiteral("Summe Titel-Nr.: ")) +
                  QString::fromStdString(FVP.FieldText("Titelnr"));
    SetCaption(*band, QStringLiteral("TextZwischensumme"), text);
    SetCaption(*band, QStringLiteral("Zwischensumme"), Formatted(value));
    Use(*band, QStringLiteral("TitelLosSummary"));
  }
  if (!ReadRow(FVP, back)) FVP.Clear();
  BidderLine();
}

// ---- the end

void TenderPrintRun::Impl::WriteClosing() {
  // Fills the record's buffer for the labels of "DocSummary"; nothing is stored in the table here.
  TVAccess& sums = SumRecord();
  sums.SetFieldValue("Netto", closing.netto);
  sums.SetFieldValue("MwstProz", closing.mwstProz);
  sums.SetFieldValue("MwstWert", closing.mwstWert);
  sums.SetFieldValue("Brutto", closing.brutto);
}

void TenderPrintRun::Impl::ClosingSummary() {
  summaryBegun = true;
  summaryFinished = false;
  // Without the option the cost kind lines count as done.
  if (!options.LMFGS) kindDone.fill(true);
  Park();
  // Leaves out the cost kind lines as well as the sum band.
  if (options.NoSummary) {
    summaryFinished = true;
    roles << QString();
    return;
  }
  // One request deals with one kind. With LMFGS the first five requests go to the kinds and the
  // sixth to the sum band; the seventh finds valuesDone set and ends the phase.
  for (int i = 0; i < 5; ++i) {
    if (kindDone[size_t(i)]) continue;
    kindDone[size_t(i)] = true;
    const double sum = fr::Real(KindRecord(), kKinds[i].field);
    if (!Held(QStringLiteral("LMFGSSumme")) || (sum == 0 && suppressZeroKinds)) {
      roles << QString();
      return;
    }
    TQRBand* band = Take(QStringLiteral("LMFGSSumme"));
    SetCaption(*band, QStringLiteral("KalkartBez"), QString::fromUtf8(kKinds[i].closing));
    SetCaption(*band, QStringLiteral("KalkartBetrag"), Formatted(sum));
    Use(*band, QStringLiteral("LMFGSSumme"));
    return;
  }
  if (valuesDone) {
    summaryFinished = true;
    roles << QString();
    return;
  }
  // The VAT is rounded like every printed amount, so net and VAT add up to the gross.
  TVAccess& sums = SumRecord();
  // Net 1000 with surcharges of -30 gives 970; VAT at 19 percent is 184.30 and the gross 1154.30.
  // valuesDone keeps this from running twice, which would add the surcharges again to a net
  // already written back.
  closing.netto = Round2(fr::Real(sums, "Netto") + surchargeTotal);
  closing.mwstProz = fr::Real(sums, "MwstProz");
  closing.mwstWert = closing.mwstProz != 0 ? Round2(closing.netto * closing.mwstProz * 0.01) : 0;
  closing.brutto = closing.netto + closing.mwstWert;
  haveClosing = true;
  valuesDone = true;
  WriteClosing();
  if (!UseRole(QStringLiteral("DocSummary"))) roles << QString();
}

void TenderPrintRun::Impl::EndPhase(bool& more) {
  more = true;
  if (!summaryFinished) {
    // No heading follows the last title and the last lot, so their subtotals print here, the title
    // first as in LotHeading.
    if (options.TitelSumme && titleOpen && !titlePrinted) {
      SubtotalBand(lastPosition, false);
      titlePrinted = true;
    } else if (options.LosSumme && lotOpen && !lotPrinted) {
      SubtotalBand(lastPosition, true);
      lotPrinted = true;
    } else {
      ClosingSummary();
    }
    return;
  }
  if (!closingTextDone) {
    // Set before the attempt, so that a missing band or a switched-off option still leads on to
    // the listings.
    closingTextDone = true;
    Park();
    if (!options.EndText || !UseRole(QStringLiteral("Endtext"))) roles << QString();
    return;
  }
  Listings(more);
}

void TenderPrintRun::Impl::SummaryLine(int kind) {
  // The first call prints no entry: it puts the list's heading in as page header instead of
  // "2.PageHeader". The first detail line then forces the new page.
  if (listIndex == -1) {
    if (TQRBand* band = Take(QStringLiteral("ZusHeader"))) {
      Park(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"));
      SetCaption(*band, QStringLiteral("Zus.Überschrift"),
                 kind == 0   ? QStringLiteral("Los - Zusammenstellung")
                 : kind == 1 ? QStringLiteral("Titel - Zusammenstellung")
                             : QStringLiteral("Los- / Titel - Zusammenstellung"));
      Use(*band, QStringLiteral("ZusHeader"));
    } else {
      roles << QString();
    }
    listIndex = 0;
    return;
  }
  TQRBand* band = Take(QStringLiteral("ZusDetail"));
  const size_t i = size_t(listIndex);
  // An index past the end of the table, or a layout without the detail band, uses up the request
  // and moves on.
  if (!band || (kind == 0 && i >= lots.size()) || (kind == 1 && i >= titles.size())) {
    roles << QString();
    ++listIndex;
    return;
  }
  if (listHeight < 0) listHeight = band->size.height;
  band->size.height = listHeight;
  // A lot's value already contains its surcharges, so titles alone show sum, surcharge and total
  // separately.
  const double surcharge = kind == 1 ? titles[i].surcharge : 0;
  const bool with = kind == 1 && surcharge != 0;
  if (kind == 0) {
    SetCaption(*band, QStringLiteral("Zus.Text"),
               QStringLiteral("Los-Nr.: ") + lots[i].number + u' ' + lots[i].name);
    SetCaption(*band, QStringLiteral("Zus.Wert"),
               Formatted(Round2(lots[i].sum + lots[i].surcharge)));
  } else {
    SetCaption(*band, QStringLiteral("Zus.Text"),
               QStringLiteral("Zwischensumme Titel: ") + titles[i].number + u' ' + titles[i].name);
    SetCaption(*band, QStringLiteral("Zus.Wert"), Formatted(Round2(titles[i].sum)));
  }
  SetCaption(*band, QStringLiteral("Zus.Zu"), Formatted(Round2(surcharge)), with);
  SetCaption(*band, QStringLiteral("Zus.Gesamt"),
             with ? Formatted(Round2(surcharge + titles[i].sum)) : QString(), with);
  SetCaption(*band, QStringLiteral("Zus.ZuAbText"),
             surcharge > 0 ? QStringLiteral("Aufgebot: ") : QStringLiteral("Abgebot : "), with);
  SetVisible(*band, QStringLiteral("Zus.GesamtText"), with);
  if (with) band->size.height += kSurchargeLines;
  band->ForceNewPage = firstListLine;
  firstListLine = false;
  Use(*band, QStringLiteral("ZusDetail"));
  ++listIndex;
}

void TenderPrintRun::Impl::Listings(bool& more) {
  Park();
  // Repeats the sum band after the listings. When ClosingSummary has computed nothing, as with
  // NoSummary, the values stored in the record are used.
  const auto closingAgain = [this] {
    listingDone = true;
    if (!haveClosing) {
      TVAccess& sums = SumRecord();
      closing = {fr::Real(sums, "Netto"), fr::Real(sums, "MwstProz"), fr::Real(sums, "MwstWert"),
                 fr::Real(sums, "Brutto")};
      haveClosing = true;
    }
    WriteClosing();
    if (!UseRole(QStringLiteral("DocSummary"))) roles << QString();
  };
  // Lots and titles interleaved: a lot's line is followed by its titles until one of another lot
  // turns up. Lots 1 and 2 with titles 1 | 1, 1 | 2 and 2 | 1 give lot 1, its two titles, lot 2
  // and its title. lotIndex and titleIndex keep the two places, while listIndex merely tells
  // SummaryLine which entry to print. This relies on the titles standing in the order of the lots.
  if (options.LosZus && options.TitelZus) {
    if (listIndex == -1) {
      SummaryLine(2);
      lotIndex = titleIndex = -1;
      wantLot = true;
      wantTitle = false;
    } else if (wantLot) {
      wantLot = false;
      if (++lotIndex < int(lots.size())) {
        listIndex = lotIndex;
        SummaryLine(0);
        currentLot = lots[size_t(lotIndex)].number;
        wantTitle = true;
      } else {
        roles << QString();
      }
    } else if (wantTitle) {
      ++titleIndex;
      const QString key =
          titleIndex < int(titles.size()) ? titles[size_t(titleIndex)].key : QString();
      // The separator is part of the comparison, or lot "1" would also claim the titles of lot
      // "10".
      if (!key.isEmpty() && key.startsWith(currentLot + QStringLiteral(" | "))) {
        listIndex = titleIndex;
        SummaryLine(1);
      } else {
        // Steps back, so that this title is looked at again after the next lot's line.
        --titleIndex;
        wantLot = true;
        wantTitle = false;
        roles << QString();
      }
    } else if (listingDone || !AnyTitleSum(0)) {
      more = false;
    } else {
      closingAgain();
    }
    return;
  }
  if (!options.LosZus && !options.TitelZus) {
    more = false;
    return;
  }
  const size_t i = size_t(std::max(0, listIndex));
  const double lotSum = listIndex < 0 || i >= lots.size() ? 0 : lots[i].sum;
  const double titleSum = listIndex < 0 || i >= titles.size() ? 0 : titles[i].sum;
  // From here on one of the two lists is wanted. Its heading comes first, then one line per
  // request while the entry at listIndex has a sum.
  if (options.LosZus && (listIndex == -1 || lotSum != 0)) {
    SummaryLine(0);
  } else if (options.TitelZus && (listIndex == -1 || titleSum != 0)) {
    SummaryLine(1);
  } else if (AnyTitleSum(listIndex + 1)) {
    // Passes over this entry without a line, because a title further on still has a sum.
    ++listIndex;
    roles << QString();
  } else if (listingDone || !AnyTitleSum(0) || options.NoSummary) {
    more = false;
  } else {
    closingAgain();
  }
}

// ---------------------------------------------------------------- output

TenderPrintOutcome TenderPrintRun::Impl::Output(bool preview) {
  // The walk appends its entries, so without this a second button press would add to the tables of
  // the first.
  lots.clear();
  titles.clear();
  groupHeight = listHeight = -1;
  designTops.clear();
  roles.clear();
  if (output) output->MailRecipient.clear();
  if (!ReadRow(FVK, headPosition)) {
    Show(MessageKind::Error, QStringLiteral("Ausschreibung nicht gefunden!"));
    return TenderPrintOutcome::NotFound;
  }
  if (options.Aufloesen && !dtxTried) {
    dtxTried = true;
    Open(kTableDatanormText, DTX);
  }
  // The store has to let go of the old layout's bands before the assignment below destroys that
  // layout.
  store.Reset(nullptr);
  report = nullptr;
  layout = std::make_unique<print::TWKLayoutForm>();
  if (layoutFile.isEmpty() || !print::ReadLayoutFile(layoutFile, *layout) || !layout->Report())
    return TenderPrintOutcome::NoLayout;
  report = layout->Report();
  PTX.Clear();
  PXN.Clear();
  Bind();
  // The store needs the report before BindEvents hands it the role bands.
  store.Reset(report);
  BindEvents();
  reportTitle = QStringLiteral("Ausschreibung ") + Str(FVK, "AusNr");
  if (preview) {
    report->reportTitle = reportTitle;
    report->Compression = true;
  }
  lastPages = engine.Run(*report);
  QDir::setCurrent(controll.Environment().RootDir);
  if (lastPages.pages.empty()) return TenderPrintOutcome::Nothing;
  QString error;
  bool ok = true;
  // A preview goes to the output object alone. A print goes to the PDF file when a path is set,
  // else to the given function, else to the output object. With none of them the result is still
  // Done and the pages are there for LastPages.
  if (!preview && !outputPdf.isEmpty()) {
    ok = print::WriteReportPdf(lastPages, outputPdf, &error);
  } else if (!preview && printOutput) {
    ok = printOutput(lastPages, error);
  } else if (output) {
    if (preview)
      output->Preview(lastPages, print::TPreviewOptions{true, false, true});
    else
      output->Print(lastPages);
  }
  if (preview && output) output->MailRecipient.clear();
  if (!ok) {
    // A failure without a text is told by the outcome alone.
    if (!error.isEmpty()) Show(MessageKind::Error, error);
    return TenderPrintOutcome::Failed;
  }
  return TenderPrintOutcome::Done;
}

// ---------------------------------------------------------------- public

TenderPrintRun::TenderPrintRun(TForm_Controll& controll, MessageService& messages,
                               print::TReportOutput* output)
    : d_(std::make_unique<Impl>(controll, messages, output)) {
  // controll, messages and output are held by reference or pointer and have to outlive this
  // object.
  Impl& d = *d_;
  d.Open(kTableAwardHead, d.FVK);
  d.Open(kTableAwardPosition, d.FVP);
  d.Open(kTableAwardPosition, d.FVP2);
  d.Open(kTableFva, d.FVA);
  d.Open(kTableFvl, d.FVL);
  d.Open(kTablePositionLines, d.TXT);
  d.Open(kTablePositionText, d.PTX);
  d.Open(kTablePositionTextRich, d.PXN);
  d.Open(kTableCustomer, d.DEB);
  if (d.Open(kTableFirm, d.FIR)) {
    d.FIR.SetIndexNumber(0);
    d.FIR.SetFieldValue("FirNr", std::string("1"));
    if (d.FIR.GetEqual() != 0) d.FIR.Clear();
  }
}

TenderPrintRun::~TenderPrintRun() {
  // Lets go of the bands while the layout that owns them still exists.
  d_->store.Reset(nullptr);
}

bool TenderPrintRun::Prepare(uint32_t headPosition, const QString& bidder,
                             const QString& openingText, const QString& closingText) {
  // Has to run before a button press, which otherwise has no head position and answers NotFound.
  // The result is false when the head cannot be read.
  Impl& d = *d_;
  d.headPosition = headPosition;
  d.openingText = openingText;
  d.closingText = closingText;
  d.bidder = bidder.trimmed();
  if (!d.ReadRow(d.FVK, headPosition)) return false;
  // Without a winner the tender's first bidder.
  if (d.bidder.isEmpty() && d.FVA.Active()) {
    d.FVA.Clear();
    d.FVA.SetIndexNumber(0);
    d.FVA.SetFieldValue("AusNr", d.FVK.FieldText("AusNr"));
    // The search can land on a later tender when this one has no bidder, hence the comparison.
    if (d.FVA.GetGreaterOrEqual() == 0 && d.FVA.FieldText("AusNr") == d.FVK.FieldText("AusNr"))
      d.bidder = Str(d.FVA, "LKonto");
  }
  d.FVA.Clear();
  d.FVA.SetIndexNumber(1);
  d.FVA.SetFieldValue("LKonto", d.bidder.toStdString());
  d.FVA.SetFieldValue("AusNr", d.FVK.FieldText("AusNr"));
  // Without a matching bidder record the view is left empty and the result is still true.
  if (!d.FVA.Active() || d.FVA.GetEqual() != 0) d.FVA.Clear();
  return true;
}

TenderPrintOptions& TenderPrintRun::Options() {
  return d_->options;
}
void TenderPrintRun::SetLayoutFile(const QString& path) {
  // File and mode are set together, as the mode decides whether prices come from the position or
  // from the bidder's line.
  d_->layoutFile = path;
  d_->mode = TenderPrintMode(path);
}
char TenderPrintRun::Mode() const {
  return d_->mode;
}
void TenderPrintRun::SetDocumentDate(const QDate& date) {
  d_->date = date;
}
void TenderPrintRun::SetTaxNumber(const QString& number) {
  d_->taxNumber = number;
}
void TenderPrintRun::SetOutputPdf(const QString& path) {
  d_->outputPdf = path;
}
void TenderPrintRun::SetPrintOutput(
    std::function<bool(const print::TReportPages& pages, QString& error)> output) {
  d_->printOutput = std::move(output);
}
print::TQRPrinterSettings& TenderPrintRun::PrinterSettings() {
  // Copied into the report at a button press, so a later change acts on the next one.
  return d_->printer;
}
TenderPrintOutcome TenderPrintRun::PreviewClick() {
  return d_->Output(true);
}
TenderPrintOutcome TenderPrintRun::PrintClick() {
  return d_->Output(false);
}
const print::TReportPages& TenderPrintRun::LastPages() const {
  // A press that stops before the engine runs leaves the pages of the previous run here.
  return d_->lastPages;
}
const QStringList& TenderPrintRun::Roles() const {
  return d_->roles;
}
QString TenderPrintRun::ReportTitle() const {
  return d_->reportTitle;
}

}  // namespace awards
