#include "masterdata/forms/FRM_Notebook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "BTR_ListBox.h"
#include "CommercialRound.h"
#include "Controll.h"
#include "EventTypes.h"
#include "FieldMessages.h"
#include "OvcFields.h"
#include "WKComboBox.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "masterdata/forms/CatalogueFields.h"
#include "masterdata/forms/CatalogueParts.h"

using masterdata::CatalogueButton;
using masterdata::FormState;
using masterdata::ToolbarMode;

namespace {

// EINHEIT is an lstring of six bytes: one length byte and five characters.
constexpr int kUnitLength = 5;

const QString kSaveHint = QStringLiteral(
    "Neu eingegebene Daten abspeichern! Wenn die Konto-Nr oder der Suchbegriff nicht gefüllt "
    "sind, erfolgt kein speichern!");

masterdata::CatalogueMember Member() {
  masterdata::CatalogueMember m;
  m.keyFields = {"F_KONTO", "KEY"};
  m.caption = TFRM_Notebook::kCaption;
  m.runningCaption = QStringLiteral("Fremdleistung wird schon bearbeitet!");
  m.runningCaptionWidth = 95;
  m.pendingEditQuestion = QStringLiteral("Fremdleistung wird noch bearbeitet!\rDaten speichern?!");
  m.missingNumberOrTermError = QStringLiteral("Tragen Sie Konto und Suchbegriff ein!");
  m.nextAfterInsert = true;
  m.afterDelete = masterdata::CatalogueMember::AfterDelete::Previous;
  m.deleteNeedsNumber = true;
  return m;
}

masterdata::CatalogueWindowSetup Setup(const TFRM_NotebookServices& services) {
  masterdata::CatalogueWindowSetup setup;
  setup.catalogue = QStringLiteral("Fremdleistungen");
  setup.listKind = 'F';
  setup.splitterOpen = 160;
  setup.splitterClosed = 800;
  setup.offersCopy = bool(services.ChooseOutsideService);
  setup.offersListPrint = bool(services.ListPrint);
  setup.services = services;
  return setup;
}

QString LongTextField(int n) {
  return QStringLiteral("LTEXT%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

namespace masterdata::frm_forms {

TFRM_Views::TFRM_Views(TForm_Controll* controll)
    : opened(OpenCatalogueViews(
          controll,
          {{&frm, kTableOutsideService, "FRM_Table"}, {&list, kTableOutsideService, "FRM_Table"}},
          grp)) {}

}  // namespace masterdata::frm_forms

TFRM_Notebook::TFRM_Notebook(TFRM_NotebookServices services, QWidget* parent)
    : TFRM_Views(services.Controll),
      CatalogueWindow(frm, Member(), Setup(services), parent),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("FRM_Notebook"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  QAction* save = Action(CatalogueButton::Speichern);
  save->setToolTip(kSaveHint);
  save->setStatusTip(kSaveHint);

  BuildRecordArea();
  BuildSearchPanel();
  // Enter in the list and a double-click open the row as Enter in a search field does.
  List()->OnDblClick = [this](TBTR_ListBox&) { OpenListRow(); };

  euroDisplay_ = !services_.Firm.EuroKonv && services_.Firm.Euro;
  Sync();
}

TFRM_Notebook::~TFRM_Notebook() {
  // The focus leaving the fields while they go runs nothing any more.
  destroying_ = true;
  // The list reads through the window's views; it goes first.
  delete List();
}

// ---- Building

TWKStringEdit* TFRM_Notebook::Text(QWidget* parent, const char* field, int maxLength) {
  TWKStringEdit* edit = masterdata::BoundText(parent, &frm, field, maxLength);
  bound_.push_back(edit);
  edits_.push_back(edit);
  connect(edit, &QLineEdit::textEdited, this, [this, edit] { ShownRecordTyped(edit); });
  return edit;
}

QWidget* TFRM_Notebook::BuildHeader(QWidget* parent) {
  QFrame* header = masterdata::RecordHeader(parent);
  number_ = Text(header, "F_KONTO", 15);
  edits_.pop_back();  // read-only except in state new
  searchTerm_ = Text(header, "KEY", 30);
  masterdata::AddNumberAndTerm(header, QStringLiteral("Fremdlei.-Nr.:"), number_, searchTerm_);
  QLayout* line = header->layout();
  euroButton_ = masterdata::FlatButton(
      QStringLiteral("EURO"), QStringLiteral("EUROButton"),
      QStringLiteral("Werte in EURO Anzeige!|Umschalten der DM / EURO anzeigen!"), header);
  dmButton_ = masterdata::FlatButton(QStringLiteral("DM"), QStringLiteral("DMButton"),
                                     QStringLiteral("Werte in DM anzeigen!"), header);
  for (QToolButton* b : {euroButton_, dmButton_}) {
    connect(b, &QAbstractButton::clicked, this, [this] { SwitchCurrency(); });
    line->addWidget(b);
  }
  return header;
}

void TFRM_Notebook::BuildRecordArea() {
  // Scrolled, so that the open search list may take all but the splitter's 160 pixels.
  QVBoxLayout* layout = masterdata::ScrolledRecordContent(RecordArea());
  QWidget* area = layout->parentWidget();
  layout->addWidget(BuildHeader(area));

  auto* body = new QWidget(area);
  body->setObjectName(QStringLiteral("Stammdaten"));
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  layout->addWidget(body, 1);

  // Left: the description and the ten long-text lines below it.
  grid->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), body), 0, 0);
  description_ = Text(body, "BEZEICHN", 40);
  grid->addWidget(description_, 0, 1);
  grid->addWidget(Text(body, "BEZ2", 40), 1, 1);
  for (int n = 1; n <= 10; ++n)
    grid->addWidget(Text(body, LongTextField(n).toLatin1().constData(), 40), n + 1, 1);

  // Right: group, unit, price, VAT code and revenue account.
  int row = 0;
  auto label = [&](const QString& text) { grid->addWidget(new QLabel(text, body), row, 2); };
  label(QStringLiteral("Gruppe:"));
  group_ = masterdata::GroupBox(body, frm, "GRUPPE", grp);
  bound_.push_back(group_);
  connect(group_->lineEdit(), &QLineEdit::textEdited, this, [this] { ShownRecordTyped(group_); });
  connect(group_, &QComboBox::textActivated, this, [this] { ShownRecordTyped(group_); });
  groupText_ = new QLineEdit(body);
  groupText_->setObjectName(QStringLiteral("GruppeText"));
  groupText_->setReadOnly(true);
  auto* groupCell = new QHBoxLayout;
  groupCell->addWidget(group_, 1);
  groupCell->addWidget(groupText_, 1);
  grid->addLayout(groupCell, row++, 3);

  label(QStringLiteral("Einheit:"));
  unit_ = new QComboBox(body);
  unit_->setObjectName(QStringLiteral("EINHEIT"));
  unit_->setEditable(true);
  unit_->lineEdit()->setMaxLength(kUnitLength);
  for (const QString& name : services_.Firm.UnitNames)
    if (!name.trimmed().isEmpty()) unit_->addItem(name.trimmed());
  const auto storeUnit = [this](const QString& text) {
    if (syncing_) return;
    ShownRecordTyped(unit_);
    frm.SetFieldValue("EINHEIT", TFieldValue(text.left(kUnitLength).toStdString()));
  };
  connect(unit_, &QComboBox::textActivated, this, storeUnit);
  connect(unit_->lineEdit(), &QLineEdit::textEdited, this, storeUnit);
  unitText_ = new QLineEdit(body);
  unitText_->setObjectName(QStringLiteral("EinheitText"));
  unitText_->setReadOnly(true);
  auto* unitCell = new QHBoxLayout;
  unitCell->addWidget(unit_, 1);
  unitCell->addWidget(unitText_, 1);
  grid->addLayout(unitCell, row++, 3);

  label(QStringLiteral("Preis: "));
  price_ = masterdata::BoundNumber(body, &frm, "PREIS", "#######.##",
                                   services_.Firm.EuroKonv ? curNone : curDM);
  bound_.push_back(price_);
  edits_.push_back(price_);
  connect(price_, &QLineEdit::textEdited, this, [this] { ShownRecordTyped(price_); });
  currency_ = new QLabel(body);
  currency_->setObjectName(QStringLiteral("Waehrung"));
  auto* priceCell = new QHBoxLayout;
  priceCell->addWidget(price_, 1);
  priceCell->addWidget(currency_);
  grid->addLayout(priceCell, row++, 3);

  label(QStringLiteral("MwSt-Schl."));
  vat_ = masterdata::BoundNumber(body, &frm, "MWST", "#", curNone);
  bound_.push_back(vat_);
  edits_.push_back(vat_);
  connect(vat_, &QLineEdit::textEdited, this, [this] { ShownRecordTyped(vat_); });
  grid->addWidget(vat_, row++, 3, Qt::AlignLeft);

  // Not bound: ten digits can exceed the 4-byte field, so the window checks before it stores.
  label(QStringLiteral("Erlöskonto:"));
  account_ = new TOvcPictureField(body);
  account_->setObjectName(QStringLiteral("ERLOESKTO"));
  account_->SetDataType(pftLongInt);
  account_->SetPictureMask(QStringLiteral("##########"));
  account_->SetRightJustify(true);
  edits_.push_back(account_);
  connect(account_, &QLineEdit::textEdited, this, [this] {
    ShownRecordTyped(account_);
    accountTyped_ = true;
  });
  grid->addWidget(account_, row++, 3);

  grid->setRowStretch(12, 1);
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(3, 2);
}

void TFRM_Notebook::BuildSearchPanel() {
  QFrame* panel = SearchPanel();
  const std::pair<const char*, const char*> fields[] = {
      {"Fremdlei.-Nr.:", "SuchNummer"},
      {"Suchbegriff:", "SuchBegriff"},
  };
  for (int key = 0; key < 2; ++key) {
    panel->layout()->addWidget(new QLabel(QString::fromUtf8(fields[key].first), panel));
    auto* field = new QLineEdit(panel);
    field->setObjectName(QLatin1String(fields[key].second));
    field->setMaxLength(key == 0 ? 15 : 30);
    panel->layout()->addWidget(field);
    searchFields_[size_t(key)] = field;
    connect(field, &QLineEdit::textEdited, this, [this, key](const QString& text) {
      Controller().SearchTextChanged();
      List()->ShowList(0, text, int16_t(key));
    });
  }
}

// ---- State

QString TFRM_Notebook::Number() const {
  return QString::fromStdString(frm.FieldText("F_KONTO")).trimmed();
}

bool TFRM_Notebook::Editing() {
  const FormState state = Controller().State();
  return state == FormState::New || state == FormState::Edit || state == FormState::Copy;
}

bool TFRM_Notebook::RightsReadOnly() {
  return Controller().ReadOnlyRights();
}

// ---- Mirroring

void TFRM_Notebook::Sync() {
  if (syncing_) return;
  syncing_ = true;
  CatalogueWindow::Sync();
  SyncLook();
  ReadFields();
  syncing_ = false;
}

void TFRM_Notebook::SyncLook() {
  masterdata::CatalogueController& c = Controller();
  const FormState state = c.State();
  const bool rights = RightsReadOnly();
  const bool locked = rights || c.ReadOnlyLook();
  // A shown record may be typed into; typing starts its editing.
  const bool shown =
      state == FormState::Idle && c.Mode() == ToolbarMode::Browse && frm.Position() != 0;
  const bool editable = !locked && (Editing() || shown);
  for (QLineEdit* edit : edits_) edit->setReadOnly(!editable);
  number_->setReadOnly(locked || state != FormState::New);
  group_->SetEnabled(!editable);
  unit_->setEnabled(editable);
  // Under the read-only right group and unit are plain texts.
  group_->setVisible(!rights);
  unit_->setVisible(!rights);
  groupText_->setVisible(rights);
  unitText_->setVisible(rights);
  if (rights) {
    Action(CatalogueButton::Bearbeiten)->setVisible(false);
    Action(CatalogueButton::NeuAnlegen)->setVisible(false);
  }
  findChild<QWidget*>(QStringLiteral("Kopf"))->setVisible(!c.SearchPanelVisible());
  const bool dmData = !services_.Firm.EuroKonv;
  euroButton_->setVisible(dmData && !euroDisplay_);
  dmButton_->setVisible(dmData && euroDisplay_);
  currency_->setText(!dmData || euroDisplay_ ? QStringLiteral("EUR") : QStringLiteral("DM"));
}

void TFRM_Notebook::ReadFields() {
  for (QWidget* w : bound_) {
    if (w == typing_) continue;
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
  const QString unit = QString::fromStdString(frm.FieldText("EINHEIT")).trimmed();
  if (unit_ != typing_) unit_->setCurrentText(unit);
  unitText_->setText(unit);
  groupText_->setText(QString::fromStdString(frm.FieldText("GRUPPE")).trimmed());
  if (account_ != typing_) {
    account_->SetAsString(QString::fromStdString(frm.FieldText("ERLOESKTO")));
    accountTyped_ = false;
  }
  BroadcastCurrency();
}

void TFRM_Notebook::BroadcastCurrency() {
  if (services_.Firm.EuroKonv || price_ == typing_) return;
  TCurrencyChange change;
  change.Factor = services_.Firm.EuroKurs;
  change.BaseCurrency = curDM;
  change.DisplayCurrency = euroDisplay_ ? curEuro : curDM;
  TCurrencyChangeEvent event(change);
  QCoreApplication::sendEvent(price_, &event);
}

void TFRM_Notebook::SwitchCurrency() {
  if (services_.Firm.EuroKonv) return;
  euroDisplay_ = !euroDisplay_;
  if (!syncing_) Sync();
}

// ---- Typing into a shown record

void TFRM_Notebook::ShownRecordTyped(QWidget* field) {
  if (syncing_ || destroying_) return;
  masterdata::CatalogueController& c = Controller();
  if (c.State() != FormState::Idle || c.Mode() != ToolbarMode::Browse || frm.Position() == 0)
    return;
  if (!c.StartEditing()) {
    Sync();
    return;
  }
  // The lock read the record again: what was typed goes back into the buffer, whichever of the
  // field's own write and this one came first.
  if (auto* text = qobject_cast<TWKStringEdit*>(field)) {
    frm.SetFieldValue(text->VAccessField().toStdString(), TFieldValue(text->text().toStdString()));
  } else if (field == group_) {
    frm.SetFieldValue("GRUPPE", TFieldValue(group_->currentText().toStdString()));
  } else if (field == price_) {
    double amount = price_->AsFloat();
    const double rate = services_.Firm.EuroKurs;
    if (euroDisplay_ && !services_.Firm.EuroKonv && rate != 0) amount *= rate;
    frm.SetFieldValue("PREIS", TFieldValue(RoundCommercial(amount, 2)));
  } else if (field == vat_) {
    frm.SetFieldValue("MWST", TFieldValue(int64_t(vat_->AsInteger())));
  }
  typing_ = field;
  Sync();
  typing_ = nullptr;
}

// ---- Revenue account

bool TFRM_Notebook::StoreAccount() {
  accountTyped_ = false;
  const QString typed = account_->text().trimmed();
  const bool number = typed.isEmpty() || account_->HoldsNumber();
  const qint64 value = typed.isEmpty() ? 0 : account_->AsInteger();
  if (!number || value > std::numeric_limits<int32_t>::max() ||
      value < std::numeric_limits<int32_t>::min()) {
    masterdata::Error(kCaption, kOutOfRange);
    account_->SetAsString(QString::fromStdString(frm.FieldText("ERLOESKTO")));
    account_->setFocus();
    return false;
  }
  frm.SetFieldValue("ERLOESKTO", TFieldValue(int64_t(value)));
  return true;
}

// ---- Toolbar

bool TFRM_Notebook::HandleButton(CatalogueButton button) {
  switch (button) {
    case CatalogueButton::NeuAnlegen:
      StartNew();
      return true;
    case CatalogueButton::Bearbeiten:
      StartEdit();
      return true;
    case CatalogueButton::Speichern:
      SaveRecord();
      return true;
    case CatalogueButton::LoeschenOK:
      ConfirmDelete();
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
      searchFields_[0]->setFocus();
      return true;
    case CatalogueButton::NichtSpeichern:
      // What was typed into the account is forgotten with the rest.
      accountTyped_ = false;
      return false;
    default:
      return false;
  }
}

void TFRM_Notebook::StartNew() {
  Controller().StartNewRecord();
  if (Controller().State() != FormState::New) return;
  Sync();
  number_->setFocus();
}

void TFRM_Notebook::StartEdit() {
  if (!Controller().StartEditing()) {
    Sync();
    return;
  }
  Sync();
  description_->setFocus();
}

void TFRM_Notebook::SaveRecord() {
  // A toolbar click takes no focus: the account still being typed is checked here.
  if (accountTyped_ && !StoreAccount()) return;
  Controller().Save();
  Sync();
  if (Controller().State() == FormState::New &&
      QString::fromStdString(frm.FieldText("KEY")).trimmed().isEmpty())
    searchTerm_->setFocus();
}

void TFRM_Notebook::ConfirmDelete() {
  const QString deleted = Number();
  Controller().ConfirmDelete();
  // With no record before the deleted one the form would go on showing it.
  if (Controller().State() == FormState::Idle && !deleted.isEmpty() && Number() == deleted) {
    list.Clear();
    list.SetIndexNumber(0);
    list.SetFieldValue("F_KONTO", TFieldValue(deleted.toStdString()));
    if (list.GetEqual() != 0) {
      frm.Clear();
      frm.SetPosition(0);
    }
  }
  Sync();
  Toolbar()->setFocus();
}

void TFRM_Notebook::Copy() {
  if (Controller().State() != FormState::New || !services_.ChooseOutsideService) return;
  const std::optional<TFRM_CopySource> chosen = services_.ChooseOutsideService(this);
  if (!chosen || chosen->KEY.trimmed().isEmpty()) {
    Controller().NotSave();
    Sync();
    Toolbar()->setFocus();
    return;
  }
  frm.SetFieldValue("KEY", TFieldValue(chosen->KEY.toStdString()));
  frm.SetFieldValue("BEZEICHN", TFieldValue(chosen->BEZEICHN.toStdString()));
  frm.SetFieldValue("BEZ2", TFieldValue(chosen->BEZ2.toStdString()));
  for (int n = 1; n <= 10; ++n)
    frm.SetFieldValue(LongTextField(n).toStdString(),
                      TFieldValue(chosen->LTEXT[size_t(n - 1)].toStdString()));
  frm.SetFieldValue("MWST", TFieldValue(int64_t(1)));
  Sync();
  number_->setFocus();
}

void TFRM_Notebook::ListPrint() {
  if (!services_.ListPrint) return;
  Controller().BeforePrint();
  Sync();
  services_.ListPrint(this);
}

// ---- Number test

void TFRM_Notebook::NumberFieldLeft() {
  if (Controller().State() != FormState::New) return;
  const QString typed = Number();
  if (typed.isEmpty()) return;
  list.Clear();
  list.SetIndexNumber(0);
  list.SetFieldValue("F_KONTO", TFieldValue(typed.toStdString()));
  if (list.GetEqual() != 0) return;
  masterdata::Error(kCaption, kNumberTaken);
  frm.SetFieldValue("F_KONTO", TFieldValue(std::string()));
  number_->clear();
  number_->setFocus();
}

// ---- Search

void TFRM_Notebook::SearchFieldFocused(int key) {
  Controller().SearchFieldEntered(key);
  searchFields_[size_t(key)]->clear();
  List()->ShowList(0, QString(), int16_t(key));
  Sync();
}

void TFRM_Notebook::OpenListRow() {
  const std::vector<TListRow>& rows = List()->Rows();
  const int line = List()->CurrentLine();
  if (line < 0 || size_t(line) >= rows.size()) return;
  Controller().UnlockShownRecord();
  frm.SetPosition(rows[size_t(line)].Position);
  if (frm.GetDirect() != 0) return;
  Controller().OpenListRecord();
  Sync();
  if (Controller().State() == FormState::Edit) {
    description_->setFocus();
  } else {
    Toolbar()->setFocus();
  }
}

void TFRM_Notebook::FragmentSearch() {
  if (!OpenFragment()) return;
  Sync();
  if (Controller().State() == FormState::Edit) description_->setFocus();
}

// ---- Keys and events

bool TFRM_Notebook::PreviewKey(QObject* watched, int key) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (destroying_ || !widget || (widget != this && !isAncestorOf(widget))) return false;
  if (QApplication::activeModalWidget()) return false;
  // A record being entered or edited keeps every key to its fields.
  if (Editing() || List()->Reading()) return false;
  const FormState state = Controller().State();
  const bool searching = state == FormState::Search || state == FormState::TypedSearch;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (watched == searchFields_[0] || watched == searchFields_[1]) {
      OpenListRow();
      return true;
    }
    // The list opens its row itself (OnDblClick).
    if (List()->isAncestorOf(widget) || !searching) return false;
    Controller().EndSearch();
    Sync();
    return true;
  }
  if (key == Qt::Key_F2) {
    if (searching) {
      FragmentSearch();
    } else if (state == FormState::Idle && Controller().Mode() == ToolbarMode::Browse) {
      OpenListOnCurrentKey();
    }
    return true;
  }
  const bool used = CatalogueWindow::PreviewKey(watched, key);
  if (used && key == Qt::Key_Escape) number_->setFocus();
  return used;
}

bool TFRM_Notebook::eventFilter(QObject* watched, QEvent* event) {
  if (destroying_) return QMainWindow::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A window that loses or gets back the activation keeps its field: no leaving, no entering.
    const bool window = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (widget && !window && isAncestorOf(widget)) {
      if (type == QEvent::FocusIn) {
        for (int key = 0; key < 2; ++key)
          if (widget == searchFields_[size_t(key)]) SearchFieldFocused(key);
      } else if (widget == number_) {
        NumberFieldLeft();
      } else if (widget == account_ && accountTyped_) {
        StoreAccount();
      }
    }
  } else if (type == QEvent::MouseButtonDblClick) {
    for (int key = 0; key < 2; ++key) {
      if (watched == searchFields_[size_t(key)]) {
        List()->ShowList(0, searchFields_[size_t(key)]->text(), int16_t(key));
        return true;
      }
    }
  }
  return CatalogueWindow::eventFilter(watched, event);
}
