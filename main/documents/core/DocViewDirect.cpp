/*
 * Prints a document by walking its chained position records through the bands of a layout file.
 * RunToPages and Run load a fresh layout, bind its labels to the record views and let the report
 * engine call back into the report handlers. The start handler finds the first record, then each
 * data request reads one record and switches on the detail band it needs. Once the chain is
 * exhausted, or its closing text is reached, each request runs one step of the sums block until
 * the shared state says it is done. The feed, the quantity look-ahead and the percentage valuation
 * share the positions view, so code that moves it reads the current record again before going on.
 */
#include "documents/core/DocViewDirect.h"

#include <QDate>
#include <QFile>
#include <QImageReader>
#include <cmath>
#include <exception>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WinPath.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PercentBase.h"
#include "documents/core/DocPositionBands.h"
#include "documents/core/DocPrintPercent.h"
#include "documents/core/DocViewDirectSums.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/LayoutCodec.h"
#include "report/core/LayoutFile.h"
#include "report/core/ReportOutput.h"

namespace print {

namespace fields = projects::fields;

namespace {

// Entry Pfad9 of the firm paths: the form directory.
constexpr size_t kFormDirectory = 8;

// kPosition is a band role and also the BaseName by which BindLayout recognises labels of the
// position record.
const QString kPosition = QStringLiteral("Position");
const QString kText = QStringLiteral("Text");
const QString kPicture = QStringLiteral("Picture");

// The bands the feed, the page frame and the sums block switch; "PageFooter" joins them only in
// layouts that print it on the last page alone.
const QStringList& DirectBandRoles() {
  static const QStringList roles = {
      QStringLiteral("Los"),
      QStringLiteral("Titel"),
      kPosition,
      QStringLiteral("STKPosition"),
      QStringLiteral("MASPosition"),
      QStringLiteral("LMPosition"),
      kPicture,
      kText,
      QStringLiteral("Vortext"),
      QStringLiteral("Langtext"),
      QStringLiteral("ZwSummary"),
      QStringLiteral("TitelLosSummary"),
      QStringLiteral("DocSummary"),
      QStringLiteral("NettoSummary"),
      QStringLiteral("NettoSummary7"),
      QStringLiteral("DiscountSummary"),
      QStringLiteral("DZSummary"),
      QStringLiteral("SaveText"),
      QStringLiteral("SaveSummary"),
      QStringLiteral("SZSummary"),
      QStringLiteral("NettoSubstract"),
      QStringLiteral("NettoSubstractSummary"),
      QStringLiteral("NettoSummaryTax"),
      QStringLiteral("NettoSummaryTax7"),
      QStringLiteral("TaxSummary"),
      QStringLiteral("TaxSummary7"),
      QStringLiteral("BruttoSummaryTax"),
      QStringLiteral("BruttoSummaryTax7"),
      QStringLiteral("BruttoSummary"),
      QStringLiteral("PartSummary"),
      QStringLiteral("PZSummary"),
      QStringLiteral("BillSummary"),
      QStringLiteral("PartTaxSummary"),
      QStringLiteral("EndTaxSummary"),
      QStringLiteral("MetalSummary"),
      QStringLiteral("Skonto"),
      QStringLiteral("LMFGSSumme"),
      QStringLiteral("AbrHead"),
      QStringLiteral("AbrBill"),
      QStringLiteral("AbrBillSummary"),
      QStringLiteral("AbrPayment"),
      QStringLiteral("AbrPaySummary"),
      QStringLiteral("AbrSubstract"),
      QStringLiteral("AbrEndSummary"),
      QStringLiteral("ZusHeader"),
      QStringLiteral("ZusDetail"),
      QStringLiteral("PageHeader"),
      QStringLiteral("PageUebFooter"),
      QStringLiteral("2.PageHeader"),
  };
  return roles;
}

void ShowError(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, QStringLiteral("Fehler"), text);
}

bool Is(const QString& name, const char* kind) {
  return name.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

// "MENGE01" .. "MENGE41": the quantity column of partial invoice n - 1.
std::string MengeField(int n) {
  // Callers pass the partial number plus one: partial invoice 9 gives "MENGE10", and number 0
  // gives "MENGE01".
  return (n < 10 ? "MENGE0" : "MENGE") + std::to_string(n);
}

// The units whose quantities print with three decimals (letter case counts).
bool ThreeDecimals(const QString& unit) {
  static const QStringList units = {
      QStringLiteral("t"),  QStringLiteral("TO"), QStringLiteral("to"),
      QStringLiteral("To"), QStringLiteral("kg"), QStringLiteral("Kg"),
      QStringLiteral("g"),  QStringLiteral("gr"), QStringLiteral("cbm")};
  // The match is exact, so a spelling outside the list, such as "KG", prints with two decimals.
  return units.contains(unit);
}

// Price x quantity in cents; the stored reals taken at the cents and thousandths they stand for,
// as the document print takes them.
double Amount(double price, double quantity, double factor = 1) {
  // Both operands are rounded before they are multiplied, so binary residue in the stored reals
  // cannot tip the cent. A price of 19.999999 and a quantity of 1.2504 become 20.00 and 1.25 and
  // give 25.00. Percentage positions pass the factor 0.01.
  const double p = std::round(price * 100) / 100;
  const double q = std::round(quantity * 1000) / 1000;
  return TControllKeys::Round2(factor * p * q);
}

QChar KindOf(const TVAccess& view) {
  // A blank kind becomes a space, which matches no case of the feed's switch.
  const QString kz = fields::Trimmed(view, "KZ");
  return kz.isEmpty() ? QChar(u' ') : kz.front();
}

}  // namespace

// The position band as the layout has it: ApplyPositionStatus hides and shows its price labels
// and makes it taller, and every position starts again from here.
struct TDocViewDirect::BandDesign {
  double height = 0;
  // The pointers belong to the current layout, so the designs must be dropped before that layout
  // is replaced.
  std::vector<std::pair<TWKCustomLabel*, bool>> visible;
};

TDocViewDirect::TDocViewDirect(TForm_Controll& controll, uint32_t projectPosition,
                               const TDirectViews& views, TDirectOptions options,
                               MessageService& messages, TReportOutput* output)
    : controll_(controll),
      messages_(messages),
      output_(output),
      views_(views),
      options_(std::move(options)),
      projectPosition_(projectPosition) {
  state_.pageFooterHeight = 0;
  state_.footerSwapped = false;
  state_.projectRead = ReadProject();
  // If the project cannot be read, these values keep their defaults. ReportBeforePrint reads the
  // project again and suppresses the report if that fails too.
  if (state_.projectRead) {
    TVAccess& project = views_.project;
    state_.vob = fields::Text(project, "VOB_RECHN") == u"True";
    // The quotation is needed only when copper is charged on top of the prices; PrintPosition
    // tests the same two switches before it values copper.
    if (options_.firm.mitCU && !options_.firm.Kupferinkl)
      state_.copperQuote = fields::Real(project, "KUPFERWERT");
    state_.firstPosition = uint32_t(fields::Whole(project, "ERSTEPOS"));
  }
  sums_ = std::make_unique<TDirectSums>(views_, options_, state_, bands_, controll_,
                                        calc::KalkSettings::FromFirm(controll_.Firm().Settings),
                                        messages_);
  sums_->Bind(Steps);
}

TDocViewDirect::~TDocViewDirect() {
  // The store lists bands of the layout: let go of them before the layout goes.
  bands_.Reset(nullptr);
}

// "K" selects the short text, "L" the long text and "B" both; another letter clears both flags.
// With both flags clear PrintPosition skips AdjustPositionBand, so the quantity label keeps the
// field and format of its layout.
void TDocViewDirect::ApplyTextMode(TDirectOptions& options, QChar mode) {
  options.shortText = mode == u'K' || mode == u'B';
  options.longText = mode == u'L' || mode == u'B';
}

bool TDocViewDirect::ReadProject() {
  TVAccess& project = views_.project;
  if (!project.Active()) return false;
  project.SetPosition(projectPosition_);
  return project.GetDirect() == 0;
}

// ---- The layout

bool TDocViewDirect::PrepareLayout() {
  // The band store, the saved designs and report_ all point into the old layout. They are emptied
  // first because the assignment to layout_ destroys it.
  bands_.Reset(nullptr);
  designs_.clear();
  report_ = nullptr;
  layout_ = std::make_unique<TWKLayoutForm>();

  const QString name =
      options_.documentName.isEmpty() ? QStringLiteral("Angebot") : options_.documentName;
  // Resolved in any letter case: "Schlussrech" finds "SchlussRech.FDC".
  layoutFile_ = ResolveLayoutPath(
      controll_.FirmSettings().FirmPaths[kFormDirectory] + name + QStringLiteral(".FDC"),
      controll_.Environment().RootDir);
  QString error;
  if (!ReadLayoutFile(layoutFile_, *layout_, &error)) {
    // A failed read may leave the layout half filled, so an empty one takes its place; report_ is
    // still null at this point.
    layout_ = std::make_unique<TWKLayoutForm>();
    ShowError(messages_, QStringLiteral("Fehler beim Öffnen des Formulars.\r\n") + layoutFile_ +
                             QStringLiteral("\r\n") + error);
    return false;
  }

  if (views_.ptx.Active()) views_.ptx.Clear();
  if (views_.pxn.Active()) views_.pxn.Clear();
  BindLayout();

  report_ = layout_->Report();
  if (!report_) {
    ShowError(messages_, QStringLiteral("Report nicht gefunden!\r\n") + layoutFile_);
    return false;
  }
  bands_.Reset(report_);

  for (TQRBand* band : report_->Bands()) {
    if (band->Hint == u"NettoSummary") {
      // The step is looked up when the band prints, not here, so it may be set after the layout
      // was prepared. The handlers capture this object, which owns the layout and therefore
      // outlives them.
      band->BeforePrint = [this](TQRBand& sender, bool& print) {
        if (Steps.ComputeDocumentTotals) Steps.ComputeDocumentTotals(sender, print);
      };
    } else if (band->Hint == u"2.PageHeader" || band->BandType == TQRBandType::rbPageFooter) {
      band->BeforePrint = [this](TQRBand& sender, bool& print) {
        PageFooterBeforePrint(sender, print);
      };
    }
  }

  // The loop runs over a copy, so it does not depend on what storing a band does to the report's
  // own list.
  const std::vector<TQRBand*> bands = report_->Bands();
  for (TQRBand* band : bands) {
    // The page footer is stored only when the layout prints it on the last page alone. Its design
    // height is noted in the state before the band goes to the store.
    const bool footer = band->Hint == u"PageFooter" && report_->onlyLastPageFooter;
    if (!footer && !DirectBandRoles().contains(band->Hint)) continue;
    if (footer) state_.pageFooterHeight = band->size.height;
    bands_.Store(*band);
  }

  report_->BeforePrint = [this](TWKQuickRep& sender, bool& print) {
    ReportBeforePrint(sender, print);
  };
  report_->OnNeedData = [this](TWKQuickRep& sender, bool& more) { ReportNeedData(sender, more); };
  report_->OnStartPage = [this](TWKQuickRep& sender) { ReportStartPage(sender); };
  report_->OnEndPage = [this](TWKQuickRep& sender) { ReportEndPage(sender); };
  return true;
}

TVAccess* TDocViewDirect::Firm() {
  // The firm record is looked up once for the life of this object. The flag is set before the
  // attempt, so after a failure later calls return nullptr at once, and the view is kept only if
  // record 1 was found.
  if (!firmTried_) {
    firmTried_ = true;
    auto view = std::make_unique<TVAccess>("DIRECTFIR");
    if (OpenCatalogueView(controll_, kTableFirm, *view)) {
      view->Clear();
      view->SetFieldValue("FirNr", int64_t(1));
      view->SetIndexNumber(0);
      if (view->GetEqual() == 0) firm_ = std::move(view);
    }
  }
  return firm_.get();
}

void TDocViewDirect::BindLayout() {
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  // Each component is handled by its concrete class. This runs again for each prepared layout,
  // because the bindings live in the components and go with them.
  for (const auto& component : layout_->Components()) {
    if (auto* label = dynamic_cast<TWKLabel*>(component.get())) {
      if (label->VarName == u"AdrTeilrechnung")
        label->Caption = QString::number(options_.partialNo);
      label->EuroFaktor = options_.firm.EuroKurs;
    } else if (auto* data = dynamic_cast<TWKDBLabel*>(component.get())) {
      if (data->VarName == u"AdrBelegDatum") {
        // Today's date, whatever field the label was laid out with.
        data->Caption = today;
        // Skipping the rest of the loop matters: the area lookup below would otherwise attach a
        // view to this label again.
        data->VAccess = nullptr;
        continue;
      }
      const QString& area = data->BaseName;
      // The firm's own fields (letterhead, footer) read the firm record.
      TVAccess* view = area == u"Firmenstamm" ? Firm()
                       : area == u"Dokumente" ? &views_.project
                       : area == u"Los"       ? &views_.lots
                       : area == u"Titel"     ? &views_.titles
                       : area == u"Zahlungen" ? &views_.payments
                       : area == kPosition    ? &views_.positions
                                              : nullptr;
      // A label with an unknown area, or a firm label without a firm record, keeps the access it
      // was loaded with.
      if (view) data->VAccess = view;
    } else if (auto* text = dynamic_cast<TWKRichText*>(component.get())) {
      const QString& area = text->DocBaseName;
      if (area == QStringLiteral("Einleitungs-/Abschlußtext") || area == u"Zwischentext") {
        text->VAccess = &views_.texts;
        text->TXTAccess = &views_.ptx;
        text->RTFAccess = &views_.pxn;
      } else if (area == u"Los-Text") {
        text->VAccess = &views_.lots;
      } else if (area == u"Titel-Text") {
        text->VAccess = &views_.titles;
      } else if (area == u"Positions-Text") {
        text->VAccess = &views_.positions;
        text->TXTAccess = &views_.ptx;
        text->RTFAccess = &views_.pxn;
      }
    }
  }
}

// ---- Running

TReportPages TDocViewDirect::RunToPages() {
  // The caller gets an empty page set both when the layout cannot be prepared and when the run
  // throws; in either case the user has already seen a message.
  if (!PrepareLayout()) return {};
  try {
    return engine_.Run(*report_);
  } catch (const std::exception& e) {
    // A field that does not convert ends the run; the user learns why instead of a preview.
    ShowError(messages_, QString::fromUtf8(e.what()));
    return {};
  }
}

void TDocViewDirect::Run() {
  if (!PrepareLayout()) return;
  TReportPages pages;
  try {
    pages = engine_.Run(*report_);
  } catch (const std::exception& e) {
    ShowError(messages_, QString::fromUtf8(e.what()));
    return;
  }
  // Without an output the report still runs in full, but its pages are dropped; RunToPages is the
  // way to get them back.
  if (output_) output_->Preview(pages, TPreviewOptions{});
}

// ---- Report start

void TDocViewDirect::PositionCustomer() {
  TVAccess& customer = views_.customers;
  if (!customer.Active()) return;
  const QString account = fields::Trimmed(views_.project, "KONTO");
  customer.Clear();
  customer.SetFieldValue("Konto", account.toStdString());
  customer.SetFieldValue("KZ", std::string("D"));
  customer.SetIndexNumber(0);
  customer.GetGreaterOrEqual();
}

uint32_t TDocViewDirect::FirstRecord() {
  TVAccess& project = views_.project;
  TVAccess& pos = views_.positions;
  // ERSTEPOS is the start for every other document and also the fallback when the down-payment
  // invoice has no line of its own.
  const uint32_t first = uint32_t(fields::Whole(project, "ERSTEPOS"));
  if (Is(options_.documentName, "Abschlrech")) {
    // The down-payment invoice starts at its own partial-invoice line, keyed as the booking
    // writes it (the number right-justified to two places).
    const QString key = fields::Trimmed(project, "KEY");
    const QString number = QString::number(options_.partialNo);
    pos.Clear();
    pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(key, 10).toStdString());
    pos.SetFieldValue("KZ", std::string("R"));
    pos.SetFieldValue("LOSNR", TControllKeys::RightJustify(number, 2).toStdString());
    pos.SetFieldValue("TITELNR", std::string("00000"));
    // The search may land on the next larger key, which can belong to another project or number,
    // so project, kind and number are compared afterwards. The comparison trims the padding:
    // partial invoice 3 is searched right-justified but must read "3".
    pos.SetIndexNumber(0);
    if (pos.GetGreaterOrEqual() == 0 && fields::Trimmed(pos, "KOMMNR") == key &&
        fields::Text(pos, "KZ") == u"R" && fields::Trimmed(pos, "LOSNR") == number)
      return pos.Position();
  }
  return first;
}

void TDocViewDirect::ReportBeforePrint(TWKQuickRep& report, bool& printReport) {
  (void)report;
  state_.progress.Reset();
  // The walker was built on the source, so it goes first.
  feedWalker_.reset();
  feedSource_.reset();
  staying_ = false;
  brokenShown_ = false;
  if (!ReadProject()) {
    printReport = false;
    return;
  }
  TVAccess& project = views_.project;
  state_.ResetRun();
  state_.shBrNe = int(fields::Whole(project, "SH_BR_NE"));
  // The header's placeholders read the customer: it is the project's from the first page on.
  PositionCustomer();

  const uint32_t first = FirstRecord();
  // SUMME14 in the project view is the running total of the printed positions. PrintPosition adds
  // to it, so it has to start at zero for each run.
  project.SetFieldValue("SUMME14", 0.0);
  TVAccess& pos = views_.positions;
  // An empty chain (position 0) and an unreadable first record both suppress the whole report.
  if (first == 0 || !ReadChainRecord(pos, first)) {
    printReport = false;
    return;
  }
  state_.current = first;
  // A leading text prints as the report starts, read into the texts view. The feed walker still
  // begins at this same record, so the flag tells ReportNeedData to pass over it once.
  if (KindOf(pos) == u'V') {
    ReadChainRecord(views_.texts, first);
    if (bands_.FetchBand(QStringLiteral("Vortext"), false))
      bands_.ActivateDetail(QStringLiteral("Vortext"));
    state_.leadingTextPrinted = true;
  }
  feedSource_ = std::make_unique<projects::VAccessChainSource>(pos);
  feedWalker_ = std::make_unique<projects::ChainWalker>(*feedSource_, first);
  // Nothing is lost by clearing the view, since the walker delivers the first record again on its
  // first step.
  pos.Clear();
}

bool TDocViewDirect::ReadChainRecord(TVAccess& view, uint32_t position) {
  // Position 0 stands for no record, as in the link field of the last record of a chain.
  if (!view.Active() || position == 0) return false;
  view.SetPosition(position);
  return view.GetDirect() == 0;
}

// ---- The feed

bool TDocViewDirect::ReadNext(bool& staying) {
  // When the feed has to stay, the same record is read again instead of stepping on. The flag
  // holds for one call, and ReportNeedData sets it anew as long as the sums block runs.
  staying = staying_;
  if (staying_) {
    staying_ = false;
    return ReadChainRecord(views_.positions, state_.current);
  }
  if (!feedWalker_) return false;
  if (!feedWalker_->Next()) {
    const projects::ChainOutcome outcome = feedWalker_->Outcome();
    // After the chain has ended, this is called again for each band of the sums block. The flag
    // keeps the message to one per run.
    if (!brokenShown_ && (outcome == projects::ChainOutcome::kLinkBack ||
                          outcome == projects::ChainOutcome::kSelfLink)) {
      brokenShown_ = true;
      ShowError(messages_, kBrokenChainMessage);
    }
    return false;
  }
  state_.current = feedWalker_->Current().position;
  return true;
}

// Runs one step of the sums block. The step must set summaryDone at some point, because
// ReportNeedData keeps asking for more data until then. Without a step the flags are set here; a
// closing text that was waiting then prints on the next call.
void TDocViewDirect::RunSummaryStep() {
  if (Steps.NextSummaryBand) {
    Steps.NextSummaryBand();
    return;
  }
  // Without a sums block it is over at once; nothing of the chain prints again.
  bands_.ParkBand(TQRBandType::rbDetail);
  state_.summaryRunning = true;
  state_.summaryBegun = true;
  state_.summaryDone = true;
}

void TDocViewDirect::ReportNeedData(TWKQuickRep& report, bool& moreData) {
  (void)report;
  TVAccess& pos = views_.positions;
  bool staying = false;
  bool read = ReadNext(staying);
  if (read && state_.leadingTextPrinted && KindOf(pos) == u'V') {
    // The leading text printed with the report's start.
    state_.leadingTextPrinted = false;
    read = ReadNext(staying);
  }
  if (!read) {
    // This path serves a chain that ends without a closing text: each call runs one sums step and
    // reports more data, and the first call after summaryDone ends the report.
    if (!state_.summaryDone) {
      RunSummaryStep();
      moreData = true;
    } else {
      moreData = false;
    }
    return;
  }

  QChar kind = KindOf(pos);
  // A position record marked "T" prints as a text. As kind "X" it does not wait for the sums
  // block, even at the end of the chain.
  if (kind == u'P' && fields::Text(pos, "KENNUNG") == u"T") kind = u'X';
  const bool hasSuccessor = fields::Whole(pos, "NAECHST") != 0;
  switch (kind.unicode()) {
    case u'L':
      PrintGroup(false);
      break;
    case u'T':
      PrintGroup(true);
      break;
    case u'P':
      PrintPosition();
      break;
    case u'B':
      PrintPicture();
      break;
    case u'R':
      if (bands_.FetchBand(kText, false)) {
        ReadChainRecord(views_.texts, state_.current);
        bands_.ActivateDetail(kText);
      }
      break;
    case u'A':
    case u'X':
      PrintText(char(kind.unicode()), hasSuccessor);
      break;
    default:
      break;
  }
  // The closing text at the chain's end waits on its record until the sums block is done.
  staying_ = state_.summaryRunning;
  moreData = true;
}

void TDocViewDirect::PrintGroup(bool title) {
  const uint32_t at = state_.current;
  // The detail band is parked before the look-ahead, so a lot or title without quantity leaves
  // nothing to print. The heading is read into its own view, because the positions view belongs to
  // the feed.
  bands_.ParkBand(TQRBandType::rbDetail);
  if (!(title ? TitleHasQuantity(at) : LotHasQuantity(at))) return;
  TVAccess& view = title ? views_.titles : views_.lots;
  ReadChainRecord(view, at);
  bands_.ActivateDetail(title ? QStringLiteral("Titel") : QStringLiteral("Los"));
}

void TDocViewDirect::PrintText(char kind, bool hasSuccessor) {
  bands_.ParkBand(TQRBandType::rbDetail);
  ReadChainRecord(views_.texts, state_.current);
  // Only a text of kind "A" that ends the chain waits for the sums. Each call then runs one sums
  // step and summaryRunning makes the feed stay on this record; once summaryDone is set, this
  // branch clears summaryRunning, prints the text and lets the feed move on.
  if (hasSuccessor || state_.summaryDone || kind == 'X') {
    state_.summaryRunning = false;
    state_.lastTextPrinted = false;
    if (bands_.FetchBand(kText, false)) bands_.ActivateDetail(kText);
    return;
  }
  // The closing text at the end: the sums block first, one band per call, then the text.
  RunSummaryStep();
}

void TDocViewDirect::PrintPicture() {
  if (!bands_.FetchBand(kPicture, false)) return;
  TVAccess& text = views_.texts;
  ReadChainRecord(text, state_.current);
  TQRBand* band = bands_.ActivateDetail(kPicture);
  if (!band) return;
  TWKImage* image = nullptr;
  for (TQRPrintable* element : band->Elements())
    if (!image) image = dynamic_cast<TWKImage*>(element);
  if (!image) return;
  // The first text line carries the picture's file name after a "#": "# plan.bmp" loads
  // "plan.bmp". A line without the mark leaves the image and the band's height as they are.
  const QString line = fields::Text(text, "LINE01");
  if (!line.startsWith(u'#')) return;
  if (std::optional<TWKPicture> picture = LoadPicture(line.mid(1).trimmed()))
    image->Picture = std::move(*picture);
  else
    ShowError(messages_, QStringLiteral("Bild konnte nicht gelesen werden!"));
  const double height = fields::Real(text, "Pic_Hight");
  // The values go in the order height, left, top, width. Size and band height are set even if the
  // picture could not be loaded, so the space stays reserved.
  image->size = TQRSize{height, fields::Real(text, "Pic_Left"), fields::Real(text, "Pic_Top"),
                        fields::Real(text, "Pic_Width")};
  band->size.height = height;
}

// ---- Look-ahead

bool TDocViewDirect::LotHasQuantity(uint32_t position) {
  return GroupHasQuantity(position, "LOSNR");
}

bool TDocViewDirect::TitleHasQuantity(uint32_t position) {
  return GroupHasQuantity(position, "TITELNR");
}

bool TDocViewDirect::GroupHasQuantity(uint32_t position, const char* numberField) {
  TVAccess& pos = views_.positions;
  const bool cumulative = DirectCumulative(options_.documentName, state_.vob);
  // The look-ahead uses a walker of its own, but on the positions view the feed reads through. Its
  // first step delivers the heading record itself, whose number is the one compared.
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, position);
  double sum = 0;
  if (walker.Next()) {
    const QString number = fields::Trimmed(pos, numberField);
    while (walker.Next()) {
      if (KindOf(pos) == u'P') sum += RunQuantity(pos, options_.partialNo, cumulative);
      if (fields::Trimmed(pos, numberField) != number) break;
    }
    if (walker.Outcome() == projects::ChainOutcome::kLinkBack ||
        walker.Outcome() == projects::ChainOutcome::kSelfLink)
      ShowError(messages_, kBrokenChainMessage);
  }
  // Puts the view back on the heading record, because the walk has moved it along the chain.
  ReadChainRecord(pos, position);
  // Quantities that cancel out count as none: 5 and -5 sum to 0, and the heading is not printed.
  return sum > 0;
}

double TDocViewDirect::PercentBase(const calc::PercentRange& range, const QString& ownPosNr) {
  // The valuation is built anew for each call, but works with the run's memo and progress. It
  // walks the chain with the positions view, so the caller has to note its record before the call
  // and read it again afterwards.
  PercentRun run;
  run.firstPosition = state_.firstPosition;
  run.cumulative = state_.vob && (Is(options_.documentName, "Schlussrech") ||
                                  Is(options_.documentName, "TeilRechnung"));
  run.euro = false;
  run.rangeWarnings = false;
  TDocPrintMessages messages;
  messages.Service = &messages_;
  DocPrintPercent valuation(views_.positions, run, state_.memo, state_.progress, messages);
  return valuation.PercentBase(range, ownPosNr, options_.partialNo, options_.level);
}

// ---- Positions

void TDocViewDirect::RestoreDesign(TQRBand& band) {
  // The first call for a band saves its height and label visibility and changes nothing, so it
  // must come before any other change to the band. Later calls restore them; without this an
  // alternative position, which adds 10 to the height, would leave the next one 10 taller as well.
  auto& design = designs_[&band];
  if (!design) {
    design = std::make_unique<BandDesign>();
    design->height = band.size.height;
    for (TQRPrintable* element : band.Elements())
      if (auto* label = dynamic_cast<TWKCustomLabel*>(element))
        design->visible.emplace_back(label, label->Visible);
    return;
  }
  band.size.height = design->height;
  for (auto& [label, visible] : design->visible) label->Visible = visible;
}

// Must run before ApplyPositionStatus: it hides the "PosEP" labels and empties the status caption,
// which the status may then show or fill again.
void TDocViewDirect::AdjustPositionBand(TQRBand& band, const QString& unit) {
  const int n = options_.partialNo;
  const bool cumulative = DirectCumulative(options_.documentName, state_.vob);
  for (TQRPrintable* element : band.Elements()) {
    if (auto* label = dynamic_cast<TWKLabel*>(element)) {
      if (label->VarName == u"PosStatus") label->Caption.clear();
      if (label->VarName == u"PosEP" || label->VarName == u"PosArtikelNr") label->Visible = false;
    } else if (auto* text = dynamic_cast<TWKRichText*>(element)) {
      text->KurzText = options_.shortText;
      text->LangText = options_.longText;
    } else if (auto* data = dynamic_cast<TWKDBLabel*>(element)) {
      if (data->VarName == u"PosArtikelNr") data->Visible = false;
      if (data->VarName != u"PosMenge") continue;
      data->Format =
          ThreeDecimals(unit) ? QStringLiteral("#,###,###.###") : QStringLiteral("#,###,###.##");
      // The quantity label is pointed at the column of the run: "Menge41" for a cumulative
      // document, otherwise for partial invoice 3 the column "MENGE04". With number 0 it keeps the
      // field of the layout.
      if (n > 0)
        data->VAFieldName =
            cumulative ? QStringLiteral("Menge41") : QString::fromStdString(MengeField(n + 1));
    }
  }
}

// Returns the total that counts. Status 3 and 7 turn a total of 250 into 0, so the position prints
// without entering the sum. Status 2 only hides the prices and 5 only the unit price; both still
// return 250.
double TDocViewDirect::ApplyPositionStatus(TQRBand& band, int status, double total) {
  const bool excluded = status == 3 || status == 7;
  if (excluded) total = 0;
  for (TQRPrintable* element : band.Elements()) {
    if (auto* data = dynamic_cast<TWKDBLabel*>(element)) {
      const QString& var = data->VarName;
      if (status == 2 && (var == u"PosEinzelpreis" || var == u"PosGesamtpreis")) {
        data->Visible = false;
      } else if (excluded && var == u"PosGesamtpreis") {
        data->Visible = false;
        band.size.height += 10;
      } else if (status == 5 && var == u"PosEinzelpreis") {
        data->Visible = false;
        band.size.height += 10;
      }
    } else if (auto* label = dynamic_cast<TWKLabel*>(element)) {
      const QString& var = label->VarName;
      if (status == 8 && (var == u"PosLohn" || var == u"PosMat" || var == u"PosGesamt"))
        label->Visible = true;
      if (excluded && var == u"PosEP") label->Visible = true;
      if (var == u"PosStatus") {
        label->Caption = status == 3   ? QStringLiteral("alternativ")
                         : status == 5 ? QStringLiteral("pauschal")
                         : status == 7 ? QStringLiteral("eventual")
                                       : QStringLiteral(" ");
      }
    }
  }
  return total;
}

void TDocViewDirect::PrintPosition() {
  TVAccess& pos = views_.positions;
  TVAccess& project = views_.project;
  const int n = options_.partialNo;
  const int level = options_.level;
  const bool cumulative = DirectCumulative(options_.documentName, state_.vob);
  state_.lastPosition = state_.current;
  const int status = int(fields::Whole(pos, "STATDR"));

  double quantity = RunQuantity(pos, n, cumulative);
  // The summed quantity is put into the view because the quantity label of a cumulative document
  // reads this field.
  if (n > 0 && cumulative) pos.SetFieldValue("MENGE41", quantity);
  // A position without quantity leaves before the copper sums, the percentage memo and SUMME14 are
  // touched.
  if (quantity == 0) {
    bands_.ParkBand(TQRBandType::rbDetail);
    return;
  }
  if (!bands_.FetchBand(kPosition, false)) return;
  TQRBand& band = *bands_.ActivateDetail(kPosition);
  RestoreDesign(band);
  if (state_.standardPositionHeight == 0) state_.standardPositionHeight = designs_[&band]->height;
  band.size.height = state_.standardPositionHeight;

  QString unit = fields::Text(pos, "EM");
  if (options_.shortText || options_.longText) AdjustPositionBand(band, unit);
  if (unit.isEmpty()) unit = QStringLiteral(" ");
  const std::string priceField = "PREIS" + std::to_string(level);
  double price = fields::Real(pos, priceField);

  double total = 0;
  // A unit beginning with "%" marks a percentage position: its quantity is the percentage, and its
  // price is the value of the positions it relates to, worked out below.
  if (!unit.startsWith(u'%')) {
    total = Amount(price, quantity);
    if (status == 2 || status == 3 || status == 5 || status == 7 || status == 8)
      total = ApplyPositionStatus(band, status, total);
  } else {
    quantity = PartialQuantity(pos, n);
    const calc::PercentRange range = calc::PercentRange::Read(pos);
    const QString losNr = fields::Text(pos, "LOSNR"), titelNr = fields::Text(pos, "TITELNR");
    const QString posNr = fields::Text(pos, "POSNR");
    // The record number is noted here because the valuation leaves the view on another record, and
    // the fields written below belong to this one.
    const uint32_t at = pos.Position();
    price = PercentBase(range, posNr);
    // The valuation walked the chain with the position view.
    ReadChainRecord(pos, at);
    // The memo keeps the base, not the resulting amount, under lot, title and position number, and
    // PercentBase hands the same memo to later valuations.
    state_.memo.Insert(PercentMemo::Key(losNr, titelNr, posNr), price);
    const bool toMenge41 =
        n > 0 &&
        (cumulative || (Is(options_.documentName, "TeilRechnung") && options_.firm.TR_Mengen));
    pos.SetFieldValue(toMenge41 ? "MENGE41" : MengeField(n + 1), quantity);
    // With a base of 2000 and a quantity of 5 the total is 0.01 x 2000 x 5 = 100. The statuses not
    // listed here go on with a total of 0.
    if (status == 0 || status == 2 || status == 4 || status == 5 || status == 6)
      total = Amount(price, quantity, 0.01);
    else
      total = ApplyPositionStatus(band, status, 0);
  }

  if (options_.firm.mitCU && !options_.firm.Kupferinkl) {
    double surcharge = 0, weight = 0;
    controll_.PositionCopperValue(pos, views_.material, views_.parts, level, state_.copperQuote,
                                  surcharge, weight);
    // The surcharge is kept per unit, for the price below, while the two sums take it and the
    // weight times the quantity.
    state_.lastCopperSurcharge = surcharge;
    state_.copperValueSum += surcharge * quantity;
    state_.copperWeightSum += weight * quantity;
  }

  double gesamt = total;
  double shown = price;
  // With copper in the price, a price of 10, a surcharge of 1.50 and a quantity of 4 print as
  // 11.50 and 46.00 instead of 10.00 and 40.00.
  if (options_.copperInPrice) {
    gesamt = TControllKeys::Round2(state_.lastCopperSurcharge * quantity + total);
    shown = price + state_.lastCopperSurcharge;
  }
  pos.SetFieldValue("GESAMT", gesamt);
  pos.SetFieldValue(priceField, shown);
  // The price label of the layouts reads PREIS1, whatever the level.
  if (level != 1) pos.SetFieldValue("PREIS1", shown);

  // GESAMT is read back from the view, so the running total adds what the field holds for
  // printing. Rounding after each position keeps binary residue from building up over a long
  // document.
  const double sum = fields::Real(project, "SUMME14") + fields::Real(pos, "GESAMT");
  project.SetFieldValue("SUMME14", TControllKeys::Round2(sum));
}

}  // namespace print
