#include "masterdata/forms/GER_Notebook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QToolBar>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "EventTypes.h"
#include "FieldNumbers.h"
#include "OvcFields.h"
#include "WKComboBox.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "masterdata/forms/CatalogueParts.h"

using masterdata::CatalogueButton;
using masterdata::FormState;
using masterdata::ToolbarMode;
namespace devices = masterdata::devices;

namespace {

const QString kSaveHint = QStringLiteral(
    "Neu eingegebene Daten abspeichern! Wenn die Konto-Nr oder der Suchbegriff nicht gefüllt "
    "sind, erfolgt kein speichern!");

masterdata::CatalogueMember Member() {
  masterdata::CatalogueMember m;
  m.keyFields = {"G_KONTO", "KEY"};
  m.caption = TGER_Notebook::kCaption;
  m.runningCaption = QStringLiteral("Gerät wird schon bearbeitet!");
  m.runningCaptionWidth = 100;
  m.pendingEditQuestion = QStringLiteral("Gerät wird noch bearbeitet!\rDaten speichern?!");
  m.missingNumberOrTermError = QStringLiteral("Tragen Sie Konto und Suchbegriff ein!");
  m.nextAfterInsert = true;
  m.afterDelete = masterdata::CatalogueMember::AfterDelete::Empty;
  m.deleteNeedsNumber = true;
  m.searchRead = masterdata::CatalogueMember::SearchRead::GreaterOrEqual;
  return m;
}

masterdata::CatalogueWindowSetup Setup(const TGER_NotebookServices& services) {
  masterdata::CatalogueWindowSetup setup;
  setup.catalogue = QStringLiteral("Geräte");
  setup.listKind = 'G';
  setup.splitterOpen = 199;
  setup.splitterClosed = 800;
  setup.searchLabels = {QStringLiteral("Gerätenr.:"), QStringLiteral("Suchbegriff:")};
  setup.offersCopy = bool(services.ChooseDevice);
  setup.offersListPrint = bool(services.ListPrint);
  setup.services = services;
  return setup;
}

double FieldNumber(const TVAccess& view, const char* field) {
  return controll::NumberOf(view, field);
}

}  // namespace

namespace masterdata::device_forms {

TDeviceViews::TDeviceViews(TForm_Controll* controll)
    : opened(OpenCatalogueViews(
          controll, {{&ger, kTableDevice, "GER_Table"}, {&list, kTableDevice, "GER_Table"}}, grp)) {
}

}  // namespace masterdata::device_forms

TGER_Notebook::TGER_Notebook(TGER_NotebookServices services, QWidget* parent)
    : TDeviceViews(services.Controll),
      CatalogueWindow(ger, Member(), Setup(services), parent),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("GER_Notebook"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  Action(CatalogueButton::Speichern)->setToolTip(kSaveHint);
  Action(CatalogueButton::Speichern)->setStatusTip(kSaveHint);

  // The rate follows the inputs of a new record, which are all empty.
  Controller().OnNewDefaults = [this](TVAccess&) { ComputeHourlyRate(); };
  // The stored rate always belongs to the stored inputs, also those typed into a field that was
  // not left, and the years of use.
  Controller().OnBeforeStore = [this](TVAccess&) { ComputeHourlyRate(); };

  BuildRecordArea();
  Sync();
}

TGER_Notebook::~TGER_Notebook() {
  // The focus leaving the fields while they go runs nothing any more.
  destroying_ = true;
  // The list reads through the window's views; it goes first.
  delete List();
}

// ---- State

bool TGER_Notebook::FieldsLocked() {
  return Controller().ReadOnlyRights() || Controller().ReadOnlyLook();
}

TOvcPictureField* TGER_Notebook::CostField(int row, bool perHour) const {
  if (row < 0 || row >= int(costs_.size())) return nullptr;
  return costs_[size_t(row)][perHour ? 1 : 0];
}

// ---- Mirroring

void TGER_Notebook::Sync() {
  if (syncing_) return;
  syncing_ = true;
  CatalogueWindow::Sync();
  // Every record the window shows, also one held elsewhere, gets its figures.
  ComputeHourlyRate();
  SyncLook();
  ReadFields();
  syncing_ = false;
}

void TGER_Notebook::SyncLook() {
  const bool locked = FieldsLocked();
  // Fields stay editable while browsing; the number only takes a new record's.
  for (QLineEdit* edit : edits_) edit->setReadOnly(locked);
  number_->setReadOnly(locked || Controller().State() != FormState::New);
  group_->SetEnabled(locked);
  driveKind_->setEnabled(!locked);
  // The search panel stands where the header was.
  header_->setVisible(!Controller().SearchPanelVisible());
}

void TGER_Notebook::ReadFields() {
  for (QWidget* w : bound_) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
  const QString kind = QString::fromStdString(ger.FieldText("TREIBSTART")).trimmed();
  const QSignalBlocker block(driveKind_);
  driveKind_->setCurrentIndex(driveKind_->findText(kind));
}

void TGER_Notebook::ComputeHourlyRate() {
  if (!ger.Active()) return;
  devices::TDeviceCostInput in;
  in.gNeuwert = FieldNumber(ger, "GNEUWERT");
  in.gAbschr = FieldNumber(ger, "GABSCHR");
  in.gRep = FieldNumber(ger, "GREP");
  in.zNeuwert = FieldNumber(ger, "ZNEUWERT");
  in.zAbschr = FieldNumber(ger, "ZABSCHR");
  in.zRep = FieldNumber(ger, "ZREP");
  in.nutzJahre = FieldNumber(ger, "NUTZJAHRE");
  in.einsatz = FieldNumber(ger, "EINSATZ");
  in.leiKw = FieldNumber(ger, "LEIKW");
  in.verbrauch = FieldNumber(ger, "VERBRAUCH");
  in.schmierst = FieldNumber(ger, "SCHMIERST");
  in.versicher = FieldNumber(ger, "VERSICHER");
  in.treibstArt = ger.FieldText("TREIBSTART");
  const devices::TFuelPrices prices =
      services_.FuelPrices ? services_.FuelPrices() : devices::TFuelPrices{};
  const devices::TDeviceCosts c = devices::DeviceCosts(in, prices);
  ger.SetFieldValue("STDSATZ", TFieldValue(devices::HourlyRateText(c.total.hour)));
  const devices::TCostRow* rows[] = {&c.depreciation, &c.repair,    &c.fuel,
                                     &c.lubricants,   &c.insurance, &c.total};
  for (size_t r = 0; r < costs_.size(); ++r) {
    costs_[r][0]->SetAsFloat(rows[r]->month);
    costs_[r][1]->SetAsFloat(rows[r]->hour);
  }
}

// ---- Toolbar

bool TGER_Notebook::HandleButton(CatalogueButton button) {
  switch (button) {
    case CatalogueButton::NeuAnlegen:
      StartNew();
      return true;
    case CatalogueButton::Bearbeiten:
      StartEdit();
      return true;
    case CatalogueButton::Speichern:
      SaveDevice();
      return true;
    case CatalogueButton::Kopieren:
      Copy();
      return true;
    case CatalogueButton::Ausgabe:
      ListPrint();
      return true;
    case CatalogueButton::Suchen:
      Controller().StartSearch();
      Sync();
      if (auto* field = SearchPanel()->findChild<QLineEdit*>(QStringLiteral("SearchField0")))
        field->setFocus();
      return true;
    case CatalogueButton::NichtSpeichern:
      Controller().NotSave();
      Sync();
      Toolbar()->setFocus();
      return true;
    case CatalogueButton::LoeschenOK:
      Controller().ConfirmDelete();
      Sync();
      Toolbar()->setFocus();
      return true;
    default:
      return false;
  }
}

void TGER_Notebook::StartNew() {
  Controller().StartNewRecord();
  Sync();
  if (Controller().State() == FormState::New) number_->setFocus();
}

void TGER_Notebook::StartEdit() {
  if (!Controller().StartEditing()) {
    Sync();
    return;
  }
  Sync();
  searchTerm_->setFocus();
}

bool TGER_Notebook::FinishFocusedField() {
  QWidget* focused = QApplication::focusWidget();
  if (!focused || !isAncestorOf(focused)) return true;
  if (focused == number_) return NumberFieldLeft();
  FieldLeft(focused);
  return true;
}

void TGER_Notebook::SaveDevice() {
  if (!FinishFocusedField()) return;
  const FormState was = Controller().State();
  Controller().Save();
  Sync();
  if (Controller().State() != FormState::New) return;
  // What the save refused is typed again where it is missing.
  if (QString::fromStdString(ger.FieldText("KEY")).trimmed().isEmpty()) {
    searchTerm_->setFocus();
  } else if (was == FormState::New) {
    number_->setFocus();
  }
}

void TGER_Notebook::Copy() {
  if (Controller().State() != FormState::New || !services_.ChooseDevice) return;
  const std::optional<masterdata::TDeviceChoice> chosen = services_.ChooseDevice(this);
  if (!chosen || chosen->key.trimmed().isEmpty()) {
    Controller().NotSave();
    Sync();
    Toolbar()->setFocus();
    return;
  }
  ger.SetFieldValue("KEY", TFieldValue(chosen->key.toStdString()));
  ger.SetFieldValue("BEZEICHN", TFieldValue(chosen->bezeichn.toStdString()));
  ger.SetFieldValue("BEZ2", TFieldValue(chosen->bez2.toStdString()));
  Sync();
  number_->setFocus();
}

void TGER_Notebook::ListPrint() {
  if (!services_.ListPrint) return;
  Controller().BeforePrint();
  Sync();
  services_.ListPrint(this);
}

// ---- Fields

bool TGER_Notebook::NumberFieldLeft() {
  if (Controller().State() != FormState::New) return true;
  const QString typed = QString::fromStdString(ger.FieldText("G_KONTO")).trimmed();
  if (typed.isEmpty()) return true;
  list.Clear();
  list.SetIndexNumber(0);
  list.SetFieldValue("G_KONTO", TFieldValue(typed.toStdString()));
  if (list.GetEqual() != 0) return true;
  masterdata::Error(kCaption, kNumberTaken);
  ger.SetFieldValue("G_KONTO", TFieldValue(std::string()));
  ReadFields();
  number_->setFocus();
  return false;
}

void TGER_Notebook::FieldLeft(QWidget* field) {
  if (field == number_) {
    NumberFieldLeft();
    return;
  }
  const auto rule = leaveRules_.find(field);
  if (rule == leaveRules_.end() || FieldsLocked()) return;
  rule->second();
  ReadFields();
}

void TGER_Notebook::PricesLeft(devices::TDevicePrices (*rule)(devices::TDevicePrices)) {
  devices::TDevicePrices p;
  p.listPrice = FieldNumber(ger, "Listenpreis");
  p.discount = FieldNumber(ger, "Rabatt");
  p.purchasePrice = FieldNumber(ger, "ANSCHPREIS");
  p = rule(p);
  ger.SetFieldValue("Listenpreis", TFieldValue(p.listPrice));
  ger.SetFieldValue("Rabatt", TFieldValue(p.discount));
  ger.SetFieldValue("ANSCHPREIS", TFieldValue(p.purchasePrice));
}

void TGER_Notebook::DriveKindChosen(int index) {
  if (FieldsLocked()) return;
  const QString kind = index < 0 ? QString() : driveKind_->itemText(index);
  ger.SetFieldValue("TREIBSTART", TFieldValue(kind.toStdString()));
  ComputeHourlyRate();
}

void TGER_Notebook::ChooseSupplier() {
  if (!services_.ChooseSupplier || FieldsLocked()) return;
  const std::optional<masterdata::TSupplierChoice> chosen = services_.ChooseSupplier(this);
  if (!chosen || chosen->konto.trimmed().isEmpty()) return;
  ger.SetFieldValue("Liefnr", TFieldValue(chosen->konto.trimmed().toStdString()));
  ger.SetFieldValue("Liefname", TFieldValue(chosen->bezeichn.trimmed().toStdString()));
  ReadFields();
}

// ---- Keys and events

void TGER_Notebook::FragmentSearch() {
  if (!OpenFragment()) return;
  Sync();
  if (Controller().State() == FormState::Edit) searchTerm_->setFocus();
}

bool TGER_Notebook::PreviewKey(QObject* watched, int key) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (destroying_ || !widget || (widget != this && !isAncestorOf(widget))) return false;
  if (QApplication::activeModalWidget()) return false;
  if (key == Qt::Key_F3 && watched == supplier_) {
    ChooseSupplier();
    return true;
  }
  const FormState state = Controller().State();
  if (state == FormState::New || state == FormState::Edit) {
    if (key != Qt::Key_Escape) return false;
  } else if (List()->Reading()) {
    return false;
  }
  if (key == Qt::Key_F2) {
    if (state == FormState::Search || state == FormState::TypedSearch) {
      FragmentSearch();
    } else if (state == FormState::Idle && Action(CatalogueButton::Suchen)->isVisible()) {
      OpenListOnCurrentKey();
    }
    return true;
  }
  const bool used = CatalogueWindow::PreviewKey(watched, key);
  if (used && key == Qt::Key_Escape) number_->setFocus();
  return used;
}

bool TGER_Notebook::eventFilter(QObject* watched, QEvent* event) {
  if (destroying_) return QMainWindow::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::FocusOut) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A window that loses the activation keeps its field: nothing is left.
    const bool window = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (widget && !window && isAncestorOf(widget)) FieldLeft(widget);
  } else if (type == QEvent::MouseButtonDblClick) {
    if (watched == supplier_) {
      ChooseSupplier();
      return true;
    }
    for (int key = 0; key < 2; ++key) {
      auto* field = SearchPanel()->findChild<QLineEdit*>(QStringLiteral("SearchField%1").arg(key));
      if (watched == field) {
        List()->ShowList(0, field->text(), int16_t(key));
        return true;
      }
    }
  }
  return CatalogueWindow::eventFilter(watched, event);
}
