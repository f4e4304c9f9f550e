/*
 * Prints or previews purchase orders by feeding a report engine one detail band at a time from the
 * order tables. An order is prepared first, then each output loads the layout afresh, ties its
 * elements to the table views and lets the engine call back for data. Those callbacks form a state
 * machine over shared flags: positions, their prices and long texts, then totals and end text.
 * While printing, a booking is only planned in memory; it is written in one transaction after the
 * pages have gone out, and a preview discards it.
 */
#include "purchase/core/OrderPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "DocumentPaths.h"
#include "MessageService.h"
#include "RtfReader.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "documents/core/DocBandStore.h"
#include "documents/core/DocBookingPlan.h"
#include "projectdata/core/DocJournal.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"

namespace purchase {

namespace st = btrieve::status;
using print::TQRBand;
using print::TQRBandType;
using print::TWKQuickRep;

namespace {

const QString kPosition = QStringLiteral("Position");
const QString kLipPosition = QStringLiteral("LIPPosition");
const QString kLangtext = QStringLiteral("Langtext");
const QString kBesPosHeader = QStringLiteral("BesPosHeader");
const QString kBruttoSummary = QStringLiteral("BruttoSummary");
const QString kText = QStringLiteral("Text");
const QString kVortext = QStringLiteral("Vortext");
const QString kPageHeader = QStringLiteral("PageHeader");
const QString kPageHeader2 = QStringLiteral("2.PageHeader");

void SetText(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

// The text of an RTF (or plain) file or field as lines.
QStringList TextLines(const QByteArray& data) {
  QTextDocument doc;
  // Leading white space does not hide the RTF mark. Other content is read as UTF-8 plain text;
  // blank lines at the end are dropped below, while blank lines between text stay.
  if (data.trimmed().startsWith("{\\rtf"))
    rtf::ReadRtf(doc, data);
  else
    doc.setPlainText(QString::fromUtf8(data));
  QStringList lines;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) lines << block.text();
  while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

// A rich text gets a text of its own in Arial 10 and loses its record sources.
void LoadIntoElement(print::TWKRichText& text, const QStringList& lines) {
  text.VAccess = text.TXTAccess = text.RTFAccess = text.DTXAccess = nullptr;
  text.look.Font.name = QStringLiteral("Arial");
  text.look.Font.height = -13;
  text.look.ParentFont = false;
  text.Lines = lines;
}

// One write of the booking: the position or head, read again by its position and updated.
struct TPlannedMark {
  uint32_t position = 0;
  QString counter;
};

}  // namespace

// Keeps everything that must outlast a single callback: the views opened once by the constructor,
// the choices made before an output, the step flags that NeedData works through, and the booking
// gathered on the way. BeforePrint resets the run's part, so one object can preview and then
// print.
struct TOrderPrintRun::Impl {
  Impl(TForm_Controll& c, MessageService& m, print::TReportOutput* o)
      : controll(c), messages(m), output(o) {}

  TForm_Controll& controll;
  MessageService& messages;
  print::TReportOutput* output;

  TVAccess FKT{"FKT"}, BKO{"BKO"}, BPO{"BPO"}, LIP{"LIP"}, KRE{"KRE"}, MAT{"MAT"}, LTX{"LTX"},
      LXN{"LXN"}, DTX{"DTX"}, ADL{"ADL"}, BXN{"BXN"};
  // BXN is opened when a project order first needs a long text. The flag lets that be tried once,
  // so a table that cannot be opened is not tried again for each position.
  bool bxnTried = false;

  QString number;
  int mode = 0;
  bool projectOrder = false;
  bool showCollect = false;
  QString supplier;
  QString mailRecipient;
  QString caption = QString::fromLatin1(kOrderPrintCaption);
  TOrderPrintOptions options;
  TOrderPrintShown shown;

  QString layoutFile, outputPdf;
  TPrintOutput printOutput;
  print::TQRPrinterSettings printer;
  std::unique_ptr<print::TWKLayoutForm> layout;
  print::TDocBandStore store;
  print::TReportEngine engine;
  print::TReportPages lastPages;
  QStringList roles;

  // The step state of a run.
  QString kind = QString::fromLatin1(kSingleView);
  // Counter of the position BPO stands on; with the order number it finds the long text of a
  // project order.
  QString counter;
  // Order number of the head now being printed in an overview. It starts empty, so the first
  // position with an order number brings its head.
  QString overviewOrder;
  // goodsValue holds the totals of the positions already left behind, lastTotal that of the
  // current one, which joins the sum at the next Advance.
  double goodsValue = 0, lastTotal = 0;
  // Net sums by VAT key: key 1 is at index 0, key 5 at index 4.
  std::array<double, 5> net{};
  bool releasedPrinted = false;
  // The pending flags name work still owed to the current position or to the end of the order.
  // exhausted means that the positions have run out, done that nothing more will be printed.
  bool firstStep = true, newHead = false, lipPending = false, longTextPending = false,
       exhausted = false, endTextPending = false, totalsPrinted = false, done = false,
       headJustPrinted = false, lipStarted = false;
  // Working copy of mode. PositionStep may change it during a run, and the next BeforePrint takes
  // it from mode again.
  int runMode = 0;

  // The booking planned by the run.
  std::vector<uint32_t> marks;
  // Set when a booking run has reached its end; without it WriteBooking writes nothing, not even
  // the collected marks.
  bool bookHead = false;
  int headState = 1;
  double bookedValue = 0;
  std::array<double, 5> bookedNet{}, bookedVat{}, bookedGross{};

  bool Open(TableId table, TVAccess& view) {
    return print::OpenCatalogueView(controll, table, view);
  }
  void ShowInfo(const QString& text) {
    messages.Show(MessageKind::Information, QString::fromLatin1(kOrderPrintCaption), text);
  }
  void ShowError(const QString& text) {
    messages.Show(MessageKind::Error, QString::fromLatin1(kOrderPrintCaption), text);
  }

  // Booking needs both one of these two modes and the Buche option. The run's mode is asked, so
  // the answer is meaningful once BeforePrint has set it.
  bool Books() const { return (runMode == 7 || runMode == 8) && options.Buche; }
  QString Padded(const QString& text) const { return TForm_Controll::LeftJustify(text, 10); }

  // An empty order number and counter 1 place the search before the project's positions. Status 0
  // only says that some record follows, possibly one of another project, so the caller must
  // compare KommNr and SE as ProjectHasPosition does. BPO is moved by the call.
  int16_t FirstProjectPosition(const QString& se) {
    BPO.Clear();
    BPO.SetIndexNumber(4);
    SetText(BPO, "SE", se);
    SetText(BPO, "KommNr", Padded(number));
    SetText(BPO, "BestellNr", QString());
    BPO.SetFieldValue("Counter", int64_t(1));
    return BPO.GetGreaterOrEqual();
  }
  bool ProjectHasPosition(const QString& se) {
    return FirstProjectPosition(se) == 0 && FieldString(BPO, "KommNr") == number.trimmed() &&
           FieldString(BPO, "SE") == se;
  }

  void SetSupplier(const QString& account);
  bool LoadLayout();
  void Bind(print::TWKLayoutForm& form);
  void BindEvents(TWKQuickRep& report);
  void BeforePrint(TWKQuickRep& report, bool& printReport);
  void NeedData(TWKQuickRep& report, bool& more);
  bool Advance();
  bool PositionStep();
  bool SupplierPriceStep();
  bool LongTextStep();
  bool EndTextStep();
  void StoreVatSums();
  void HideCarryOver();
  void FillBandPlaceholders(TQRBand& band);
  QString Placeholder(const QString& caption) const;
  TQRBand* Activate(const QString& role);
  TOrderPrintOutcome Output(bool preview);
  bool WriteBooking();
};

// ---------------------------------------------------------------- supplier, placeholders

void TOrderPrintRun::Impl::SetSupplier(const QString& account) {
  // PositionStep calls this for each printed position, so an unchanged account costs no further
  // reading.
  if (account == supplier) return;
  mailRecipient.clear();
  if (!KRE.Active()) return;
  KRE.Clear();
  KRE.SetIndexNumber(0);
  SetText(KRE, "KZ", QStringLiteral("K"));
  SetText(KRE, "Konto", account.trimmed());
  KRE.SetFieldValue("Extension", int64_t(0));
  if (KRE.GetEqual() != 0) return;
  supplier = FieldString(KRE, "Konto");
  mailRecipient = FieldString(KRE, "EMail");
  caption = QStringLiteral("Bestelldruck (") + FieldString(KRE, "Key") + u')';
  // A matching address record of kind "e" takes precedence over the supplier's own mail address,
  // even when its EMail field is empty.
  if (!ADL.Active()) return;
  ADL.Clear();
  ADL.SetIndexNumber(0);
  SetText(ADL, "KZ", QStringLiteral("e"));
  SetText(ADL, "Konto", supplier);
  ADL.SetFieldValue("Index", int64_t(0));
  if (ADL.GetEqual() == 0) mailRecipient = FieldString(ADL, "EMail");
}

namespace {

// The trimmed field of that name, looked up without regard to case; false when there is none.
bool FieldByName(const TVAccess& view, const QString& name, QString& value) {
  if (!view.Active()) return false;
  // Selecting a field by index changes the view, hence the cast. The record stays the same, but
  // the selected field is a different one afterwards.
  auto& v = const_cast<TVAccess&>(view);
  for (int i = 0; i < v.FieldCount(); ++i) {
    v.SetFieldIndex(i);
    if (QString::fromStdString(v.FieldName()).compare(name, Qt::CaseInsensitive) != 0) continue;
    value = QString::fromStdString(v.FieldText(i)).trimmed();
    return true;
  }
  return false;
}

}  // namespace

// Replaces the first placeholder in a caption. In Nr. +"KRE.Konto"+ ! the opening mark is at 4 and
// the closing one at 15, so the name is the 9 characters from 6; its prefix picks the view and the
// rest, Konto, the field. The 13 characters from 4 give way to the value. A missing mark, an
// unknown prefix or an unknown field returns the caption unchanged.
QString TOrderPrintRun::Impl::Placeholder(const QString& caption) const {
  const QString open = QStringLiteral("+\"");
  const QString close = QStringLiteral("\"+");
  const qsizetype from = caption.indexOf(open);
  if (from < 0) return caption;
  const qsizetype to = caption.indexOf(close, from + open.size());
  if (to < 0) return caption;
  const QString name = caption.mid(from + open.size(), to - from - open.size());
  const TVAccess* view = nullptr;
  if (name.startsWith(QLatin1String("ADR.")))
    view = &ADL;
  else if (name.startsWith(QLatin1String("KRE.")))
    view = &KRE;
  else if (name.startsWith(QLatin1String("BKO.")))
    view = &BKO;
  QString value;
  if (!view || !FieldByName(*view, name.mid(4), value)) return caption;
  QString result = caption;
  result.replace(from, to + close.size() - from, value);
  return result;
}

// The filled text overwrites the caption, so a placeholder is used up by the first filling. The
// next output starts with raw captions again because LoadLayout reads the layout anew.
void TOrderPrintRun::Impl::FillBandPlaceholders(TQRBand& band) {
  for (print::TQRPrintable* element : band.Elements())
    if (auto* label = dynamic_cast<print::TWKCustomLabel*>(element))
      label->Caption = Placeholder(label->Caption);
}

// ---------------------------------------------------------------- preparation

void TOrderPrintRun::Impl::Bind(print::TWKLayoutForm& form) {
  // Maps the base names used in layouts to the views of this run. For an unknown name the element
  // keeps the access it already has.
  const auto viewOf = [this](const QString& base) -> const TVAccess* {
    if (base == u"Projekt") return &FKT;
    if (base == u"Bestellung") return &BKO;
    if (base == u"Bestellposition") return &BPO;
    if (base == u"Lieferantenpreis") return &LIP;
    if (base == u"Artikel") return &MAT;
    if (base == u"Lieferanten") return &KRE;
    return nullptr;
  };
  for (const auto& component : form.Components()) {
    if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(component.get())) {
      if (const TVAccess* view = viewOf(label->BaseName)) label->VAccess = view;
    } else if (auto* expr = dynamic_cast<print::TWKCustomExpr*>(component.get())) {
      if (const TVAccess* view = viewOf(expr->BaseName)) expr->VAccess = view;
    } else if (auto* text = dynamic_cast<print::TWKRichText*>(component.get())) {
      if (text->DocBaseName != u"Bestellung") continue;
      text->VAccess = &BPO;
      text->TXTAccess = &LTX;
      text->RTFAccess = &LXN;
      text->DTXAccess = &DTX;
      text->KurzText = true;
      text->Aufloesen = options.Aufloesen;
      // For project orders the long text does not come from the bound tables: LongTextStep loads
      // it from BXN and switches LangText on itself.
      text->LangText = options.Langtext && mode != kPrintProjectOrder;
    }
  }
}

void TOrderPrintRun::Impl::BindEvents(TWKQuickRep& report) {
  // The carry-over labels are checked just before a page footer or the second page header prints,
  // because only then is it known whether positions are still to come.
  for (TQRBand* band : report.Bands()) {
    if (band->BandType == TQRBandType::rbPageFooter || band->Hint == kPageHeader2)
      band->BeforePrint = [this](TQRBand&, bool&) { HideCarryOver(); };
  }
  static const QStringList stored{kVortext,  kBruttoSummary, kLipPosition,  kPosition,
                                  kLangtext, kPageHeader,    kBesPosHeader, kPageHeader2};
  // The loop walks a copy of the band list, so it does not depend on whether storing a band
  // changes the report's own list.
  const std::vector<TQRBand*> bands = report.Bands();
  for (TQRBand* band : bands)
    if (stored.contains(band->Hint)) store.Store(*band);
  report.BeforePrint = [this](TWKQuickRep& r, bool& p) { BeforePrint(r, p); };
  report.OnNeedData = [this](TWKQuickRep& r, bool& m) { NeedData(r, m); };
  // The first page begins with the PageHeader band, its placeholders filled from the records
  // current at that moment. The search comes before the parking, so a layout without this band
  // keeps the header it has.
  report.OnStartPage = [this](TWKQuickRep&) {
    if (engine.PageNumber() != 1 || !store.FetchBand(kPageHeader, false)) return;
    store.ParkBand(TQRBandType::rbPageHeader);
    if (TQRBand* band = store.FetchBand(kPageHeader, true)) {
      FillBandPlaceholders(*band);
      store.Printed()->AppendBand(*band);
    }
  };
  // The header is exchanged when page 1 ends, so the second header applies from page 2 on. Later
  // pages need no exchange.
  report.OnEndPage = [this](TWKQuickRep&) {
    if (engine.PageNumber() != 1 || !store.FetchBand(kPageHeader2, false)) return;
    store.ParkBand(TQRBandType::rbPageHeader);
    if (TQRBand* band = store.FetchBand(kPageHeader2, true)) store.Printed()->AppendBand(*band);
  };
  // The settings are copied here, so changes made through PrinterSettings() count from the next
  // output on.
  report.PrinterSettings = printer;
}

bool TOrderPrintRun::Impl::LoadLayout() {
  // The store must let go of the old report first: the assignment below destroys the old form
  // together with its bands.
  store.Reset(nullptr);
  layout = std::make_unique<print::TWKLayoutForm>();
  if (layoutFile.isEmpty() || !print::ReadLayoutFile(layoutFile, *layout)) return false;
  TWKQuickRep* report = layout->Report();
  if (!report) return false;
  LXN.Clear();
  LTX.Clear();
  Bind(*layout);
  // The store needs the new report before BindEvents puts bands into it.
  store.Reset(report);
  BindEvents(*report);
  return true;
}

// While positions are still to come the labels UebText and UebSumme stay as they are. Once the
// positions are exhausted or the totals printed, they are hidden in all bands of the printed
// report. Nothing here shows them again; the next output has a fresh layout.
void TOrderPrintRun::Impl::HideCarryOver() {
  if (!exhausted && !totalsPrinted) return;
  for (TQRBand* band : store.Printed()->Bands())
    for (print::TQRPrintable* element : band->Elements())
      if (auto* label = dynamic_cast<print::TWKCustomLabel*>(element);
          label && (label->VarName == u"UebText" || label->VarName == u"UebSumme"))
        label->Visible = false;
}

// ---------------------------------------------------------------- the run

void TOrderPrintRun::Impl::BeforePrint(TWKQuickRep& report, bool& printReport) {
  // Refusal is the starting point, so each early return below cancels the report. Output then gets
  // no pages and answers Nothing.
  printReport = false;
  firstStep = true;
  newHead = lipPending = longTextPending = exhausted = endTextPending = totalsPrinted = done =
      headJustPrinted = lipStarted = false;
  releasedPrinted = false;
  overviewOrder.clear();
  goodsValue = lastTotal = 0;
  net = {};
  marks.clear();
  bookHead = false;
  roles.clear();
  runMode = mode;

  if (mode == kPrintOverview) {
    if (!ProjectHasPosition(QString::fromLatin1(kSingleView))) return;
  } else if (FindOrder(BKO, number) != 0 || FieldString(BKO, "BestellNr") != number.trimmed()) {
    return;
  }
  // The collected or the single view of the positions is printed, never both. The search that
  // follows only makes sure that there is at least one position of this kind; Advance seeks the
  // first one again.
  kind = options.Sammel ? QString::fromLatin1(kCollectedView) : QString::fromLatin1(kSingleView);
  if (mode == kPrintOverview) {
    BPO.Clear();
    BPO.SetIndexNumber(1);
    BPO.SetFieldValue("Counter", int64_t(1));
    SetText(BPO, "SE", kind);
    SetText(BPO, "KommNr", Padded(number));
    SetText(BPO, "BestellNr", QString());
    if (BPO.GetGreaterOrEqual() != 0 || FieldString(BPO, "KommNr") != number.trimmed() ||
        FieldString(BPO, "SE") != kind)
      return;
  } else {
    BPO.Clear();
    BPO.SetIndexNumber(kBpoOrderKey);
    SetText(BPO, "SE", kind);
    SetText(BPO, "BestellNr", Padded(number));
    BPO.SetFieldValue("Counter", int64_t(1));
    if (BPO.GetGreaterOrEqual() != 0 || FieldString(BPO, "BestellNr") != number.trimmed() ||
        FieldString(BPO, "SE") != kind)
      return;
  }
  counter = FieldString(BPO, "Counter");
  printReport = true;
  // Relative file names used during the run resolve against the root directory. Output sets it
  // again after the engine returns.
  QDir::setCurrent(controll.Environment().RootDir);
  store.ParkBand(TQRBandType::rbDetail);
  // The pre-text prints with the title bands, before the first position.
  const QString pre =
      ExpandDocumentPath(FieldString(BKO, "EinText"), controll.Environment().RootDir,
                         controll.FirmSettings().FirmPaths[4]);
  // The field itself is tested as well as the path, because an existing path does not prove that a
  // text was named: QFile::exists is also true for a directory.
  if (options.VorText && !FieldString(BKO, "EinText").isEmpty() && QFile::exists(pre)) {
    if (TQRBand* band = store.FetchBand(kVortext, true)) {
      QFile file(pre);
      const QStringList lines =
          file.open(QIODevice::ReadOnly) ? TextLines(file.readAll()) : QStringList();
      for (print::TQRPrintable* element : band->Elements())
        if (auto* text = dynamic_cast<print::TWKRichText*>(element)) LoadIntoElement(*text, lines);
      report.AppendBand(*band);
    }
  }
}

// Puts the band of a role in place as the next detail and logs the role for Roles(). It returns
// null when the store has no such band; most steps then report that nothing was printed and
// NeedData goes on.
TQRBand* TOrderPrintRun::Impl::Activate(const QString& role) {
  TQRBand* band = store.ActivateDetail(role);
  if (band) roles << role;
  return band;
}

bool TOrderPrintRun::Impl::Advance() {
  // The total of the position just finished is added before moving on. With totals of 100 and 50,
  // the head buffer shows 0 during the first position, 100 during the second and 150 at the end.
  // Positions skipped by PositionStep leave lastTotal at 0. The value goes into the BKO buffer
  // here, not into the table.
  goodsValue += lastTotal;
  BKO.SetFieldValue("Warenwert", goodsValue);
  lastTotal = 0;
  int16_t status;
  // The first call seeks the start of the order or project, later calls just take the next record.
  // This works only as long as no other step moves BPO during the run.
  if (firstStep) {
    firstStep = false;
    BPO.Clear();
    BPO.SetFieldValue("Counter", int64_t(1));
    SetText(BPO, "SE", kind);
    if (runMode == kPrintOverview) {
      SetText(BPO, "KommNr", Padded(number));
      SetText(BPO, "BestellNr", QString());
      BPO.SetIndexNumber(4);
    } else {
      SetText(BPO, "BestellNr", Padded(number));
      BPO.SetIndexNumber(kBpoOrderKey);
    }
    status = BPO.GetGreaterOrEqual();
  } else {
    status = BPO.GetNext();
  }
  // An overview ends without totals, so running out of its positions finishes the run at once. A
  // change of order number asks for a new head before the position is printed.
  if (runMode == kPrintOverview) {
    if (status != 0 || FieldString(BPO, "KommNr") != number.trimmed() ||
        FieldString(BPO, "SE") != kind) {
      done = true;
      return false;
    }
    if (FieldString(BPO, "BestellNr") != overviewOrder) newHead = true;
  } else if (status != 0 || FieldString(BPO, "BestellNr") != number.trimmed() ||
             FieldString(BPO, "SE") != kind) {
    // A single order still owes its totals and end text. Returning true with exhausted set leads
    // NeedData to them.
    exhausted = true;
    return true;
  }
  counter = FieldString(BPO, "Counter");
  const QString article = FieldString(BPO, "ArtikelNr");
  // The article's record is read along with the position, so elements bound to Artikel print what
  // belongs to it.
  if (!article.isEmpty() && MAT.Active()) {
    MAT.Clear();
    MAT.SetIndexNumber(0);
    SetText(MAT, "M_Konto", article);
    MAT.GetEqual();
  }
  return true;
}

// Delivers one supplier price per call: the first call for a position seeks the article, later
// ones read on until another article comes. It then clears both flags so that the next position
// seeks afresh. An empty article is refused explicitly, since it would match price records without
// one.
bool TOrderPrintRun::Impl::SupplierPriceStep() {
  const QString article = FieldString(BPO, "ArtikelNr");
  int16_t status;
  if (!lipStarted) {
    lipStarted = true;
    LIP.Clear();
    LIP.SetIndexNumber(0);
    SetText(LIP, "P_Konto", article);
    status = LIP.GetGreaterOrEqual();
  } else {
    status = LIP.GetNext();
  }
  if (status == 0 && !article.isEmpty() && FieldString(LIP, "P_Konto") == article &&
      Activate(kLipPosition))
    return true;
  lipPending = false;
  lipStarted = false;
  return false;
}

bool TOrderPrintRun::Impl::LongTextStep() {
  // Cleared before anything is tested, so each way out counts the long text as dealt with and
  // NeedData cannot loop on it.
  longTextPending = false;
  if (!options.Langtext || !store.FetchBand(kLangtext, false)) return false;
  TQRBand* band = store.FetchBand(kLangtext, false);
  if (runMode == kPrintProjectOrder) {
    if (!bxnTried) {
      bxnTried = true;
      Open(kTableBxn, BXN);
    }
    if (!BXN.Active()) return false;
    // Project orders keep the text in BXN under order number and position counter. Without such a
    // record no long-text band is printed.
    BXN.Clear();
    BXN.SetIndexNumber(kBxnOrderKey);
    SetText(BXN, "BANummer", FieldString(BPO, "BestellNr"));
    BXN.SetFieldValue("Counter", int64_t(counter.toInt()));
    if (BXN.GetEqual() != 0) return false;
    const QStringList lines = TextLines(QByteArray::fromStdString(BXN.FieldText("Data")));
    for (print::TQRPrintable* element : band->Elements())
      if (auto* text = dynamic_cast<print::TWKRichText*>(element)) {
        // Only the first rich text of the band receives the lines. LangText has to be set here
        // because Bind leaves it off for project orders.
        LoadIntoElement(*text, lines);
        text->LangText = true;
        break;
      }
  } else if (runMode == kPrintEnquiry) {
    // An enquiry looks the article's text up itself, under the first character of Kennung. LXN is
    // asked before LTX and the first hit ends the search; the view found then stands on that
    // record. Without a hit the band is left out.
    const QString first = FieldString(BPO, "Kennung").left(1);
    const QString article = FieldString(BPO, "ArtikelNr");
    bool found = false;
    for (TVAccess* table : {&LXN, &LTX}) {
      if (!table->Active()) continue;
      table->Clear();
      table->SetIndexNumber(0);
      SetText(*table, "kennung", first);
      SetText(*table, "Pos_konto", article);
      table->SetFieldValue("Naechst", int64_t(1));
      if (table->GetEqual() == 0) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return Activate(kLangtext) != nullptr;
}

// Computes the head's sums per VAT key, in the buffer and in the booked copies. A net of 200 at a
// rate of 19 gives 38 VAT and 238 gross.
void TOrderPrintRun::Impl::StoreVatSums() {
  const std::array<double, 5>& rates = controll.Firm().Settings.MwStS;
  for (size_t k = 0; k < 5; ++k) {
    const std::string digit = std::to_string(k + 1);
    const double n = Round2(net[k]);
    BKO.SetFieldValue("Netto" + digit + "Summe", n);
    bookedNet[k] = n;
    bookedVat[k] = FieldNumber(BKO, ("MwSt" + digit + "Summe").c_str());
    bookedGross[k] = FieldNumber(BKO, ("Brutto" + digit + "Summe").c_str());
    // A key without a net sum keeps the VAT and gross already in the head, and these are booked
    // back unchanged.
    if (n == 0) continue;
    bookedVat[k] = Round2(n * rates[k] / 100);
    bookedGross[k] = Round2(n + bookedVat[k]);
    BKO.SetFieldValue("MwSt" + digit + "Summe", bookedVat[k]);
    BKO.SetFieldValue("Brutto" + digit + "Summe", bookedGross[k]);
  }
  // The goods value can be 0 although there are net sums, for example when only text positions
  // carried amounts: they add to net but not to lastTotal. The sum of the nets stands in for it.
  if (FieldNumber(BKO, "Warenwert") == 0) {
    double sum = 0;
    for (double n : net) sum += n;
    BKO.SetFieldValue("Warenwert", sum);
  }
}

bool TOrderPrintRun::Impl::EndTextStep() {
  // Both flags are set before any test. Whether or not an end text is printed, the next round in
  // NeedData finishes the report.
  endTextPending = false;
  done = true;
  const QString stored = FieldString(BKO, "AusText");
  const QString path = ExpandDocumentPath(stored, controll.Environment().RootDir,
                                          controll.FirmSettings().FirmPaths[4]);
  if (!options.EndText || stored.isEmpty() || !QFile::exists(path)) return false;
  TQRBand* band = store.FetchBand(kText, false);
  if (!band) return false;
  QFile file(path);
  const QStringList lines =
      file.open(QIODevice::ReadOnly) ? TextLines(file.readAll()) : QStringList();
  for (print::TQRPrintable* element : band->Elements())
    if (auto* text = dynamic_cast<print::TWKRichText*>(element)) {
      LoadIntoElement(*text, lines);
      break;
    }
  return Activate(kText) != nullptr;
}

// Prints the position BPO stands on and notes what must follow it. False means that it was left
// out: it adds to no sum, gets no booking mark, and NeedData moves on.
bool TOrderPrintRun::Impl::PositionStep() {
  const QString kennung = FieldString(BPO, "Kennung");
  const QString kz = FieldString(BPO, "Kz");
  const bool textPosition = kennung == u"T";
  // With this option only positions marked for ordering and not yet ordered are printed. At least
  // one of them is needed for head state 2 when the run is booked.
  if (options.Druckfreigabe) {
    if (FieldNumber(BPO, "bestellen") != 1 || FieldString(BPO, "posBestellt") != u"False")
      return false;
    releasedPrinted = true;
  }
  if (textPosition && (runMode == kPrintPriceComparison || runMode == kPrintBacklog)) return false;
  if (options.Rueckstand && FieldNumber(BPO, "RMenge") == 0) return false;

  // An enquiry keeps the supplier set from outside instead of following the positions.
  if (runMode != kPrintEnquiry) SetSupplier(FieldString(BPO, "LieferantNr"));
  const double total = FieldNumber(BPO, "GPreis");
  // Keys 1 to 5 pick a net sum: key 2 with a total of 50 adds 50 to net[1]. Any other key adds to
  // no VAT sum, though the total of a position that is not text still counts towards the goods
  // value. Positions whose Kz is neither empty nor P are likewise kept out of the VAT sums.
  const int key = int(FieldNumber(BPO, "MwStSchl"));
  const bool keyed = key >= 1 && key <= 5;
  if (!textPosition) {
    if (keyed && (kz.isEmpty() || kz == u"P")) net[size_t(key - 1)] += total;
    lastTotal = total;
  } else if (runMode == kPrintOrder && keyed) {
    net[size_t(key - 1)] += total;
  }

  if (TQRBand* band = store.FetchBand(kPosition, false)) {
    const QString unit = FieldString(BPO, "Einheit").toUpper();
    const QChar first = unit.isEmpty() ? QChar(u' ') : unit.front();
    // The first letter of the unit decides on the decimals of the quantity: kg starts with K and
    // gets three, Stk starts with S and gets two.
    const bool three = first == u'C' || first == u'G' || first == u'K' || first == u'T';
    static const QStringList hidden{
        QStringLiteral("PosNr"),          QStringLiteral("ArtBestellNr"),
        QStringLiteral("PosMenge"),       QStringLiteral("Einheit"),
        QStringLiteral("PosEinzelpreis"), QStringLiteral("Rabatt"),
        QStringLiteral("PosGesamtpreis")};
    const bool plain = !(kz == u"L" || kz == u"T" || textPosition);
    for (print::TQRPrintable* element : band->Elements()) {
      auto* label = dynamic_cast<print::TWKDBCustomLabel*>(element);
      if (!label) continue;
      if (label->VarName == u"PosMenge")
        label->Format = three ? QStringLiteral("#,###,###.###") : QStringLiteral("#,###,###.##");
      // The same band serves each position, so a label hidden for one would stay hidden for the
      // next unless it is shown again here. In other modes visibility stays as the layout has it.
      if (runMode == kPrintOrder || (runMode == kPrintProjectOrder && plain))
        label->Visible = true;
      else if (runMode == kPrintProjectOrder && hidden.contains(label->VarName))
        label->Visible = false;
    }
  }
  Activate(kPosition);
  // A tree layout with PREIS in its file name, in any case of letters, turns into a price
  // comparison with the first printed position. From then on text positions are skipped and
  // supplier prices follow.
  if (runMode == kPrintTree && QFileInfo(layoutFile).fileName().toUpper().contains(u"PREIS"))
    runMode = kPrintPriceComparison;
  if (runMode != kPrintOverview) longTextPending = true;
  // Only the record position is kept; the ordered mark is written by WriteBooking once the print
  // is out.
  if (Books()) marks.push_back(BPO.Position());
  if (runMode == kPrintPriceComparison) {
    lipPending = true;
    lipStarted = false;
  }
  return true;
}

// Called by the engine for each detail. It parks the previous band and loops until a step has put
// up a new one or the run is done. An order with one position, a long text, totals and an end text
// gives Position, Langtext, BruttoSummary and Text on four calls, and the fifth answers that there
// is no more.
void TOrderPrintRun::Impl::NeedData(TWKQuickRep&, bool& more) {
  store.ParkBand(TQRBandType::rbDetail);
  for (;;) {
    if (done) {
      more = false;
      if (Books()) {
        // The booking is fixed here while the BKO buffer still holds the sums of the run. States 3
        // and 4 are kept; otherwise the head gets 2 when released positions were printed under
        // Druckfreigabe, and 1 in the remaining cases.
        const int state = int(FieldNumber(BKO, "BStatus"));
        bookHead = true;
        headState =
            (state == 3 || state == 4) ? state : (options.Druckfreigabe && releasedPrinted ? 2 : 1);
        bookedValue = Round2(FieldNumber(BKO, "Warenwert"));
      }
      return;
    }
    more = true;
    // The next position is read only when the current one owes nothing more. headJustPrinted
    // belongs to this test: after an order head the position that caused it is still waiting, and
    // reading on would lose it.
    if (!lipPending && !longTextPending && !exhausted && !totalsPrinted && !newHead &&
        !headJustPrinted) {
      if (!Advance() && done) continue;
    }
    if (newHead) {
      newHead = false;
      // BPO already stands on the first position of the new order, so its number finds the head.
      // If the layout has no head band, the position itself follows in the same call.
      overviewOrder = FieldString(BPO, "BestellNr");
      FindOrder(BKO, overviewOrder);
      headJustPrinted = true;
      if (Activate(kBesPosHeader)) return;
    }
    headJustPrinted = false;
    // Prices come before the long text. When they run out, a pending long text is tried in the
    // same round.
    if (lipPending) {
      if (SupplierPriceStep()) return;
      if (!longTextPending) continue;
    }
    if (longTextPending) {
      if (LongTextStep()) return;
      continue;
    }
    // This must be asked before totalsPrinted: after the totals both flags are set, and the other
    // order would drop the end text.
    if (endTextPending) {
      if (EndTextStep()) return;
      continue;
    }
    if (totalsPrinted) {
      done = true;
      continue;
    }
    if (exhausted) {
      // The sums are stored before the summary band goes up, so it prints the finished values.
      // Both flags are set before Activate, so a layout without a summary still reaches the end
      // text.
      StoreVatSums();
      totalsPrinted = true;
      endTextPending = true;
      if (Activate(kBruttoSummary)) return;
      continue;
    }
    if (PositionStep()) return;
  }
}

// ---------------------------------------------------------------- output and booking

bool TOrderPrintRun::Impl::WriteBooking() {
  // Nothing planned counts as success, so prints that do not book are not reported as failed.
  if (!bookHead) return true;
  print::TDocBookingPlan plan;
  // The writes are only collected here and run later in Execute, positions first and the head
  // last. Each position is read again by its record position just before its mark is set.
  for (const uint32_t at : marks) {
    plan.Add(QStringLiteral("BPO"), QStringLiteral("Position %1").arg(at), [this, at]() {
      BPO.SetPosition(at);
      if (const int16_t s = BPO.GetDirect(); s != 0) return s;
      BPO.SetFieldValue("posBestellt", true);
      return BPO.Update();
    });
  }
  plan.Add(QStringLiteral("BKO"), QStringLiteral("Bestellung ") + number.trimmed(), [this]() {
    // This reads the head anew and overwrites the sums the run left in the buffer, which is why
    // they are written from the booked copies. The no-wait lock makes a head held elsewhere come
    // back as a status instead of a wait, and that status fails the plan.
    if (const int16_t s = FindOrder(BKO, number, btrieve::op::kBiasSingleNoWait); s != 0) return s;
    BKO.SetFieldValue("BStatus", int64_t(headState));
    BKO.SetFieldValue("Warenwert", bookedValue);
    for (size_t k = 0; k < 5; ++k) {
      const std::string digit = std::to_string(k + 1);
      BKO.SetFieldValue("Netto" + digit + "Summe", bookedNet[k]);
      BKO.SetFieldValue("MwSt" + digit + "Summe", bookedVat[k]);
      BKO.SetFieldValue("Brutto" + digit + "Summe", bookedGross[k]);
    }
    const int16_t s = BKO.Update();
    BKO.Unlock();
    return s;
  });
  // Marks and head belong together: either all of them are written or none.
  TVAccessTransaction transaction;
  if (const int16_t s = transaction.Begin(); s != 0) {
    // front() and back() are valid even without marks, since the head's write is always in the
    // plan.
    ShowError(print::TDocBookingPlan::FailureMessage(plan.Writes().front(), s, {}));
    return false;
  }
  QString error;
  if (!plan.Execute(&error)) {
    transaction.Abort();
    // A failed head step may have left its record locked, so the lock is released after the
    // rollback.
    BKO.Unlock();
    // Nothing stays written: the transaction took it back.
    const qsizetype cut = error.indexOf(QStringLiteral("\nBereits verbucht:"));
    if (cut >= 0) error = error.left(cut) + QStringLiteral("\nEs wurde nichts verbucht.");
    ShowError(error);
    return false;
  }
  if (const int16_t s = transaction.Commit(); s != 0) {
    ShowError(print::TDocBookingPlan::FailureMessage(plan.Writes().back(), s, {}));
    return false;
  }
  // The plan is emptied after the commit, so a second call cannot book the same print again.
  bookHead = false;
  marks.clear();
  return true;
}

TOrderPrintOutcome TOrderPrintRun::Impl::Output(bool preview) {
  if (!LoadLayout()) return TOrderPrintOutcome::NoLayout;
  TWKQuickRep& report = *layout->Report();
  if (preview) report.reportTitle = QStringLiteral("Bestellung ") + number.trimmed();
  if (output) output->MailRecipient = mailRecipient;
  // The engine calls BeforePrint, NeedData and the page events from within this call; when it
  // returns, the pages and the planned booking are complete.
  lastPages = engine.Run(report);
  QDir::setCurrent(controll.Environment().RootDir);
  if (lastPages.pages.empty()) return TOrderPrintOutcome::Nothing;
  TOrderPrintOutcome outcome = HandOutPages(lastPages, preview, outputPdf, printOutput, output,
                                            [this](const QString& error) { ShowError(error); })
                                   ? TOrderPrintOutcome::Done
                                   : TOrderPrintOutcome::Failed;
  if (output) output->MailRecipient.clear();
  // Only a print that went out whole books, and only once.
  if (outcome == TOrderPrintOutcome::Done && !preview && !WriteBooking())
    outcome = TOrderPrintOutcome::Failed;
  // A preview plans a booking too. It is dropped here, as is that of a failed print, so no later
  // output can write it.
  bookHead = false;
  marks.clear();
  return outcome;
}

// ---------------------------------------------------------------- public

TOrderPrintRun::TOrderPrintRun(TForm_Controll& controll, MessageService& messages,
                               print::TReportOutput* output)
    : d_(std::make_unique<Impl>(controll, messages, output)) {
  // The results of opening are not looked at here. Supplier, address and material views are asked
  // for Active() where they are used.
  Impl& d = *d_;
  d.Open(kTableProject, d.FKT);
  d.Open(kTableOrderHead, d.BKO);
  d.Open(kTableOrderPosition, d.BPO);
  d.Open(kTableSupplierPrice, d.LIP);
  d.Open(kTableSupplier, d.KRE);
  d.Open(kTableMaterial, d.MAT);
  d.Open(kTableLongText, d.LTX);
  d.Open(kTableLongTextRich, d.LXN);
  d.Open(kTableDatanormText, d.DTX);
  d.Open(kTableAddress, d.ADL);
}

TOrderPrintRun::~TOrderPrintRun() {
  // The store lets go of the report while the layout and its bands still exist.
  d_->store.Reset(nullptr);
  QDir::setCurrent(d_->controll.Environment().RootDir);
}

// Selects the order, or for an overview the project, sets which choices the form offers for the
// mode, and loads the supplier. It must come before an output. False means that nothing printable
// was found, and the user has been told.
bool TOrderPrintRun::PrepareOrder(const QString& number, bool showCollect, int mode,
                                  bool projectOrder) {
  Impl& d = *d_;
  d.number = number.left(255);
  d.mode = mode;
  d.showCollect = showCollect;
  d.projectOrder = projectOrder;
  TOrderPrintShown& s = d.shown;
  // Starting from defaults keeps the choices of an earlier mode from showing through; the switch
  // then changes only what its mode needs.
  s = {};
  s.Sammel = showCollect;
  // Pre-text and end text are switched on for modes 7 and 8 and off for the rest, whatever was
  // chosen before. Other choices are left in place, apart from Buche in mode 12.
  d.options.VorText = d.options.EndText = mode == 7 || mode == 8;
  switch (mode) {
    case 7:
    case 8:
      s.Buche = s.Druckfreigabe = s.Langtext = true;
      break;
    case 10:
      s.Rueckstand = true;
      break;
    case 12:
      s.Langtext = s.LiefSuch = true;
      d.options.Buche = false;
      break;
    case 13:
      s.Aufloesen = s.Sammel = s.EndText = s.VorText = false;
      break;
    case 15:
      s.Aufloesen = s.Sammel = s.Drucken = false;
      break;
    default:
      break;
  }
  s.Aufloesen = s.Aufloesen && d.options.Langtext;

  bool found = false;
  bool result = true;
  if (mode == kPrintOverview) {
    d.FKT.Clear();
    d.FKT.SetIndexNumber(6);
    SetText(d.FKT, "Key", d.Padded(d.number));
    // A missing project decides the result but does not end the search at once; result also keeps
    // a second message from following this one.
    if (!d.FKT.Active() || d.FKT.GetEqual() != 0) {
      d.ShowInfo(QStringLiteral("Projektdaten nicht gefunden!"));
      result = false;
    }
    d.BKO.Clear();
    d.BKO.SetIndexNumber(1);
    SetText(d.BKO, "KommNr", d.number.trimmed());
    found = d.BKO.GetEqual() == 0;
  } else {
    found = FindOrder(d.BKO, d.number) == 0;
  }
  // Without an order head the number may still be that of a project with positions, and that is
  // enough to go on.
  if (!found) {
    if (d.ProjectHasPosition(QString::fromLatin1(kSingleView))) {
      found = true;
    } else {
      if (result)
        d.ShowInfo(QStringLiteral("Dem ausgewählten Projekt sind keine Bestellungen zugeordnet!"));
      return false;
    }
  }
  if (!result) return false;
  // Without clearing, an account equal to that of the previous order would end SetSupplier early
  // and leave recipient and caption from before.
  d.supplier.clear();
  d.SetSupplier(FieldString(d.BKO, "LiefNr"));
  const QString key = d.KRE.Active() ? FieldString(d.KRE, "Key") : QString();
  d.caption = (mode == kPrintView ? QStringLiteral("Bestellübersicht (")
                                  : QStringLiteral("Bestelldruck (")) +
              key + u')';
  return true;
}

int TOrderPrintRun::Mode() const {
  return d_->mode;
}
const QString& TOrderPrintRun::Number() const {
  return d_->number;
}
bool TOrderPrintRun::ProjectOrder() const {
  return d_->projectOrder;
}
QString TOrderPrintRun::Area() const {
  return d_->projectOrder ? QStringLiteral("ProjektBestellung") : QStringLiteral("Bestellung");
}
// Upper and lower case are different letters here: mode 13 gives U, mode 15 gives u. Modes without
// a letter give a null character.
QChar TOrderPrintRun::SelectionLetter() const {
  switch (d_->mode) {
    case 7:
    case 8:
      return u'B';
    case 9:
      return u'P';
    case 10:
      return u'R';
    case 12:
      return u'A';
    case 13:
      return u'U';
    case 15:
      return u'u';
    default:
      return QChar();
  }
}
const TOrderPrintShown& TOrderPrintRun::Shown() const {
  return d_->shown;
}
// Hands out the options themselves, so changes apply to the next output without another call.
TOrderPrintOptions& TOrderPrintRun::Options() {
  return d_->options;
}
// Released positions are printed from the single view, so switching this on ends the collected
// view. Switching it off does not bring that back.
void TOrderPrintRun::SetDruckfreigabe(bool on) {
  d_->options.Druckfreigabe = on;
  if (on) d_->options.Sammel = false;
}
QString TOrderPrintRun::Caption() const {
  return d_->caption;
}
const QString& TOrderPrintRun::CurrentSupplier() const {
  return d_->supplier;
}
const QString& TOrderPrintRun::MailRecipient() const {
  return d_->mailRecipient;
}
void TOrderPrintRun::SetSupplier(const QString& account) {
  d_->SetSupplier(account);
}
// Makes the next SetSupplier read the records again even for the same account. Recipient and
// caption stay until then.
void TOrderPrintRun::ClearSupplier() {
  d_->supplier.clear();
}
// The file is read at each output, not here. Its name matters too, as PositionStep looks for PREIS
// in it.
void TOrderPrintRun::SetLayoutFile(const QString& path) {
  d_->layoutFile = path;
}
const QString& TOrderPrintRun::LayoutFile() const {
  return d_->layoutFile;
}
void TOrderPrintRun::SetOutputPdf(const QString& path) {
  d_->outputPdf = path;
}
void TOrderPrintRun::SetPrintOutput(TPrintOutput output) {
  d_->printOutput = std::move(output);
}
print::TQRPrinterSettings& TOrderPrintRun::PrinterSettings() {
  return d_->printer;
}
TOrderPrintOutcome TOrderPrintRun::PreviewClick() {
  return d_->Output(true);
}
TOrderPrintOutcome TOrderPrintRun::PrintClick() {
  return d_->Output(false);
}
// Pages of the last output that reached the engine; one that failed to load its layout leaves the
// earlier pages here.
const print::TReportPages& TOrderPrintRun::LastPages() const {
  return d_->lastPages;
}
// Detail roles of the last run in printing order. Pre-text and page headers are missing, because
// they are appended without Activate.
const QStringList& TOrderPrintRun::Roles() const {
  return d_->roles;
}
QString TOrderPrintRun::FillPlaceholder(const QString& caption) const {
  return d_->Placeholder(caption);
}
// This is the run's own view, not a copy: moving it changes which head placeholders and bound
// labels read.
TVAccess& TOrderPrintRun::Heads() {
  return d_->BKO;
}
// Moving this view while a report runs would make Advance continue from the wrong record.
TVAccess& TOrderPrintRun::Positions() {
  return d_->BPO;
}

}  // namespace purchase
