/*
 * Runs the material window: toolbar clicks, keys and focus changes become changes of the
 * controller's state or of the record, and the result is mirrored back to the screen. eventFilter
 * passes focus changes to FieldEntered and FieldLeft; a field's rule changes mat, then RefreshPage
 * and ReadFields show the outcome. Larger steps end in Sync, which sets locks, labels and derived
 * amounts for the current state. mat holds the shown article, while list looks articles up without
 * moving it. Stock, long-text and search tables open on first use. sourceNumber_ must hold the old
 * number before an article is copied or renumbered.
 */
#include "masterdata/forms/MaterialVerwaltung.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "BTR_ListBox.h"
#include "BildAnzeige.h"
#include "Controll.h"
#include "EventTypes.h"
#include "FieldMessages.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "Notiz.h"
#include "OvcFields.h"
#include "WKComboBox.h"
#include "WKLangtextEdit.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "masterdata/core/AddressActions.h"
#include "masterdata/core/ArticleNumberMover.h"
#include "masterdata/core/MaterialWindowRules.h"
#include "masterdata/forms/CatalogueParts.h"

using masterdata::CatalogueButton;
using masterdata::FormState;
using masterdata::ToolbarMode;
namespace material = masterdata::material;

namespace {

// The search tree is the last search field. The fields before it use their position as the index
// number of the list, so this value also serves as the upper limit when looping over them.
constexpr int kSearchTreeField = 4;

const QString kKind = QStringLiteral("M");
const QString kRenumberHint = QStringLiteral("Artikelnummer ändern = Neue Nummer + F2");
const QString kPictureFilter = QStringLiteral(
    "Alle Dateien (*.bmp *.ico *.emf *.wmf *.jpg);;Bitmaps (*.bmp);;Symbole (*.ico);;"
    "Erweiterte Metadateien (*.emf);;Jpg-Dateien (*.jpg);;Metadateien (*.wmf)");

masterdata::CatalogueMember Member() {
  masterdata::CatalogueMember m;
  // The order counts: the search fields 0 to 3 of the panel are the article number, search term,
  // stock place and EAN in this same order.
  m.keyFields = {"M_Konto", "Key", "LagerPlatz", "EAN"};
  m.caption = TMaterialVerwaltung::kCaption;
  m.runningCaption = QStringLiteral("Artikel wird schon bearbeitet!");
  m.runningCaptionWidth = 110;
  m.pendingEditQuestion = QStringLiteral("Artikel wird noch bearbeitet!\rDaten speichern?!");
  // Saving without number or search term keeps what was typed.
  m.missingNumberOrTermError = QStringLiteral("Tragen Sie Konto und Suchbegriff ein!");
  m.nextAfterInsert = false;
  m.afterDelete = masterdata::CatalogueMember::AfterDelete::PreviousThenEmpty;
  m.deleteNeedsNumber = false;
  m.searchRead = masterdata::CatalogueMember::SearchRead::Equal;
  return m;
}

// Copying and list printing are offered just when the services bring the matching callback, so a
// window without them does not show buttons that lead nowhere.
masterdata::CatalogueWindowSetup Setup(const TMaterialServices& services) {
  masterdata::CatalogueWindowSetup setup;
  setup.catalogue = TMaterialVerwaltung::kCaption;
  setup.listKind = 'M';
  setup.splitterOpen = 145;
  setup.splitterClosed = 800;
  setup.offersCopy = bool(services.ChooseMaterial);
  setup.offersListPrint = bool(services.ListPrint);
  setup.services = services;
  return setup;
}

// A null caption leaves the button's text as the shared window set it; the object name is replaced
// in either case.
struct ButtonName {
  CatalogueButton button;
  const char* name;
  const char* caption;
};

// The materials window names its buttons with the prefix TB.
const ButtonName kButtonNames[] = {
    {CatalogueButton::Loeschen, "TBLoesch", nullptr},
    {CatalogueButton::Ausgabe, "TBAusgabe", nullptr},
    {CatalogueButton::Beenden, "TBBeenden", "B&eenden"},
    {CatalogueButton::NeuAnlegen, "TBNeu", nullptr},
    {CatalogueButton::Bearbeiten, "TBBearbeiten", nullptr},
    {CatalogueButton::Speichern, "TBSpeichern", nullptr},
    {CatalogueButton::NichtSpeichern, "TBNSpeichern", nullptr},
    {CatalogueButton::LoeschenOK, "TBLoeschen", nullptr},
    {CatalogueButton::NichtLoeschen, "TBN_Loeschen", nullptr},
    {CatalogueButton::Kopieren, "TBKopieren", nullptr},
    {CatalogueButton::Suchen, "TBSuchen", nullptr},
    {CatalogueButton::SuchenEnde, "TBSuchEnde", "S&uchen ende"},
};

// An answer other than Yes counts as no, so a caller goes on just after an explicit yes.
bool Confirm(MessageKind kind, const QString& text) {
  return CurrentMessageService().Ask(kind, TMaterialVerwaltung::kCaption, text,
                                     MessageButtons::YesNo,
                                     MessageAnswer::Yes) == MessageAnswer::Yes;
}

}  // namespace

namespace masterdata::material_forms {

// Opens two views on the material table and one on the supplier prices. With a position of its
// own, list can serve the search list and the lookup of a typed number while mat stays on the
// shown article.
TMaterialViews::TMaterialViews(TForm_Controll* controll)
    : opened(OpenCatalogueViews(controll,
                                {{&mat, kTableMaterial, "MAT_Table"},
                                 {&list, kTableMaterial, "MAT_Table"},
                                 {&lip, kTableSupplierPrice, "LIP_Table"}},
                                grp)) {}

}  // namespace masterdata::material_forms

// The views are a base class because CatalogueWindow needs mat, which has to exist before it. Both
// bases still read services; it is moved into services_ afterwards, since members are initialized
// after the bases.
TMaterialVerwaltung::TMaterialVerwaltung(TMaterialServices services, QWidget* parent)
    : TMaterialViews(services.Controll),
      CatalogueWindow(mat, Member(), Setup(services), parent),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("MaterialVerwaltung"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  for (const ButtonName& b : kButtonNames) {
    QAction* action = Action(b.button);
    action->setObjectName(QLatin1String(b.name));
    if (b.caption) action->setText(QString::fromUtf8(b.caption));
  }
  if (auto* filler = Toolbar()->findChild<QWidget*>(QStringLiteral("T_Button_Leer")))
    filler->setObjectName(QStringLiteral("ToolbarButtonLeer"));

  masterdata::CatalogueController& c = Controller();
  // The controller runs the general course of a new record, a save or a deletion and calls back
  // here for what is special to articles. The deletion hook returns whether the article really
  // went.
  c.OnNewDefaults = [this](TVAccess& view) { NewDefaults(view); };
  c.OnBeforeStore = [](TVAccess& view) { material::PrepareForStore(view); };
  c.OnStored = [this](TVAccess& view, bool inserted) { Stored(view, inserted); };
  c.OnDeleteWithDependents = [this](TVAccess& view) { return DeleteArticle(view); };

  BuildRecordArea();
  BuildSearchPanel();

  // The currency display: nothing to choose while the data are kept in euro.
  euroDisplay_ = !services_.Firm.EuroKonv && services_.Firm.Euro;
  if (euroDisplay_) {
    // SwitchCurrency is a toggle, so the flag is first set back to false to arrive at euro. Going
    // through it also tells the money fields of the change, which setting the flag alone would not
    // do.
    euroDisplay_ = false;
    SwitchCurrency();
  }
  Sync();
}

TMaterialVerwaltung::~TMaterialVerwaltung() {
  // The focus leaving the fields while they go runs nothing any more.
  destroying_ = true;
  longText_->OnEnter = nullptr;
  longText_->OnExit = nullptr;
  // The long-text editor and the list read through the window's views; they go first.
  delete longText_;
  longText_ = nullptr;
  delete List();
}

// ---- State

QString TMaterialVerwaltung::Article() const {
  // An empty result means that no article is shown; the note, long-text, stock and supplier
  // actions refuse to start then.
  return QString::fromStdString(mat.FieldText("M_Konto")).trimmed();
}

bool TMaterialVerwaltung::Editing() {
  const FormState state = Controller().State();
  return state == FormState::New || state == FormState::Edit || state == FormState::Copy;
}

bool TMaterialVerwaltung::RightsReadOnly() {
  return Controller().ReadOnlyRights();
}

double TMaterialVerwaltung::WageRate() const {
  return services_.Firm.BM_Lohn ? services_.Firm.BM_Lohn() : 0.0;
}

// The working directory belongs to the whole process. It is set back after pictures, notes and
// file dialogs, so that relative paths elsewhere keep their starting point.
void TMaterialVerwaltung::BackToRoot() const {
  if (!services_.RootDir.isEmpty()) QDir::setCurrent(services_.RootDir);
}

TVAccess* TMaterialVerwaltung::Stock() {
  // Opened once and then reused. Null means that there is no controller or that the table did not
  // open; the next call tries again, so callers have to check the result.
  if (lag_ || !services_.Controll) return lag_;
  lag_ = Controller().OpenOnFirstUse(*services_.Controll, kTableStock, "LAG_Table");
  if (!lag_) return nullptr;
  for (QWidget* w : stockFields_) {
    if (auto* text = qobject_cast<TWKStringEdit*>(w)) text->SetVAccess(lag_);
    if (auto* number = qobject_cast<TWKNumericEdit*>(w)) number->SetVAccess(lag_);
    // From here on ReadFields refreshes the stock fields together with the article's. The early
    // return above keeps them from being entered twice.
    bound_.push_back(w);
  }
  return lag_;
}

bool TMaterialVerwaltung::OpenLongTextTables() {
  if (!services_.Controll) return false;
  masterdata::CatalogueController& c = Controller();
  TVAccess* lines = c.OpenOnFirstUse(*services_.Controll, kTableLongText, "LTX_Table");
  TVAccess* rich = c.OpenOnFirstUse(*services_.Controll, kTableLongTextRich, "LTX_Neu_Table");
  TVAccess* datanorm = c.OpenOnFirstUse(*services_.Controll, kTableDatanormText, "DTX_Table");
  // All three tables or none: the editor's views are set after this check, so it does not end up
  // with just some of them. Call this before LoadLongText.
  if (!lines || !rich || !datanorm) return false;
  longText_->_LTXAlt_Access = lines;
  longText_->_LTXNeu_Access = rich;
  longText_->_DTX_Access = datanorm;
  return true;
}

// Must succeed before the list is asked for kSearchVariant, because that search runs over the two
// tables handed to it here.
bool TMaterialVerwaltung::OpenSearchTree() {
  if (!services_.Controll) return false;
  masterdata::CatalogueController& c = Controller();
  TVAccess* keys = c.OpenOnFirstUse(*services_.Controll, kTableSearchKey, "SUBKey_Table");
  TVAccess* numbers = c.OpenOnFirstUse(*services_.Controll, kTableSearchLink, "SUBNr_Table");
  if (!keys || !numbers) return false;
  List()->SetBTR_SUB_Key(keys);
  List()->SetBTR_SUB_Nr(numbers);
  return true;
}

// Gathers the files that must change together when an article is copied, renumbered or deleted. If
// the long-text or stock table cannot be opened, the answer is false and the caller does not
// start. The supplier prices are left out with a null when the firm does not use them.
bool TMaterialVerwaltung::MoverFiles(masterdata::TArticleFiles& files) {
  if (!OpenLongTextTables()) return false;
  files.mat = &mat;
  files.lookup = &list;
  files.lag = Stock();
  files.lip = services_.Firm.UseSupplierPrices ? &lip : nullptr;
  files.ltx = longText_->_LTXAlt_Access;
  files.lxn = longText_->_LTXNeu_Access;
  return files.lag != nullptr;
}

// ---- Mirroring

void TMaterialVerwaltung::Sync() {
  // Steps in here can lead back to Sync or to the page handler, for instance when hiding the
  // copper tab changes the current page. The flag ends that loop.
  if (syncing_) return;
  syncing_ = true;
  CatalogueWindow::Sync();
  // Outside new, edit and copy there is nothing left to save, so the mark goes. Close asks its
  // question by it.
  if (!Editing()) modified_ = false;
  RefreshDerived();
  SyncLook();
  // Comes after the derived amounts, so that bound fields show what the page calculations left in
  // the record.
  ReadFields();
  syncing_ = false;
}

// Puts locks, visibility and labels in line with the controller's state. It changes no record and
// may run as often as wanted.
void TMaterialVerwaltung::SyncLook() {
  masterdata::CatalogueController& c = Controller();
  const bool readOnly = c.Mode() == ToolbarMode::Browse || c.ReadOnlyLook() || RightsReadOnly();
  for (QLineEdit* edit : edits_) edit->setReadOnly(readOnly);
  group_->SetEnabled(readOnly);
  for (QComboBox* box : {unit_, weightUnit_, kind_}) box->setEnabled(!readOnly);
  header_->setVisible(!c.SearchPanelVisible());
  const bool rights = RightsReadOnly();
  supplierButton_->setEnabled(services_.Firm.UseSupplierPrices && services_.SupplierPrices &&
                              !rights);
  stockButton_->setVisible(!rights);
  stockButton_->setEnabled(services_.StockDialog && !Article().isEmpty() && !c.ReadOnlyLook());
  noteButton_->setVisible(!rights);
  noteButton_->setEnabled(!Article().isEmpty() && !c.ReadOnlyLook());
  longTextButton_->setEnabled(!Article().isEmpty());
  // With DM data and the display in DM, the EURO button shows and the labels read DM; after a
  // switch it is the other way round. With euro data both buttons are hidden and the labels read
  // EUR.
  const bool dmData = !services_.Firm.EuroKonv;
  euroButton_->setVisible(dmData && !euroDisplay_);
  dmButton_->setVisible(dmData && euroDisplay_);
  const QString currency = !dmData || euroDisplay_ ? QStringLiteral("EUR") : QStringLiteral(" DM");
  for (QLabel* label : currencyLabels_) label->setText(currency);
  pages_->setTabVisible(pages_->indexOf(copperPage_), services_.Firm.mitCU);
}

void TMaterialVerwaltung::ReadFields() {
  for (QWidget* w : bound_) {
    // sendEvent works at once, so the event may live on the stack and the widgets have their new
    // values when the loop ends. The combo boxes below take no part in this and are filled by
    // hand.
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
  const QString unit = QString::fromStdString(mat.FieldText("Einheit")).trimmed();
  unit_->setCurrentText(unit);
  weightUnit_->setCurrentText(QString::fromStdString(mat.FieldText("Werks_Einheit1")).trimmed());
  const int kind = int(controll::NumberOf(mat, "Werks_Art1"));
  // The stored kinds count from 1: 3 selects index 2. Zero and numbers beyond the list fall back
  // to the first entry, without changing the record.
  kind_->setCurrentIndex(kind <= 0 || kind > kind_->count() ? 0 : kind - 1);
}

void TMaterialVerwaltung::RefreshDerived() {
  LoadPicture();
  RefreshPage(true);
}

// Just the page in front is calculated, as the handler for changed tabs does the others when they
// appear. Fixed prices and the Werkstoff page have no branch because they show bound fields alone.
void TMaterialVerwaltung::RefreshPage(bool recordShown) {
  if (!mat.Active()) return;
  const QString page = pages_->currentWidget() ? pages_->currentWidget()->objectName() : QString();
  if (page == QLatin1String("TS_Zuschlaege")) ShowCalculationPage();
  if (page == QLatin1String("TS_Lager")) ShowStockPage();
  if (page == QLatin1String("TS_Umsaetze")) ShowTurnoverPage();
  if (page == QLatin1String("TS_Kupfer")) {
    // A shown record takes the firm's quote; a quote typed meanwhile stays for its fields.
    if (recordShown) quote_->SetAsFloat(services_.Firm.DEL1);
    ShowCopperPage();
  }
}

// Turns a stored DM amount into the displayed one: at a rate of 2, a stored 50 shows as 25 in
// euro. A rate of 0 would divide by zero, so the amount is then shown unchanged.
void TMaterialVerwaltung::ShowAmount(TOvcPictureField* field, double stored) {
  const double rate = services_.Firm.EuroKurs;
  field->SetAsFloat(euroDisplay_ && !services_.Firm.EuroKonv && rate != 0 ? stored / rate : stored);
}

// The way back from ShowAmount, under the same conditions: 25 typed in euro at a rate of 2 gives
// 50 for the record. Both must change together, or typing an amount and showing it again would
// alter it.
double TMaterialVerwaltung::TypedAmount(const TOvcPictureField* field) const {
  const double rate = services_.Firm.EuroKurs;
  const double shown = field->AsFloat();
  return euroDisplay_ && !services_.Firm.EuroKonv && rate != 0 ? shown * rate : shown;
}

void TMaterialVerwaltung::ShowCalculationPage() {
  const masterdata::prices::TSurcharges s = material::CalculationPage(mat);
  for (size_t n = 0; n < surchargeValues_.size(); ++n) ShowAmount(surchargeValues_[n], s.values[n]);
  ShowAmount(einstand_, s.einstand);
  ShowAmount(overheadValue_, s.overheadValue);
  ShowAmount(calcFactorValue_, s.calcFactorValue);
  ShowAmount(kalkNetto_, s.kalkNetto);
}

void TMaterialVerwaltung::ShowStockPage() {
  // The first visit to the page opens the stock table. If that fails, the fields stay empty and
  // just their colour is set.
  if (TVAccess* lag = Stock()) material::ReadStockPage(mat, *lag);
  const QColor base =
      RightsReadOnly() ? QApplication::palette().color(QPalette::ToolTipBase) : QColor(Qt::white);
  for (QWidget* w : stockFields_) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, base);
    w->setPalette(palette);
  }
}

void TMaterialVerwaltung::ShowTurnoverPage() {
  const std::array<double, 12> d = material::TurnoverDifferences(mat);
  for (size_t n = 0; n < d.size(); ++n) differences_[n]->SetAsFloat(d[n]);
}

void TMaterialVerwaltung::ShowCopperPage() {
  firmQuote_->SetAsFloat(services_.Firm.DEL1);
  // Reckons with the quote in the input field and not with the firm's, which is shown above for
  // comparison.
  const material::TCopperPrices copper = material::CopperPrices(mat, quote_->AsFloat());
  ShowAmount(copperPurchase_, copper.purchase);
  ShowAmount(copperSales_, copper.sales);
}

// ---- Picture

bool TMaterialVerwaltung::PictureShown() const {
  // isHidden asks about the label itself. isVisible would also be false while the window as a
  // whole is not yet shown.
  return !pictureBox_->isHidden() && !pictureBox_->pixmap().isNull();
}

// Brings the frame into one of three states: the picture, the text Kein Bild, or an empty box. It
// starts from the text and changes to the others just as far as the file allows.
void TMaterialVerwaltung::LoadPicture() {
  const QString path = material::PictureFile(services_.Firm.Pfad8,
                                             QString::fromStdString(mat.FieldText("Bilddatei")));
  // Sync calls this often, so a file that is already on display is not read again. An empty path
  // does not count as a match and resets the frame.
  if (path == pictureShownFor_ && !path.isEmpty()) return;
  pictureShownFor_ = path;
  pictureBox_->hide();
  pictureBox_->setPixmap(QPixmap());
  noPicture_->show();
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    BackToRoot();
    return;
  }
  QImageReader reader(path);
  const QImage image = reader.read();
  BackToRoot();
  // A file of a shown kind that cannot be read leaves the box empty, without the text.
  noPicture_->hide();
  if (image.isNull()) return;
  const QRect box = masterdata::PictureBoxInFrame(image.size(), pictureFrame_->size());
  if (box.isEmpty()) return;
  pictureBox_->setPixmap(QPixmap::fromImage(image));
  // The label scales for display and keeps the pixmap in full size, which is what
  // ShowPictureWindow passes on to the large view.
  pictureBox_->setScaledContents(true);
  pictureBox_->setGeometry(box);
  pictureBox_->show();
}

void TMaterialVerwaltung::ChoosePicture() {
  // The visible save button stands for an article being entered or changed; in other states a
  // double click on the name has no effect.
  if (!Action(CatalogueButton::Speichern)->isVisible() || pictureName_->isReadOnly()) return;
  const QString folder = services_.Firm.Pfad8;
  const QString chosen = services_.ChoosePicture
                             ? services_.ChoosePicture(this, folder, kPictureFilter)
                             : QFileDialog::getOpenFileName(this, QString(), folder, kPictureFilter,
                                                            nullptr, QFileDialog::ReadOnly);
  BackToRoot();
  if (chosen.isEmpty()) return;
  // Only the name is kept: the picture must lie in the picture folder.
  mat.SetFieldValue("Bilddatei", TFieldValue(QFileInfo(chosen).fileName().toStdString()));
  modified_ = true;
  // Forgetting the path makes Sync read the file again, even when the same name was chosen and the
  // file behind it has changed.
  pictureShownFor_.clear();
  Sync();
}

void TMaterialVerwaltung::ShowPictureWindow() {
  // Both buttons have to be visible and a picture loaded, so clicking the picture while browsing
  // does nothing.
  if (!Action(CatalogueButton::Speichern)->isVisible() ||
      !Action(CatalogueButton::NichtSpeichern)->isVisible() || !PictureShown())
    return;
  const QPixmap picture = pictureBox_->pixmap();
  if (services_.ShowPicture) {
    services_.ShowPicture(picture, windowTitle());
  } else {
    // The window is made at the first picture and reused for later ones, as is the note window.
    if (!pictureWindow_) pictureWindow_ = std::make_unique<TViewForm>(this);
    pictureWindow_->ShowPicture(picture, windowTitle());
  }
}

// ---- Note, long text, currency

void TMaterialVerwaltung::ShowNote() {
  const QString file = material::NoteFileName(Article());
  // Without an article there is no file name, and with read-only rights the note stays closed.
  if (file.isEmpty() || RightsReadOnly()) return;
  if (services_.ShowNote) {
    services_.ShowNote(services_.Firm.Pfad5, file, material::kNoteFilter);
  } else {
    if (!notes_) {
      notes_ = std::make_unique<TNotizForm>(this);
      notes_->SetRootDir(services_.RootDir);
    }
    notes_->ShowNote(services_.Firm.Pfad5, file, material::kNoteFilter);
  }
  BackToRoot();
}

void TMaterialVerwaltung::ToggleLongText() {
  if (longText_->isVisible()) {
    // Ends the edit while the editor is still shown, then changes back to the pages.
    if (longText_->Editing()) longText_->EndEdit();
    longText_->hide();
    pages_->show();
    return;
  }
  if (RightsReadOnly() || Article().isEmpty() || !OpenLongTextTables()) return;
  pages_->hide();
  longText_->show();
  longText_->LoadLongText(nullptr, nullptr, Article(), kKind);
  // The focus comes last, because it triggers OnEnter, which may start editing at once; by then
  // the text of this article has to be loaded.
  longText_->setFocus();
}

// Changes the display and leaves the stored amounts in DM. The money fields get the rate and both
// currencies by event, and the calculated amounts follow in Sync through ShowAmount.
void TMaterialVerwaltung::SwitchCurrency() {
  if (services_.Firm.EuroKonv) return;
  euroDisplay_ = !euroDisplay_;
  TCurrencyChange change;
  change.Factor = services_.Firm.EuroKurs;
  change.BaseCurrency = curDM;
  change.DisplayCurrency = euroDisplay_ ? curEuro : curDM;
  for (TWKNumericEdit* edit : money_) {
    TCurrencyChangeEvent event(change);
    QCoreApplication::sendEvent(edit, &event);
  }
  // Within a running Sync the refresh is already under way, and a second one would be turned away.
  if (!syncing_) Sync();
}

// ---- Toolbar

bool TMaterialVerwaltung::HandleButton(CatalogueButton button) {
  // True means that the button is dealt with; false leaves it to the shared window, which also
  // gets the buttons not named here.
  switch (button) {
    case CatalogueButton::NeuAnlegen:
      StartNew();
      return true;
    case CatalogueButton::Bearbeiten:
      StartEdit();
      return true;
    case CatalogueButton::Speichern:
      SaveArticle();
      return true;
    case CatalogueButton::Kopieren:
      Copy();
      return true;
    case CatalogueButton::Ausgabe:
      ListPrint();
      return true;
    case CatalogueButton::Beenden:
      Close();
      return true;
    case CatalogueButton::Suchen:
      Controller().StartSearch();
      Sync();
      searchFields_[0]->setFocus();
      return true;
    case CatalogueButton::NichtSpeichern:
    case CatalogueButton::LoeschenOK:
    case CatalogueButton::SuchenEnde:
      // The pattern's, then the long-text editor is put away with the record.
      if (longText_->Editing()) longText_->EndEdit();
      // The shared window still has to carry out the button itself. Just the text edit is ended
      // beforehand, while its article is still the current one.
      return false;
    default:
      return false;
  }
}

void TMaterialVerwaltung::NewDefaults(TVAccess& view) {
  material::SetNewArticleDefaults(view, services_.Firm.Ekto2, services_.Firm.M_GemKosten,
                                  QDate::currentDate());
}

void TMaterialVerwaltung::StartNew() {
  Controller().StartNewRecord();
  // The controller may decline, for instance when the running edit was not finished. Nothing may
  // be cleared then, as the old record is still on the screen.
  if (Controller().State() != FormState::New) return;
  if (longText_->isVisible()) longText_->SetValue({});
  // The stock view would otherwise go on showing the quantities of the article seen before.
  if (lag_) lag_->Clear();
  sourceNumber_.clear();
  Sync();
  number_->setFocus();
}

void TMaterialVerwaltung::StartEdit() {
  // If editing cannot start, Sync puts the window back in line with the state the controller is
  // really in.
  if (!Controller().StartEditing()) {
    Sync();
    return;
  }
  // Renumber and the mover need the number the article has in the files, and the field may be
  // typed over from now on.
  sourceNumber_ = Article();
  if (longText_->isVisible() && OpenLongTextTables())
    longText_->LoadLongText(nullptr, nullptr, Article(), kKind);
  Sync();
  description_->setFocus();
}

// Runs the rule of the focused field when an action starts without the focus moving, as with F3 or
// a toolbar button. FieldEntered then takes a new starting value: with 100 on entering and 120
// typed, the later real leaving compares against 120 and does not apply the change twice.
void TMaterialVerwaltung::FinishFocusedField() {
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !isAncestorOf(focused)) return;
  // The copy of state copy runs where the save asks for it.
  if (focused == number_ && Controller().State() == FormState::Copy) return;
  FieldLeft(focused);
  FieldEntered(focused);
}

void TMaterialVerwaltung::SaveArticle() {
  FinishFocusedField();
  // A copy first has to be created under its new number. If that fails, nothing is saved and the
  // window stays in state copy, where the number can be corrected.
  if (Controller().State() == FormState::Copy && !MakeCopy()) return;
  Controller().Save();
  const FormState state = Controller().State();
  // Idle after saving means success. In the other states the editor stays open, since the article
  // is still being worked on.
  if (state == FormState::Idle && longText_->isVisible()) {
    if (longText_->Editing()) longText_->EndEdit();
    longText_->hide();
    pages_->show();
  }
  Sync();
  // Still being in state new with an empty Key means that the save was refused for the missing
  // term, so the focus goes there.
  if (state == FormState::New && QString::fromStdString(mat.FieldText("Key")).trimmed().isEmpty())
    searchTerm_->setFocus();
}

void TMaterialVerwaltung::Stored(TVAccess& view, bool inserted) {
  // A newly inserted article is skipped; the supplier price is brought up to date after changes to
  // an existing one.
  if (inserted || !services_.Firm.UseSupplierPrices) return;
  const material::TSupplierPriceRefresh refresh = material::RefreshMainSupplierPrice(view, lip);
  // The article itself is stored by now. A failure here is reported and does not undo it.
  if (refresh.outcome == material::TSupplierPriceRefresh::Failed)
    masterdata::Error(kCaption,
                      QStringLiteral("Der Lieferantenpreis des Artikels konnte nicht gespeichert "
                                     "werden (%1).")
                          .arg(refresh.status));
}

void TMaterialVerwaltung::Close() {
  // The question comes just when something was changed and the record is still open. With No the
  // window closes and the changes are dropped.
  if (modified_ && Editing() &&
      Confirm(MessageKind::Information, QStringLiteral("Daten wurden geändert! speichern?"))) {
    SaveArticle();
    // What could not be stored stays on the screen.
    if (Editing()) return;
  }
  if (longText_->Editing()) longText_->EndEdit();
  Controller().UnlockShownRecord();
  // Takes the focus out of the fields before the window closes, so the last leave rule runs while
  // everything is still in place.
  Toolbar()->setFocus();
  close();
}

void TMaterialVerwaltung::ListPrint() {
  if (!services_.ListPrint) return;
  // Read before BeforePrint, which may end the current state, so the print starts from the article
  // that was shown at the click.
  const QString article = Article();
  Controller().BeforePrint();
  Sync();
  services_.ListPrint(this, article, article);
}

// ---- Copy, renumbering, deletion

void TMaterialVerwaltung::ShowMoverFailure(const masterdata::TArticleMoveResult& result) {
  // Entering the same number again is a slip and gets a notice; other outcomes are shown as
  // errors.
  if (result.outcome == masterdata::TArticleMoveResult::SameNumber) {
    masterdata::Inform(kCaption, result.Message());
  } else {
    masterdata::Error(kCaption, result.Message());
  }
}

void TMaterialVerwaltung::Copy() {
  // Copying starts from state new: the user begins a new article and then picks the one to fill it
  // from.
  if (Controller().State() != FormState::New || !services_.ChooseMaterial) return;
  const QString chosen = services_.ChooseMaterial(this).trimmed();
  bool found = false;
  // A cancelled dialog gives an empty number and ends like an article that was not found: the new
  // record is given up.
  if (!chosen.isEmpty()) {
    mat.Clear();
    mat.SetIndexNumber(0);
    mat.SetFieldValue("M_Konto", TFieldValue(chosen.toStdString()));
    found = mat.GetEqual() == 0;
  }
  if (!found) {
    Controller().NotSave();
    Sync();
    Toolbar()->setFocus();
    return;
  }
  Controller().EnterCopy();
  // mat now holds the original with its old number, which the user is about to type over. MakeCopy
  // finds the source through this member.
  sourceNumber_ = chosen;
  if (!Confirm(MessageKind::Question, QStringLiteral("Sollen die Umsatzdaten übernommen werden?")))
    material::ClearTurnover(mat);
  modified_ = true;
  Sync();
  number_->setFocus();
  number_->selectAll();
}

// Creates the copy in all files of the article and then goes on editing it as a stored article.
// Called on saving, on leaving the number field and before the stock dialog; true means that the
// state copy is over as far as the files are concerned.
bool TMaterialVerwaltung::MakeCopy() {
  masterdata::TArticleFiles files;
  if (!MoverFiles(files)) return false;
  const QString target = Article();
  const masterdata::TArticleMoveResult result =
      masterdata::ArticleNumberMover(files).Move(sourceNumber_, target, false);
  if (!result.Ok()) {
    ShowMoverFailure(result);
    Sync();
    number_->setFocus();
    return false;
  }
  // The copy is the current article now, so a later renumbering has to start from its number.
  sourceNumber_ = target;
  if (longText_->isVisible()) longText_->LoadLongText(nullptr, nullptr, target, kKind);
  Controller().StartEditing();
  Sync();
  return true;
}

// Changes the number of a stored article on F2. An empty number or the old one does nothing;
// otherwise the mover takes the data under sourceNumber_ to the new number.
void TMaterialVerwaltung::Renumber() {
  if (Controller().State() != FormState::Edit) return;
  const QString target = number_->text().trimmed();
  if (target.isEmpty() || target == sourceNumber_.trimmed()) return;
  mat.SetFieldValue("M_Konto", TFieldValue(target.toStdString()));
  masterdata::TArticleFiles files;
  if (!MoverFiles(files)) return;
  const masterdata::TArticleMoveResult result =
      masterdata::ArticleNumberMover(files).Move(sourceNumber_, target, true);
  if (!result.Ok()) {
    ShowMoverFailure(result);
    // The article keeps its number, on the screen too.
    mat.SetFieldValue("M_Konto", TFieldValue(sourceNumber_.toStdString()));
    Sync();
    number_->setFocus();
    return;
  }
  sourceNumber_ = target;
  if (longText_->isVisible()) longText_->LoadLongText(nullptr, nullptr, target, kKind);
  // The mover has changed the stored data, so editing starts again on the article under its new
  // number.
  Controller().StartEditing();
  Sync();
}

// Deletes the article together with its dependent data. On false the controller is told that the
// article is still there.
bool TMaterialVerwaltung::DeleteArticle(TVAccess&) {
  masterdata::TArticleFiles files;
  if (!MoverFiles(files)) return false;
  // The text edit has to end before the deletion, or it could write the text of an article that is
  // gone.
  if (longText_->Editing()) longText_->EndEdit();
  const masterdata::TArticleMoveResult result =
      masterdata::ArticleNumberMover(files).Delete(Article());
  if (!result.Ok()) {
    ShowMoverFailure(result);
    return false;
  }
  longText_->SetValue({});
  return true;
}

void TMaterialVerwaltung::NumberFieldLeft() {
  number_->setToolTip(QString());
  number_->setStatusTip(QString());
  const FormState state = Controller().State();
  // What leaving means depends on the state: copy creates the article, new looks for an existing
  // one. While editing nothing happens, because a new number takes effect through F2.
  if (state == FormState::Copy) {
    MakeCopy();
    return;
  }
  if (state != FormState::New) return;
  const QString typed = Article();
  if (typed.isEmpty()) return;
  // An existing article is opened instead of entering it a second time.
  list.Clear();
  list.SetIndexNumber(0);
  list.SetFieldValue("M_Konto", TFieldValue(typed.toStdString()));
  if (list.GetEqual() == 0) {
    // The lookup ran on list; its position brings mat to the same record without a second search
    // by key. If the record cannot be read there, the new entry goes on.
    mat.SetPosition(list.Position());
    if (mat.GetDirect() == 0) {
      StartEdit();
      return;
    }
  }
  Sync();
}

// ---- Supplier prices and stock

void TMaterialVerwaltung::SupplierPrices() {
  if (RightsReadOnly() || !services_.Firm.UseSupplierPrices || !services_.SupplierPrices ||
      Article().isEmpty())
    return;
  // A price or number still being typed has to be in the record before the dialog takes its
  // starting values from it.
  FinishFocusedField();
  const masterdata::TLiefPreisResult result = services_.SupplierPrices(
      this, material::SupplierPriceInit(mat, euroDisplay_ && !services_.Firm.EuroKonv));
  if (!result.Chosen()) return;
  // A take-over into a record that is only shown would be lost with the next move: it is
  // edited first.
  if (!Editing() && !Controller().StartEditing()) {
    Sync();
    return;
  }
  material::TakeOverSupplierPrice(mat, result, QDate::currentDate());
  modified_ = true;
  Sync();
}

void TMaterialVerwaltung::StockManagement() {
  if (!services_.StockDialog || Article().isEmpty() || RightsReadOnly() ||
      Controller().ReadOnlyLook())
    return;
  FinishFocusedField();
  masterdata::CatalogueController& c = Controller();
  if (c.State() == FormState::Copy && !MakeCopy()) return;
  // The dialog works on an article that exists in the files. A new one is therefore saved first,
  // and if that does not lead to Idle, the stock management does not open.
  if (c.State() == FormState::New) {
    SaveArticle();
    if (c.State() != FormState::Idle) return;
  }
  if (c.State() != FormState::Edit && !c.StartEditing()) {
    Sync();
    return;
  }
  TVAccess* lag = Stock();
  if (!lag) return;
  const masterdata::TLagerResult result =
      services_.StockDialog(this, material::StockDialogInput(mat));
  const material::TStockTakeOver take = material::TakeOverStockResult(mat, *lag, result);
  if (take.offeredPurchasePrice) {
    // The old price is noted before the question. With 10 in the record and 12 offered, a yes puts
    // 12 in and the rule gets 10 as the earlier value; after a no both are 10.
    const double entered = controll::NumberOf(mat, "Einkauf");
    if (Confirm(MessageKind::Information, QStringLiteral("Neuen EK übernehmen?")))
      mat.SetFieldValue("Einkauf", TFieldValue(*take.offeredPurchasePrice));
    material::PurchasePriceLeft(mat, entered, QDate::currentDate());
  }
  modified_ = true;
  // A changed total is saved at once instead of waiting for the user, and then the article is
  // opened for editing again.
  if (take.totalChanged) {
    c.Save();
    if (c.State() == FormState::Idle) c.StartEditing();
  }
  material::ReadStockPage(mat, *lag);
  Sync();
}

// ---- Fields

void TMaterialVerwaltung::FieldEntered(QWidget* field) {
  if (field == number_) {
    // In state copy sourceNumber_ names the article being copied and must survive a return to this
    // field; F2 has no use there either, so the hint is left out.
    if (Controller().State() != FormState::Copy) {
      sourceNumber_ = number_->text().trimmed();
      number_->setToolTip(kRenumberHint);
      number_->setStatusTip(kRenumberHint);
    }
    return;
  }
  const QVariant name = field->property("VAFieldName");
  // Just the fields prepared in BuildRecordArea have an entry, which is the four prices. Others
  // need no old value.
  if (name.isValid() && entered_.count(field))
    entered_[field] = controll::NumberOf(mat, name.toString().toStdString());
}

void TMaterialVerwaltung::FieldLeft(QWidget* field) {
  const auto rule = leaveRules_.find(field);
  if (rule == leaveRules_.end()) return;
  auto* edit = qobject_cast<QLineEdit*>(field);
  // Rules change the record, so they run just while it is being edited and the field accepts
  // input. The number field is let through because NumberFieldLeft checks the state itself.
  if (field != number_ && (!Editing() || (edit && edit->isReadOnly()))) return;
  rule->second();
  if (field == number_) return;
  modified_ = true;
  // False keeps a copper quote that the user has typed. ReadFields follows and shows what the rule
  // changed in neighbouring fields.
  RefreshPage(false);
  ReadFields();
}

// ---- Keys and events

bool TMaterialVerwaltung::PreviewKey(QObject* watched, int key) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (destroying_ || !widget || (widget != this && !isAncestorOf(widget))) return false;
  // A dialog of the window's own (the note, the picture) keeps its keys.
  if (QApplication::activeModalWidget() || longText_->Editing()) return false;
  // Tested before the state checks, so the supplier prices can be reached while an article is
  // being entered.
  if (key == Qt::Key_F3) {
    SupplierPrices();
    return true;
  }
  for (int i = 0; i < int(searchFields_.size()); ++i) {
    if (watched == searchFields_[size_t(i)] && (key == Qt::Key_Up || key == Qt::Key_Down)) {
      SearchRing(i, key == Qt::Key_Down);
      return true;
    }
  }
  const FormState state = Controller().State();
  if (key == Qt::Key_F2 && watched == number_ && state == FormState::Edit) {
    Renumber();
    return true;
  }
  const bool entering =
      state == FormState::New || state == FormState::Edit || state == FormState::Copy;
  // While entering, the other keys belong to the fields; Escape alone goes on to the shared
  // window. The F2 for renumbering has to be tested before this line.
  if (entering && key != Qt::Key_Escape) return false;
  if (List()->Reading()) return false;
  if (key == Qt::Key_F2) {
    if (state == FormState::Search) {
      FragmentSearch();
    } else if (Controller().Mode() == ToolbarMode::Browse && state == FormState::Idle &&
               Action(CatalogueButton::Suchen)->isVisible()) {
      Controller().StartSearch();
      Sync();
      searchFields_[0]->setFocus();
    }
    // F2 counts as used even when the state allows neither search, so it does not reach the field.
    return true;
  }
  if (key == Qt::Key_F6) {
    pages_->setCurrentWidget(pages_->findChild<QWidget*>(QStringLiteral("TS_Werkstoff")));
    return true;
  }
  const bool used = CatalogueWindow::PreviewKey(watched, key);
  // After Escape the long-text editor must not stay open over a record that was given up.
  if (used && key == Qt::Key_Escape) {
    if (longText_->isVisible()) {
      longText_->hide();
      pages_->show();
    }
    number_->setFocus();
  }
  return used;
}

bool TMaterialVerwaltung::eventFilter(QObject* watched, QEvent* event) {
  // The shared window's filter is passed over too, since the parts it would work with may already
  // be gone.
  if (destroying_) return QMainWindow::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A window that loses or gets back the activation keeps its field: no leaving, no entering.
    const bool window = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    // Widgets outside the window, such as those of a dialog, send their focus events past the
    // leave rules.
    if (widget && !window && isAncestorOf(widget)) {
      if (type == QEvent::FocusIn) {
        FieldEntered(widget);
        for (int i = 0; i < int(searchFields_.size()); ++i)
          if (widget == searchFields_[size_t(i)]) SearchFieldFocused(i);
      } else {
        FieldLeft(widget);
      }
    }
  } else if (type == QEvent::MouseButtonDblClick) {
    if (watched == pictureName_) {
      ChoosePicture();
      return true;
    }
    if (watched == mainPlace_) {
      StockManagement();
      return true;
    }
    for (int i = 0; i < kSearchTreeField; ++i) {
      if (watched == searchFields_[size_t(i)]) {
        List()->ShowList(0, searchFields_[size_t(i)]->text(), int16_t(i));
        // Returning true ends the double click here; otherwise the field would select the word
        // under the mouse.
        return true;
      }
    }
  } else if (type == QEvent::MouseButtonRelease && watched == pictureBox_) {
    ShowPictureWindow();
  }
  return CatalogueWindow::eventFilter(watched, event);
}

// ---- Search panel

void TMaterialVerwaltung::SearchFieldFocused(int index) {
  QLineEdit* field = searchFields_[size_t(index)];
  if (index == kSearchTreeField) {
    if (!OpenSearchTree()) return;
    // The controller knows the four key fields but not the tree, so the tree is reported as field
    // 0. Its text is kept, while the other fields start empty.
    Controller().SearchFieldEntered(0);
    List()->ShowList(0, field->text(), TBTR_ListBox::kSearchVariant);
    return;
  }
  Controller().SearchFieldEntered(index);
  field->clear();
  // clear() does not emit textEdited, so the list has to be set to the beginning explicitly.
  List()->ShowList(0, QString(), int16_t(index));
  Sync();
}

void TMaterialVerwaltung::SearchEnter(int index) {
  QLineEdit* field = searchFields_[size_t(index)];
  if (index == kSearchTreeField) {
    List()->SetFocus();
    return;
  }
  // True means that the text led to an article, which is then shown. Otherwise the list is placed
  // at the text and takes the focus for choosing by hand.
  if (!Controller().SearchEnter(index, field->text())) {
    List()->ShowList(0, field->text().trimmed(), int16_t(index));
    Sync();
    List()->SetFocus();
    return;
  }
  Sync();
  description_->setFocus();
}

void TMaterialVerwaltung::SearchRing(int index, bool down) {
  const int n = int(searchFields_.size());
  // Adding n - 1 steps back by one without going negative. With five fields, up from 0 gives 4 % 5
  // = 4, and down from 4 gives 5 % 5 = 0.
  const int next = (index + (down ? 1 : n - 1)) % n;
  // The last three fields stand in the panel's second row: shown before the focus goes there,
  // hidden after it left them (a hidden field would hand the focus on along the row).
  if (next >= 2) SetSearchRowsShown(true);
  searchFields_[size_t(next)]->setFocus();
  if (next < 2) SetSearchRowsShown(false);
}

void TMaterialVerwaltung::ToggleSearchRows() {
  SetSearchRowsShown(!searchRowsShown_);
}

void TMaterialVerwaltung::SetSearchRowsShown(bool shown) {
  searchRowsShown_ = shown;
  QWidget* focused = QApplication::focusWidget();
  // The focus moves to the first field before its own field disappears; Qt would otherwise choose
  // the next widget by itself.
  if (!shown && focused &&
      std::find(searchSecondRow_.begin(), searchSecondRow_.end(), focused) !=
          searchSecondRow_.end())
    searchFields_[0]->setFocus();
  for (QWidget* w : searchSecondRow_) w->setVisible(shown);
}

void TMaterialVerwaltung::FragmentSearch() {
  // Without a chosen article the window stays as it is. After a choice the number is remembered as
  // the source for a later renumbering.
  if (!OpenFragment()) return;
  sourceNumber_ = Article();
  Sync();
}
