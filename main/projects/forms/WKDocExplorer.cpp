#include "projects/forms/WKDocExplorer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "DocumentCheck.h"
#include "EventTypes.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "WKNumericEdit.h"
#include "WKSpinEdit.h"
#include "masterdata/core/AddressLinks.h"
#include "projectdata/core/FieldReads.h"
#include "projects/core/ExplorerData.h"
#include "projects/core/PositionTree.h"
#include "projects/forms/WKDocExplorerTerms.h"

namespace {

const QString kCaption = QStringLiteral("Projekt-Explorer");

using projects::fields::Text;

QTreeWidgetItem* AddNodes(const projects::ExplorerNode& node, QTreeWidgetItem* parent) {
  auto* item = new QTreeWidgetItem(parent, {node.text});
  item->setData(0, Qt::UserRole, int(node.kind));
  item->setData(0, Qt::UserRole + 1, qulonglong(node.position));
  for (const projects::ExplorerNode& child : node.children) AddNodes(child, item);
  return item;
}

// The catalogue tables the window opens on its views.
struct ViewTable {
  std::unique_ptr<TVAccess> TDocExplorer::*view;
  TableId number;
  const char* name;
};

}  // namespace

TDocExplorer::TDocExplorer(TDocExplorerServices services, QWidget* parent)
    : QDialog(parent, Qt::Tool), services_(std::move(services)) {
  setObjectName(QStringLiteral("DocExplorer"));
  setWindowTitle(kCaption);
  opened_ = OpenViews();

  projects::ExplorerViews views;
  views.project = project_.get();
  views.lines = lines_.get();
  views.correspondence = correspondence_.get();
  views.addresses = addresses_.get();
  views.terms = terms_.get();
  views.awards = awards_.get();
  views.openAwards = [this](TBTRVTable& table) {
    if (!awardsDefined_ || !services_.Forms.DataModule) return false;
    try {
      return services_.Forms.DataModule->OpenTable(kTableAwardHead, table);
    } catch (const std::exception&) {
      return false;
    }
  };
  projects::ExplorerSettings settings;
  if (services_.Controll) {
    settings.rootDir = services_.Controll->Environment().RootDir;
    settings.pfad5 = services_.Controll->FirmSettings().FirmPaths[4];
  }
  settings.fibuMandant = services_.Controll->Firm().Settings.FibuMandant > 0
                             ? services_.Controll->Firm().Settings.FibuMandant
                             : 1;
  data_ = std::make_unique<projects::ExplorerData>(views, settings);

  BuildLayout();
  termsStore_ = std::make_unique<TExplorerPaymentTerms>(*terms_);
  termsModel_ = new projects::TPaymentTermsModel(*termsStore_, this);
  termsGrid_->setModel(termsModel_);
  termsGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  termsStore_->OnStoreFailed = [this](int16_t status) {
    ShowError(QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(status));
  };
  termsModel_->Background = [](int trNummer, bool current) {
    return projects::HighlightPaymentTermRow(trNummer, current) ? QVariant(QColor(255, 236, 236))
                                                                : QVariant();
  };
  termsModel_->OnCurrentChanged = [this](int row) {
    if (row >= 0) termsGrid_->selectRow(row);
  };
  connect(termsGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid() && current.row() != termsModel_->Current())
              termsModel_->SetCurrent(current.row());
          });
  terms_->BeforeInsert = [this](TDataSet*) { data_->NextPaymentTermNumber(); };
  terms_->OnNewRecord = [this](TDataSet*) { data_->FillNewPaymentTerm(*terms_); };
  terms_->AfterInsert = [this](TDataSet*) { data_->PaymentTermDone(); };
  terms_->AfterCancel = [this](TDataSet*) { data_->PaymentTermDone(); };
  const std::array<std::function<void()>, 9> moves = {
      [this] { termsModel_->First(); },
      [this] { termsModel_->Prior(); },
      [this] { termsModel_->Next(); },
      [this] { termsModel_->Last(); },
      [this] { termsModel_->Insert(); },
      [this] {
        if (termsModel_->Current() < 0) return;
        if (CurrentMessageService().Ask(
                MessageKind::Question, kCaption, QStringLiteral("Datensatz löschen?"),
                MessageButtons::OkCancel, MessageAnswer::Cancel) == MessageAnswer::Ok)
          termsModel_->DeleteCurrent();
      },
      [this] { termsModel_->Edit(); },
      [this] { termsModel_->Post(); },
      [this] { termsModel_->Cancel(); },
  };
  for (size_t i = 0; i < navigator_.size() && i < moves.size(); ++i)
    connect(navigator_[i], &QToolButton::clicked, this, moves[i]);

  // The surcharge table's check columns are the cells' check states.
  for (int row = 0; row < 4; ++row) {
    for (int column : {1, 3}) {
      auto* cell = new QTableWidgetItem;
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      cell->setCheckState(Qt::Unchecked);
      surcharges_->setItem(row, column, cell);
    }
    surcharges_->setItem(row, 0, new QTableWidgetItem);
    auto* value = new QTableWidgetItem;
    value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    surcharges_->setItem(row, 2, value);
  }

  formPosition_ = new TFormPosition(this);
  formPosition_->SetIniFileName(services_.Forms.SettingsIniFile);
  formPosition_->SetBereich(QStringLiteral("DocExplorer"));
  project_->OnReposition = [this](TVAccess&) { PEFKTReposition(); };
  resize(1060, 620);
}

TDocExplorer::~TDocExplorer() {
  project_->OnReposition = nullptr;
  if (terms_) {
    terms_->BeforeInsert = nullptr;
    terms_->OnNewRecord = nullptr;
    terms_->AfterInsert = nullptr;
    terms_->AfterCancel = nullptr;
  }
  // All views close with the window.
  for (TVAccess* view :
       {project_.get(), lots_.get(), titles_.get(), positions_.get(), posText_.get(),
        plainText_.get(), rtfText_.get(), customers_.get(), staff_.get(), lines_.get(),
        correspondence_.get(), materials_.get(), partsLists_.get(), addresses_.get()})
    if (view && view->Active()) view->Close();
  for (TBTRVTable* table : {terms_.get(), awards_.get()}) {
    try {
      if (table && table->Active()) table->Close();
    } catch (const std::exception&) {
    }
  }
}

bool TDocExplorer::OpenViews() {
  const ViewTable tables[] = {
      {&TDocExplorer::project_, kTableProject, "PEFKT"},
      {&TDocExplorer::lots_, kTableLot, "PELOS"},
      {&TDocExplorer::titles_, kTableTitle, "PETitel"},
      {&TDocExplorer::positions_, kTablePosition, "PEPOS"},
      {&TDocExplorer::posText_, kTablePositionLines, "PEPosText"},
      {&TDocExplorer::plainText_, kTablePositionText, "PEPTX"},
      {&TDocExplorer::rtfText_, kTablePositionTextRich, "PEPTXNeu"},
      {&TDocExplorer::customers_, kTableCustomer, "PEDEB"},
      {&TDocExplorer::staff_, kTableStaff, "PEPER"},
      {&TDocExplorer::lines_, kTableInvoiceLine, "PEZahl"},
      {&TDocExplorer::correspondence_, kTableCorrespondence, "PEDOC"},
      {&TDocExplorer::materials_, kTableMaterial, "PEMAT"},
      {&TDocExplorer::partsLists_, kTablePositionParts, "PEPMA"},
      {&TDocExplorer::addresses_, kTableAddress, "PEADL"},
  };
  bool opened = true;
  for (const ViewTable& t : tables) {
    auto& view = this->*t.view;
    view = std::make_unique<TVAccess>(t.name);
    if (const TTableDef* def = TControllTables::TableDef(t.number))
      view->SetTableName(def->DdfTable);
    if (!services_.Controll || !services_.Controll->OpenTable(t.number, *view)) opened = false;
  }
  terms_ = std::make_unique<TBTRVTable>();
  awards_ = std::make_unique<TBTRVTable>();
  if (!services_.Forms.DataModule || !services_.Forms.DefineTable) return false;
  try {
    // The payment terms are read as they are stored: no code-page conversion.
    services_.Forms.DefineTable("ZBD_Table", *terms_);
    terms_->SetTableName("WR_ZBD_1.DAT");
    terms_->SetConvertStrings(TConvertStrings::csNoConvert);
    if (!services_.Forms.DataModule->OpenTable(kTablePaymentTerms, *terms_)) opened = false;
    // The award heads open when the overview tree is filled.
    services_.Forms.DefineTable("FVK_Table", *awards_);
    awards_->SetTableName("WR_FVK_1.DAT");
    awardsDefined_ = true;
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
    opened = false;
  }
  return opened;
}

TVAccess& TDocExplorer::ProjectView() {
  return *project_;
}

void TDocExplorer::ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, text);
}

// ---- Showing

void TDocExplorer::ShowProject(uint32_t position) {
  projectShown_ = true;
  if (data_->ShowProject(position) != 0) fellBack_ = true;
  levelSentence_->setText(projects::CalculationLevelText(Text(*project_, "AUFEBENE").trimmed()));
  billingHeading_->parentWidget()->show();
  billingHeading_->setText(projects::BillingHeading(documentKind_));
  RefreshExtendedAddress();
  RefreshBillingAddress();
  termsModel_->Reload();
  ReadFields();
}

void TDocExplorer::SetReadOnly(bool value) {
  readOnly_ = value;
}

bool TDocExplorer::ReadOnly() const {
  return data_->ReadOnly();
}

void TDocExplorer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  formPosition_->RestorePosition();
  splitter_->setSizes({kOverviewWidth, width() - kOverviewWidth});
  if (!projectShown_) {
    data_->ShowFirstProject();
    levelSentence_->setText(projects::CalculationLevelText(Text(*project_, "AUFEBENE").trimmed()));
    termsModel_->Reload();
  }
  data_->SetDocumentKind(documentKind_);
  data_->SetCalcValuesChanged(calcValuesChanged_);
  if (readOnly_ || fellBack_) data_->SetReadOnly(true);
  ApplyReadOnly();
  copperLabel_->setVisible(services_.Controll->Firm().Settings.mitCU);
  copperField_->setVisible(services_.Controll->Firm().Settings.mitCU);
  FillOverview();
  // A resubmission date already past shows 0 days; showing changes nothing in the record.
  loading_ = true;
  if (data_->FollowUpPassed()) resubmissionDays_->SetValue(0);
  loading_ = false;
  guaranteeBox_->hide();
  positionTreeBuilt_ = false;
  if (calcValuesChanged_ && !data_->ReadOnly()) {
    for (Level& l : levels_) {
      l.overheadPercent->setEnabled(true);
      l.overheadValue->setEnabled(true);
    }
  }
  ReadFields();
}

void TDocExplorer::ApplyReadOnly() {
  const bool readOnly = data_->ReadOnly();
  speichern_->setVisible(!readOnly);
  for (QWidget* w : writers_) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setReadOnly(readOnly);
    } else {
      w->setEnabled(!readOnly);
    }
  }
  extendedAddress_->setEnabled(!readOnly);
  customerSearch_->setEnabled(!readOnly);
  billingChoose_->setEnabled(!readOnly);
  billingNew_->setEnabled(!readOnly);
  if (readOnly) billingNone_->setEnabled(false);
  surcharges_->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::AllEditTriggers);
  termsModel_->SetEditable(!readOnly);
  termsGrid_->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::DoubleClicked |
                                             QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::AnyKeyPressed);
  for (size_t i = 4; i < navigator_.size(); ++i) navigator_[i]->setEnabled(!readOnly);
}

void TDocExplorer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    SBBeendenClick();
    return;
  }
  if (event->key() == Qt::Key_F2) {
    DebSearchButtonClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDocExplorer::DebSearchButtonClick() {
  if (data_->ReadOnly() || !services_.Windows.ChooseCustomer) return;
  if (data_->ExtendedAddressExists() &&
      CurrentMessageService().Ask(MessageKind::Question, kCaption,
                                  projects::CustomerChangeQuestion(), MessageButtons::YesCancel,
                                  MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  // The list moves the view while it pages: only a chosen customer is taken over.
  if (!services_.Windows.ChooseCustomer(this, *customers_) || !data_->TakeOverCustomer(*customers_))
    return;
  ReadFields();
  RefreshExtendedAddress();
}

void TDocExplorer::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
}

void TDocExplorer::done(int result) {
  termsModel_->Cancel();
  data_->Close();
  formPosition_->SavePosition();
  QDialog::done(result);
}

void TDocExplorer::SBBeendenClick() {
  reject();
}

void TDocExplorer::ButtonZoomClick(bool down) {
  splitter_->setSizes(down ? QList<int>{0, width()} : QList<int>{200, width() - 200});
}

// ---- The record and the non-bound controls

void TDocExplorer::PEFKTReposition() {
  LoadOuterFields();
  ReadFields();
}

void TDocExplorer::ReadFields() {
  loading_ = true;
  for (QWidget* w : bound_) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
  for (int e = 0; e < 3; ++e) ShowGrossWage(e);
  loading_ = false;
}

void TDocExplorer::LoadOuterFields() {
  projects::OuterFields current;
  for (int e = 0; e < 3; ++e)
    current.fixedPrice[size_t(e)] = levels_[size_t(e)].fixedPrice->isChecked();
  const projects::OuterFields fields = data_->LoadOuterFields(current);
  billingKind_->setCurrentIndex(fields.billingKind);
  unitPrices_->setChecked(fields.unitPrices);
  splitPrices_->setChecked(!fields.unitPrices);
  fromGross_->setChecked(fields.security == projects::SecurityBase::Gross);
  net_->setChecked(fields.security == projects::SecurityBase::Net);
  guarantee_->setChecked(fields.security == projects::SecurityBase::Guarantee);
  guaranteeBox_->setEnabled(fields.guaranteeEnabled);
  cumulative_->setChecked(fields.cumulative);
  for (int e = 0; e < 3; ++e)
    levels_[size_t(e)].fixedPrice->setChecked(fields.fixedPrice[size_t(e)]);

  const projects::SurchargeTable table = data_->LoadSurcharges();
  for (int row = 0; row < 4; ++row) {
    const projects::Surcharge& entry = table[size_t(row)];
    surcharges_->item(row, 0)->setText(entry.name);
    surcharges_->item(row, 1)->setCheckState(entry.from ? Qt::Checked : Qt::Unchecked);
    surcharges_->item(row, 2)->setText(QLocale().toString(entry.value, 'f', 3));
    surcharges_->item(row, 3)->setCheckState(entry.percent ? Qt::Checked : Qt::Unchecked);
  }
}

projects::SurchargeTable TDocExplorer::SurchargesShown() const {
  projects::SurchargeTable table;
  for (int row = 0; row < 4; ++row) {
    projects::Surcharge& entry = table[size_t(row)];
    entry.name = surcharges_->item(row, 0)->text().left(20);
    entry.from = surcharges_->item(row, 1)->checkState() == Qt::Checked;
    bool ok = false;
    const double value = QLocale().toDouble(surcharges_->item(row, 2)->text().trimmed(), &ok);
    entry.value = ok ? value : 0;
    entry.percent = surcharges_->item(row, 3)->checkState() == Qt::Checked;
  }
  return table;
}

void TDocExplorer::GetOuterFields() {
  if (loading_) return;
  projects::OuterFields fields;
  fields.billingKind = billingKind_->currentIndex();
  fields.unitPrices = unitPrices_->isChecked();
  fields.security = fromGross_->isChecked()   ? projects::SecurityBase::Gross
                    : net_->isChecked()       ? projects::SecurityBase::Net
                    : guarantee_->isChecked() ? projects::SecurityBase::Guarantee
                                              : projects::SecurityBase::None;
  fields.cumulative = cumulative_->isChecked();
  for (int e = 0; e < 3; ++e)
    fields.fixedPrice[size_t(e)] = levels_[size_t(e)].fixedPrice->isChecked();
  if (!data_->WriteOuterFields(fields)) return;
  guaranteeBox_->setEnabled(fields.guaranteeEnabled);
}

void TDocExplorer::RGMwStBerechnungClick(int index) {
  if (loading_ || !data_->WriteBillingKind(index)) return;
  // "Netto" zeroes both VAT fields.
  for (QWidget* w : {static_cast<QWidget*>(vat_), static_cast<QWidget*>(vat2_)}) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
}

void TDocExplorer::ShowGrossWage(int level) {
  const Level& l = levels_[size_t(level)];
  const double gross = projects::GrossWage(l.netWage->AsFloat(), l.overheadPercent->AsFloat(),
                                           l.overheadValue->AsFloat());
  l.grossWage->setText(QLocale().toString(gross, 'f', 2));
}

void TDocExplorer::GrossWageChanged(int level) {
  if (loading_) return;
  Level& l = levels_[size_t(level)];
  // The overhead fields of the three levels are one field each: the others show the change.
  loading_ = true;
  for (Level& other : levels_) {
    for (auto [mine, theirs] : {std::pair{l.overheadPercent, other.overheadPercent},
                                std::pair{l.overheadValue, other.overheadValue}}) {
      if (theirs != mine && theirs->text() != mine->text()) {
        QEvent readFields(WM_READFIELDS);
        QCoreApplication::sendEvent(theirs, &readFields);
      }
    }
  }
  loading_ = false;
  const double gross = data_->WageChanged(l.netWage->AsFloat(), l.overheadPercent->AsFloat(),
                                          l.overheadValue->AsFloat());
  l.grossWage->setText(QLocale().toString(gross, 'f', 2));
  calcValuesChanged_ = data_->CalcValuesChanged();
  for (int e = 0; e < 3; ++e)
    if (e != level) ShowGrossWage(e);
}

void TDocExplorer::PEDocDateChange() {
  if (loading_ || !isVisible()) return;
  if (!data_->DocumentDateChanged()) return;
  for (QWidget* w : {static_cast<QWidget*>(resubmission_), static_cast<QWidget*>(siteStart_),
                     static_cast<QWidget*>(guaranteeStart_)}) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
}

void TDocExplorer::PEVorlageSpinChange() {
  if (loading_ || !data_->FollowUpDaysChanged(resubmissionDays_->Value())) return;
  QEvent readFields(WM_READFIELDS);
  QCoreApplication::sendEvent(resubmission_, &readFields);
}

void TDocExplorer::DocEditPosAbstandAfterExit() {
  if (checkingStep_ || data_->ReadOnly()) return;
  checkingStep_ = true;
  const projects::PositionStepCheck check = data_->LeavePositionStep(posStep_->text());
  if (!check.ok) {
    CurrentMessageService().Show(MessageKind::Warning, kCaption, check.message);
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(posStep_, &readFields);
    pages_->setCurrentIndex(1);
    posStep_->setFocus();
  }
  checkingStep_ = false;
}

// ---- The overview tree

void TDocExplorer::FillOverview() {
  overview_->clear();
  const projects::ExplorerNode root = data_->BuildOverviewTree();
  overview_->addTopLevelItem(AddNodes(root, nullptr));
  overview_->expandAll();
}

void TDocExplorer::ProjektTreeView1DblClick(QTreeWidgetItem* item) {
  if (!item ||
      item->data(0, Qt::UserRole).toInt() != int(projects::ExplorerNodeKind::Correspondence))
    return;
  const QString file =
      data_->CorrespondenceFile(uint32_t(item->data(0, Qt::UserRole + 1).toULongLong()));
  if (file.isEmpty()) return;
  const desktop::DocumentOpenCheck check = desktop::CheckDocumentToOpen(file);
  if (check.decision != desktop::DocumentOpening::Open) {
    ShowError(check.message);
    return;
  }
  const QUrl url = QUrl::fromLocalFile(check.fileName);
  if (services_.Forms.Links)
    services_.Forms.Links->Open(url);
  else
    QDesktopServices::openUrl(url);
}

// ---- The positions tree

void TDocExplorer::WKPageControl1Change(int index) {
  if (pages_->widget(index) == positionTree_->parentWidget() && !positionTreeBuilt_)
    BuildPositions();
}

void TDocExplorer::BuildPositions() {
  positionTreeBuilt_ = true;
  positionTree_->clear();
  busy_->show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  bool ok = false;
  const uint32_t first = uint32_t(Text(*project_, "ERSTEPOS").toLongLong(&ok));
  const projects::PositionTree tree =
      projects::BuildPositionTree(*positions_, *lots_, *titles_, ok ? first : 0,
                                  Text(*project_, "KEY") + u' ' + Text(*project_, "BEZEICHN"));
  auto* root = new QTreeWidgetItem(positionTree_, {tree.rootText});
  std::vector<QTreeWidgetItem*> items;
  items.reserve(tree.nodes.size());
  for (const projects::PositionNode& node : tree.nodes) {
    QTreeWidgetItem* parent = node.parent < 0 ? root : items[size_t(node.parent)];
    items.push_back(new QTreeWidgetItem(parent, {node.text}));
  }
  root->setExpanded(true);
  busy_->hide();
}

void TDocExplorer::PositionTreeViewClick(QTreeWidgetItem* item) {
  if (!item || !item->text(0).contains(u'\\')) return;
  positions_->SetPosition(projects::PositionOfNodeText(item->text(0)));
  if (positions_->GetDirect() != 0) return;
  positionMemo_->clear();
  positionStatus_->setText(QStringLiteral("Normalposition"));
  for (QWidget* w : positionFields_) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
  positionMemo_->appendPlainText(Text(*positions_, "POSBEZ1"));
  const QString second = Text(*positions_, "POSBEZ2");
  if (!second.isEmpty()) positionMemo_->appendPlainText(second);
  const QString status = Text(*positions_, "STATDR").trimmed();
  if (status == u"3") positionStatus_->setText(QStringLiteral("alternativ"));
  if (status == u"7") positionStatus_->setText(QStringLiteral("eventual"));
}

// ---- Addresses

void TDocExplorer::RefreshExtendedAddress() {
  const projects::ExtendedAddressState state = data_->RefreshExtendedAddress();
  QPalette button = extendedAddress_->palette();
  button.setColor(QPalette::ButtonText,
                  state.exists ? QColor(Qt::green).darker(130) : QColor(255, 128, 0));
  extendedAddress_->setPalette(button);
  extendedAddress_->setToolTip(state.hint);
  extendedAddress_->setStatusTip(state.hint);
  for (QLineEdit* line : addressLines_) {
    QPalette p = line->palette();
    p.setColor(QPalette::Text,
               state.exists ? QColor(192, 192, 192) : palette().color(QPalette::WindowText));
    line->setPalette(p);
  }
}

void TDocExplorer::RefreshBillingAddress() {
  const projects::BillingDisplay display = data_->Billing();
  billingState_->setVisible(!display.label.isEmpty());
  billingState_->setText(display.label);
  QPalette p = billingState_->palette();
  p.setColor(QPalette::WindowText,
             display.labelRed ? QColor(Qt::red) : palette().color(QPalette::WindowText));
  billingState_->setPalette(p);
  billingText_->setVisible(display.textVisible);
  billingText_->setPlainText(display.text);
  billingNone_->setEnabled(display.clearEnabled && !data_->ReadOnly());
}

void TDocExplorer::sbutErwAdrClick() {
  if (data_->ReadOnly() || !services_.Windows.ExtendedAddress) return;
  QStringList lines;
  for (QLineEdit* line : addressLines_) lines << line->text();
  const TADRLongRecord address = data_->ProjectAddressPreset(customer_->text(), lines);
  services_.Windows.ExtendedAddress(this, services_.Forms, u'P', data_->ProjectNumber().trimmed(),
                                    address);
  RefreshExtendedAddress();
}

void TDocExplorer::butRASucheClick(bool pick) {
  if (data_->ReadOnly() || !services_.Windows.InvoiceAddress) return;
  TADRLongRecord address;
  address.Reference = QStringLiteral("R");
  const int chosen = services_.Windows.InvoiceAddress(
      this, services_.Forms, Text(*project_, "KONTO").trimmed(), address, pick);
  if (chosen != 0 && data_->SetBillingAddress(chosen)) RefreshBillingAddress();
}

void TDocExplorer::butKeineRAClick() {
  if (data_->SetBillingAddress(0)) RefreshBillingAddress();
}

// ---- Saving

void TDocExplorer::TButtonSpeichernClick() {
  if (data_->ReadOnly()) return;
  if (termsModel_->Post() != 0) return;
  pages_->setFocus();
  // A cell still being edited is taken over.
  surcharges_->setCurrentItem(nullptr);
  data_->Surcharges() = SurchargesShown();
  const projects::ExplorerSaveResult result = data_->Save();
  if (result.status != 0) {
    ShowError(QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(result.status));
    return;
  }
  if (result.addressStatus != 0) ShowError(result.message);
  RefreshExtendedAddress();
}
