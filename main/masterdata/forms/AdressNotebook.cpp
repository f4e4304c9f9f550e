#include "masterdata/forms/AdressNotebook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "BTRVTables.h"
#include "BTR_ListBox.h"
#include "BildAnzeige.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "DesktopFileManager.h"
#include "EventTypes.h"
#include "FieldBinding.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "Notiz.h"
#include "PictureMask.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "WaitCursor.h"
#include "masterdata/core/AddressActions.h"
#include "masterdata/core/AddressLinks.h"
#include "masterdata/core/AddressRecord.h"
#include "masterdata/core/CustomerTurnover.h"
#include "masterdata/core/PhoneDirectory.h"
#include "masterdata/forms/ADRLong.h"
#include "masterdata/forms/ADRRechnung.h"
#include "masterdata/forms/CatalogueParts.h"
#include "masterdata/forms/DocZuOrd.h"
#include "masterdata/forms/PhoneDirectoryReceiver.h"

using masterdata::AddressFormState;
using masterdata::AddressWindowController;
using masterdata::FieldColour;
using masterdata::ToolbarMode;
namespace address_move = masterdata::address_move;

namespace {

const QColor kDeleteColour(255, 136, 136);
const QColor kNoExtendedAddress(255, 128, 0);
const QColor kExtendedAddress(Qt::green);  // lime
const QString kCreateExtended =
    QStringLiteral("Klicken Sie hier, um eine erweiterte Adresse anzulegen.");
const QString kEditExtended =
    QStringLiteral("Klicken Sie hier, um die erweiterte Adresse zu bearbeiten.");
const QString kPictureFilter = QStringLiteral(
    "Alle Dateien (*.bmp *.ico *.emf *.wmf *.jpg);;Bitmaps (*.bmp);;Symbole (*.ico);;"
    "Erweiterte Metadateien (*.emf);;Jpg-Dateien (*.jpg);;Metadateien (*.wmf)");

constexpr int KindIndex(masterdata::AddressKind kind) {
  switch (kind) {
    case masterdata::AddressKind::Customer:
      return 0;
    case masterdata::AddressKind::Supplier:
      return 1;
    case masterdata::AddressKind::Staff:
      break;
  }
  return 2;
}

constexpr masterdata::AddressKind kKinds[] = {masterdata::AddressKind::Customer,
                                              masterdata::AddressKind::Supplier,
                                              masterdata::AddressKind::Staff};

char KindLetter(masterdata::AddressKind kind) {
  switch (kind) {
    case masterdata::AddressKind::Supplier:
      return 'K';
    case masterdata::AddressKind::Staff:
      return 'P';
    default:
      return 'D';
  }
}

// A record view as the currency display reads and writes it.
class ViewCurrency : public TCurrencyRecord {
 public:
  explicit ViewCurrency(TVAccess& view) : view_(view) {}
  QString VAccessName() const override { return QString::fromStdString(view_.Name()); }
  QString FieldValue(const QString& field) const override {
    return QString::fromStdString(view_.FieldText(field.toStdString()));
  }
  void SetFieldValue(const QString& field, const QString& value) override {
    view_.SetFieldValue(field.toStdString(), value.toStdString());
  }

 private:
  TVAccess& view_;
};

void Colour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}

}  // namespace

TAdressNotebook::TAdressNotebook(TAdressNotebookServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  // The content of a module subwindow, not a window of its own.
  setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("AdressNotebook"));
  setWindowTitle(AddressWindowController::kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  // The opener focuses the window when it activates it again; that focus shows a pending key.
  setFocusPolicy(Qt::ClickFocus);
  if (!services_.Beep) services_.Beep = [] { QApplication::beep(); };
  if (!services_.StartDialProgram)
    services_.StartDialProgram = [this](const QString& program, const QString& number) {
      return TForm_Controll::DialNumber(program, number, services_.Controll->Messages());
    };

  controller_ = std::make_unique<AddressWindowController>(
      *services_.Controll, static_cast<masterdata::AddressSurface&>(*this));
  opened_ = controller_->Open();

  receiver_ = new masterdata::TPhoneDirectoryReceiver(services_.RootDir.toStdString(), this);
  receiver_->OnAddressReceived = [this](const masterdata::TPhoneDirectoryAddress& address) {
    Received(address);
  };

  BuildToolbar();
  BuildPages();

  using C = AddressWindowController;
  const std::pair<AddressButton, void (C::*)()> runs[] = {
      {AddressButton::Loeschen, &C::BeginDelete},
      {AddressButton::NichtSpeichern, &C::NotSave},
      {AddressButton::LoeschenOK, &C::ConfirmDelete},
      {AddressButton::NichtLoeschen, &C::CancelDelete},
      {AddressButton::SuchEnde, &C::EndSearch},
  };
  for (const auto& [button, operation] : runs)
    connect(actions_[button], &QAction::triggered, this,
            [this, op = operation] { Run([this, op] { ((*controller_).*op)(); }); });
  connect(actions_[AddressButton::Neu], &QAction::triggered, this, [this] {
    Run([this] { controller_->StartNewRecord(); });
    Current().account->setFocus();
  });
  connect(actions_[AddressButton::Suchen], &QAction::triggered, this, [this] { BeginSearch(); });
  connect(actions_[AddressButton::Bearbeiten], &QAction::triggered, this, [this] {
    Run([this] { controller_->StartEditing(); });
    if (controller_->State() == AddressFormState::Edit) Current().name1->setFocus();
  });
  connect(actions_[AddressButton::Speichern], &QAction::triggered, this, [this] {
    // A money field keeps the focus while a toolbar button is clicked: its typed text first.
    for (QWidget* w : Current().money)
      StoreMoney(static_cast<QLineEdit*>(w),
                 EuroDisplay() && !services_.Controll->Firm().Settings.EuroKonv);
    std::optional<QString> prgruppe;
    if (controller_->Kind() == AddressKind::Customer) prgruppe = prgruppe_->text();
    Run([this, prgruppe] { controller_->Save(prgruppe); });
  });
  connect(actions_[AddressButton::Beenden], &QAction::triggered, this, [this] {
    controller_->Close();
    close();
  });
  connect(actions_[AddressButton::Rechnungsanschrift], &QAction::triggered, this,
          [this] { OpenInvoiceAddresses(); });
  connect(actions_[AddressButton::Ausgabe], &QAction::triggered, this, [this] {
    if (!services_.ListPrint) return;
    // The list print reads the kind's table on views of its own; the shown record is locked
    // again afterwards, as after a move.
    controller_->UnlockShownRecord();
    services_.ListPrint(this, KindLetter(controller_->Kind()));
    Run([this] { controller_->LockShownRecord(); });
  });
  connect(miKlickTel_, &QAction::triggered, this, [this] { ToggleKlickTel(); });
  connect(miUmsatzabgleich_, &QAction::triggered, this, [this] { ReconcileTurnover(); });
  for (auto [action, direction] :
       {std::pair{miOutlookExport_, 'E'}, std::pair{miOutlookImport_, 'I'}})
    connect(action, &QAction::triggered, this, [this, direction] {
      if (services_.OpenOutlookExchange)
        services_.OpenOutlookExchange(KindLetter(controller_->Kind()), direction);
    });

  for (PageParts& p : parts_) {
    connect(p.account, &QLineEdit::editingFinished, this, [this, kind = p.kind] {
      PageParts& parts = Parts(kind);
      const AddressFormState state = controller_->State();
      if (kind != controller_->Kind() || parts.account->isReadOnly() ||
          (state != AddressFormState::New && state != AddressFormState::NewReserved))
        return;
      Run([this, &parts] { controller_->AccountFieldLeft(parts.account->text()); });
    });
    for (QWidget* w : p.money) {
      auto* edit = static_cast<QLineEdit*>(w);
      connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        StoreMoney(edit, EuroDisplay() && !services_.Controll->Firm().Settings.EuroKonv);
        if (turnoverPanel_->isVisible()) ShowTurnover();
      });
    }
  }

  // The currency display: none to choose while the data are kept in euro.
  euroDisplay_ =
      services_.Controll->Firm().Settings.EuroKonv || services_.Controll->Firm().Settings.Euro;

  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] {
    controller_->Tick();
    setWindowTitle(controller_->Caption() + captionSuffix_);
  });
  qApp->installEventFilter(this);
  Sync();
}

TAdressNotebook::~TAdressNotebook() {
  qApp->removeEventFilter(this);
  // The lists read through the controller's views; they go first.
  for (PageParts& p : parts_) delete p.list;
}

QAction* TAdressNotebook::Action(AddressButton button) const {
  const auto it = actions_.find(button);
  return it == actions_.end() ? nullptr : it->second;
}

QWidget* TAdressNotebook::Page(AddressKind kind) const {
  return parts_[size_t(KindIndex(kind))].page;
}

TAdressNotebook::PageParts& TAdressNotebook::Parts(AddressKind kind) {
  return parts_[size_t(KindIndex(kind))];
}

TAdressNotebook::PageParts& TAdressNotebook::Current() {
  return Parts(controller_->Kind());
}

TVAccess& TAdressNotebook::RecordView() const {
  return controller_->Record(controller_->Kind());
}

QString TAdressNotebook::RecordText(const char* field) const {
  return QString::fromStdString(RecordView().FieldText(field));
}

void TAdressNotebook::Run(const std::function<void()>& operation) {
  operation();
  Sync();
}

// ---- Mirroring the controller

void TAdressNotebook::Sync() {
  if (syncing_) return;
  syncing_ = true;
  setWindowTitle(controller_->Caption() + captionSuffix_);
  if (controller_->CaptionRunning() != timer_->isActive()) {
    if (controller_->CaptionRunning()) {
      timer_->start();
    } else {
      timer_->stop();
    }
  }
  for (const auto& [button, action] : actions_) {
    action->setVisible(controller_->ButtonVisible(button));
    action->setEnabled((button != AddressButton::Ausgabe || services_.ListPrint) &&
                       controller_->ButtonEnabled(button));
  }
  miKlickTel_->setEnabled(controller_->KlickTelEnabled());
  miUmsatzabgleich_->setEnabled(controller_->TurnoverReconcileEnabled());
  const bool outlook =
      services_.OpenOutlookExchange && services_.OutlookAvailable && services_.OutlookAvailable();
  miOutlookExport_->setEnabled(outlook);
  miOutlookImport_->setEnabled(outlook);

  const int index = KindIndex(controller_->Kind());
  if (pages_->currentIndex() != index) pages_->setCurrentIndex(index);
  for (PageParts& p : parts_) SyncPage(p, p.kind == controller_->Kind());

  if (controller_->Kind() == AddressKind::Customer) {
    ShowInternalNote();
    if (turnoverPanel_->isVisible()) ShowTurnover();
  } else {
    turnoverPanel_->hide();
  }
  if (controller_->Kind() == AddressKind::Staff) {
    ShowStaffTotals();
    LoadPicture();
  }
  syncing_ = false;
}

void TAdressNotebook::SyncPage(PageParts& p, bool current) {
  const bool search = current && controller_->SearchPanelVisible();
  p.searchPanel->setVisible(search);
  p.header->setVisible(!search);
  const int position = current && controller_->SplitterOpen()
                           ? controller_->SplitterPosition()
                           : AddressWindowController::kSplitterClosed;
  if (position != p.splitterShown) {
    p.splitterShown = position;
    p.splitter->setSizes({position, std::max(0, p.splitter->height() - position)});
  }
  const bool listEnabled = current && controller_->ListEnabled();
  if (listEnabled != p.listWasEnabled) {
    p.listWasEnabled = listEnabled;
    p.list->setEnabled(listEnabled);
  }

  const bool readOnly = controller_->FieldsReadOnly();
  const bool protectedLines = current && controller_->ProtectedLines();
  const bool rights = controller_->ReadOnlyRights();
  QColor base = Qt::white;
  if (current && controller_->Colour() == FieldColour::DeletePending) base = kDeleteColour;
  if (current && controller_->Colour() == FieldColour::ReadOnly)
    base = QApplication::palette().color(QPalette::ToolTipBase);
  for (QLineEdit* edit : p.edits) {
    const bool guarded =
        protectedLines &&
        std::find(p.protectedEdits.begin(), p.protectedEdits.end(), edit) != p.protectedEdits.end();
    edit->setReadOnly(readOnly || guarded);
    if (current) Colour(edit, base);
  }
  p.account->setReadOnly(!(current && controller_->AccountEditable()));
  if (current) Colour(p.account, base);
  for (TWKDateEdit* date : p.dates) {
    date->setEnabled(!readOnly);
    date->SetColor(readOnly ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white));
  }
  for (QCheckBox* check : p.checks) check->setEnabled(!readOnly);
  for (QAbstractButton* b : p.flatButtons) b->setEnabled(controller_->FlatButtonsEnabled());
  for (QAbstractButton* b : p.absentButtons) b->setEnabled(false);
  // The access data are edited only beside an address that is being saved.
  if (p.accessDataButton && !controller_->ButtonVisible(AddressButton::Speichern))
    p.accessDataButton->setEnabled(false);
  // Under read-only rights the notes, the document management and the suppliers' prices and
  // access data are not offered.
  p.noteButton->setVisible(!rights);
  if (p.materialsButton) p.materialsButton->setVisible(!rights);
  if (p.accessDataButton) p.accessDataButton->setVisible(!rights);
  if (controller_->ReadOnlyLook()) p.noteButton->setEnabled(false);
  p.wordButton->setVisible(services_.ShowAccountDocuments && services_.DocumentsAvailable &&
                           services_.DocumentsAvailable());
  p.copyButton->setVisible(controller_->CopyButtonsVisible());
  if (p.clipboardButton) {
    p.clipboardButton->setVisible(controller_->ClipboardButtonsVisible());
    p.clipboardButton->setEnabled(!controller_->ReadOnlyLook());
  }
  const bool dmData = !services_.Controll->Firm().Settings.EuroKonv;
  p.euroButton->setVisible(dmData && !euroDisplay_);
  p.dmButton->setVisible(dmData && euroDisplay_);
  p.currencyLabel->setText(euroDisplay_ ? QStringLiteral("EUR") : QStringLiteral("DM"));

  p.mark->setVisible(current && controller_->ExtendedMarksVisible());
  QPalette palette = p.mark->palette();
  palette.setColor(QPalette::Button,
                   controller_->ExtendedAddressExists() ? kExtendedAddress : kNoExtendedAddress);
  p.mark->setPalette(palette);
  p.mark->setToolTip(
      controller_->Mode() == ToolbarMode::Browse
          ? QString()
          : (controller_->ExtendedAddressExists() ? kEditExtended : kCreateExtended));

  const bool links =
      masterdata::DialingConfigured(services_.DialSetting ? services_.DialSetting() : QString());
  for (QLabel* label : p.phoneLabels) {
    QFont font = label->font();
    font.setBold(links);
    label->setFont(font);
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText,
                links ? QColor(Qt::darkBlue) : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(lp);
  }
  ReadFields(p);
  if (current) ShowMoney(p);
}

void TAdressNotebook::ReadFields(PageParts& parts) {
  for (QWidget* w : parts.bound) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
}

void TAdressNotebook::ShowMoney(PageParts& parts) {
  ViewCurrency record(controller_->Record(parts.kind));
  const bool convert = euroDisplay_ && !services_.Controll->Firm().Settings.EuroKonv;
  for (QWidget* control : parts.money) {
    GuardFieldAccess(control->property("VAFieldName").toString(),
                     [&] { services_.Controll->FormatCurrencyText(record, convert, control); });
  }
}

void TAdressNotebook::StoreMoney(QLineEdit* edit, bool convert) {
  // Only a typed amount goes back: showing and leaving a field leaves the record as it was.
  if (edit->isReadOnly() || !edit->isModified()) return;
  ViewCurrency record(RecordView());
  GuardFieldAccess(edit->property("VAFieldName").toString(),
                   [&] { services_.Controll->StoreCurrencyText(record, convert, edit); });
  edit->setModified(false);
}

void TAdressNotebook::ShowTurnover() {
  try {
    const std::array<QString, 13> texts =
        masterdata::TurnoverDifferenceTexts(controller_->Record(AddressKind::Customer));
    for (size_t i = 0; i < texts.size(); ++i) differences_[i]->setText(texts[i]);
  } catch (const std::exception& e) {
    Error(QString::fromUtf8(e.what()));
  }
  findChild<QLabel*>(QStringLiteral("LabelUmsatzWaehrung"))
      ->setText(euroDisplay_ ? QStringLiteral("EUR") : QStringLiteral("DM"));
}

void TAdressNotebook::ShowStaffTotals() {
  const AddressWindowController::StaffTotals totals = controller_->CurrentStaffTotals();
  urlaubTotal_->setText(FormatGermanNumber(totals.urlaub, 1, false));
  krankTotal_->setText(FormatGermanNumber(totals.krank, 1, false));
}

void TAdressNotebook::ShowInternalNote() {
  internalNote_->setVisible(
      QString::fromStdString(controller_->Record(AddressKind::Customer).FieldText("I_Hinweis")) ==
      QLatin1String("True"));
}

// ---- Surface

bool TAdressNotebook::AskWarning(const QString& text) {
  return masterdata::AskWarning(AddressWindowController::kCaption, text);
}

void TAdressNotebook::Warn(const QString& text) {
  masterdata::Warn(AddressWindowController::kCaption, text);
}

void TAdressNotebook::Error(const QString& text) {
  masterdata::Error(AddressWindowController::kCaption, text);
}

void TAdressNotebook::Inform(const QString& text) {
  masterdata::Inform(AddressWindowController::kCaption, text);
}

void TAdressNotebook::SetHint(const QString& text) {
  masterdata::SendHint(this, text);
}

void TAdressNotebook::BringToFront() {
  masterdata::BringWindowToFront(this);
}

void TAdressNotebook::Beep() {
  services_.Beep();
}

void TAdressNotebook::ShowCaptionSuffix(const QString& suffix) {
  captionSuffix_ = suffix;
  setWindowTitle(controller_->Caption() + captionSuffix_);
}

// ---- Lifecycle

void TAdressNotebook::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Connected once: a lambda connection is never unique, and each show would add one more.
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (sub && sub != connectedSubWindow_) {
    connectedSubWindow_ = sub;
    if (QMdiArea* area = sub->mdiArea()) {
      // Inside the main window the subwindow's activation counts; another subwindow taking it
      // over is a deactivation, the main window losing it (a dialog) is none.
      connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (active == sub) {
          FormActivate();
        } else if (active) {
          FormDeactivate();
        }
      });
    }
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates now) {
              if (now & Qt::WindowMinimized) FormDeactivate();
            });
  }
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TAdressNotebook::FormShow() {
  controller_->SetReadOnlyRights(services_.ReadOnlyRights && services_.ReadOnlyRights());
  controller_->Show();
  ApplyRights();
  Sync();
  turnoverPanel_->hide();
  // A reference asked for wins over the editor's project.
  if (ShowPendingReference() || !services_.ProjectCustomer) return;
  const QString customer = services_.ProjectCustomer().trimmed();
  if (customer.isEmpty() || !pages_->isTabVisible(KindIndex(AddressKind::Customer))) return;
  Run([this, &customer] { controller_->ShowProjectCustomer(customer); });
  if (controller_->State() == AddressFormState::Edit) Current().name1->setFocus();
}

void TAdressNotebook::FormActivate() {
  const bool rights = services_.ReadOnlyRights && services_.ReadOnlyRights();
  if (rights != controller_->ReadOnlyRights()) controller_->SetReadOnlyRights(rights);
  Sync();
  ShowPendingReference();
}

void TAdressNotebook::FormDeactivate() {
  if (asking_) return;
  asking_ = true;
  if (controller_->AskSavePendingEdit()) Sync();
  asking_ = false;
}

void TAdressNotebook::ApplyRights() {
  const std::array<uint8_t, 3> rights =
      services_.AddressRights ? services_.AddressRights() : std::array<uint8_t, 3>{};
  int first = -1;
  for (int i = 0; i < 3; ++i) {
    const bool hidden = rights[size_t(i)] == uint8_t('d');
    pages_->setTabVisible(i, !hidden);
    if (!hidden && first < 0) first = i;
  }
  // The window starts on the first page the user may see.
  if (first > 0 && controller_->Kind() == AddressKind::Customer) {
    syncing_ = true;
    controller_->ChangeKind(kKinds[first]);
    syncing_ = false;
  }
}

bool TAdressNotebook::ShowPendingReference() {
  QString reference = services_.TakeOpenAtKey ? services_.TakeOpenAtKey() : QString();
  if (reference.isEmpty() && services_.TakeCallerReference)
    reference = services_.TakeCallerReference();
  if (reference.isEmpty()) return false;
  // A page the user may not see is not opened.
  for (AddressKind kind : kKinds)
    if (reference.front() == QChar(char(kind)) && !pages_->isTabVisible(KindIndex(kind)))
      return false;
  Run([this, &reference] { controller_->ShowReference(reference); });
  if (controller_->State() == AddressFormState::Edit) Current().name1->setFocus();
  return true;
}

void TAdressNotebook::PageChanged(int index) {
  if (syncing_ || index < 0 || index > 2) return;
  if (kKinds[index] == controller_->Kind()) return;
  // A page change ends the hand-over from the phone directory.
  miKlickTel_->setChecked(false);
  receiver_->SetReceiveMode(false);
  turnoverPanel_->hide();
  Run([this, index] { controller_->ChangeKind(kKinds[index]); });
}

void TAdressNotebook::closeEvent(QCloseEvent* event) {
  asking_ = true;
  controller_->AskSavePendingEdit();
  controller_->Close();
  asking_ = false;
  receiver_->SetReceiveMode(false);
  QMainWindow::closeEvent(event);
}

void TAdressNotebook::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Standing alone (not in the main window's area), the window's own activation counts.
  if (qobject_cast<QMdiSubWindow*>(parentWidget())) return;
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      FormActivate();
    } else if (!QApplication::activeModalWidget()) {
      FormDeactivate();
    }
  }
}

void TAdressNotebook::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  if (shown_) ShowPendingReference();
}

// ---- Keys

bool TAdressNotebook::PreviewKey(QObject* watched, int key) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  if (QApplication::activeModalWidget() && !isAncestorOf(QApplication::activeModalWidget()))
    return false;
  if (key == Qt::Key_F6) {
    QAction* invoice = actions_[AddressButton::Rechnungsanschrift];
    if (!invoice->isVisible() || !invoice->isEnabled()) return false;
    OpenInvoiceAddresses();
    return true;
  }
  const AddressFormState state = controller_->State();
  if (state == AddressFormState::New || state == AddressFormState::NewReserved ||
      state == AddressFormState::Edit)
    return false;
  if (key == Qt::Key_Escape) {
    Run([this] { controller_->Escape(); });
    turnoverPanel_->hide();
    return true;
  }
  PageParts& page = Current();
  if (page.list->Reading()) return false;
  // The list pages by itself while it has the focus.
  if (page.list->isAncestorOf(widget)) return false;
  if (key == Qt::Key_F2 && controller_->SearchPanelVisible() && services_.ChooseFromCatalogue) {
    PickAddress();
    return true;
  }
  if (key == Qt::Key_F2) {
    if (!actions_[AddressButton::Suchen]->isVisible()) return false;
    BeginSearch();
    return true;
  }
  const int operation = masterdata::PagingMove(key, {.previous = address_move::kPrevious,
                                                     .next = address_move::kNext,
                                                     .first = address_move::kFirstOfKind,
                                                     .last = address_move::kLastOfKind});
  if (operation == 0) return false;
  Run([this, operation] { controller_->MoveRecord(operation); });
  return true;
}

void TAdressNotebook::BeginSearch() {
  Run([this] { controller_->StartSearch(); });
  // Entering the account field shows the list from the start.
  if (controller_->SearchPanelVisible() && !Current().searchFields.empty())
    Current().searchFields.front()->setFocus();
}

void TAdressNotebook::SearchFieldKey(PageParts& parts, size_t key) {
  controller_->SearchFieldEntered(int(key));
  parts.searchFields[key]->clear();
  parts.list->ShowList(0, QString(), int16_t(key));
  Sync();
}

bool TAdressNotebook::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::MouseButtonDblClick)
    return QMainWindow::eventFilter(watched, event);
  PageParts& page = Current();
  for (size_t key = 0; key < page.searchFields.size(); ++key) {
    if (watched != page.searchFields[key]) continue;
    if (type == QEvent::FocusIn) {
      SearchFieldKey(page, key);
    } else if (type == QEvent::MouseButtonDblClick) {
      controller_->SearchFieldDoubleClicked(int(key));
      page.list->ShowList(0, page.searchFields[key]->text(), int16_t(key));
      Sync();
      return true;
    } else {
      const int k = static_cast<QKeyEvent*>(event)->key();
      if (k == Qt::Key_Up || k == Qt::Key_Down) {
        // The search fields form a ring.
        const size_t n = page.searchFields.size();
        page.searchFields[(key + (k == Qt::Key_Down ? 1 : n - 1)) % n]->setFocus();
        return true;
      }
    }
  }
  if (type == QEvent::MouseButtonDblClick) {
    if (watched == page.homepage && !page.homepage->isReadOnly()) {
      const QString text = masterdata::HomepageAfterDoubleClick(page.homepage->text());
      if (text != page.homepage->text()) {
        controller_->Mail().SetFieldValue("Homepage", text.toStdString());
        ReadFields(page);
      }
      return true;
    }
    if (watched == pictureName_) {
      ChoosePicture();
      return true;
    }
    if (watched == wageKind_ && services_.ChooseFromCatalogue) {
      ChooseWageKind();
      return true;
    }
  }
  if (type == QEvent::KeyPress) return PreviewKey(watched, static_cast<QKeyEvent*>(event)->key());
  return QMainWindow::eventFilter(watched, event);
}

// ---- Actions on the shown address

void TAdressNotebook::PickAddress() {
  TCatalogueChoice choice;
  if (!services_.ChooseFromCatalogue(this, 'A', KindLetter(controller_->Kind()), choice) ||
      choice.Position == 0)
    return;
  for (int index = 0; index < 3; ++index) {
    if (KindLetter(kKinds[index]) != choice.Art) continue;
    if (!pages_->isTabVisible(index)) return;
    pages_->setCurrentIndex(index);
  }
  Run([this, &choice] { controller_->ListDoubleClicked(choice.Position); });
}

void TAdressNotebook::CopyFromSearchDialog() {
  const AddressKind kind = controller_->Kind();
  TVAccess& copy = controller_->CopyView(kind);
  if (!services_.ChooseFromSearchDialog(this, KindLetter(kind), copy,
                                        Current().account->text().trimmed()) ||
      !controller_->CopyFromAddress(copy.Position()))
    return;
  ReadFields(Current());
  ShowMoney(Current());
}

void TAdressNotebook::ChooseWageKind() {
  // Only an address being edited takes the choice: a shown one would not keep it.
  if (wageKind_->isReadOnly()) return;
  TCatalogueChoice choice;
  if (!services_.ChooseFromCatalogue(this, 'L', 0, choice) || choice.Position == 0) return;
  const QString number = choice.Nummer.trimmed();
  wageKind_->setText(number);
  controller_->Record(masterdata::AddressKind::Staff)
      .SetFieldValue("Lohnart", number.toStdString());
}

QString TAdressNotebook::FirmFolder(int n) const {
  QString folder = services_.Controll->GetFirmPath(n);
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder;
}

void TAdressNotebook::BackToRoot() const {
  if (!services_.RootDir.isEmpty()) QDir::setCurrent(services_.RootDir);
}

void TAdressNotebook::ShowNote() {
  const QString account = RecordText("Konto").trimmed();
  const QString file = masterdata::NoteFileName(controller_->Kind(), account);
  if (account.isEmpty() || file.isEmpty()) return;
  const QString folder = FirmFolder(5);
  const QString filter = masterdata::NoteFileFilter(controller_->Kind());
  if (services_.ShowNote) {
    services_.ShowNote(folder, file, filter);
  } else {
    if (!notes_) {
      notes_ = std::make_unique<TNotizForm>(this);
      notes_->SetRootDir(services_.RootDir);
    }
    notes_->ShowNote(folder, file, filter);
  }
  BackToRoot();
}

void TAdressNotebook::OpenEmail() {
  const QString text = Current().email->text();
  if (text.trimmed().isEmpty() || !services_.Forms.Links) return;
  const QUrl url = masterdata::EmailLink(text);
  if (url.isEmpty()) return;
  WaitCursor wait;
  services_.Forms.Links->Open(url);
}

void TAdressNotebook::OpenHomepage() {
  QLineEdit* field = Current().homepage;
  if (!field || field->text().trimmed().isEmpty() || !services_.Forms.Links) return;
  const QUrl url = masterdata::HomepageLink(field->text());
  if (!url.isEmpty()) services_.Forms.Links->Open(url);
}

void TAdressNotebook::Dial(const QString& field) {
  const QString setting = services_.DialSetting ? services_.DialSetting() : QString();
  const masterdata::DialCommand command =
      masterdata::DialCommandFor(setting, RecordText(field.toLatin1().constData()));
  switch (command.kind) {
    case masterdata::DialCommand::Kind::Url:
      if (services_.Forms.Links) services_.Forms.Links->Open(command.url);
      break;
    case masterdata::DialCommand::Kind::Program:
      services_.StartDialProgram(command.program, command.argument);
      break;
    case masterdata::DialCommand::Kind::None:
      break;
  }
}

void TAdressNotebook::OpenDocuments() {
  const AddressKind kind = controller_->Kind();
  const bool staff = kind == AddressKind::Staff;
  TDocZuOrdInput input;
  input.Kind = QChar(char(kind));
  input.Account = RecordText("Konto").trimmed();
  input.SearchTerm = RecordText("Key").trimmed();
  input.AddressLines = {RecordText("Anrede"),
                        RecordText("Bezeichn"),
                        staff ? QString() : RecordText("Branche"),
                        staff ? QString() : RecordText("Postfach"),
                        RecordText("Strasse"),
                        RecordText("Ort")};
  input.DefaultFolder = FirmFolder(5);
  TDesktopFileManager desktop;
  TDocZuOrd window(services_.Forms, services_.Files ? services_.Files : &desktop, this);
  if (window.Init(input)) window.exec();
  BackToRoot();
}

void TAdressNotebook::StartWordWithAddress() {
  const QString account = RecordText("Konto").trimmed();
  if (!services_.ShowAccountDocuments || account.isEmpty()) return;
  if (!services_.ShowAccountDocuments(char(controller_->Kind()), account))
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Fehler"),
        QStringLiteral("Die Dokumentenverwaltung steht momentan nicht zur Verfügung!"));
}

void TAdressNotebook::ShowOpenItems() {
  if (!services_.ShowOpenItems) return;
  services_.ShowOpenItems(this, char(controller_->Kind()), RecordText("Konto").trimmed());
  BackToRoot();
}

void TAdressNotebook::AssignMaterials() {
  const QString account = RecordText("Konto").trimmed();
  if (account.isEmpty() || !services_.SupplierPrices) return;
  masterdata::TLiefPreisInit init;
  init.mode = 1;
  init.editable = true;
  init.convert = euroDisplay_ && !services_.Controll->Firm().Settings.EuroKonv;
  init.supplierNo = account;
  init.supplierName =
      RecordText(services_.Controll->Firm().Settings.Anschrift_1_2 == 1 ? "Anrede" : "Bezeichn");
  services_.SupplierPrices(this, init);
}

void TAdressNotebook::EditAccessData() {
  masterdata::TSupplierContact supplier;
  supplier.konto = RecordText("Konto").trimmed();
  if (supplier.konto.isEmpty() || !services_.AccessData) return;
  supplier.firma = RecordText("Anrede").trimmed() + u' ' + RecordText("Bezeichn").trimmed();
  supplier.strasse = RecordText("Strasse").trimmed();
  supplier.plzOrt = RecordText("Ort").trimmed();
  supplier.telefon = RecordText("Telefon").trimmed();
  services_.AccessData(this, supplier);
}

void TAdressNotebook::CopyAddressToClipboard() {
  const masterdata::AddressLines lines{RecordText("Anrede"),  RecordText("Bezeichn"),
                                       RecordText("Branche"), RecordText("Postfach"),
                                       RecordText("Strasse"), RecordText("Ort")};
  QGuiApplication::clipboard()->setText(masterdata::ClipboardText(lines));
  if (services_.Forms.Clipboard)
    masterdata::CopyToAddressClipboard(*services_.Forms.Clipboard, lines);
}

void TAdressNotebook::TakeOverFromClipboard() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasText()) return;
  const masterdata::ClipboardTakeOver values = masterdata::TakeOverFromClipboard(
      mime->text(), services_.Controll->Firm().Settings.Anschrift_1_2);
  TVAccess& view = RecordView();
  const std::pair<const char*, const QString*> fields[] = {{"Key", &values.searchTerm},
                                                           {"Anrede", &values.lines.Anrede},
                                                           {"Bezeichn", &values.lines.Bezeichn},
                                                           {"Branche", &values.lines.Branche},
                                                           {"Postfach", &values.lines.Postfach},
                                                           {"Strasse", &values.lines.Strasse},
                                                           {"Ort", &values.lines.Ort}};
  for (const auto& [field, value] : fields)
    GuardFieldAccess(QLatin1String(field),
                     [&] { view.SetFieldValue(field, value->toStdString()); });
  ReadFields(Current());
}

void TAdressNotebook::OpenExtendedAddress() {
  if (!actions_[AddressButton::Speichern]->isVisible() ||
      !actions_[AddressButton::NichtSpeichern]->isVisible())
    return;
  const AddressKind kind = controller_->Kind();
  const bool staff = kind == AddressKind::Staff;
  TVAccess& mail = controller_->Mail();
  TADRLongRecord address;
  address.Reference = QString(QChar(char(kind)));
  address.Name1 = RecordText("Anrede");
  address.Name2 = RecordText("Bezeichn");
  address.Name3 = staff ? QString() : RecordText("Branche");
  address.Name4 = staff ? QString() : RecordText("Postfach");
  address.Strasse = RecordText("Strasse");
  address.Ort = RecordText("Ort");
  address.Telefon = RecordText("Telefon");
  address.Fax = RecordText("Telefax");
  address.Mobiltelefon = RecordText("AutoTelefon");
  address.Email = QString::fromStdString(mail.FieldText("Email"));
  if (!staff) address.Homepage = QString::fromStdString(mail.FieldText("Homepage"));
  if (services_.Forms.Clipboard) services_.Forms.Clipboard->Set(address);
  TADRLong dialog(services_.Forms, this);
  dialog.SetProtected(controller_->ProtectedLines());
  if (dialog.InitForAccount(u'A', RecordText("Konto").trimmed(), address)) dialog.exec();
  if (dialog.Saved()) controller_->SetExtendedAddressSaved(true);
  Run([this] { controller_->ShowExtendedAddressMark(); });
}

void TAdressNotebook::OpenInvoiceAddresses() {
  QAction* invoice = actions_[AddressButton::Rechnungsanschrift];
  if (!invoice->isVisible() || !invoice->isEnabled()) return;
  TADRLongRecord address;
  address.Reference = QStringLiteral("D");
  TADRRechnung dialog(services_.Forms, this);
  if (dialog.InitForAccount(u'R', RecordText("Konto").trimmed(), address)) dialog.exec();
  Sync();
}

void TAdressNotebook::ToggleTurnoverPanel() {
  if (turnoverPanel_->isVisible()) {
    turnoverPanel_->hide();
    return;
  }
  ShowTurnover();
  turnoverPanel_->show();
  ShowMoney(Parts(AddressKind::Customer));
}

void TAdressNotebook::SwitchCurrency() {
  if (services_.Controll->Firm().Settings.EuroKonv) return;
  euroDisplay_ = !euroDisplay_;
  Sync();
}

void TAdressNotebook::ToggleKlickTel() {
  // A failure shows its message and leaves receive mode off; the check mark stays as clicked.
  receiver_->SetReceiveMode(miKlickTel_->isChecked());
}

void TAdressNotebook::Received(const masterdata::TPhoneDirectoryAddress& address) {
  if (!receiver_->ReceiveMode()) return;
  const AddressKind kind = controller_->Kind();
  for (const masterdata::PageFieldValue& value : masterdata::PhoneDirectoryFields(kind, address)) {
    TVAccess& view = value.emailRecord ? controller_->Mail() : controller_->Record(kind);
    GuardFieldAccess(value.field, [&] {
      view.SetFieldValue(value.field.toStdString(), value.value.toStdString());
    });
  }
  ReadFields(Current());
}

void TAdressNotebook::ReconcileTurnover() {
  if (!miUmsatzabgleich_->isEnabled() || !services_.Forms.DataModule ||
      !services_.Forms.DefineTable)
    return;
  TBTRVTable journal;
  try {
    services_.Forms.DefineTable("JOU_TableNeu", journal);
    journal.SetTableName("WR_JOU_1.DAT");
    if (!services_.Forms.DataModule->OpenTable(kTableJournal, journal)) return;
  } catch (const std::exception& e) {
    Error(QString::fromUtf8(e.what()));
    return;
  }
  // The run reads and writes the customers on the customer view; the shown one is let go first.
  controller_->UnlockShownRecord();
  masterdata::TurnoverResult result;
  {
    WaitCursor wait;
    result = masterdata::ReconcileTurnover(controller_->Record(AddressKind::Customer), journal,
                                           CurrentMessageService());
  }
  journal.Close();
  if (controller_->Kind() == AddressKind::Customer) {
    Run([this, &result] {
      if (result.run == masterdata::TurnoverRun::Done) {
        controller_->MoveRecord(address_move::kFirstOfKind);
      } else {
        controller_->LockShownRecord();
      }
    });
  } else {
    Run([this] { controller_->LockShownRecord(); });
  }
}

// ---- Staff picture

bool TAdressNotebook::PictureShown() const {
  return !pictureBox_->isHidden() && !pictureBox_->pixmap().isNull();
}

void TAdressNotebook::LoadPicture() {
  const QString name =
      QString::fromStdString(controller_->Record(AddressKind::Staff).FieldText("PBildDatei"))
          .trimmed();
  const QString path = name.isEmpty() ? QString() : FirmFolder(8) + name;
  if (path == pictureShownFor_ && !path.isEmpty()) return;
  pictureShownFor_ = path;
  pictureBox_->hide();
  pictureBox_->setPixmap(QPixmap());
  noPicture_->show();
  if (path.isEmpty() || !masterdata::IsLoadablePictureName(name) || !QFileInfo::exists(path)) {
    BackToRoot();
    return;
  }
  QImageReader reader(path);
  const QImage image = reader.read();
  BackToRoot();
  // A kind the reader cannot read counts as no picture.
  if (image.isNull()) return;
  const QRect box = masterdata::PictureBoxInFrame(image.size(), pictureFrame_->size());
  if (box.isEmpty()) return;
  pictureBox_->setPixmap(QPixmap::fromImage(image));
  pictureBox_->setGeometry(box);
  noPicture_->hide();
  pictureBox_->show();
}

void TAdressNotebook::ChoosePicture() {
  if (!actions_[AddressButton::Speichern]->isVisible() ||
      !actions_[AddressButton::NichtSpeichern]->isVisible() ||
      controller_->Kind() != AddressKind::Staff)
    return;
  const QString folder = FirmFolder(8);
  const QString chosen = services_.ChoosePicture
                             ? services_.ChoosePicture(this, folder, kPictureFilter)
                             : QFileDialog::getOpenFileName(this, QString(), folder, kPictureFilter,
                                                            nullptr, QFileDialog::ReadOnly);
  BackToRoot();
  if (chosen.isEmpty()) return;
  // Only the name is kept: the picture must lie in the picture folder.
  const QString name = QFileInfo(chosen).fileName();
  GuardFieldAccess(QStringLiteral("PBildDatei"), [&] {
    controller_->Record(AddressKind::Staff).SetFieldValue("PBildDatei", name.toStdString());
  });
  pictureShownFor_.clear();
  Sync();
}

void TAdressNotebook::ShowStaffPicture() {
  if (!actions_[AddressButton::Speichern]->isVisible() ||
      !actions_[AddressButton::NichtSpeichern]->isVisible() || pictureBox_->pixmap().isNull())
    return;
  const QPixmap picture = pictureBox_->pixmap();
  if (services_.ShowPicture) {
    services_.ShowPicture(picture, windowTitle());
  } else {
    if (!pictureWindow_) pictureWindow_ = std::make_unique<TViewForm>(this);
    pictureWindow_->ShowPicture(picture, windowTitle());
  }
}
