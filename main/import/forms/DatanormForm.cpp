#include "import/forms/DatanormForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/datanorm/DatanormReference.h"
#include "import/core/datanorm/DatanormTexts.h"
#include "import/forms/GroupTableEditor.h"

using dnorm::TGroupTableModel;
using dnorm::TRowResult;

namespace dnorm {

const QColor kMarked(Qt::red);

namespace {

QString Cut(const QVariant& value, int length) {
  return value.toString().trimmed().left(length);
}

}  // namespace

// ---------------------------------------------------------------- TGroupTableModel

TGroupTableModel::TGroupTableModel(TDatanormGroups& groups, QObject* parent)
    : QAbstractTableModel(parent), groups_(groups) {}

void TGroupTableModel::Reset() {
  editedRow_ = -1;
  isNew_ = false;
  marked_ = -1;
}

void TGroupTableModel::Clear() {
  beginResetModel();
  ClearRows();
  Reset();
  endResetModel();
}

TRowResult TGroupTableModel::StoreEdited() {
  if (editedRow_ < 0) return TRowResult::Nothing;
  const int row = editedRow_;
  editedRow_ = -1;
  const TRowResult result = Store(row);
  isNew_ = false;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  return result;
}

void TGroupTableModel::InsertEmpty(int row) {
  row = std::clamp(row, 0, Count());
  beginInsertRows({}, row, row);
  InsertRow(row);
  if (editedRow_ >= row) ++editedRow_;
  marked_ = -1;
  endInsertRows();
}

TRowResult TGroupTableModel::DeleteAt(int row) {
  if (row < 0 || row >= Count()) return TRowResult::Nothing;
  TRowResult result = TRowResult::Done;
  if (!EmptyRow(row)) {
    result = DeleteRecord(row);
    if (result == TRowResult::Failed) return result;
  }
  beginRemoveRows({}, row, row);
  EraseRow(row);
  if (editedRow_ == row)
    editedRow_ = -1;
  else if (editedRow_ > row)
    --editedRow_;
  marked_ = -1;
  endRemoveRows();
  return result;
}

bool TGroupTableModel::DeleteAll() {
  const bool deleted = DeleteAllRecords();
  if (!deleted) {
    // Some records may be gone: show what the file holds.
    Load();
    return false;
  }
  Clear();
  return true;
}

void TGroupTableModel::SetMarked(int row) {
  const int before = marked_;
  marked_ = row;
  for (int r : {before, row})
    if (r >= 0) emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

int TGroupTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count() + 1;
}

QVariant TGroupTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  if (role == Qt::BackgroundRole && row == marked_) return kMarked;
  if (row >= Count()) {
    if (role == Qt::CheckStateRole && index.column() == CheckColumn()) return Qt::Unchecked;
    return {};
  }
  return Cell(row, index.column(), role);
}

bool TGroupTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Groups belong to the chosen supplier: none chosen, nothing to edit.
  if (!index.isValid() || groups_.Supplier().isEmpty()) return false;
  const int row = index.row();
  const int column = index.column();
  const bool check = column == CheckColumn();
  if (check ? role != Qt::CheckStateRole : role != Qt::EditRole) return false;
  // An editor left without a change changes nothing.
  const QVariant now = data(index, check ? Qt::CheckStateRole : Qt::EditRole);
  if (check ? now.toInt() == value.toInt() : now.toString() == value.toString().trimmed())
    return true;
  if (row >= Count()) {
    // The trailing row becomes a row of its own; a new trailing row follows it.
    beginInsertRows({}, row + 1, row + 1);
    InsertRow(row);
    endInsertRows();
  }
  if (editedRow_ != row) {
    if (editedRow_ >= 0) StoreEdited();
    isNew_ = BeginEdit(row);
    editedRow_ = row;
  }
  SetCell(row, column, value);
  emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
  return true;
}

Qt::ItemFlags TGroupTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A marked row is browsed whole, not edited.
  if (marked_ >= 0 || groups_.Supplier().isEmpty()) return flags;
  return flags | (index.column() == CheckColumn() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant TGroupTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  const QStringList headers = Headers();
  return section < headers.size() ? headers[section] : QVariant();
}

// ---------------------------------------------------------------- product groups

bool TProductGroupModel::EmptyRow(int row) const {
  const TProductGroupRow& r = rows_[size_t(row)];
  return r.liefNr.isEmpty() && r.konto.isEmpty() && r.hauptGr.isEmpty() && r.unterGr.isEmpty();
}

void TProductGroupModel::Load() {
  beginResetModel();
  rows_ = groups_.LoadProductGroups();
  Reset();
  endResetModel();
}

int TProductGroupModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

int TProductGroupModel::MaxLength(int column) const {
  static const int kLengths[] = {5, 15, 40, 0};
  return column >= 0 && column < 4 ? kLengths[column] : 0;
}

QStringList TProductGroupModel::Headers() const {
  return {QStringLiteral("Hauptgruppe"), QStringLiteral("Untergruppe"),
          QStringLiteral("Bezeichnung"), QStringLiteral("zuw.")};
}

QVariant TProductGroupModel::Cell(int row, int column, int role) const {
  const TProductGroupRow& r = rows_[size_t(row)];
  if (column == 3)
    return role == Qt::CheckStateRole ? QVariant(r.zugew ? Qt::Checked : Qt::Unchecked)
                                      : QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (column) {
    case 0:
      return r.hauptGr.left(5);
    case 1:
      return r.unterGr.left(15);
    case 2:
      return r.bezeichnung.left(40);
  }
  return {};
}

void TProductGroupModel::SetCell(int row, int column, const QVariant& value) {
  TProductGroupRow& r = rows_[size_t(row)];
  switch (column) {
    case 0:
      r.hauptGr = Cut(value, 5);
      break;
    case 1:
      r.unterGr = Cut(value, 15);
      break;
    case 2:
      r.bezeichnung = Cut(value, 40);
      break;
    case 3:
      r.zugew = value.toInt() == Qt::Checked;
      break;
  }
}

bool TProductGroupModel::BeginEdit(int row) {
  return groups_.BeginProductEdit(rows_[size_t(row)]);
}

TRowResult TProductGroupModel::Store(int row) {
  return groups_.StoreProductRow(rows_[size_t(row)], isNew_);
}

TRowResult TProductGroupModel::DeleteRecord(int row) {
  const TProductGroupRow& r = rows_[size_t(row)];
  const TRowResult result = groups_.DeleteProductRow(r);
  // A row with no record of its own (never stored) goes too.
  if (result == TRowResult::Nothing && r.position == 0) return TRowResult::Done;
  return result;
}

bool TProductGroupModel::DeleteAllRecords() {
  return groups_.DeleteAllProductGroups();
}

void TProductGroupModel::InsertRow(int row) {
  rows_.insert(rows_.begin() + row, TProductGroupRow{});
}

void TProductGroupModel::EraseRow(int row) {
  rows_.erase(rows_.begin() + row);
}

// ---------------------------------------------------------------- discount groups

bool TDiscountGroupModel::EmptyRow(int row) const {
  const TDiscountGroupRow& r = rows_[size_t(row)];
  return r.liefNr.isEmpty() && r.konto.isEmpty() && r.rabGruppe.isEmpty();
}

void TDiscountGroupModel::Load() {
  beginResetModel();
  rows_ = groups_.LoadDiscountGroups();
  Reset();
  endResetModel();
}

int TDiscountGroupModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

int TDiscountGroupModel::MaxLength(int column) const {
  static const int kLengths[] = {4, 40, 1, 7};
  return column >= 0 && column < 4 ? kLengths[column] : 0;
}

QString TDiscountGroupModel::ColumnHint(int column) {
  switch (column) {
    case 0:
      return QStringLiteral("Rabattgruppe eintragen/ändern!");
    case 1:
      return QStringLiteral("Rabattbezeichnung!");
    case 2:
      return QStringLiteral("1 = Rabattsatz / 2 Multiplikator!");
    case 3:
      return QStringLiteral("Rabattsatz oder Multi in Abhängigkeit des Kennzeichen!");
  }
  return {};
}

QStringList TDiscountGroupModel::Headers() const {
  return {QStringLiteral("Gruppe"), QStringLiteral("Bezeichnung"), QStringLiteral("Kennzeichen"),
          QStringLiteral("Multi/Rabatt")};
}

QVariant TDiscountGroupModel::Cell(int row, int column, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) {
    if (role == Qt::TextAlignmentRole && column == 3)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  const TDiscountGroupRow& r = rows_[size_t(row)];
  switch (column) {
    case 0:
      return r.rabGruppe.left(4);
    case 1:
      return r.bezeichnung.left(40);
    case 2:
      return r.rabKennung.left(1);
    case 3:
      // The picture "###.###".
      return QLocale().toString(r.multi, 'f', 3);
  }
  return {};
}

void TDiscountGroupModel::SetCell(int row, int column, const QVariant& value) {
  TDiscountGroupRow& r = rows_[size_t(row)];
  switch (column) {
    case 0:
      r.rabGruppe = Cut(value, 4);
      break;
    case 1:
      r.bezeichnung = Cut(value, 40);
      break;
    case 2:
      r.rabKennung = Cut(value, 1);
      break;
    case 3: {
      bool ok = false;
      const QString text = value.toString().trimmed();
      const double multi = text.isEmpty() ? 0 : QLocale().toDouble(text, &ok);
      if (text.isEmpty() || ok) r.multi = std::clamp(multi, -999.999, 999.999);
      break;
    }
  }
}

bool TDiscountGroupModel::BeginEdit(int row) {
  return groups_.BeginDiscountEdit(rows_[size_t(row)]);
}

TRowResult TDiscountGroupModel::Store(int row) {
  return groups_.StoreDiscountRow(rows_[size_t(row)], isNew_);
}

TRowResult TDiscountGroupModel::DeleteRecord(int row) {
  const TDiscountGroupRow& r = rows_[size_t(row)];
  const TRowResult result = groups_.DeleteDiscountRow(r);
  if (result == TRowResult::Nothing && r.position == 0) return TRowResult::Done;
  return result;
}

bool TDiscountGroupModel::DeleteAllRecords() {
  return groups_.DeleteAllDiscountGroups();
}

void TDiscountGroupModel::InsertRow(int row) {
  rows_.insert(rows_.begin() + row, TDiscountGroupRow{});
}

void TDiscountGroupModel::EraseRow(int row) {
  rows_.erase(rows_.begin() + row);
}

namespace {

// Text cells take no more characters than their field holds.
class TGroupCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    const auto* model = dynamic_cast<const TGroupTableModel*>(index.model());
    if (line && model && model->MaxLength(index.column()) > 0)
      line->setMaxLength(model->MaxLength(index.column()));
    return editor;
  }
};

}  // namespace

}  // namespace dnorm

// ---------------------------------------------------------------- the window

namespace {

const QString kStartCaption = QStringLiteral("&Übernahme starten");
const QString kCheckCaption = QStringLiteral("&Prüfung starten");

struct ViewSpec {
  TableId table;
  const char* name;
};
const ViewSpec kViews[] = {
    {kTableMaterial, "MAT_Table"},     {kTableSupplierPrice, "LIP_Table"},
    {kTableLongText, "LTX_Table"},     {kTableLongTextRich, "LTX_Neu_Table"},
    {kTableDatanormText, "DTX_Table"}, {kTableWar, "WAR_Table"},
    {kTableRab, "RAB_Table"},          {kTableService, "LEI_Table"},
    {kTableServiceParts, "LMA_Table"}, {kTableStock, "LAG_Table"},
    {kTableSet, "SET_Table"},          {kTableRef, "REF_Table"},
};

}  // namespace

TDatanorm_Form::TDatanorm_Form(TDatanormFormServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Datanorm_Form"));
  setWindowTitle(QStringLiteral("Datanorm 4.0"));
  OpenViews();
  static ErrorStreamMessageService noMessages;
  MessageService& messages = services_.Controll ? services_.Controll->Messages() : noMessages;
  groups_ = std::make_unique<dnorm::TDatanormGroups>(*views_.at(kTableWar), *views_.at(kTableRab),
                                                     messages);
  productModel_ = new dnorm::TProductGroupModel(*groups_, this);
  discountModel_ = new dnorm::TDiscountGroupModel(*groups_, this);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  supplierPanel_ = new QWidget(central);
  supplierPanel_->setObjectName(QStringLiteral("PanelLieferant"));
  auto* supplierLayout = new QVBoxLayout(supplierPanel_);
  supplierLayout->setContentsMargins(4, 2, 4, 2);
  supplierLayout->setSpacing(0);
  supplierLine1_ = new QLabel(supplierPanel_);
  supplierLine1_->setObjectName(QStringLiteral("LabelLieferant1"));
  QFont bold = supplierLine1_->font();
  bold.setBold(true);
  supplierLine1_->setFont(bold);
  supplierLine2_ = new QLabel(supplierPanel_);
  supplierLine2_->setObjectName(QStringLiteral("LabelLieferant2"));
  supplierLayout->addWidget(supplierLine1_);
  supplierLayout->addWidget(supplierLine2_);
  supplierPanel_->setStyleSheet(QStringLiteral("#PanelLieferant { background: #ffffe0; }"));
  supplierPanel_->setAttribute(Qt::WA_StyledBackground);
  layout->addWidget(supplierPanel_);

  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setTabPosition(QTabWidget::South);
  pages_->addTab(BuildTakeOverPage(), QStringLiteral("Übernahme"));
  pages_->addTab(BuildGroupPage(productTable_, productModel_), QStringLiteral("Warengruppen"));
  pages_->addTab(BuildGroupPage(discountTable_, discountModel_), QStringLiteral("Rabattgruppen"));
  pages_->addTab(BuildTextPage(), QStringLiteral("Langtexte"));
  pages_->addTab(BuildDataPage(), QStringLiteral("Datenansicht"));
  productTable_->setObjectName(QStringLiteral("OvcT_Warengruppe"));
  discountTable_->setObjectName(QStringLiteral("OvcT_Rabattgruppe"));
  progress_[1]->setObjectName(QStringLiteral("ProgressBar2"));
  progress_[2]->setObjectName(QStringLiteral("ProgressBar3"));
  layout->addWidget(pages_, 1);

  notice_ = new QLabel(central);
  notice_->setObjectName(QStringLiteral("PanelHinweis"));
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setStyleSheet(QStringLiteral("background: #ffffe0; padding: 6px;"));
  notice_->hide();
  layout->addWidget(notice_);

  auto* bar = new QWidget(central);
  bar->setObjectName(QStringLiteral("Panel_Uebernahme"));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  setCentralWidget(central);
  BuildButtons();
  for (const char* name : {"SBUebernahme", "SBLiefsuchen", "SBBearbeiten", "SBGruppe"})
    barLayout->addWidget(buttons_.at(QString::fromLatin1(name)));
  barLayout->addStretch(1);
  barLayout->addWidget(buttons_.at(QStringLiteral("SB_beenden")));

  info_ = new TInfo(this);
  info_->setObjectName(QStringLiteral("Info"));

  connect(pages_, &QTabWidget::currentChanged, this,
          [this](int page) { PageControl1Change(page); });
  {
    // Delete: the groups are the chosen supplier's only.
    auto chosen = [this] { return supplier_.gewaehlt; };
    productEditor_ = new importforms::TGroupTableEditor(
        *productTable_, *productModel_, messages, kCaption, MessageKind::Question,
        QStringLiteral("Warengruppen"), notice_, chosen);
    discountEditor_ = new importforms::TGroupTableEditor(
        *discountTable_, *discountModel_, messages, kCaption, MessageKind::Question,
        QStringLiteral("Rabattgruppen"), notice_, chosen);
  }
  connect(discountTable_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            const QString hint = dnorm::TDiscountGroupModel::ColumnHint(current.column());
            discountTable_->setToolTip(hint);
            discountTable_->setStatusTip(hint);
          });
  if (services_.Run) run_ = services_.Run(*this);
  Buttons_Freigeben(true);
  PageControl1Change(Uebernahme);
  if (!opened_) {
    pages_->setEnabled(false);
    Buttons_Freigeben(false);
  }
  setFixedSize(kWidth, kHeight);
}

TDatanorm_Form::~TDatanorm_Form() {
  // The children outlive the members: nothing they do as they go may reach the handlers.
  for (QObject* child : findChildren<QObject*>()) {
    child->removeEventFilter(this);
    child->blockSignals(true);
  }
}

void TDatanorm_Form::OpenViews() {
  TForm_Controll* controll = services_.Controll;
  opened_ = controll != nullptr;
  for (const ViewSpec& spec : kViews) {
    auto view = std::make_unique<TVAccess>(std::string(spec.name) + "_D");
    view->SetTableName(spec.name);
    const bool wanted =
        spec.table != kTableSupplierPrice || (controll && controll->Firm().Settings.MitLip);
    if (controll && wanted) opened_ = controll->OpenTable(spec.table, *view) && opened_;
    if (wanted) views_[spec.table] = std::move(view);
  }
  // The group store needs its two views even when opening failed.
  for (TableId table : {kTableWar, kTableRab})
    if (!views_.count(table)) {
      views_[table] = std::make_unique<TVAccess>("WRS");
    }
  suppliers_ = std::make_unique<TVAccess>("KREAccess");
  suppliers_->SetTableName("KRE_Table");
  if (controll) opened_ = controll->OpenTable(kTableSupplier, *suppliers_) && opened_;
}

TVAccess* TDatanorm_Form::View(int table) const {
  auto it = views_.find(table);
  return it == views_.end() ? nullptr : it->second.get();
}

QString TDatanorm_Form::RootFolder() const {
  return services_.Controll ? services_.Controll->Environment().RootDir : QString();
}

void TDatanorm_Form::RestoreFolder() const {
  const QString root = RootFolder();
  if (!root.isEmpty()) QDir::setCurrent(root);
}

QCheckBox* TDatanorm_Form::AddOption(const QString& name, const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption, presets_);
  box->setObjectName(name);
  box->setChecked(checked);
  options_[name] = box;
  connect(box, &QCheckBox::toggled, this, [this, box] { OptionDependencies(box); });
  return box;
}

QWidget* TDatanorm_Form::BuildTakeOverPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TABS_Uebernahme"));
  auto* layout = new QVBoxLayout(page);
  auto* panel = new QGroupBox(QStringLiteral("Voreinstellungen"), page);
  presets_ = panel;
  panel->setObjectName(QStringLiteral("PanelVorEinstellungen"));
  auto* columns = new QHBoxLayout(panel);
  columns->setContentsMargins(6, 2, 6, 2);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  for (QVBoxLayout* column : {left, right}) {
    column->setSpacing(1);
    columns->addLayout(column, 1);
  }

  // Left: what is taken over; right: prices and groups, then how the file is read.
  for (QWidget* option :
       {AddOption(QStringLiteral("CBLT"), QStringLiteral("Langtexte"), true),
        AddOption(QStringLiteral("CBDim"), QStringLiteral("Dimensionen"), true),
        AddOption(QStringLiteral("CBLangMisch"), QStringLiteral("Lang-/Mischtexte"), true),
        AddOption(QStringLiteral("CB_nurLT"), QStringLiteral("nur Langtext neu übernehmen")),
        AddOption(QStringLiteral("CBZeit"), QStringLiteral("Zeit übernehmen")),
        AddOption(QStringLiteral("CBArtLoesch"), QStringLiteral("Löschung zulassen")),
        AddOption(QStringLiteral("CB_AA"), QStringLiteral("AA Datensätze neu anlegen")),
        AddOption(QStringLiteral("CBArtAendern"), QStringLiteral("Nummernänderung")),
        AddOption(QStringLiteral("CBStkAendern"), QStringLiteral("Stückliste ändern")),
        AddOption(QStringLiteral("CBMatLei"), QStringLiteral("Leistungs-/Setübernahme")),
        AddOption(QStringLiteral("CBSet"), QStringLiteral("Setartikel übernehmen")),
        AddOption(QStringLiteral("CBHAinStk"), QStringLiteral("Hauptartikel in Stückliste"))})
    left->addWidget(option);
  for (QWidget* option :
       {AddOption(QStringLiteral("CBRab"), QStringLiteral("Rabattgruppen berücksichtigen")),
        AddOption(QStringLiteral("CBReiss"), QStringLiteral("Nettopreis + Rabatt")),
        AddOption(QStringLiteral("CBWar"), QStringLiteral("Warengruppen berücksichtigen")),
        AddOption(QStringLiteral("CBPreisRueck"), QStringLiteral("EK+VK / Einheit zurückrechnen")),
        AddOption(QStringLiteral("cbxAddToLIP"), QStringLiteral("Lieferantenpreisdatei ergänzen")),
        AddOption(QStringLiteral("CBMatchcode"), QStringLiteral("Suchbegriff"))})
    right->addWidget(option);

  searchTerm_ = new QGroupBox(panel);
  searchTerm_->setObjectName(QStringLiteral("GroupBox1"));
  auto* terms = new QVBoxLayout(searchTerm_);
  terms->setContentsMargins(6, 0, 6, 0);
  terms->setSpacing(0);
  for (auto [name, caption] : {std::pair{"RBMc", "Matchcode"}, std::pair{"RBKT", "Kurztext"},
                               std::pair{"RBAltern", "Alternative Art.Nr."}}) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption), searchTerm_);
    radio->setObjectName(QString::fromLatin1(name));
    radios_[radio->objectName()] = radio;
    terms->addWidget(radio);
  }
  radios_.at(QStringLiteral("RBMc"))->setChecked(true);
  right->addWidget(searchTerm_);
  right->addSpacing(8);
  for (QWidget* option :
       {AddOption(QStringLiteral("CBLiefKZ"), QStringLiteral("Lieferantenkennzeichen ")),
        AddOption(QStringLiteral("CBDosWin"), QStringLiteral("Dos -> Windows Konvertierung"), true),
        AddOption(QStringLiteral("CBDiskKennung"), QStringLiteral("ohne Diskettenkennung")),
        AddOption(QStringLiteral("CBDataRead"), QStringLiteral("Datanormdaten in den Speicher")),
        AddOption(QStringLiteral("CBMatAnz"), QStringLiteral("Datenübernahme anzeigen")),
        AddOption(QStringLiteral("cb_Nr_doppelt"), QStringLiteral("nur Prüfung Nummerndopplung"))})
    right->addWidget(option);
  right->addStretch(1);

  // The price changes of P records.
  priceChanges_ = new QGroupBox(QStringLiteral("Preispflege"), panel);
  priceChanges_->setObjectName(QStringLiteral("GroupBoxPreispflege"));
  auto* price = new QGridLayout(priceChanges_);
  price->setContentsMargins(6, 0, 6, 2);
  price->setVerticalSpacing(0);
  int priceRow = 0;
  for (auto [name, caption] : {std::pair{"CBPRB", "Rabattgruppen berücksichtigen"},
                               std::pair{"CBMFestPr", "Festpreis neu berechnen"}}) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), priceChanges_);
    box->setObjectName(QString::fromLatin1(name));
    options_[box->objectName()] = box;
    price->addWidget(box, priceRow++, 0, 1, 3);
  }
  // RGBerMerk "Neu berechnen".
  int priceColumn = 0;
  for (auto [name, caption] :
       {std::pair{"RGBerMerk_VK", "VK - Preis"}, std::pair{"RGBerMerk_Ra", "Rabatt"},
        std::pair{"RGBerMerk_EK", "EK - Preis"}}) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption), priceChanges_);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setToolTip(QStringLiteral("Neu berechnen"));
    radios_[radio->objectName()] = radio;
    price->addWidget(radio, priceRow, priceColumn++);
  }
  radios_.at(QStringLiteral("RGBerMerk_Ra"))->setChecked(true);
  left->addSpacing(4);
  left->addWidget(priceChanges_);
  left->addStretch(1);

  options_.at(QStringLiteral("CBMatLei"))
      ->setToolTip(QStringLiteral("Die Datanormdateien werden in den Leistungsstamm übernommen!"));
  options_.at(QStringLiteral("CBArtAendern"))
      ->setToolTip(QStringLiteral("Nummernänderung zulassen!"));
  stkAendern_ = options_.at(QStringLiteral("CBStkAendern"));
  stkAendern_->installEventFilter(this);
  options_.at(QStringLiteral("CBPRB"))
      ->setToolTip(QStringLiteral("Rabattgruppen bei der Übernahme berücksichtigen?"));
  // The panel as it starts: the dependent options follow their masters.
  for (const char* name : {"CBMatchcode", "CBArtAendern", "CBMatLei", "CBSet"})
    OptionDependencies(options_.at(QString::fromLatin1(name)));
  layout->addWidget(panel, 1);
  panelGP_ = BuildGroupPricePanel(page);
  layout->addWidget(panelGP_);
  BuildDisplay(page, layout);

  auto* run = new QHBoxLayout;
  counter_ = new QLabel(page);
  counter_->setObjectName(QStringLiteral("Label18"));
  counter_->setMinimumWidth(90);
  progress_[0] = new QProgressBar(page);
  progress_[0]->setObjectName(QStringLiteral("ProgressBar1"));
  progress_[0]->setRange(0, 100);
  progress_[0]->setValue(0);
  progress_[0]->setTextVisible(false);
  run->addWidget(counter_);
  run->addWidget(progress_[0], 1);
  layout->addLayout(run);
  return page;
}

void TDatanorm_Form::BuildDisplay(QWidget* page, QVBoxLayout* layout) {
  display_ = new QGroupBox(QStringLiteral("Datenübernahme"), page);
  display_->setObjectName(QStringLiteral("PanelAnzeige"));
  auto* grid = new QGridLayout(display_);
  struct Field {
    const char* name;
    const char* caption;
    bool number;
  };
  static const Field kFields[] = {
      {"Edit1", "Artikelnummer", false},    {"Edit2", "Suchbegriff", false},
      {"Edit3", "Bezeichnung", false},      {"Edit4", "Bezeichnung 2", false},
      {"Edit5", "Einheit", false},          {"ZahlEdit1", "Preiseinheit", true},
      {"ZahlEdit2", "Verkaufspreis", true}, {"ZahlEdit3", "Rabatt 1", true},
      {"ZahlEdit4", "Rabatt 2", true},      {"ZahlEdit5", "Einkaufspreis", true},
  };
  int row = 0;
  for (const Field& field : kFields) {
    auto* edit = new QLineEdit(display_);
    edit->setObjectName(QString::fromLatin1(field.name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    if (field.number) edit->setAlignment(Qt::AlignRight);
    // Texts on the left, the numbers beside them.
    const int column = field.number ? 2 : 0;
    const int line = field.number ? row - 5 : row;
    grid->addWidget(new QLabel(QString::fromUtf8(field.caption), display_), line, column);
    grid->addWidget(edit, line, column + 1);
    displayFields_.push_back(edit);
    ++row;
  }
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(5, 1);
  display_->hide();
  layout->addWidget(display_, 1);
}

QWidget* TDatanorm_Form::BuildGroupPage(QTableView*& table, TGroupTableModel* model) {
  auto* page = new QWidget(this);
  page->setObjectName(model == productModel_ ? QStringLiteral("TABS_Warengruppen")
                                             : QStringLiteral("TABS_Rabattgruppen"));
  auto* layout = new QVBoxLayout(page);
  table = new QTableView(page);
  table->setModel(model);
  table->setItemDelegate(new dnorm::TGroupCellDelegate(table));
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setStretchLastSection(false);
  if (model == productModel_) {
    table->setColumnWidth(0, 100);
    table->setColumnWidth(1, 110);
    table->setColumnWidth(3, 40);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  } else {
    table->setColumnWidth(0, 60);
    table->setColumnWidth(2, 90);
    table->setColumnWidth(3, 100);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  }
  layout->addWidget(table, 1);
  const int bar = model == productModel_ ? 1 : 2;
  progress_[bar] = new QProgressBar(page);
  progress_[bar]->setRange(0, 100);
  progress_[bar]->setValue(0);
  // It shows activity, not a share of the file.
  progress_[bar]->setTextVisible(false);
  layout->addWidget(progress_[bar]);
  return page;
}

void TDatanorm_Form::BuildButtons() {
  struct ButtonInfo {
    const char* name;
    const char* caption;
  };
  static const ButtonInfo kButtons[] = {
      {"SBUebernahme", "&Übernahme starten"}, {"SB_beenden", "B&eenden"},
      {"SBBearbeiten", "&Bearbeiten"},        {"SBLiefsuchen", "&Lieferant wählen"},
      {"SBGruppe", "Gruppenpreispflege"},
  };
  for (const ButtonInfo& info : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(info.caption), this);
    button->setObjectName(QString::fromLatin1(info.name));
    button->setAutoDefault(false);
    buttons_[button->objectName()] = button;
  }
  connect(buttons_.at(QStringLiteral("SBUebernahme")), &QPushButton::clicked, this,
          [this] { SBUebernahmeClick(); });
  connect(buttons_.at(QStringLiteral("SB_beenden")), &QPushButton::clicked, this,
          [this] { SB_beendenClick(); });
  connect(buttons_.at(QStringLiteral("SBBearbeiten")), &QPushButton::clicked, this,
          [this] { SBBearbeitenClick(); });
  connect(buttons_.at(QStringLiteral("SBLiefsuchen")), &QPushButton::clicked, this,
          [this] { SBLiefsuchenClick(); });
  connect(buttons_.at(QStringLiteral("SBGruppe")), &QPushButton::clicked, this,
          [this] { SBGruppeClick(); });
  SetHint(buttons_.at(QStringLiteral("SBLiefsuchen")),
          QStringLiteral("Lieferant wählen!|Lieferant für die Übernahme wählen!"));
}

QPushButton* TDatanorm_Form::Button(const QString& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

QCheckBox* TDatanorm_Form::Option(const QString& name) const {
  auto it = options_.find(name);
  return it == options_.end() ? nullptr : it->second;
}

void TDatanorm_Form::SetHint(QPushButton* button, const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  button->setToolTip(bar < 0 ? hint : hint.left(bar));
  button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

bool TDatanorm_Form::RunBusy() const {
  return gpRunning_ || referencePass_ || (run_.Busy && run_.Busy());
}

void TDatanorm_Form::OptionDependencies(QCheckBox* changed) {
  auto option = [this](const char* name) { return options_.at(QString::fromLatin1(name)); };
  const QString name = changed->objectName();
  const bool on = changed->isChecked();
  // A hidden option does nothing: "Stückliste ändern" goes off with both its masters.
  auto showStkAendern = [&option] {
    const bool shown = option("CBArtAendern")->isChecked() || option("CBMatLei")->isChecked();
    option("CBStkAendern")->setVisible(shown);
    if (!shown) option("CBStkAendern")->setChecked(false);
  };
  if (name == u"CBMatchcode") {
    searchTerm_->setVisible(on);
  } else if (name == u"CBArtAendern") {
    showStkAendern();
  } else if (name == u"CBMatLei") {
    option("CB_AA")->setChecked(false);
    option("CBSet")->setVisible(on);
    showStkAendern();
    option("CB_AA")->setVisible(!on);
    if (!on) {
      option("CBSet")->setChecked(false);
      option("CBHAinStk")->setVisible(false);
      option("CBHAinStk")->setChecked(false);
    }
  } else if (name == u"CBSet") {
    option("CBHAinStk")->setVisible(on);
    if (!on) option("CBHAinStk")->setChecked(false);
  } else if (name == u"CBReiss") {
    option("CBRab")->setChecked(true);
  } else if (name == u"CBRab") {
    if (!on) option("CBReiss")->setChecked(false);
  } else if (name == u"cb_Nr_doppelt") {
    cb_Nr_doppeltClick();
  } else if (name == u"CBStkAendern") {
    CBStkAendernClick();
  }
}

void TDatanorm_Form::cb_Nr_doppeltClick() {
  QCheckBox* check = options_.at(QStringLiteral("cb_Nr_doppelt"));
  if (pages_ && pages_->currentIndex() != Uebernahme && check->isChecked()) {
    check->setChecked(false);  // comes back here
    return;
  }
  buttons_.at(QStringLiteral("SBUebernahme"))
      ->setText(check->isChecked() ? kCheckCaption : kStartCaption);
}

dnorm::TDatanormPresets TDatanorm_Form::Presets() const {
  auto on = [this](const char* name) {
    return options_.at(QString::fromLatin1(name))->isChecked();
  };
  auto radio = [this](const char* name) {
    return radios_.at(QString::fromLatin1(name))->isChecked();
  };
  dnorm::TDatanormPresets p;
  p.CBMatLei = on("CBMatLei");
  p.CBSet = on("CBSet");
  p.CBHAinStk = on("CBHAinStk");
  p.CBArtLoesch = on("CBArtLoesch");
  p.CBArtAendern = on("CBArtAendern");
  p.CBStkAendern = on("CBStkAendern");
  p.CB_nurLT = on("CB_nurLT");
  p.CBLT = on("CBLT");
  p.CBDim = on("CBDim");
  p.CBLangMisch = on("CBLangMisch");
  p.CBZeit = on("CBZeit");
  p.cb_Nr_doppelt = on("cb_Nr_doppelt");
  p.CBMatAnz = on("CBMatAnz");
  p.CBLiefKZ = on("CBLiefKZ");
  p.CBDosWin = on("CBDosWin");
  p.CBDiskKennung = on("CBDiskKennung");
  p.CBDataRead = on("CBDataRead");
  p.CBRab = on("CBRab");
  p.CBWar = on("CBWar");
  p.CBMatchcode = on("CBMatchcode");
  p.RBMc = radio("RBMc");
  p.RBKT = radio("RBKT");
  p.RBAltern = radio("RBAltern");
  p.cbxAddToLIP = on("cbxAddToLIP");
  p.CBPreisRueck = on("CBPreisRueck");
  p.CB_AA = on("CB_AA");
  p.CBReiss = on("CBReiss");
  p.CBPRB = on("CBPRB");
  p.RGBerMerk = radio("RGBerMerk_VK") ? 0 : radio("RGBerMerk_Ra") ? 1 : 2;
  p.CBMFestPr = on("CBMFestPr");
  return p;
}

// ---------------------------------------------------------------- pages and buttons

void TDatanorm_Form::PageControl1Change(int page) {
  // While a run works the views are its own: the page only switches.
  if (RunBusy()) return;
  cb_Nr_doppeltClick();
  // A text left in the editor is written before the lists are emptied.
  if (page != Langtexte) DTXMemoExit();
  if (texts_) {
    texts_->ClearLists();
    texts_->ClearLastDeletedKey();
  }
  QPushButton* start = buttons_.at(QStringLiteral("SBUebernahme"));
  QPushButton* edit = buttons_.at(QStringLiteral("SBBearbeiten"));
  QPushButton* group = buttons_.at(QStringLiteral("SBGruppe"));
  switch (page) {
    case Warengruppen:
      SetHint(edit, QStringLiteral("Warengruppen bearbeiten!|Warengruppen bearbeiten!"));
      SetHint(start,
              QStringLiteral("Warengruppen einlesen!|Warengruppen aus Datanormdatei einlesen!"));
      start->show();
      group->show();
      edit->show();
      bearbeitungsart_ = u'W';
      break;
    case Rabattgruppen:
      SetHint(edit, QStringLiteral("Rabattgruppen bearbeiten!|Rabattgruppen bearbeiten!"));
      SetHint(start,
              QStringLiteral("Rabattgruppen einlesen!|Rabattgruppen aus Datanormdatei einlesen!"));
      start->show();
      group->show();
      edit->show();
      bearbeitungsart_ = u'R';
      break;
    case Langtexte:
      SetHint(edit, QStringLiteral("Langtexte bearbeiten!|Langtexte / Mischtexte bearbeiten!"));
      start->hide();
      group->hide();
      edit->show();
      bearbeitungsart_ = u'L';
      break;
    case Uebernahme:
      ShowPresets(true);
      SetHint(start, QStringLiteral("Daten einlesen!|Neuübernahme, Änderungen und Preispflege aus "
                                    "Datanormdatei einlesen!"));
      start->show();
      group->show();
      edit->hide();
      bearbeitungsart_ = u'U';
      break;
  }
}

bool TDatanorm_Form::Lese_Kreditor() {
  bool chosen = false;
  dnorm::TSupplierAddress address;
  if (services_.ChooseAddress && services_.ChooseAddress(this, 'K', *suppliers_, QString())) {
    const QString konto = QString::fromStdString(suppliers_->FieldText("Konto")).trimmed();
    if (!konto.isEmpty()) {
      if (std::optional<dnorm::TSupplierAddress> read =
              dnorm::ReadSupplierAddress(*suppliers_, konto)) {
        address = *read;
        chosen = true;
      }
    }
  }
  bool taken = false;
  if (chosen && services_.Controll) {
    taken =
        dnorm::ChooseSupplier(kCaption, address, services_.Controll->Firm().Settings.Mit_PreisEinh,
                              services_.Controll->Messages(), supplier_);
  } else {
    supplier_ = {};
  }
  supplier_.gewaehlt = taken;
  groups_->SetSupplier(taken ? supplier_.liefNr : QString());
  if (taken) {
    supplierLine1_->setText(supplier_.panelLine1);
    supplierLine2_->setText(supplier_.panelLine2);
    if (!supplier_.kennzeichen.isEmpty())
      options_.at(QStringLiteral("CBLiefKZ"))->setChecked(supplier_.kennzeichenAktiv);
  }
  supplierPanel_->setVisible(taken);
  return taken;
}

void TDatanorm_Form::SBLiefsuchenClick() {
  if (RunBusy()) return;
  productModel_->Clear();
  discountModel_->Clear();
  Lese_Kreditor();
}

void TDatanorm_Form::StoreEditedRows() {
  productEditor_->StoreEdited();
  discountEditor_->StoreEdited();
}

void TDatanorm_Form::SBBearbeitenClick() {
  if (RunBusy()) return;
  // An editor still open gives its text first.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  StoreEditedRows();
  if (bearbeitungsart_ == u'L') {
    if (!opened_) return;
    dtxList_->ShowList(0, QString(), 0);
    dtxList_->SetFocus();
    return;
  }
  if (bearbeitungsart_ != u'R' && bearbeitungsart_ != u'W') return;
  if (!supplier_.gewaehlt && !Lese_Kreditor()) return;
  QTableView* table = bearbeitungsart_ == u'R' ? discountTable_ : productTable_;
  TGroupTableModel* model =
      bearbeitungsart_ == u'R' ? static_cast<TGroupTableModel*>(discountModel_) : productModel_;
  model->Load();
  table->setSelectionBehavior(QAbstractItemView::SelectItems);
  table->setCurrentIndex(model->index(0, 0));
  table->setFocus();
}

void TDatanorm_Form::SBUebernahmeClick() {
  if (run_.Start) run_.Start();
}

void TDatanorm_Form::SB_beendenClick() {
  close();
}

void TDatanorm_Form::ShowPresets(bool shown) {
  presets_->setVisible(shown);
  display_->setVisible(!shown);
}

void TDatanorm_Form::Buttons_Freigeben(bool on) {
  buttons_.at(QStringLiteral("SBLiefsuchen"))->setEnabled(on && bool(services_.ChooseAddress));
  buttons_.at(QStringLiteral("SBUebernahme"))->setEnabled(on && bool(run_.Start));
  buttons_.at(QStringLiteral("SBBearbeiten"))->setEnabled(on);
  buttons_.at(QStringLiteral("SBGruppe"))->setEnabled(on && bool(services_.GroupPrices));
}

void TDatanorm_Form::ShowGroupPage(QChar kind) {
  const int page = kind == u'R' ? Rabattgruppen : Warengruppen;
  if (pages_->currentIndex() == page)
    PageControl1Change(page);
  else
    pages_->setCurrentIndex(page);
}

void TDatanorm_Form::GroupPassEnded() {
  buttons_.at(QStringLiteral("SBBearbeiten"))->hide();
  ShowPresets(true);
}

void TDatanorm_Form::ShowNotices(const QString& caption, const QStringList& lines) {
  info_->setWindowTitle(caption);
  info_->InfoBox->clear();
  for (const QString& line : lines) info_->InfoBox->append(line);
  info_->setWindowModality(Qt::WindowModal);
  info_->show();
  info_->raise();
}

void TDatanorm_Form::SetProgress(const QString& counter, int value) {
  // The end of a run resets the bar only: the last count stays readable.
  if (!counter.isEmpty()) counter_->setText(counter);
  progress_[0]->setValue(value);
}

void TDatanorm_Form::SetGroupProgress(QChar kind, int value) {
  progress_[kind == u'R' ? 2 : 1]->setValue(value);
}

void TDatanorm_Form::ShowRecord(const QStringList& values) {
  for (size_t i = 0; i < displayFields_.size(); ++i)
    displayFields_[i]->setText(qsizetype(i) < values.size() ? values[qsizetype(i)] : QString());
}

// ---------------------------------------------------------------- group tables

bool TDatanorm_Form::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched == stkAendern_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    CBStkAendernMouseDown(mouse->button(), mouse->modifiers());
    // The right button never toggles the box.
    if (mouse->button() == Qt::RightButton) return true;
  }
  if (watched == dtxMemo_ && event->type() == QEvent::FocusOut) {
    // Another window coming up (a message, a menu) leaves the editor where it is.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) DTXMemoExit();
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- show and close

void TDatanorm_Form::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // FormShow: no supplier shown until one is chosen, the take-over page.
  supplierPanel_->setVisible(supplier_.gewaehlt);
  notice_->hide();
  pages_->setCurrentIndex(Uebernahme);
  PageControl1Change(Uebernahme);
}

void TDatanorm_Form::closeEvent(QCloseEvent* event) {
  // The group price maintenance works in this call's caller: it is stopped, the window stays.
  if (gpRunning_) {
    event->ignore();
    if (services_.Controll->Messages().Ask(
            MessageKind::Warning, kCaption, QStringLiteral("Datenübernahme abbrechen!?"),
            MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes)
      gpAbbruch_ = true;
    return;
  }
  if (run_.MayClose && !run_.MayClose()) {
    RestoreFolder();
    event->ignore();
    return;
  }
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  StoreEditedRows();
  // A text that could not be written is dropped only when the user says so.
  if (!DTXMemoExit() &&
      services_.Controll->Messages().Ask(
          MessageKind::Question, kCaption,
          QStringLiteral("Der Text wurde nicht gespeichert!\rFenster trotzdem schließen?"),
          MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes) {
    event->ignore();
    return;
  }
  RestoreFolder();
  QMainWindow::closeEvent(event);
}
