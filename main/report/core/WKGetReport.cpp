/*
 * Finds the layout files of a program area, loads one, ties its fields to the open tables and
 * feeds the report engine record by record. SetDBName and SetDocName turn the area and VASelect
 * into a file mask and refill the list; LoadSelectedLayout or LoadLayoutByName reads a file and
 * binds its components. Run starts the engine, which calls back ReportBeforePrint to place
 * VAccess1 on the first record and ReportNeedData to step it. Bands that take turns as the detail
 * band wait in a band store. Labels and expressions add to Totals and Values while they print, and
 * later expressions read them. VASelect therefore has to be set before the area, and tables, index
 * and limits before the run.
 */
#include "report/core/WKGetReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "ControllArithmetic.h"
#include "ControllSettings.h"
#include "MessageService.h"
#include "PictureMask.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "WinPath.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"

namespace print {
namespace {

const QString kErrorCaption = QStringLiteral("Fehler");

// Area names and band roles as the modules and layouts spell them.
const QString kOffenePosten = QStringLiteral("OffenePosten");
const QString kLeistungen = QStringLiteral("Leistungen");
const QString kArtikel = QStringLiteral("Artikel");
const QString kKunden = QStringLiteral("Kunden");
const QString kOPPosition = QStringLiteral("OPPosition");
const QString kOPZwSummary = QStringLiteral("OPZwSummary");
const QString kStueckliste = QStringLiteral("Stückliste");
// MoveBandsToStore gives this role to the band named DetailBand1, replacing whatever Hint the
// layout stored.
const QString kDetailBand = QStringLiteral("DetailBand");

// UTF-8, matching the fromStdString calls that read values back, so umlauts in field names and
// texts survive the round trip.
std::string Std(const QString& text) {
  return text.toStdString();
}

QString FieldText(const TVAccess& access, const QString& field) {
  return QString::fromStdString(access.FieldText(Std(field)));
}

void SetField(TVAccess& access, const QString& field, const QString& text) {
  access.SetFieldValue(Std(field), TFieldValue(Std(text)));
}

// A number as users type it; what is none counts as 0.
double Number(const QString& text) {
  double value = 0;
  return ParseGermanNumber(text, &value) ? value : 0;
}

// A field read as a number: numeric fields as they are, texts as German numbers (0 when none).
double FieldNumber(const TVAccess& access, const QString& field) {
  const TFieldValue value = access.FieldValue(Std(field));
  if (const auto* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) return Number(QString::fromStdString(*s));
  return 0;
}

// The first match wins, so of two equal names the later one is never reached; callers use the
// position as a slot number in Totals or Values.
int IndexOfName(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// A directory with its trailing separator (an empty one stays empty: it names no folder).
QString WithSeparator(QString directory) {
  if (!directory.isEmpty() && !directory.endsWith(u'/')) directory += u'/';
  return directory;
}

TWKImage* FirstImage(const TQRBand& band) {
  for (TQRPrintable* element : band.Elements())
    if (auto* image = dynamic_cast<TWKImage*>(element)) return image;
  return nullptr;
}

// The picture of a file in one of the article pictures' formats; empty when the file is of
// another kind or cannot be read, so that no previous article's picture stays in the band.
TWKPicture LoadArticlePicture(const QString& path) {
  static const QStringList kLoadable = {QStringLiteral("BMP"), QStringLiteral("ICO"),
                                        QStringLiteral("JPG"), QStringLiteral("PNG")};
  // Goes by the file name's extension alone, before the file is opened; "jpeg" is not in the list
  // and gives an empty picture.
  if (!kLoadable.contains(QFileInfo(path).suffix().toUpper())) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QImageReader reader(path);
  // The content decides the format, not the extension: PNG data in a file called x.jpg comes back
  // as "PNG".
  reader.setDecideFormatFromContent(true);
  // The format is known before the read only; afterwards the reader forgets it.
  const QByteArray format = reader.format();
  // The image is decoded only to prove that it can be; the picture returned carries the file's
  // original bytes.
  if (format.isEmpty() || reader.read().isNull()) return {};
  return TWKPicture{QString::fromLatin1(format).toUpper(), bytes};
}

// The letter's case matters: 'P' lists WR_P*.WRL, 'p' lists WL_P*.WRL. A letter without a case of
// its own lists all WRL files.
QString MaintenanceMask(QChar letter) {
  switch (letter.unicode()) {
    case 'K':
      return QStringLiteral("WP_K*.WRL");
    case 'N':
      return QStringLiteral("WP_N*.WRL");
    case 'P':
      return QStringLiteral("WR_P*.WRL");
    case 'S':
      return QStringLiteral("WS_K*.WRL");
    case 'V':
      return QStringLiteral("WL_V*.WRL");
    case 'f':
      return QStringLiteral("WL_F*.WRL");
    case 'l':
      return QStringLiteral("WL_TER*.WRL");
    case 'p':
      return QStringLiteral("WL_P*.WRL");
    case 't':
      return QStringLiteral("WL_TOU*.WRL");
    default:
      return QStringLiteral("*.WRL");
  }
}

// The order layouts of a letter; "A" picks the inquiries only where wanted.
QString OrderMask(QChar letter, bool inquiries) {
  switch (letter.unicode()) {
    case 'A':
      return inquiries ? QStringLiteral("Anfrage*.FRE") : QStringLiteral("*.FRE");
    case 'B':
      return QStringLiteral("Best*.FRE");
    case 'D':
      return QStringLiteral("Dispo*.FRE");
    case 'P':
      return QStringLiteral("Preis*.FRE");
    case 'R':
      return QStringLiteral("Rueck*.FRE");
    case 'U':
      return QStringLiteral("Ueber*.FRE");
    // TWKFileList::Update matches without regard to case, so this lists the same files as 'B'.
    case 'u':
      return QStringLiteral("best*.FRE");
    default:
      return QStringLiteral("*.FRE");
  }
}

}  // namespace

// ---- The file list

void TWKFileList::SetItemIndex(int index) {
  // An index outside the list deselects, and Selected then returns an empty name. OnChange fires
  // even when the index stays the same.
  itemIndex_ = index >= 0 && index < items_.size() ? index : -1;
  if (OnChange) OnChange();
}

QString TWKFileList::Selected() const {
  return itemIndex_ >= 0 ? items_[itemIndex_] : QString();
}

// Rereads the folder and drops the selection, so callers have to select again afterwards. With no
// directory the list stays empty instead of showing the current folder.
void TWKFileList::Update() {
  items_.clear();
  itemIndex_ = -1;
  if (!directory_.isEmpty()) {
    QStringList filters;
    // The mask may hold several patterns separated by semicolons. As a Qt wildcard "*.*" demands a
    // dot in the name, so it becomes "*" to list files without an extension too.
    for (const QString& part : mask_.split(u';', Qt::SkipEmptyParts))
      filters << (part == u"*.*" ? QStringLiteral("*") : part);
    // Name filters without QDir::CaseSensitive match in any letter case.
    items_ = QDir(directory_).entryList(filters, QDir::Files);
    // Names that differ only in case are ordered by a second, exact comparison, which keeps their
    // order the same on each read.
    std::sort(items_.begin(), items_.end(), [](const QString& a, const QString& b) {
      const int c = a.compare(b, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a < b;
    });
  }
  if (OnChange) OnChange();
}

// ---- Construction and properties

TWKGetReport::TWKGetReport(MessageService& messages, const TControllSettings* settings,
                           TReportOutput* output)
    : messages_(messages),
      settings_(settings),
      output_(output),
      container_(std::make_unique<TWKLayoutForm>()) {
  // Lets formulas use table fields and the values already printed for the current record;
  // ParserGetVar resolves the names.
  parser_.OnGetVar = [this](TMathParser& sender, const QString& name, long double& value,
                            bool& found) { ParserGetVar(sender, name, value, found); };
}

void TWKGetReport::ShowError(const QString& text) {
  messages_.Show(MessageKind::Error, kErrorCaption, text);
}

TWKGetReport::~TWKGetReport() = default;

void TWKGetReport::ReadFileList() {
  fileList_.directory_ = directory_;
  fileList_.Update();
}

// Reads VASelect and, for some areas, Euro, so both must be set first. An area that neither chain
// knows keeps the previous mask, but the list is still reread.
void TWKGetReport::SetDBName(const QString& value) {
  dbName_ = value;
  const QChar s = VASelect;
  QString& mask = fileList_.mask_;

  // The first chain covers the master data areas and the open items; an area found here matches no
  // branch of the second chain.
  if (value == u"Nachkalk") {
    mask = QStringLiteral("*.FRN");
  } else if (value == u"Kunden") {
    mask = QStringLiteral("*.FR1");
  } else if (value == u"Lieferanten") {
    mask = QStringLiteral("*.FR2");
  } else if (value == u"Personal") {
    mask = QStringLiteral("*.FR3");
  } else if (value == u"Artikel") {
    mask = QStringLiteral("*.FR4");
  } else if (value == u"Leistungen") {
    mask = QStringLiteral("*.FR5");
  } else if (value == u"Fremdleistungen") {
    mask = QStringLiteral("*.FR6");
  } else if (value == u"Geräte") {
    mask = QStringLiteral("*.FR7");
  } else if (value == u"Lohnarten") {
    mask = QStringLiteral("*.FR8");
  } else if (value == u"Positionen") {
    mask = s == u'V'   ? QStringLiteral("SollIst*.FRB")
           : s == u'Z' ? QStringLiteral("Zeiten*.FRB")
                       : QStringLiteral("*.FR9");
  } else if (value == kOffenePosten) {
    if (s == u'A')
      mask = QStringLiteral("OP_DEB*.FRO");
    else if (s == u'E')
      mask = QStringLiteral("OP_KRE*.FRO");
    else if (s == u'P' || s == u'U')
      mask = QStringLiteral("BANK_U*.FRO");
    else if (s == u'S')
      mask = QStringLiteral("BANK_S*.FRO");
    else if (s == u'Z')
      mask = QStringLiteral("BANK_Z*.FRO");
    else
      mask = QStringLiteral("*.FRO");
  }

  // The second chain runs whatever the first did.
  if (value == u"OPHistorie") {
    mask = s == u'A'   ? QStringLiteral("OPH_DEB*.FRO")
           : s == u'E' ? QStringLiteral("OPH_KRE*.FRO")
                       : QStringLiteral("*.FRO");
  } else if (value == u"Mahnung") {
    mask = QStringLiteral("OP_Mahn*.FRO");
  } else if (value == u"Dokumente") {
    mask = Euro ? QStringLiteral("*EUR.FDC") : QStringLiteral("*.FDC");
  } else if (value == u"Aufmass") {
    mask = QStringLiteral("*.FDM");
  } else if (value == u"Statistik") {
    mask = QStringLiteral("*.FRS");
  } else if (value == u"Projektübersicht") {
    // Only 'd' and 'l' set a mask here; with any other letter the mask of the previous area
    // remains.
    if (s == u'd')
      mask = QStringLiteral("D*.FRP");
    else if (s == u'l')
      mask = QStringLiteral("P*.FRP");
  } else if (value == u"Kasse") {
    mask = QStringLiteral("*.FDK");
  } else if (value == u"Kassenliste") {
    mask = QStringLiteral("*.FRK");
  } else if (value == u"Regieauftrag") {
    mask = QStringLiteral("*.FDT");
  } else if (value == u"Regieliste" || value == u"Regiearchiv") {
    mask = QStringLiteral("*.FRT");
  } else if (value == u"Preisanfrage") {
    mask = QStringLiteral("*.FDP");
  } else if (value == u"Wartungsliste") {
    mask = MaintenanceMask(s);
  } else if (value == u"Bestellung") {
    mask = OrderMask(s, true);
    // Taken over now because BindClicked later writes it into the e-mail fields of the loaded
    // layout.
    MailRecipient = output_ ? output_->MailRecipient : QString();
  } else if (value == u"ProjektBestellung") {
    mask = QStringLiteral("ProjBest*.FRE");
  } else if (value == u"Belege") {
    switch (s.unicode()) {
      case 'F':
        mask = QStringLiteral("FRMDispo*.FRB");
        break;
      case 'I':
        mask = QStringLiteral("Dispo*.FRB");
        break;
      case 'J':
        mask = QStringLiteral("Jour*.FRB");
        break;
      case 'M':
        mask = QStringLiteral("MatDispo*.FRB");
        break;
      case 'O':
        mask = QStringLiteral("Kost*.FRB");
        break;
      case 'R':
        mask = QStringLiteral("Proj*.FRB");
        break;
      case 'V':
        mask = QStringLiteral("Soll-Ist*.FRB");
        break;
      default:
        mask = QStringLiteral("*.FRB");
        break;
    }
  } else if (value.isEmpty()) {
    mask = QStringLiteral("*.BBB");
  } else if (value == u"DTA") {
    mask = QStringLiteral("DTA*.FRD");
  } else if (value == u"KalkGRP") {
    mask = QStringLiteral("*.FRG");
  } else if (value == u"Lager") {
    mask = QStringLiteral("*.FRL");
  } else if (value == u"Metall") {
    mask = QStringLiteral("*.FRM");
  } else if (value == u"Vergabe") {
    mask = QStringLiteral("*.FVG");
  } else if (value == u"Baustellenlieferschein") {
    mask = QStringLiteral("*.FLB");
  }
  ReadFileList();
}

// Narrows the area's mask to one kind of document, so SetDBName has to run first. Setting the
// stored name again returns at once, without rereading the folder.
void TWKGetReport::SetDocName(const QString& value) {
  if (value == docName_) return;
  const QChar s = VASelect;
  QString& mask = fileList_.mask_;
  // Cleared for areas that do not depend on the document name. docName_ then keeps its old value,
  // and setting the same new name again rereads the list.
  bool store = true;

  if (dbName_ == u"Dokumente") {
    // The suffix carries the currency choice: "Angebot" gives "Ang*EUR.FDC" with Euro set and
    // "Ang*.FDC" without. A name not listed below is used whole in front of the suffix.
    const QString suffix = Euro ? QStringLiteral("*EUR.FDC") : QStringLiteral("*.FDC");
    if (value == u"Angebot")
      mask = QStringLiteral("Ang") + suffix;
    else if (value == u"Lieferschein")
      mask = QStringLiteral("Lief") + suffix;
    else if (value == u"Auftrag")
      mask = QStringLiteral("Auf") + suffix;
    else if (value == u"Rechnung")
      mask = QStringLiteral("Rec") + suffix;
    else
      mask = value + suffix;
  } else if (dbName_ == u"Aufmass") {
    if (value == u"Positionsliste")
      mask = QStringLiteral("Pos*.FDM");
    else if (value == u"Aufmassliste")
      mask = QStringLiteral("Aufma*.FDM");
    else if (value == u"Zusammenstellung")
      mask = QStringLiteral("Massenzus*.FDM");
    else
      mask = value + QStringLiteral("*.FDM");
  } else if (dbName_ == u"Kasse") {
    if (value == u"KassenBon")
      mask = QStringLiteral("Kas*.FDK");
    else if (value == u"Rechnung")
      mask = QStringLiteral("Rec*.FDK");
  } else if (dbName_ == u"Regieauftrag") {
    if (value == u"Regieliste")
      mask = QStringLiteral("Regie*.FRT");
    else if (value == u"Regiearchiv")
      mask = QStringLiteral("RgAr*.FRT");
    else if (value == u"Rechnung")
      mask = QStringLiteral("Regierec*.FDT");
    else if (value == u"Lieferschein")
      mask = QStringLiteral("Lief*.FDT");
  } else if (dbName_ == u"Preisanfrage") {
    mask = QStringLiteral("Lief*.FDP");
  } else if (dbName_ == u"Wartungsliste") {
    mask = MaintenanceMask(s);
  } else if (dbName_ == u"Bestellung") {
    // Unlike the area's own mask, "A" lists all order layouts here.
    mask = OrderMask(s, false);
  } else if (dbName_ == u"ProjektBestellung") {
    mask = QStringLiteral("ProjBest*.FRE");
  } else if (dbName_ == u"DTA") {
    mask = QStringLiteral("DTA*.FRD");
    store = false;
  } else if (dbName_ == u"KalkGRP") {
    mask = QStringLiteral("*.FRG");
    store = false;
  } else if (dbName_ == u"Vergabe") {
    mask = QStringLiteral("*.FVG");
    store = false;
  } else {
    store = false;
  }
  if (store) docName_ = value;
  ReadFileList();
}

// The given value counts only while the list is not shown and there are no settings. With
// settings, firm path 9 replaces it, whatever the caller passed.
void TWKGetReport::SetDirectory(const QString& value) {
  QString directory = directory_;
  if (!listShown_ && !settings_)
    directory = value;
  else if (settings_)
    directory = settings_->GetFirmPath(9);
  // Shown without a service object, there is no form directory to take: the old one stays.
  directory_ = WithSeparator(directory);
  ReadFileList();
}

void TWKGetReport::SetInfoMemo(const QString& text) {
  infoMemo_ = text;
  if (OnInfoMemoChanged) OnInfoMemoChanged();
}

// Without settings the rate is 0, and the fields receive 0 as their EuroFaktor.
double TWKGetReport::EuroKurs() const {
  return settings_ ? settings_->FirmSettings().EuroKurs : 0;
}

// ---- Loading

void TWKGetReport::FreeLayout() {
  // Cleared first because report_ points into the container that is destroyed below. The container
  // is replaced and not just released, so container_ can be used without a null check even after a
  // failed load.
  report_ = nullptr;
  // The band store lists bands the container owns: both go together.
  bandStore_ = nullptr;
  bandStoreForm_.reset();
  container_ = std::make_unique<TWKLayoutForm>();
}

// Must run after each load, since the handlers belong to the report just read and vanish with it.
void TWKGetReport::InstallEvents() {
  report_->BeforePrint = [this](TWKQuickRep& sender, bool& print) {
    ReportBeforePrint(sender, print);
  };
  report_->OnNeedData = [this](TWKQuickRep& sender, bool& more) { ReportNeedData(sender, more); };
}

// Only double and long integer labels are totalled. The order of registration fixes the slot in
// Totals, and two labels with the same VarName add to the slot of the first.
void TWKGetReport::AddNumericTotal(TWKDBLabel& label) {
  if (label.Datatype == TPictureDataType::pftDouble ||
      label.Datatype == TPictureDataType::pftLongInt) {
    TotalNames << label.VarName;
    label.OnPrint = [this](TWKCustomLabel& sender, QString& value) {
      AccumulateLabelTotal(sender, value);
    };
  }
}

// Shared by both ways of loading. The table pointers are assigned at load time, so changing
// VAccess1 to VAccess3 afterwards does not reach fields that are already bound.
void TWKGetReport::BindExprAndRichText(TQRComponent& component, double euroKurs) {
  if (auto* expr = dynamic_cast<TWKExpr*>(&component)) {
    expr->OnPrint = [this](TWKCustomExpr& sender, QString& value) { ExprOnPrint(sender, value); };
    expr->EuroFaktor = euroKurs;
    expr->VAccess = VAccess1;
    // Registered whatever its Datatype, so that another expression can print this one's total by
    // naming its VarName.
    TotalNames << expr->VarName;
    if (expr->BaseName == u"Position") expr->VAccess = VAccess2;
  } else if (auto* rich = dynamic_cast<TWKRichText*>(&component)) {
    if (rich->BaseName == kLeistungen || rich->BaseName == kArtikel) {
      rich->VAccess = VAccess1;
      rich->TXTAccess = VAccess2;
      rich->RTFAccess = VAccess3;
    }
  }
}

// Binding for a layout chosen in the list. Unlike BindByName it also picks the table by the
// label's BaseName and fills in the mail recipient.
void TWKGetReport::BindClicked(TQRComponent& component, double euroKurs) {
  if (auto* label = dynamic_cast<TWKLabel*>(&component)) {
    label->EuroFaktor = euroKurs;
    if (label->VarName == u"EMail") label->Caption = MailRecipient;
  } else if (auto* barcode = dynamic_cast<TWKBarcode*>(&component)) {
    barcode->VAccess = VAccess1;
  } else if (auto* db = dynamic_cast<TWKDBLabel*>(&component)) {
    AddNumericTotal(*db);
    db->EuroFaktor = euroKurs;
    db->VAccess = VAccess1;
    const QString& base = db->BaseName;
    // These bases live in the second table; for customers ReadExtendedAddress puts it on the
    // matching record before each customer prints.
    if (base == u"Adressen_erweitert" || base == u"Projekt") {
      db->VAccess = VAccess2;
    } else if (base == u"Lager") {
      db->VAccess = VAccess4;
    } else if (base == u"Leistungstückliste") {
      // The "menge" label of a parts list is deliberately left without a table, while its
      // neighbours read the part record in VAccess4.
      db->VAccess = db->VarName.toLower() == u"menge" ? nullptr : VAccess4;
    } else if (base == u"Lieferanten" && db->VarName.compare(u"email", Qt::CaseInsensitive) == 0) {
      db->Caption = MailRecipient;
    }
  } else {
    BindExprAndRichText(component, euroKurs);
  }
}

// Simpler than BindClicked: database labels read VAccess1 whatever their BaseName, and plain
// labels are left as the layout has them.
void TWKGetReport::BindByName(TQRComponent& component, double euroKurs) {
  if (auto* barcode = dynamic_cast<TWKBarcode*>(&component)) {
    barcode->VAccess = VAccess1;
  } else if (auto* db = dynamic_cast<TWKDBLabel*>(&component)) {
    db->VAccess = VAccess1;
    AddNumericTotal(*db);
    db->EuroFaktor = euroKurs;
  } else if (!dynamic_cast<TWKLabel*>(&component)) {
    BindExprAndRichText(component, euroKurs);
  }
}

// Takes the bands that alternate as detail out of the report, so that SwitchDetail can bring in
// one at a time. Open items and services store all role bands, articles only DetailBand1, and
// other areas nothing.
void TWKGetReport::MoveBandsToStore() {
  const bool listArea = dbName_ == kOffenePosten || dbName_ == kLeistungen;
  if (!listArea && dbName_ != kArtikel) return;
  // A copy of the list, because moving a band to the store can change the report's own list while
  // the loop runs.
  const std::vector<TQRBand*> bands = report_->Bands();
  for (TQRBand* band : bands) {
    const bool detail1 = band->Name() == u"DetailBand1";
    const bool role =
        band->Hint == kOPZwSummary || band->Hint == kOPPosition || band->Hint == kStueckliste;
    if (!detail1 && !(listArea && role)) continue;
    if (detail1) band->Hint = kDetailBand;
    bandStore_->AppendBand(*band);
  }
}

// Loads the file selected in the list and reports failures to the user. The old layout is dropped
// before any check, so after an error no report is left for Run to print.
void TWKGetReport::LoadSelectedLayout(QObject* sender) {
  try {
    ClearTotals();
    // Binding refills the names; entries of the previous layout would otherwise occupy the first
    // slots of Totals.
    TotalNames.clear();
    FreeLayout();
    if (fileList_.ItemIndex() < 0) {
      ShowError(
          QStringLiteral("Report nicht gefunden.\rBitte legen Sie das Formular im "
                         "Formulardesigner an."));
      return;
    }
    FileName = directory_ + fileList_.Selected();
    QString error;
    if (!ReadLayoutFile(FileName, *container_, &error)) {
      ShowError(QStringLiteral("Fehler beim Öffnen des Formulars.\r\n") + FileName +
                QStringLiteral("\r\n") + error);
      return;
    }
    bandStoreForm_ = std::make_unique<TWKLayoutForm>();
    bandStore_ = &bandStoreForm_->AddReport(QStringLiteral("BandStore"));
    report_ = container_->Report();
    if (!report_) return;

    // Called after the report is known but before binding, so a handler can still set the tables
    // that the fields are about to receive.
    if (OnItemClick) OnItemClick(sender);
    InstallEvents();
    const double euroKurs = EuroKurs();
    // Binding comes before the bands are moved and goes through the container's components, so
    // fields in stored bands are bound as well.
    for (const auto& component : container_->Components()) BindClicked(*component, euroKurs);
    MoveBandsToStore();
    SetInfoMemo(report_->Comment);
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("Report nicht gefunden!\r\n") + QString::fromUtf8(e.what()));
  }
}

// Loads a file by name without the list selection. No band store is created here, so band
// switching does nothing for such a layout. Apart from the message for an empty name, the result
// alone tells of failure.
bool TWKGetReport::LoadLayoutByName(const QString& name) {
  try {
    ClearTotals();
    TotalNames.clear();
    FreeLayout();
    // Refreshes the form directory from the settings if there are any. This also rereads the file
    // list and clears its selection.
    SetDirectory(directory_);
    if (name.isEmpty()) {
      ShowError(QStringLiteral("Report nicht gefunden! \rFormular im Formulardesigner anlegen!"));
    } else {
      FileName = directory_ + name;
      // A file that cannot be read leaves the container empty: no report, no message.
      ReadLayoutFile(FileName, *container_);
    }
    for (const auto& component : container_->Components())
      if (auto* report = dynamic_cast<TWKQuickRep*>(component.get())) report_ = report;
    if (!report_) return false;

    InstallEvents();
    // Page options are set to fixed values here, overriding those read from the file;
    // LoadSelectedLayout leaves them as the layout has them.
    report_->FirstPageHeader = true;
    report_->LastPageFooter = false;
    report_->Compression = false;
    report_->onlyFirstPageFooter = false;
    report_->onlyLastPageFooter = false;
    const double euroKurs = EuroKurs();
    for (const auto& component : container_->Components()) BindByName(*component, euroKurs);
    SetInfoMemo(report_->Comment);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TWKGetReport::ShowFirstLayout() {
  if (listShown_ && fileList_.OnFocus) fileList_.OnFocus();
  // Rereading the list has cleared the selection, so the first file is picked. With an empty list
  // the index stays at -1 and the load below shows its message.
  if (!fileList_.Items().isEmpty()) fileList_.SetItemIndex(0);
  LoadSelectedLayout();
}

// The form stays owned by this object and is destroyed by the next load. Null means that no report
// could be read.
TWKLayoutForm* TWKGetReport::GetReportForm() {
  LoadSelectedLayout();
  return container_->Report() ? container_.get() : nullptr;
}

TWKLayoutForm* TWKGetReport::GetReportFormByName(const QString& name) {
  LoadLayoutByName(name);
  return container_->Report() ? container_.get() : nullptr;
}

// ---- Running

void TWKGetReport::ClearTotals() {
  Totals.fill(0);
}

// The engine builds all pages before anything is shown or printed, so an error during the run
// leaves no partial output. Without a report or an output it only clears the totals.
void TWKGetReport::Run(bool preview, bool showExport, bool showOpen) {
  ClearTotals();
  TReportOutput* output = output_;
  if (!report_ || !output) return;
  TReportPages pages;
  try {
    TReportEngine engine;
    pages = engine.Run(*report_);
  } catch (const std::exception& e) {
    // A field that does not convert ends the run; the user learns why instead of a preview.
    ShowError(QString::fromUtf8(e.what()));
    return;
  }
  if (preview) {
    TPreviewOptions options;
    options.showSave = showExport;
    options.showOpen = showOpen;
    options.printAllowed = true;
    output->Preview(pages, options);
  } else {
    output->Print(pages);
  }
}

void TWKGetReport::Preview(bool ShowExport, bool ShowOpen, bool, bool) {
  Run(true, ShowExport, ShowOpen);
}

void TWKGetReport::Print() {
  Run(false, false, false);
}

// ---- Band moves

void TWKGetReport::ParkBand(TQRBandType type, const QString& role) {
  if (!report_ || !bandStore_) return;
  for (TQRBand* band : report_->Bands()) {
    if (band->BandType != type || (!role.isEmpty() && band->Hint != role)) continue;
    bandStore_->AppendBand(*band);
    return;
  }
}

// With take set, the band leaves the store and the caller must append it to the report, or it
// would be listed in neither.
TQRBand* TWKGetReport::FetchBand(const QString& role, bool take) {
  if (!bandStore_) return nullptr;
  for (TQRBand* band : bandStore_->Bands()) {
    if (band->Hint != role) continue;
    if (take) bandStore_->RemoveBand(*band);
    return band;
  }
  return nullptr;
}

bool TWKGetReport::StoreHolds(const QString& role) const {
  if (!bandStore_) return false;
  return std::any_of(bandStore_->Bands().begin(), bandStore_->Bands().end(),
                     [&](const TQRBand* band) { return band->Hint == role; });
}

// Parking comes first so that asking for the role already in the report works: that band goes to
// the store and is fetched straight back. Otherwise it would not be found.
void TWKGetReport::SwitchDetail(const QString& role) {
  ParkBand(TQRBandType::rbDetail);
  if (TQRBand* band = FetchBand(role, true); band && report_) report_->AppendBand(*band);
}

// ---- The walk

QString TWKGetReport::KeyField() const {
  return IndexNumber >= 0 && IndexNumber < VAKeys.size() ? VAKeys[IndexNumber] : QString();
}

// With these letters CheckRecord requires the field VASelKey to hold the letter. 'R' works the
// other way round: SkipMarked passes over the records that carry it.
bool TWKGetReport::SelectionLetter() const {
  return VASelect == u'A' || VASelect == u'D' || VASelect == u'E' || VASelect == u'K' ||
         VASelect == u'P';
}

// Both ranges include their limits, and limits are read as German numbers, so an empty one counts
// as 0. That is why ReportBeforePrint fills an empty SetTo2 before the first call.
bool TWKGetReport::CustomerRangesHold() const {
  const double turnover = FieldNumber(*VAccess1, QStringLiteral("Umsatz"));
  if (turnover < Number(SetFrom2) || turnover > Number(SetTo2)) return false;
  if (SetFrom.isEmpty()) return true;
  const double account = FieldNumber(*VAccess1, QStringLiteral("Konto"));
  return account >= Number(SetFrom) && account <= Number(SetTo);
}

// Tells whether the current key lies beyond SetTo; an empty SetTo leaves the range open. Open
// items with letter 'A' on index 3 compare as numbers, anything else as text.
bool TWKGetReport::PastRangeEnd() const {
  if (SetTo.isEmpty()) return false;
  const QString key = KeyField();
  if (dbName_ == kOffenePosten && VASelect == u'A' && IndexNumber == 3)
    return Number(SetTo) < FieldNumber(*VAccess1, key);
  QString value = FieldText(*VAccess1, key);
  // Cut to the length of the limit so that the limit works as a prefix: with SetTo "12", the key
  // "1299" becomes "12" and is still inside, while "13" is past the end.
  if (value.size() > SetTo.size()) value.truncate(SetTo.size());
  return value > SetTo;
}

// Can move VAccess1 and can run off the end of the table, so callers check Status afterwards.
void TWKGetReport::SkipMarked() {
  if (VASelect != u'R' || VASelKey.isEmpty()) return;
  while (VAccess1->Status() == 0 && FieldText(*VAccess1, VASelKey).trimmed() == u"R")
    VAccess1->GetNext();
}

// Not a pure test: RemarkMatches may step VAccess1 forward to the next customer that fits. On
// false the callers end the walk and do not skip the record, so the chosen index has to keep the
// records of a letter together.
bool TWKGetReport::CheckRecord() {
  if (!SelectionLetter()) return true;
  if (!VASelKey.isEmpty() && FieldText(*VAccess1, VASelKey).trimmed() != QString(VASelect))
    return false;
  if (dbName_ == kKunden && !SetFrom2.isEmpty() && !CustomerRangesHold()) return false;
  return RemarkMatches();
}

// Looks up the record of the same account with KZ "e". Clearing first keeps search fields of the
// previous customer out of the key.
void TWKGetReport::ReadExtendedAddress() {
  VAccess2->Clear();
  VAccess2->SetIndexNumber(0);
  SetField(*VAccess2, QStringLiteral("Konto"), FieldText(*VAccess1, QStringLiteral("Konto")));
  SetField(*VAccess2, QStringLiteral("KZ"), QStringLiteral("e"));
  VAccess2->GetEqual();
}

// Values belong to one record, Totals to the whole run or until an expression resets them.
void TWKGetReport::ClearValues() {
  Values.fill(0);
  ValueNames.clear();
}

// Prepares a run: resets the walk's state, returns bands to their starting place and seeks the
// first record. If no record qualifies, PrintReport becomes false. The record found is not printed
// here; the first ReportNeedData call uses it without stepping.
void TWKGetReport::ReportBeforePrint(TWKQuickRep&, bool& PrintReport) {
  previousGroupKey_ = 0;
  repeat_ = 0;
  partsListLine_ = -1;
  endPending_ = false;
  groupSumPending_ = false;
  partsListMode_ = false;

  if (dbName_ == kOffenePosten && VASelect == u'E' && IndexNumber == 3) {
    // Open limits become very wide ones, which makes the search below start from a key instead of
    // from the first record.
    if (SetFrom.isEmpty()) SetFrom = QStringLiteral("-99999999,99");
    if (SetTo.isEmpty()) SetTo = QStringLiteral("99999999,99");
  }
  // Bands the last run left in the report go back where the first record needs them.
  if (dbName_ == kOffenePosten) {
    if (StoreHolds(kOPPosition)) SwitchDetail(kOPPosition);
  } else if (dbName_ == kLeistungen) {
    if (StoreHolds(kDetailBand)) SwitchDetail(kDetailBand);
  }
  ClearTotals();
  // Set before GroupKeyChanged is called, so that the first record only stores its key and never
  // counts as a change of group.
  firstRecord_ = true;
  if (!VAccess1) return;

  VAccess1->Clear();
  VAccess1->SetIndexNumber(IndexNumber);
  // Set before the search so that the letter is already in the record buffer when the table is
  // positioned.
  if (SelectionLetter() && !VASelKey.isEmpty()) SetField(*VAccess1, VASelKey, QString(VASelect));

  const bool customerTurnover = dbName_ == kKunden && !SetFrom2.isEmpty();
  if (!customerTurnover) {
    if (!SetFrom.isEmpty()) {
      SetField(*VAccess1, KeyField(), SetFrom);
      VAccess1->GetGreaterOrEqual();
    } else {
      VAccess1->GetFirst();
    }
  } else {
    // An empty upper limit would read as 0 and shut out all customers with a positive turnover.
    if (SetTo2.isEmpty()) SetTo2 = QStringLiteral("99999999");
    if (!SetFrom.isEmpty()) {
      SetField(*VAccess1, KeyField(), SetFrom);
      SetField(*VAccess1, QStringLiteral("Umsatz"), SetFrom2);
    }
    VAccess1->GetGreaterOrEqual();
    while (VAccess1->Status() == 0 && !CustomerRangesHold()) VAccess1->GetNext();
  }
  ClearValues();
  SkipMarked();

  if (VAccess1->Status() != 0 || !CheckRecord()) {
    PrintReport = false;
    return;
  }
  if (dbName_ == kKunden && VAccess2) ReadExtendedAddress();
  // Called for its side effect: it remembers the first record's group key, and the result is not
  // needed.
  GroupKeyChanged();
  PrintReport = true;
  if (dbName_ == kLeistungen) SumNetPrices();
}

// Each call chooses what prints next: a pending group sum, a parts list line or the next record.
// For open items 10001, 10001, 10002 with ItemRepeat 1, the calls give item, item, sum, item, sum,
// end. The sum of 10001 prints when 10002 is already current, and the next call prints that record
// without stepping.
void TWKGetReport::ReportNeedData(TWKQuickRep& sender, bool& MoreData) {
  if (groupSumPending_ && dbName_ == kOffenePosten && IndexNumber == 0) {
    // The group's sum printed on this record; now it prints as a position.
    groupSumPending_ = false;
    MoreData = true;
    SwitchDetail(kOPPosition);
    return;
  }
  // The service itself printed in the previous call; its parts follow one per call. With two parts
  // the sequence is service, part, part, next service. When the parts run out, the detail band
  // returns and the code falls through to the next record.
  if (partsListMode_ && dbName_ == kLeistungen) {
    MoreData = true;
    if (partsListLine_ != -1) {
      if (NextPartsListLine()) return;
      partsListMode_ = false;
      if (StoreHolds(kDetailBand)) SwitchDetail(kDetailBand);
    } else {
      // The line is read before the band is switched, so a service without parts never brings in
      // an empty parts list band.
      if (StoreHolds(kStueckliste) && NextPartsListLine()) {
        SwitchDetail(kStueckliste);
        return;
      }
      partsListMode_ = false;
    }
  }
  if (endPending_) {
    MoreData = false;
    return;
  }
  // Without a table there is nothing to walk: the report prints what its first call allowed.
  if (!VAccess1) return;

  bool ended = false;
  VAccess1->SetIndexNumber(IndexNumber);
  // Counts how often the current record has been printed. With ItemRepeat 3 the table moves on
  // only at the fourth call; any value below 1 behaves like 1.
  ++repeat_;
  if (firstRecord_) {
    firstRecord_ = false;
  } else if (repeat_ > ItemRepeat) {
    repeat_ = 1;
    ended = VAccess1->GetNext() != 0;
  }

  if (!ended) {
    // A customer outside the turnover range is stepped over, since later ones may be inside again.
    // Otherwise the table is read in key order, and the first key past the limit ends the report.
    if (dbName_ == kKunden && !SetFrom2.isEmpty()) {
      while (!ended && !CustomerRangesHold()) ended = VAccess1->GetNext() != 0;
    } else {
      ended = PastRangeEnd();
    }
  }
  if (!ended) {
    SkipMarked();
    ended = VAccess1->Status() != 0 || !CheckRecord();
  }

  if (ended) {
    // Reaching the end has to yield one more detail band for the last group; endPending_ makes the
    // following call finish.
    if (dbName_ == kOffenePosten && IndexNumber == 0) {
      // The last group's sum.
      endPending_ = true;
      MoreData = true;
      SwitchDetail(kOPZwSummary);
    } else if (dbName_ == kKunden) {
      sender.LastPageFooter = false;
      sender.onlyLastPageFooter = false;
      sender.onlyFirstPageFooter = false;
      MoreData = false;
    } else {
      MoreData = false;
    }
    return;
  }

  // Must come before printing, so that a formula cannot pick up a value the previous record left
  // behind.
  ClearValues();
  MoreData = true;
  if (dbName_ == kLeistungen) SumNetPrices();
  if (dbName_ == kKunden && VAccess2) ReadExtendedAddress();
  // The article record leads to a second one in VAccess4, found by its M_Konto, which "Lager"
  // labels of a selected layout read.
  if (dbName_ == kArtikel) {
    if (VAccess4) {
      VAccess4->Clear();
      VAccess4->SetIndexNumber(1);
      SetField(*VAccess4, QStringLiteral("L_Konto"),
               FieldText(*VAccess1, QStringLiteral("M_Konto")));
      VAccess4->GetEqual();
    }
    ShowArticlePicture();
  }
  if (dbName_ == kLeistungen) {
    // Makes the next call look for parts; -1 means that no line has been read yet for this
    // service.
    partsListMode_ = true;
    partsListLine_ = -1;
  }
  if (dbName_ == kOffenePosten && IndexNumber == 0 && GroupKeyChanged()) {
    // The previous account's sum prints before the new account's first item.
    groupSumPending_ = true;
    SwitchDetail(kOPZwSummary);
  }
}

// Compares the record's key with the previous one and stores it, so it may be called only once per
// record step. Keys 10001, 10001, 10002 give true at the third.
bool TWKGetReport::GroupKeyChanged() {
  if (dbName_ != kOffenePosten && IndexNumber != 0) return false;
  if (!VAccess1) return false;
  qint64 key = 0;
  if (const QString field = KeyField(); !field.isEmpty()) {
    bool ok = false;
    key = FieldText(*VAccess1, field).trimmed().toLongLong(&ok);
    // An empty or non-numeric key counts as 0, and leaving a group with key 0 reports no change.
    if (!ok) key = 0;
  }
  const bool changed = key != previousGroupKey_ && !firstRecord_ && previousGroupKey_ > 0;
  previousGroupKey_ = key;
  return changed;
}

// Finds the next customer with the wanted remarks, starting at the current one and moving VAccess1
// as needed. Despite their names the two texts are no range: SetBEMFrom must occur in Bemerkung
// and SetBEMTo in Bemerkung1, in any letter case. False means that the table or the range ended
// first.
bool TWKGetReport::RemarkMatches() {
  if (VASelect != u'D' || dbName_ != kKunden || (SetBEMFrom.isEmpty() && SetBEMTo.isEmpty()))
    return true;
  if (!VAccess1) return false;
  const QString from = SetBEMFrom.toUpper();
  const QString to = SetBEMTo.toUpper();
  const bool turnover = !SetFrom2.isEmpty();
  // The first pass tests the current record without stepping, as the caller has already checked
  // its range. Each continue makes the next pass step on.
  for (bool first = true;; first = false) {
    if (!first) {
      if (VAccess1->GetNext() != 0) return false;
      // The records stepped to must still lie within the walk's ranges.
      if (turnover && !CustomerRangesHold()) continue;
      if (!turnover && PastRangeEnd()) return false;
    }
    if (FieldText(*VAccess1, QStringLiteral("KZ")).trimmed() != u"D") continue;
    if (!from.isEmpty() &&
        !FieldText(*VAccess1, QStringLiteral("Bemerkung")).toUpper().contains(from))
      continue;
    if (!to.isEmpty() && !FieldText(*VAccess1, QStringLiteral("Bemerkung1")).toUpper().contains(to))
      continue;
    return true;
  }
}

// The first call takes NETTO1 and NETTO2 and does not use the old EP as an operand; the loop then
// adds NETTO3 to NETTO5 to it. So 10, 20, 5, 0 and 1 give 36, and repeating it for the first
// record, before printing and in its first ReportNeedData call, does not double the price.
void TWKGetReport::SumNetPrices() {
  if (!VAccess1) return;
  const QString ep = QStringLiteral("EP");
  TControllArithmetic::CalcFields(*VAccess1, ep, QStringLiteral("NETTO1"), 0,
                                  QStringLiteral("NETTO2"), 0, 2, '+');
  for (int i = 3; i <= 5; ++i)
    TControllArithmetic::CalcFields(*VAccess1, ep, ep, 0, QStringLiteral("NETTO%1").arg(i), 0, 2,
                                    '+');
}

// Reads the next part of the current service into VAccess4. The first line is an exact search for
// NAECHST 1 and later lines follow in table order, so the index already set on VAccess4 must match
// this key.
bool TWKGetReport::NextPartsListLine() {
  if (!VAccess1 || !VAccess4) return false;
  ++partsListLine_;
  const QString service = FieldText(*VAccess1, QStringLiteral("L_Konto"));
  bool found = false;
  if (partsListLine_ == 0) {
    VAccess4->Clear();
    SetField(*VAccess4, QStringLiteral("Kennung"), QStringLiteral("S"));
    SetField(*VAccess4, QStringLiteral("POS_Konto"), service);
    SetField(*VAccess4, QStringLiteral("NAECHST"), QStringLiteral("1"));
    found = VAccess4->GetEqual() == 0;
  } else {
    // GetNext runs on into other services' parts, so the account and the Kennung decide whether
    // the line still belongs here.
    found = VAccess4->GetNext() == 0 &&
            FieldText(*VAccess4, QStringLiteral("Pos_Konto")).trimmed() == service.trimmed() &&
            FieldText(*VAccess4, QStringLiteral("Kennung")).trimmed() == u"S";
  }
  if (found) FillPartsListPrice();
  return found;
}

void TWKGetReport::FillPartsListPrice() {
  if (!VAccess4) return;
  TQRBand* band = nullptr;
  // Both places are searched because at the first line the band is still in the store;
  // ReportNeedData brings it into the report only after the line was found.
  for (TWKQuickRep* list : {report_, bandStore_}) {
    if (!list) continue;
    for (TQRBand* b : list->Bands())
      if (!band && b->Hint == kStueckliste) band = b;
  }
  if (!band) return;
  for (TQRPrintable* element : band->Elements()) {
    auto* label = dynamic_cast<TWKDBLabel*>(element);
    if (!label || label->VarName.trimmed().toLower() != u"preis") continue;
    double sum = 0;
    // The five price parts are added up, so 1.5, 2, 0, 0 and 0.25 show as 3.75. Only the first
    // label named "preis" in the band is filled.
    for (int i = 1; i <= 5; ++i) sum += FieldNumber(*VAccess4, QStringLiteral("Preis%1_1").arg(i));
    label->Caption = QString::fromStdString(vaccess_text::FormatFloat("0.00", sum));
    return;
  }
}

QString TWKGetReport::PictureDirectory() const {
  return settings_ ? WithSeparator(settings_->GetFirmPath(8)) : QString();
}

// Puts the article's picture into the detail band before it prints. At the first article the band
// still waits in the store and replaces the layout's detail band; from then on it is found in the
// report.
void TWKGetReport::ShowArticlePicture() {
  TQRBand* band = nullptr;
  if (StoreHolds(kDetailBand)) {
    ParkBand(TQRBandType::rbDetail);
    band = FetchBand(kDetailBand, true);
  } else if (report_) {
    // Fetched for an earlier article: it is in the report already.
    for (TQRBand* b : report_->Bands())
      if (!band && b->Hint == kDetailBand) band = b;
  }
  if (!band) return;
  if (dbName_ == kArtikel && VAccess1) {
    if (TWKImage* image = FirstImage(*band)) {
      const QString name = FieldText(*VAccess1, QStringLiteral("BildDatei")).trimmed();
      // An empty file name must not become a path, as it would name the picture folder itself. The
      // picture is then cleared, so the band shows none.
      const QString path = name.isEmpty() ? QString() : MapWinPath(PictureDirectory() + name);
      image->Picture =
          !path.isEmpty() && QFileInfo(path).isFile() ? LoadArticlePicture(path) : TWKPicture{};
    }
  }
  if (report_) report_->AppendBand(*band);
}

// ---- Totals and values

int TWKGetReport::TotalIndex(const QString& name) const {
  // A name past the fixed size of Totals yields -1: such a field prints as usual but is not
  // totalled.
  const int i = IndexOfName(TotalNames, name);
  return i >= 0 && i < kMaxTotals ? i : -1;
}

void TWKGetReport::SetValue(const QString& name, double value) {
  int j = IndexOfName(ValueNames, name);
  if (j < 0) {
    // The list of names can grow past the array; values of names beyond kMaxTotals are dropped,
    // and ParserGetVar checks the same limit.
    ValueNames << name;
    j = int(ValueNames.size()) - 1;
  }
  if (j < kMaxTotals) Values[size_t(j)] = value;
}

// Reads the amount back from the text about to print, which itself stays unchanged. Text that is
// no number adds nothing.
void TWKGetReport::AccumulateLabelTotal(TWKCustomLabel& sender, QString& value) {
  QString digits = value;
  // Thousands separators go first: "1.234,50" becomes "1234,50" and counts as 1234.5.
  digits.remove(u'.');
  double v = 0;
  if (!ParseGermanNumber(digits, &v)) return;
  if (const int i = TotalIndex(sender.VarName); i >= 0) Totals[size_t(i)] += v;
  SetValue(sender.VarName, v);
}

// Three kinds of formula: "@..." is calculated, a plain name prints the total collected under that
// name, and "!name" prints it and starts it again from 0. An empty formula leaves the field's text
// alone.
void TWKGetReport::ExprOnPrint(TWKCustomExpr& sender, QString& value) {
  QString formula = sender.Formel;
  // Line breaks are removed so that a formula written over several lines parses as one and a name
  // still matches.
  formula.remove(u'\r');
  formula.remove(u'\n');
  if (formula.isEmpty()) return;

  if (formula.startsWith(u'@')) {
    // A formula the parser rejects gives 0, as the parser reports it.
    parser_.SetParseString(formula.mid(1));
    parser_.Parse();
    const double result = double(parser_.ParseValue());
    value = FormatNumberByMask(sender.Format, result);
    // The result also feeds the field's own total and value, so an expression printed later for
    // the same record can use it by its VarName; printing order therefore matters.
    if (const int i = TotalIndex(sender.VarName); i >= 0) Totals[size_t(i)] += result;
    SetValue(sender.VarName, result);
    return;
  }

  const bool reset = formula.startsWith(u'!');
  if (reset) formula.remove(0, 1);
  const int i = TotalIndex(formula);
  const double total = i >= 0 ? Totals[size_t(i)] : 0;
  // A total of 0, which includes an unknown name, leaves the field's own text in place.
  if (total == 0) return;
  QString text = value;
  switch (sender.Datatype) {
    case TPictureDataType::pftLongInt:
    case TPictureDataType::pftInteger: {
      // Checked before the cast, because converting a double outside the int32 range is undefined.
      // A total of 3000000000 brings the message and keeps the text.
      if (!std::isfinite(total) ||
          (total == std::trunc(total) && (total > std::numeric_limits<int32_t>::max() ||
                                          total < std::numeric_limits<int32_t>::min()))) {
        messages_.Show(MessageKind::Information, QStringLiteral("Hinweis"),
                       QStringLiteral("Falscher Formelwert in einem Rechenfeld"));
        return;
      }
      // A total with decimals is no integer: the field keeps its text.
      if (total != std::trunc(total)) return;
      // Padded on the left to ten characters: 42 prints as eight blanks and "42".
      text = QString::number(int32_t(total)).rightJustified(10, u' ');
      break;
    }
    case TPictureDataType::pftReal:
    case TPictureDataType::pftDouble:
      if (!std::isfinite(total)) {
        messages_.Show(MessageKind::Information, QStringLiteral("Hinweis"),
                       QStringLiteral("Falscher Formelwert in einem Rechenfeld"));
        return;
      }
      text = FormatNumberByMask(sender.Format, total);
      break;
    default:
      return;
  }
  value = text;
  // Reached only when the total was printed; the early returns above keep it for a later attempt.
  // The index is valid here, since an unknown name has already returned with total 0.
  if (reset) Totals[size_t(i)] = 0;
}

// "DB_EP" reads field EP of VAccess1, and "DB2_Konto" reads field Konto of VAccess2. Other names,
// and prefixed ones whose table is not set, are looked up among the values of the current record.
void TWKGetReport::ParserGetVar(TMathParser&, const QString& name, long double& value,
                                bool& found) {
  found = false;
  if (name.isEmpty()) return;
  found = true;
  TVAccess* access = nullptr;
  QString field;
  if (VAccess1 && name.contains(QLatin1String("DB_"))) {
    access = VAccess1;
    field = name.mid(3);
  } else if (VAccess2 && name.contains(QLatin1String("DB2_"))) {
    access = VAccess2;
    field = name.mid(4);
  }
  if (!access) {
    // A name without a stored value still counts as found and leaves the parser's value as passed
    // in.
    if (const int j = IndexOfName(ValueNames, name); j >= 0 && j < kMaxTotals)
      value = Values[size_t(j)];
    return;
  }
  TFieldValue v;
  try {
    v = access->FieldValue(Std(field));
  } catch (const EVAccessError&) {
    // No such field in the table: an unknown variable, not the end of the print.
    found = false;
    return;
  }
  if (const auto* i = std::get_if<int64_t>(&v)) {
    value = *i;
  } else if (const auto* d = std::get_if<double>(&v)) {
    value = *d;
  } else if (const auto* s = std::get_if<std::string>(&v)) {
    double number = 0;
    // Text that is no German number leaves the value untouched, but the variable still counts as
    // found.
    if (ParseGermanNumber(QString::fromStdString(*s), &number)) value = number;
  } else if (const auto* b = std::get_if<bool>(&v)) {
    value = *b ? 1 : 0;
  }
}

}  // namespace print
