// The default document layouts printed with fixed records, rendered from the PDF with pdftoppm
// and compared page by page with reviewed pictures in reference/ (grey, 60 dpi).
//
// The document print is not built yet, so the test does its part: it binds the elements to the
// record views by BaseName and DocBaseName, fills the sum fields by their designation, keeps the
// switchable bands in a band store and fetches one detail band per record, and swaps the first
// and later page header and the last and carry-over page footer in the page events. The layouts
// print no system date (only page numbers), so the pages do not depend on the day of the run.
//
// WERKORA_WRITE_LAYOUT_REFERENCES=1 writes the pictures into reference/ instead of comparing;
// look at each of them before committing it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MessageService.h"
#include "TextStore.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportPainter.h"

namespace print {
namespace {

constexpr int kDpi = 60;
// A pixel differs when its grey level is more than this away from every reference pixel within one
// pixel around it, so glyph edges that another rasteriser shades or places a pixel apart do not
// count. Measured on these pages: the same PDF rendered by cairo instead of poppler's own
// rasteriser differs in 30 to 40 pixels; an address line left out differs in about 180.
constexpr int kGreyThreshold = 96;
// Share of a page's pixels that may differ: 87 pixels of an A4 page at 60 dpi. At this resolution a
// changed digit differs in fewer pixels than the rasterisers do, so the texts are checked apart.
constexpr double kMaxDifferingShare = 0.00025;

const char* const kWriteSwitch = "WERKORA_WRITE_LAYOUT_REFERENCES";

const QString kProjectNo = QStringLiteral("P-4711");

double Round2(double value) {
  return std::round(value * 100) / 100;
}

// ---- The records

struct TPositionData {
  double quantity;
  const char* unit;
  const char* text1;
  const char* text2;
  double price;
  // Printed under the position by the long-text band ("" for none).
  const char* longText;
};

// Positions repeat these three: a one-line text, one that wraps with its second short line, one
// with a long text.
const TPositionData kPositions[] = {
    {1, "psch", "Baustelleneinrichtung", "", 250.00, ""},
    {24.5, "m²", "Wandfliesen 30 x 60 cm verlegen", "im Dünnbett, weiß matt", 48.90, ""},
    {12, "Stk", "Sockelleiste Feinsteinzeug", "", 14.50,
     "Sockelleisten passend zur Bodenfliese schneiden,\nim Dünnbett ansetzen und verfugen."},
};

const TPositionData& PositionData(int i) {
  return kPositions[i % std::size(kPositions)];
}

QString PosNr(int i) {
  return QStringLiteral("01.01.%1").arg((i + 1) * 10, 4, 10, QChar(u'0'));
}

// A booked invoice of the project and its payment (the settlement listing).
struct TBillData {
  const char* losNr;  // the partial invoice's number
  const char* rechnNr;
  const char* reDatum;
  double net;
  double gross;
  const char* zahlDatum;
  const char* remark;
  double paid;
};

const TBillData kEarlierBill = {"1",    "R26-0031", "02.03.26",    100.00,
                                119.00, "16.03.26", "Überweisung", 119.00};

// The views of the document print over fixture files made from the schemas.
class Records {
 public:
  explicit Records(int positions) : dir_(std::vector<std::string>{}) {
    for (const char* table : {"FIR_Table", "FKT_Table", "POS_Table", "PTX_Table", "PTX_Neu_Table"})
      dir_.CreateDataFile(table);
    firm = Open("DBFIR", "FIR_Table");
    project = Open("DBFKT", "FKT_Table");
    lot = Open("DBLOS", "LOS_Table");
    title = Open("DBTITEL", "Titel_Table");
    position = Open("DBPOS", "POS_Table");
    payment = Open("DBZAHL", "ZAHL_Table");
    ptx = Open("DBPOSTXT", "PTX_Table");
    pxn = Open("DBPOSRTFTXT", "PTX_Neu_Table");
    Fill(positions);
  }

  // The position records of the project in chain order; false after the last.
  bool NextPosition(bool first) {
    if (first) return Seek(*position, "P");
    return position->GetNext() == 0 && Is(*position, "P");
  }
  // The project's first chain record of that kind (and partial invoice, for invoice lines) on
  // the view.
  bool Seek(TVAccess& view, const char* kz, const char* losNr = "") {
    Chain(view, kz, losNr, "", "");
    view.SetIndexNumber(0);
    view.GetGreaterOrEqual();
    return Is(view, kz) && (!*losNr || Text(view, "LOSNR") == QLatin1String(losNr));
  }

  static QString Text(const TVAccess& view, const char* field) {
    return QString::fromStdString(view.FieldText(field)).trimmed();
  }

  std::unique_ptr<TVAccess> firm, project, lot, title, position, payment, ptx, pxn;

  // Net, tax and gross of the positions, the earlier invoice and what is left to pay.
  double net = 0, tax = 0, gross = 0, paid = 0, payable = 0, payableTax = 0;
  static constexpr double kTaxRate = 19;
  static constexpr double kSkontoRate = 2;

 private:
  std::unique_ptr<TVAccess> Open(const std::string& name, const std::string& table) {
    auto view = std::make_unique<TVAccess>(name);
    view->SetTableName(table);
    view->SetDdfPath(dir_.Path());
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }

  static void Set(TVAccess& view, const char* field, const QString& text) {
    view.SetFieldValue(field, text.toStdString());
  }
  static void Set(TVAccess& view, const char* field, const char* text) {
    view.SetFieldValue(field, std::string(text));
  }
  static void Set(TVAccess& view, const char* field, double value) {
    view.SetFieldValue(field, value);
  }
  static void Insert(TVAccess& view) { ASSERT_EQ(view.Insert(), 0) << view.Name(); }

  // A chain record's common part.
  static void Chain(TVAccess& view, const char* kz, const char* losNr, const char* titelNr,
                    const char* posNr) {
    view.Clear();
    Set(view, "KZ", kz);
    Set(view, "KOMMNR", kProjectNo);
    Set(view, "LOSNR", losNr);
    Set(view, "TITELNR", titelNr);
    Set(view, "POSNR", posNr);
    Set(view, "KENNUNG", "M");
  }

  static bool Is(const TVAccess& view, const char* kz) {
    return view.Status() == 0 && Text(view, "KZ") == QLatin1String(kz) &&
           Text(view, "KOMMNR") == kProjectNo;
  }

  void Fill(int positions) {
    firm->Clear();
    firm->SetFieldValue("FirNr", int64_t(1));
    Set(*firm, "Name1", "Fliesen Berger GmbH");
    Set(*firm, "Name2", "Meisterbetrieb seit 1987");
    Set(*firm, "Strasse", "Am Werkhof 12");
    Set(*firm, "Ort", "79098 Freiburg");
    Set(*firm, "Telefon", "0761 123456");
    Set(*firm, "Steuernummer", "06/123/45678");
    Set(*firm, "Bank1", "Sparkasse Freiburg");
    Set(*firm, "IBAN1", "DE12 6805 0101 0012 3456 78");
    Set(*firm, "BIC1", "FRSPDE66XXX");
    Insert(*firm);

    project->Clear();
    Set(*project, "KENNZ", "R");
    Set(*project, "KEY", kProjectNo);
    Set(*project, "KONTO", "10023");
    Set(*project, "KUNDENKEY", "10023");
    Set(*project, "ANREDE", "Firma");
    Set(*project, "BEZEICHN", "Schreinerei Holzmann");
    Set(*project, "BRANCHE", "z. Hd. Frau Anna Holzmann");
    Set(*project, "POSTFACH", "Werkstatt Süd");
    Set(*project, "STRASSE", "Lindenweg 5");
    Set(*project, "ORT", "79100 Freiburg");
    Set(*project, "ANGEBOTSNR", "A26-0017");
    Set(*project, "AUFTRAGSNR", "AB26-0009");
    Set(*project, "RECHNNR", "R26-0042");
    Set(*project, "DATUM", "20.03.2026");
    // The dates the print writes for the offer, the order and the invoices: 20.03.2026.
    for (const char* field : {"AngDate", "AuftrDate", "RechDate"}) Set(*project, field, 46101.0);
    // Day numbers: 17.03.2026 and 24.03.2026.
    Set(*project, "MontageDate", 46098.0);
    Set(*project, "GutschrDate", 46105.0);
    Set(*project, "I_ZCHN", "AH/0326");
    Set(*project, "U_ZCHN", "FB-kl");
    Set(*project, "VERTRETER", "K. Lehmann");
    Set(*project, "UTEL", "0761 123457");
    Set(*project, "BETR1", "Umbau Werkstatt, Sanitärräume");
    Set(*project, "BETR2", "Fliesenarbeiten im Erdgeschoss");
    Set(*project, "BAUSTELLE", "Werkstatt Lindenweg");
    Insert(*project);
    ASSERT_EQ(firm->GetFirst(), 0);
    ASSERT_EQ(project->GetFirst(), 0);

    Chain(*lot, "L", "01", "", "");
    Set(*lot, "L_BEZ1", "Erdgeschoss");
    Insert(*lot);
    Chain(*title, "T", "01", "01.01", "");
    Set(*title, "T_BEZ1", "Wandfliesen Sanitärräume");
    Insert(*title);

    TextStore store;
    for (int i = 0; i < positions; ++i) {
      const TPositionData& p = PositionData(i);
      const std::string posNr = PosNr(i).toStdString();
      Chain(*position, "P", "01", "01.01", posNr.c_str());
      Set(*position, "MENGE01", p.quantity);
      Set(*position, "EM", p.unit);
      Set(*position, "POSBEZ1", p.text1);
      Set(*position, "POSBEZ2", p.text2);
      Set(*position, "PREIS1", p.price);
      const double total = Round2(p.quantity * p.price);
      Set(*position, "GESAMT", total);
      Insert(*position);
      net += total;
      if (*p.longText) {
        QTextDocument doc;
        doc.setPlainText(QString::fromUtf8(p.longText));
        ASSERT_TRUE(store
                        .SavePlainText(false, *ptx, QStringLiteral("M"), QStringLiteral("01"),
                                       QStringLiteral("01.01"), PosNr(i), kProjectNo, doc)
                        .Ok());
      }
    }
    net = Round2(net);
    tax = Round2(net * kTaxRate / 100);
    gross = Round2(net + tax);
    paid = kEarlierBill.paid;
    payable = Round2(gross - paid);
    payableTax = Round2(payable * kTaxRate / (100 + kTaxRate));

    const TBillData earlier = kEarlierBill;
    Chain(*payment, "Z", earlier.losNr, "", "");
    Set(*payment, "RECHNNR", earlier.rechnNr);
    Set(*payment, "REDATUM", earlier.reDatum);
    Set(*payment, "TEILBETRAG", earlier.net);
    Set(*payment, "ZAHLBRUTTO", earlier.gross);
    Set(*payment, "ZAHLDATUM", earlier.zahlDatum);
    Set(*payment, "BEMERKUNG", earlier.remark);
    Set(*payment, "ZAHLBETRAG", earlier.paid);
    Insert(*payment);
    // The document's own invoice line carries its payment terms.
    Chain(*payment, "Z", "2", "", "");
    Set(*payment, "RECHNNR", "R26-0042");
    Set(*payment, "REDATUM", "20.03.26");
    Set(*payment, "TEILBETRAG", net);
    Set(*payment, "ZAHLBRUTTO", gross);
    Set(*payment, "SKONTOPROZ", kSkontoRate);
    Insert(*payment);
  }

  VAccessTestDir dir_;
};

// ---- The print run

struct TRunOptions {
  int positions = 3;
  // The settlement listing of the invoices and payments after the payment terms.
  bool paymentListing = false;
};

// The document print's part for one loaded layout: binding, band moves and the sum fields.
class DocumentRun {
 public:
  DocumentRun(TWKLayoutForm& form, Records& records, const TRunOptions& options)
      : report_(*form.Report()), store_(storeForm_.AddReport()), records_(records) {
    MendOverlaps();
    Bind(form);
    for (TQRBand* band : std::vector<TQRBand*>(report_.Bands()))
      if (Switchable(*band)) store_.AppendBand(*band);
    Steps(options);
    report_.OnNeedData = [this](TWKQuickRep&, bool& moreData) { NeedData(moreData); };
    report_.OnStartPage = [this](TWKQuickRep&) {
      // The first page's header with the address, the short one on later pages.
      SwapInto(engine_.PageNumber() == 1 ? "PageHeader" : "2.PageHeader",
               engine_.PageNumber() == 1 ? "2.PageHeader" : "PageHeader");
    };
    report_.OnEndPage = [this](TWKQuickRep&) {
      // The full footer on the last page, the carry-over footer with the sum so far on the others.
      const bool last = engine_.DataEnded();
      SwapInto(last ? "PageFooter" : "PageUebFooter", last ? "PageUebFooter" : "PageFooter");
      SetSum(QStringLiteral("SumUebertrag"), carried_);
      // The default layouts' carry-over value reads the sum the print keeps in the project.
      records_.project->SetFieldValue("SUMME14", carried_);
    };
  }

  TReportPages Run() { return engine_.Run(report_); }
  // The band roles in the order they printed.
  const QStringList& Printed() const { return printed_; }
  // What of the layout had to be mended before the run could print it.
  const QStringList& Faults() const { return faults_; }

 private:
  struct TStep {
    QString role;
    // Positions the views for the band; false: no record, the step is left out.
    std::function<bool()> prepare;
  };

  // The bands the document print moves into its band store before a run.
  static bool Switchable(const TQRBand& band) {
    return band.BandType == TQRBandType::rbDetail || band.BandType == TQRBandType::rbTitle ||
           band.Hint == u"ZusHeader" || band.Hint == u"2.PageHeader" ||
           band.Hint == u"PageUebFooter";
  }

  TQRBand* Stored(const QString& role) const {
    for (TQRBand* band : store_.Bands())
      if (band->Hint == role) return band;
    return nullptr;
  }

  void SwapInto(const char* wanted, const char* parked) {
    if (TQRBand* band = Stored(QString::fromLatin1(parked)); !band) {
      for (TQRBand* listed : report_.Bands())
        if (listed->Hint == QLatin1String(parked)) {
          store_.AppendBand(*listed);
          break;
        }
    }
    if (TQRBand* band = Stored(QString::fromLatin1(wanted))) report_.AppendBand(*band);
  }

  static QString Designation(const TQRPrintable& element) {
    const auto* label = dynamic_cast<const TWKCustomLabel*>(&element);
    return label && !label->VarName.isEmpty() ? label->VarName : element.Name();
  }

  // A label whose box runs into an element of its band that starts inside it is cut to end 2 mm
  // before that element, as the layout's other sum lines are spaced.
  void MendOverlaps() {
    for (TQRBand* band : report_.Bands()) {
      for (TQRPrintable* element : band->Elements()) {
        auto* label = dynamic_cast<TWKLabel*>(element);
        if (!label) continue;
        for (const TQRPrintable* other : band->Elements()) {
          const TQRSize& a = label->size;
          const TQRSize& b = other->size;
          if (other == label || dynamic_cast<const TWKShape*>(other) || b.left <= a.left ||
              b.left >= a.left + a.width || b.top >= a.top + a.height || a.top >= b.top + b.height)
            continue;
          faults_ << band->Hint + QStringLiteral(": \"") + label->Caption +
                         QStringLiteral("\" runs into ") + Designation(*other);
          label->size.width = b.left - 2 - a.left;
        }
      }
    }
  }

  void Bind(TWKLayoutForm& form) {
    const std::map<QString, TVAccess*> views = {
        {QStringLiteral("Firmenstamm"), records_.firm.get()},
        {QStringLiteral("Dokumente"), records_.project.get()},
        {QStringLiteral("Los"), records_.lot.get()},
        {QStringLiteral("Titel"), records_.title.get()},
        {QStringLiteral("Zahlungen"), records_.payment.get()},
        {QStringLiteral("Position"), records_.position.get()},
    };
    for (const auto& component : form.Components()) {
      if (auto* label = dynamic_cast<TWKDBLabel*>(component.get())) {
        if (const auto it = views.find(label->BaseName); it != views.end())
          label->VAccess = it->second;
        else if (label->VAFieldName.isEmpty())
          sums_.push_back(label);
        // The project keeps its date as text of ten characters, which a date label reads as a
        // day number and fails on: it has to print as text.
        if (label->BaseName == u"Dokumente" &&
            label->VAFieldName.compare(u"Datum", Qt::CaseInsensitive) == 0 &&
            label->Datatype == TPictureDataType::pftDate) {
          faults_ << label->Band()->Hint + QStringLiteral(": the project date is typed as a date");
          label->Datatype = TPictureDataType::pftString;
        }
      } else if (auto* label = dynamic_cast<TWKLabel*>(component.get())) {
        if (label->VarName == u"AdrTeilrechnung")
          label->Caption = QStringLiteral("2");
        else if (label->VarName == u"Zaehler")
          label->Caption = QStringLiteral("1.");
        else if (label->VarName.startsWith(u"Abr"))
          settlementSums_.push_back(label);
      } else if (auto* text = dynamic_cast<TWKRichText*>(component.get())) {
        if (text->DocBaseName == u"Los-Text") {
          text->VAccess = records_.lot.get();
        } else if (text->DocBaseName == u"Titel-Text") {
          text->VAccess = records_.title.get();
        } else if (text->DocBaseName == u"Positions-Text") {
          text->VAccess = records_.position.get();
          text->TXTAccess = records_.ptx.get();
          text->RTFAccess = records_.pxn.get();
        }
      }
    }
    const Records& r = records_;
    SetSum(QStringLiteral("SumNettoPreis"), r.net);
    SetSum(QStringLiteral("SumMwStProz"), Records::kTaxRate);
    SetSum(QStringLiteral("SumMwSt"), r.tax);
    SetSum(QStringLiteral("SumBruttoPreis"), r.gross);
    SetSum(QStringLiteral("SumAbzugBrutto"), r.paid);
    SetSum(QStringLiteral("SumZahlBetrag"), r.payable);
    SetSum(QStringLiteral("SumZahlBetragMwSt"), r.payableTax);
    // The settlement writes its sums as the captions of plain labels.
    for (TWKLabel* label : settlementSums_) {
      const double value = label->VarName == u"AbrReBruttoSumme"     ? kEarlierBill.gross
                           : label->VarName == u"AbrReBrutto"        ? kEarlierBill.gross
                           : label->VarName == u"AbrReNetto"         ? kEarlierBill.net
                           : label->VarName == u"AbrZahlBruttoSumme" ? kEarlierBill.paid
                                                                     : r.payable;
      label->Caption = FormatNumberByMask(QStringLiteral("##,###,###.##"), value);
    }
    SetSum(QStringLiteral("Zwischensumme"), r.net);
    // The printed sums block reads the project's sum fields, which the totals fill.
    const std::pair<const char*, double> fields[] = {
        {"SUMME01", r.net},       {"MWST", Records::kTaxRate}, {"SUMME06", r.tax},
        {"SUMME07", r.gross},     {"SUMME08", r.paid},         {"SUMME09", r.payable},
        {"SUMME15", r.payableTax}};
    for (const auto& [field, value] : fields) records_.project->SetFieldValue(field, value);
  }

  // What the print code puts into a sum field of that designation.
  void SetSum(const QString& varName, double value) {
    for (TWKDBLabel* label : sums_) {
      if (label->VarName != varName) continue;
      QString mask = label->Format;
      if (mask.startsWith(u'$')) mask = mask.mid(3);
      label->Caption = FormatNumberByMask(mask, value);
    }
  }

  void Steps(const TRunOptions& options) {
    Records& r = records_;
    const auto always = [] { return true; };
    steps_.push_back({QStringLiteral("Los"), [&r] { return r.Seek(*r.lot, "L"); }});
    steps_.push_back({QStringLiteral("Titel"), [&r] { return r.Seek(*r.title, "T"); }});
    for (int i = 0; i < options.positions; ++i) {
      const TPositionData& p = PositionData(i);
      steps_.push_back({QStringLiteral("Position"), [this, i, &p] {
                          if (!records_.NextPosition(i == 0)) return false;
                          carried_ += Round2(p.quantity * p.price);
                          return true;
                        }});
      if (*p.longText) steps_.push_back({QStringLiteral("Langtext"), always});
    }
    for (const char* role : {"ZwSummary", "NettoSummary", "TaxSummary", "BruttoSummary",
                             "PartSummary", "BillSummary", "EndTaxSummary"})
      steps_.push_back({QString::fromLatin1(role), always});
    steps_.push_back({QStringLiteral("Skonto"), [this] {
                        // The terms of the amount to pay: the rest after earlier invoices when
                        // the layout deducts them.
                        const bool settles = Stored(QStringLiteral("PartSummary")) != nullptr;
                        if (!records_.Seek(*records_.payment, "Z", "2")) return false;
                        records_.payment->SetFieldValue(
                            "SKONTOBTR", Round2((settles ? records_.payable : records_.gross) *
                                                Records::kSkontoRate / 100));
                        return true;
                      }});
    if (!options.paymentListing) return;
    steps_.push_back({QStringLiteral("AbrHead"), always});
    steps_.push_back(
        {QStringLiteral("AbrBill"), [this] { return records_.Seek(*records_.payment, "Z", "1"); }});
    steps_.push_back({QStringLiteral("AbrBillSummary"), always});
    steps_.push_back({QStringLiteral("AbrPayment"),
                      [this] { return records_.Seek(*records_.payment, "Z", "1"); }});
    steps_.push_back({QStringLiteral("AbrPaySummary"), always});
    steps_.push_back({QStringLiteral("AbrEndSummary"), always});
  }

  void NeedData(bool& moreData) {
    if (current_) store_.AppendBand(*current_);
    current_ = nullptr;
    while (next_ < steps_.size()) {
      TStep& step = steps_[next_++];
      TQRBand* band = Stored(step.role);
      if (!band || !step.prepare()) continue;
      report_.AppendBand(*band);
      current_ = band;
      printed_ << step.role;
      moreData = true;
      return;
    }
    moreData = false;
  }

  TWKQuickRep& report_;
  TWKLayoutForm storeForm_;
  TWKQuickRep& store_;
  Records& records_;
  TReportEngine engine_;
  std::vector<TWKDBLabel*> sums_;
  std::vector<TWKLabel*> settlementSums_;
  std::vector<TStep> steps_;
  size_t next_ = 0;
  TQRBand* current_ = nullptr;
  QStringList printed_;
  QStringList faults_;
  double carried_ = 0;
};

// ---- Pictures

// The folder of the reference pictures beside this source file. The compiler cache may give the
// file's name relative to the build folder, the parent of the folder of the test binary.
QString ReferenceFolder() {
  const QString source = QString::fromUtf8(__FILE__);
  QStringList candidates;
  if (QFileInfo(source).isAbsolute()) {
    candidates << source;
  } else {
    candidates
        << QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(source)
        << QDir::current().filePath(source);
  }
  for (const QString& candidate : candidates)
    if (QFileInfo::exists(candidate))
      return QDir::cleanPath(QFileInfo(candidate).absolutePath() + QStringLiteral("/reference"));
  return {};
}

bool WritingReferences() {
  const char* value = std::getenv(kWriteSwitch);
  return value && *value && std::string(value) != "0";
}

// Page `page` (from 1) of the PDF as pdftoppm renders it, in grey; a null image when it fails.
QImage RenderPage(const QString& pdf, int page, const QString& prefix) {
  QProcess process;
  process.start(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-png"),
       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
       QStringLiteral("-singlefile"), pdf, prefix});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Pixels of `actual` whose grey is further than the threshold from every reference pixel within
// one pixel around the same place.
qsizetype DifferingPixels(const QImage& actual, const QImage& reference) {
  qsizetype count = 0;
  const int w = actual.width(), h = actual.height();
  for (int y = 0; y < h; ++y) {
    const uchar* row = actual.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        const int ry = y + dy;
        if (ry < 0 || ry >= h) continue;
        const uchar* ref = reference.constScanLine(ry);
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int rx = x + dx;
          if (rx >= 0 && rx < w) near = std::abs(int(row[x]) - int(ref[rx])) <= kGreyThreshold;
        }
      }
      count += !near;
    }
  }
  return count;
}

// Differing pixels both ways, so that a text missing on either side counts.
qsizetype Difference(const QImage& actual, const QImage& reference) {
  return std::max(DifferingPixels(actual, reference), DifferingPixels(reference, actual));
}

struct TRenderCase {
  const char* layout;
  // The stem of the reference pictures ("<stem>-<page>.png").
  const char* reference;
  TRunOptions options;
  // The bands the run must print, in this order.
  QStringList bands;
  // What the document prints besides the address, positions and total (numbers and dates of the
  // kind).
  QStringList texts;
};

// The chain's bands for that many positions, then the others.
QStringList Bands(int positions, const QStringList& more) {
  QStringList bands = {"Los", "Titel"};
  for (int i = 0; i < positions; ++i) {
    bands << "Position";
    if (*PositionData(i).longText) bands << "Langtext";
  }
  return bands + more;
}

QStringList Bands(const QStringList& more) {
  return Bands(TRunOptions().positions, more);
}

const QStringList kSums = {"ZwSummary", "NettoSummary", "TaxSummary", "BruttoSummary"};
const QStringList kSettles = {"PartSummary", "BillSummary", "EndTaxSummary", "Skonto"};
const QStringList kListing = {"AbrHead",    "AbrBill",       "AbrBillSummary",
                              "AbrPayment", "AbrPaySummary", "AbrEndSummary"};

const QStringList kSkonto = {"Skonto"};
const QStringList kInvoice = {"Rechnungs-Nr.: R26-0042", "Leistungsdatum: 17.03.2026"};
const QStringList kPartial = kInvoice + QStringList{"Teilrechnung Nr.: 2", "Zahlbetrag 1.811,24"};

const TRenderCase kCases[] = {
    {"Projekt.FDC", "Projekt", {}, Bands(kSums), {"Projekt-Nr.: P-4711"}},
    {"Angebot.FDC", "Angebot", {}, Bands(kSums), {"Angebots-Nr.: A26-0017"}},
    {"Auftrag.FDC", "Auftrag", {}, Bands(kSums), {"Auftrags-Nr.: AB26-0009"}},
    {"Lieferschein.FDC",
     "Lieferschein",
     {},
     Bands({}),
     {"Lieferschein-Nr.: A26-0017", "Lieferdatum: 17.03.2026"}},
    {"Rechnung.FDC", "Rechnung", {}, Bands(kSums + kSkonto), kInvoice},
    {"Teilrechnung.FDC", "Teilrechnung", {}, Bands(kSums + kSettles), kPartial},
    {"Direktrechnung.FDC", "Direktrechnung", {}, Bands(kSums + kSkonto), kInvoice},
    {"AbschlRech.FDC", "AbschlRech", {}, Bands(kSums + kSettles), kInvoice},
    {"SchlussRech.FDC", "SchlussRech", {}, Bands(kSums + kSettles), kInvoice},
    {"Gutschrift.FDC",
     "Gutschrift",
     {},
     Bands(kSums),
     {"Gutschrift-Nr.: R26-0042", "Gutschriftdatum: 24.03.2026"}},
    // The twins print the same pages.
    {"Angebot_PDF.FDC", "Angebot", {}, Bands(kSums), {"Angebots-Nr.: A26-0017"}},
    {"Rechnung_PDF.FDC", "Rechnung", {}, Bands(kSums + kSkonto), kInvoice},
    {"SchlussRech_PDF.FDC", "SchlussRech", {}, Bands(kSums + kSettles), kInvoice},
    // The settlement listing of the invoices and payments.
    {"SchlussRech.FDC",
     "SchlussRech-Zahlungen",
     {1, true},
     Bands(1, kSums + kSettles + kListing),
     kInvoice + QStringList{"R26-0031 02.03.2026 100,00 119,00", "16.03.2026 Überweisung 119,00"}},
    // Positions onto a second page: the carry-over footer on page 1, the short page header on
    // page 2.
    {"Rechnung.FDC",
     "Rechnung-Seiten",
     {12},
     Bands(12, kSums + kSkonto),
     kInvoice + QStringList{"Übertrag 4.866,15", "Seite 2"}},
};

QString Amount(double value) {
  return FormatNumberByMask(QStringLiteral("#,###,###.##"), value).trimmed();
}

// The texts of the PDF in the order they were drawn, blanks and line ends as single blanks.
QString DocumentText(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// What the records give every document: the address and the letterhead, the chain and, with
// prices, the position totals and the gross sum.
QStringList RecordTexts(const Records& records, int positions, bool priced) {
  QStringList texts;
  const auto fields = [&texts](const TVAccess& view, std::initializer_list<const char*> names) {
    for (const char* name : names) texts << Records::Text(view, name);
  };
  fields(*records.project,
         {"ANREDE", "BEZEICHN", "BRANCHE", "POSTFACH", "STRASSE", "ORT", "KEY", "KONTO", "DATUM",
          "I_ZCHN", "U_ZCHN", "VERTRETER", "UTEL", "BETR1", "BETR2", "BAUSTELLE"});
  fields(*records.firm,
         {"Name1", "Name2", "Strasse", "Ort", "Telefon", "Steuernummer", "Bank1", "IBAN1", "BIC1"});
  texts << "01 Erdgeschoss"
        << "01.01 Wandfliesen Sanitärräume";
  for (int i = 0; i < positions; ++i) {
    const TPositionData& p = PositionData(i);
    texts << PosNr(i) + u' ' + Amount(p.quantity) + u' ' + QString::fromUtf8(p.unit)
          << QString::fromUtf8(p.text1);
    if (priced) texts << Amount(p.price) + u' ' + Amount(Round2(p.quantity * p.price));
  }
  if (priced) texts << QStringLiteral("Gesamtbetrag ") + Amount(records.gross);
  return texts;
}

class LayoutRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetMessageService(std::make_unique<RecordingMessageService>());
    const TDefaultLayoutsResult written = WriteDefaultLayouts(dir_.filePath("FORM"));
    ASSERT_TRUE(written.Ok()) << written.error.toStdString();
    references_ = ReferenceFolder();
    ASSERT_FALSE(references_.isEmpty()) << "reference folder not found from " << __FILE__;
  }
  void TearDown() override { SetMessageService(nullptr); }

  QTemporaryDir dir_;
  QString references_;
};

TEST_F(LayoutRenderTest, DefaultDocumentsPrintAsTheReviewedPictures) {
  const bool write = WritingReferences();
  // Per fault the layouts that have it.
  std::map<QString, QStringList> faults;
  if (write) {
    ASSERT_TRUE(QDir().mkpath(references_));
  }
  // Every document kind of the set has a case.
  for (const QString& name : DefaultLayoutNames()) {
    if (!name.endsWith(QLatin1String(".FDC")) || name.contains(QLatin1String("_PDF")) ||
        name == u"Vorlagen.FDC")
      continue;
    bool covered = false;
    for (const TRenderCase& c : kCases) covered |= name == QLatin1String(c.layout);
    EXPECT_TRUE(covered) << name.toStdString();
  }

  for (const TRenderCase& c : kCases) {
    SCOPED_TRACE(std::string(c.layout) + " / " + c.reference);
    Records records(c.options.positions);
    if (::testing::Test::HasFatalFailure()) return;
    TWKLayoutForm form;
    QString error;
    ASSERT_TRUE(ReadLayoutFile(dir_.filePath(QStringLiteral("FORM/")) + c.layout, form, &error))
        << error.toStdString();
    ASSERT_NE(form.Report(), nullptr);
    DocumentRun run(form, records, c.options);
    const TReportPages pages = run.Run();
    EXPECT_EQ(run.Printed(), c.bands);
    for (const QString& fault : run.Faults())
      if (!faults[fault].contains(QLatin1String(c.layout))) faults[fault] << c.layout;
    ASSERT_FALSE(pages.pages.empty());
    const QString pdf = dir_.filePath(QString::fromLatin1(c.reference) + QStringLiteral(".pdf"));
    ASSERT_TRUE(WriteReportPdf(pages, pdf, &error)) << error.toStdString();
    const QString text = DocumentText(pdf);
    const bool priced = c.bands.contains(QStringLiteral("NettoSummary"));
    for (const QString& expected : RecordTexts(records, c.options.positions, priced) + c.texts)
      EXPECT_TRUE(text.contains(expected.simplified())) << expected.toStdString();

    const int count = int(pages.pages.size());
    for (int page = 1; page <= count; ++page) {
      SCOPED_TRACE(page);
      const QString stem = QStringLiteral("%1-%2").arg(QString::fromLatin1(c.reference)).arg(page);
      const QImage actual = RenderPage(pdf, page, dir_.filePath(stem));
      ASSERT_FALSE(actual.isNull()) << "pdftoppm did not render the page";
      const QString referencePath = QDir(references_).filePath(stem + QStringLiteral(".png"));
      if (write) {
        ASSERT_TRUE(actual.save(referencePath)) << referencePath.toStdString();
        continue;
      }
      const QImage reference(referencePath);
      ASSERT_FALSE(reference.isNull()) << "no reference picture " << referencePath.toStdString()
                                       << " (" << kWriteSwitch << "=1 writes it)";
      const QImage expected = reference.convertToFormat(QImage::Format_Grayscale8);
      ASSERT_EQ(actual.size(), expected.size());
      const qsizetype differing = Difference(actual, expected);
      const qsizetype allowed = qsizetype(kMaxDifferingShare * actual.width() * actual.height());
      EXPECT_LE(differing, allowed)
          << "rendered page kept at " << dir_.filePath(stem + QStringLiteral(".png")).toStdString();
      if (differing > allowed) dir_.setAutoRemove(false);
    }
    // No page of the reference is left over.
    if (!write) {
      const QString extra =
          QDir(references_)
              .filePath(
                  QStringLiteral("%1-%2.png").arg(QString::fromLatin1(c.reference)).arg(count + 1));
      EXPECT_FALSE(QFileInfo::exists(extra)) << "the reference has more pages";
    }
  }
  for (const auto& [fault, layouts] : faults)
    ADD_FAILURE() << fault.toStdString() << " in " << layouts.join(u", ").toStdString();
  if (write) {
    dir_.setAutoRemove(false);
    GTEST_SKIP() << "reference pictures written to " << references_.toStdString()
                 << ", the PDFs kept in " << dir_.path().toStdString();
  }
}

}  // namespace
}  // namespace print
