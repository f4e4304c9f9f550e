/*
 * Builds the price enquiry window and steers it between two views: a project search and the
 * project taken from it. Typing in a search field positions list_Box_ and reads the record found
 * through fkt_, whose address is then shown. Taking a project swaps the panels and turns its
 * stored assignments into list_ and the supplier tree. A click on a tree node reads the position
 * behind it through pos_, and Ausgabe hands list_ to the print window. The assignment table paf_
 * is opened when the window is shown, so a project taken earlier yields an empty list.
 */
#include "purchase/forms/WKPreisanfrage.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "ControllTables.h"
#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "purchase/core/OrderTables.h"

namespace {

constexpr int kMinWidth = 645;
constexpr int kMinHeight = 478;
constexpr int kPositionRole = Qt::UserRole + 1;
const QString kCaption = QStringLiteral("Preisanfrage");

// The FKT keys of the search fields: number, customer, site name.
constexpr int16_t kKeyNumber = 6;
constexpr int16_t kKeyCustomer = 5;
constexpr int16_t kKeySite = 7;
constexpr int16_t kKeyFirst = 2;

// Adds the node as a row under parent, then its children under the new item. The record position
// travels in kPositionRole, where ShowNode reads it back. appendRow passes ownership of the item
// to parent.
void AddNodes(QStandardItem& parent, const purchase::TEnquiryNode& node) {
  auto* item = new QStandardItem(node.text);
  item->setEditable(false);
  item->setData(QVariant::fromValue(node.position), kPositionRole);
  parent.appendRow(item);
  for (const purchase::TEnquiryNode& child : node.children) AddNodes(*item, child);
}

}  // namespace

TWKPreisanfrage::TWKPreisanfrage(TWKPreisanfrageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("WKPreisanfrage"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  purchase::PrepareEnquiryList(list_);
  for (auto [view, table] :
       {std::pair{&fkt_, kTableProject}, {&pos_, kTablePosition}, {&adr_, kTableSupplier}}) {
    *view = std::make_unique<TVAccess>("WKP" + std::to_string(table));
    if (services_.Controll) print::OpenCatalogueView(*services_.Controll, table, **view);
  }
  // Opened once and closed again, so that a missing file is created.
  if (services_.Controll) {
    TVAccess paf("WKP57");
    if (print::OpenCatalogueView(*services_.Controll, kTablePriceEnquiry, paf)) paf.Close();
  }

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [this](const char* text, const char* hint) {
    return purchase::NewTextButton(this, text, hint);
  };
  bAusgabe_ = button("Ausgabe", "Eine Preisanfrage für einen Lieferanten drucken.");
  bProjekt_ = button("Projekt", "");
  bEnde_ = button("Be&enden", "");
  bAusgabe_->setEnabled(false);
  bar->addWidget(bAusgabe_);
  bar->addWidget(bProjekt_);
  bar->addStretch(1);
  bar->addWidget(bEnde_);
  layout->addLayout(bar);
  connect(bAusgabe_, &QToolButton::clicked, this, &TWKPreisanfrage::Ausgabe);
  connect(bProjekt_, &QToolButton::clicked, this, &TWKPreisanfrage::BackToSearch);
  connect(bEnde_, &QToolButton::clicked, this, &QWidget::close);

  // The project search, and in its place once a project is taken, the project.
  searchPanel_ = new QWidget(this);
  auto* search = new QHBoxLayout(searchPanel_);
  auto* fields = new QGridLayout;
  int r = 0;
  for (auto [label, edit] : {std::pair{"Projekt-Nr.:", &searchNr_},
                             {"Kunden:", &searchKunde_},
                             {"Baustelle:", &searchName_}}) {
    fields->addWidget(new QLabel(QString::fromUtf8(label), searchPanel_), r, 0);
    *edit = new QLineEdit(searchPanel_);
    (*edit)->installEventFilter(this);
    QLineEdit* field = *edit;
    connect(field, &QLineEdit::textEdited, this, [this, field] { SearchChanged(field); });
    fields->addWidget(field, r++, 1);
  }
  fields->setRowStretch(r, 1);
  search->addLayout(fields);
  list_Box_ = new TBTR_ListBox(searchPanel_);
  list_Box_->SetListKind('A');
  // The list is given the same view this window reads with, so each GetDirect on fkt_ is preceded
  // by SetPosition instead of counting on where the view stands.
  list_Box_->SetBTR_Access(fkt_.get());
  list_Box_->OnDblClick = [this](TBTR_ListBox&) { TakeProject(); };
  list_Box_->OnClick = [this](TBTR_ListBox& list) {
    if (list.SelPosition() == 0) return;
    fkt_->SetPosition(list.SelPosition());
    if (fkt_->GetDirect() == 0) ShowAddress();
  };
  search->addWidget(list_Box_, 1);
  address_ = new QPlainTextEdit(this);
  address_->setReadOnly(true);
  address_->setMaximumWidth(220);
  // The layout belongs to searchPanel_, so adding the address makes it a child of that panel and
  // hides it together with the search.
  search->addWidget(address_);
  layout->addWidget(searchPanel_, 1);

  projectPanel_ = new QWidget(this);
  auto* project = new QGridLayout(projectPanel_);
  projNr_ = new QLabel(projectPanel_);
  projName_ = new QLabel(projectPanel_);
  projKunde_ = new QLabel(projectPanel_);
  project->addWidget(new QLabel(QStringLiteral("Projekt-Nr.:")), 0, 0);
  project->addWidget(projNr_, 0, 1);
  project->addWidget(new QLabel(QStringLiteral("Kunden:")), 0, 2);
  project->addWidget(projKunde_, 0, 3);
  project->addWidget(new QLabel(QStringLiteral("Baustelle:")), 1, 0);
  project->addWidget(projName_, 1, 1, 1, 3);
  projectPanel_->hide();
  layout->addWidget(projectPanel_);

  auto* lower = new QHBoxLayout;
  model_ = new QStandardItemModel(this);
  tree_ = new QTreeView(this);
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  tree_->setToolTip(QStringLiteral("rechte Maustaste = Baumansicht schließen / öffnen"));
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QTreeView::clicked, this, &TWKPreisanfrage::ShowNode);
  connect(tree_, &QTreeView::customContextMenuRequested, this, &TWKPreisanfrage::TreeMenu);
  lower->addWidget(tree_, 1);
  auto* posFields = new QGridLayout;
  posNr_ = new QLabel(this);
  bez1_ = new QLabel(this);
  bez2_ = new QLabel(this);
  menge_ = new QLabel(QStringLiteral("0"), this);
  posFields->addWidget(new QLabel(QStringLiteral("Positions-Nr.:")), 0, 0);
  posFields->addWidget(posNr_, 0, 1);
  posFields->addWidget(new QLabel(QStringLiteral("Bezeichnung:")), 1, 0);
  posFields->addWidget(bez1_, 1, 1);
  posFields->addWidget(bez2_, 2, 1);
  posFields->addWidget(new QLabel(QStringLiteral("Menge:")), 3, 0);
  posFields->addWidget(menge_, 3, 1);
  posFields->setRowStretch(4, 1);
  lower->addLayout(posFields);
  layout->addLayout(lower, 2);
  meter_ = new QProgressBar(this);
  meter_->setRange(0, 100);
  meter_->setValue(0);
  layout->addWidget(meter_);
}

TWKPreisanfrage::~TWKPreisanfrage() {
  if (pafOpen_) paf_.Close();
  if (const QString root = RootDir(); !root.isEmpty()) QDir::setCurrent(root);
}

QString TWKPreisanfrage::RootDir() const {
  return services_.Controll ? services_.Controll->Environment().RootDir : QString();
}

void TWKPreisanfrage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window, and are no reason to open the table. pafOpen_ prevents a second open after hide and
  // show.
  if (event->spontaneous() || pafOpen_ || !services_.Controll || !services_.DefineTable) return;
  try {
    services_.DefineTable("PAF_Table", paf_);
    purchase::SetupEnquiryTable(paf_, services_.Controll->GetTableFileName(kTableProject, "PAF"));
    paf_.Open();
    // Set last, so a failure in one of the steps above leaves it false; the next show then tries
    // again, and BuildSupplierTree does not read the table meanwhile.
    pafOpen_ = true;
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, kCaption, QString::fromUtf8(e.what()));
  }
}

void TWKPreisanfrage::closeEvent(QCloseEvent* event) {
  if (const QString root = RootDir(); !root.isEmpty()) QDir::setCurrent(root);
  QWidget::closeEvent(event);
}

void TWKPreisanfrage::SearchEntered(QLineEdit* field) {
  list_Box_->ShowList(0, QString(), kKeyFirst);
  // While the site field is empty, the field entered starts again from its key's beginning.
  if (searchName_->text().isEmpty()) {
    (field == searchKunde_ ? searchName_ : field)->clear();
    // clear() does not emit textEdited, so the search has to be started by hand.
    SearchChanged(field);
  }
}

// Lists from the field's text by that field's key: "12" in searchNr_ asks the list for "12" by key
// 6. If there is no record or it cannot be read, the previous address stays.
void TWKPreisanfrage::SearchChanged(QLineEdit* field) {
  const int16_t key = field == searchNr_      ? kKeyNumber
                      : field == searchKunde_ ? kKeyCustomer
                                              : kKeySite;
  list_Box_->ShowList(0, field->text(), key);
  const uint32_t position = ListPosition();
  if (position == 0) return;
  fkt_->SetPosition(position);
  if (fkt_->GetDirect() == 0) ShowAddress();
}

// Focus events are looked at and passed on, so the field still gets its cursor. A key press
// handled here is consumed by returning true and does not reach the field.
bool TWKPreisanfrage::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field && (field == searchNr_ || field == searchKunde_ || field == searchName_)) {
    if (event->type() == QEvent::FocusIn) {
      SearchEntered(field);
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() & Qt::ControlModifier) {
        list_Box_->setFocus();
        return true;
      }
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && field == searchNr_ &&
          !searchNr_->text().trimmed().isEmpty()) {
        TakeProject();
        tree_->setFocus();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Reads the record fkt_ currently holds, so it may be called only after GetDirect has returned 0.
// The four fields give four lines, empty ones included.
void TWKPreisanfrage::ShowAddress() {
  QStringList lines;
  for (const char* f : {"Anrede", "Bezeichn", "Strasse", "Ort"})
    lines << purchase::FieldString(*fkt_, f);
  address_->setPlainText(lines.join(u'\n'));
}

// The record at the list's position: the line chosen, else the current line of the page.
uint32_t TWKPreisanfrage::ListPosition() const {
  if (list_Box_->SelPosition() != 0) return list_Box_->SelPosition();
  const int line = list_Box_->CurrentLine();
  const auto& rows = list_Box_->Rows();
  return line >= 0 && size_t(line) < rows.size() ? rows[line].Position : 0;
}

void TWKPreisanfrage::TakeProject() {
  if (const uint32_t position = ListPosition()) TakeProjectAt(position);
}

// The panels change only after the record has been read, so a failed read leaves the search on
// screen. Position 0 is turned down without a read.
bool TWKPreisanfrage::TakeProjectAt(uint32_t position) {
  fkt_->SetPosition(position);
  if (position == 0 || fkt_->GetDirect() != 0) return false;
  searchPanel_->hide();
  projectPanel_->show();
  // Kept untrimmed, as ReadEnquiries is given the key just as the record holds it; the label and
  // the tree's root use the trimmed form.
  projectKey_ = QString::fromStdString(fkt_->FieldText("Key"));
  projectPos_ = fkt_->Position();
  projNr_->setText(projectKey_.trimmed());
  projName_->setText(purchase::FieldString(*fkt_, "Bezeichn"));
  projKunde_->setText(purchase::FieldString(*fkt_, "Konto"));
  ShowAddress();
  BuildSupplierTree();
  return true;
}

void TWKPreisanfrage::BuildSupplierTree() {
  model_->clear();
  meter_->setValue(0);
  // Without an open table the list is emptied, so assignments of the project taken before cannot
  // appear under this one.
  if (pafOpen_)
    purchase::ReadEnquiries(paf_, *pos_, projectKey_, list_);
  else
    list_.Clear();
  meter_->setValue(10);
  const purchase::TEnquiryNode root =
      purchase::BuildEnquiryTree(list_, *pos_, projectKey_.trimmed());
  // The root node itself becomes the top row, so the tree has a row even without enquiries. The
  // test below therefore looks at root.children and not at the model.
  AddNodes(*model_->invisibleRootItem(), root);
  tree_->expandAll();
  meter_->setValue(0);
  if (root.children.empty()) {
    bAusgabe_->setEnabled(false);
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 purchase::NoEnquiriesMessage(projectKey_));
  } else {
    bAusgabe_->setEnabled(true);
  }
}

void TWKPreisanfrage::BackToSearch() {
  projectPanel_->hide();
  searchPanel_->show();
  bAusgabe_->setEnabled(false);
  model_->clear();
  list_.Clear();
  posNr_->clear();
  bez1_->clear();
  bez2_->clear();
  menge_->setText(QStringLiteral("0"));
  // Once the field gets the focus, eventFilter runs SearchEntered, which fills the project list
  // anew.
  searchNr_->setFocus();
}

// An index without the role gives an invalid variant, which reads as 0. The texts go into a local
// record first, so a position that cannot be read leaves the labels as they were.
void TWKPreisanfrage::ShowNode(const QModelIndex& index) {
  const uint32_t position = index.data(kPositionRole).toUInt();
  purchase::TEnquiryPositionText p;
  if (!purchase::ReadEnquiryPosition(*pos_, position, p)) return;
  posNr_->setText(p.posNr);
  bez1_->setText(p.bez1);
  bez2_->setText(p.bez2);
  menge_->setText(p.menge);
}

void TWKPreisanfrage::TreeMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Baumansicht schließen"), tree_, &QTreeView::collapseAll);
  menu.addAction(QStringLiteral("Baumansicht öffnen"), tree_, &QTreeView::expandAll);
  menu.exec(tree_->viewport()->mapToGlobal(at));
}

// exec() blocks in its own event loop until the dialog closes, and printWindow_ is set just for
// that time. The dialog lives on the stack, so the pointer must be cleared before returning.
void TWKPreisanfrage::Ausgabe() {
  TPAFDrucken window(services_.Print, list_, projectPos_, this);
  printWindow_ = &window;
  window.exec();
  printWindow_ = nullptr;
}
