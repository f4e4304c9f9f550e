#include "projects/forms/WKDocAuswahl.h"

#include <QCheckBox>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "WKDateEdit.h"
#include "projectdata/core/EditorState.h"
#include "projects/core/PositionTree.h"

namespace {

using projects::KindButton;

// The item data that names a node of the document tree (its index; the root has none).
constexpr int kNodeRole = Qt::UserRole + 1;

// The day number of the date field as a date; none for an empty or broken field.
QDate DateOf(const TWKDateEdit& edit) {
  try {
    const double day = edit.GetDate();
    if (day > 0) return QDate(1899, 12, 30).addDays(qint64(day));
  } catch (const std::exception&) {
  }
  return {};
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  // Enter belongs to the tree: no button of the window is pressed by it.
  button->setAutoDefault(false);
  return button;
}

// The long part of a hint given as "short|long".
QString LongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  return bar < 0 ? hint : hint.mid(bar + 1);
}

bool IsInvoiceNode(projects::DocumentNodeKind kind) {
  using K = projects::DocumentNodeKind;
  return kind == K::kPartialInvoice || kind == K::kDownPaymentInvoice || kind == K::kFinalInvoice;
}

}  // namespace

TDocAuswahl::TDocAuswahl(TForm_Controll& controll, TVAccess& positions, TVAccess& titles,
                         TVAccess& lots, TVAccess& project, SupplementDialog supplement,
                         QWidget* parent)
    : QDialog(parent),
      supplement_(std::move(supplement)),
      controll_(controll),
      positions_(positions),
      titles_(titles),
      lots_(lots),
      project_(project) {
  setObjectName(QStringLiteral("DocAuswahl"));
  setWindowTitle(QStringLiteral("Auswahl Dokumente"));
  resize(640, 520);

  const struct {
    TVAccess* view;
    const char* table;
    TableId number;
  } own[] = {{&lines_, "ZAHL_Table", kTableInvoiceLine},
             {&text_, "POS_TXT_Table", kTablePositionLines},
             {&firm_, "FIR_Table", kTableFirm},
             {&ownPositions_, "POS_Table", kTablePosition},
             {&projectTest_, "FKT_Table", kTableProject}};
  for (const auto& o : own) {
    o.view->SetTableName(o.table);
    controll_.OpenTable(o.number, *o.view);
  }
  journal_.SetTableName("JOU_TableNeu");
  journalOld_.SetTableName("JOU_Table");

  projects::DocumentViews views;
  views.project = &project_;
  views.positions = &positions_;
  views.titles = &titles_;
  views.lots = &lots_;
  views.lines = &lines_;
  views.text = &text_;
  views.firm = &firm_;
  views.ownPositions = &ownPositions_;
  views.projectTest = &projectTest_;
  views.journal = &journal_;
  views.journalOld = &journalOld_;
  chooser_ = std::make_unique<projects::DocumentChooser>(views, CurrentMessageService());

  const QString ini = UserSettingsIniFile(controll_.Environment().UserSettingsDir);
  if (!ini.isEmpty()) {
    position_ = new TFormPosition(this);
    position_->SetIniFileName(ini);
    position_->SetBereich(QStringLiteral("DocAuswahl2"));
  }

  // ---- Left: the groups of kind buttons
  auto* left = new QWidget(this);
  left->setObjectName(QStringLiteral("GroupPanel"));
  left->setFixedWidth(140);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(2);
  groups_.push_back(MakeGroup(QStringLiteral("Angebot/Auftrag"), "GroupAngebot", left));
  groups_.push_back(MakeGroup(QStringLiteral("Rechnung"), "GroupRechnung", left));
  groups_.push_back(MakeGroup(QStringLiteral("Nachtrag"), "GroupNachtrag", left));
  for (const Group& g : groups_) leftLayout->addWidget(g.box);
  leftLayout->addStretch();
  AddKindButton(groups_[0], QStringLiteral("Angebot"), "AngebotButton", KindButton::kOffer);
  AddKindButton(groups_[0], QStringLiteral("Auftrag"), "AuftragButton", KindButton::kOrder);
  AddKindButton(groups_[0], QStringLiteral("Reparatur"), "ReparaturButton", KindButton::kRepair)
      ->hide();
  AddKindButton(groups_[0], QStringLiteral("Direktrechnung"), "DirektrechnungButton",
                KindButton::kDirectInvoice);
  AddKindButton(groups_[1], QStringLiteral("Abschlagsrechn."), "AbschlagButton",
                KindButton::kDownPaymentInvoice);
  AddKindButton(groups_[1], QStringLiteral("Gutschrift"), "GutschriftButton",
                KindButton::kCreditNote);
  AddKindButton(groups_[1], QStringLiteral("Schlussrechnung"), "SchlussrechnungButton",
                KindButton::kFinalInvoice);
  AddKindButton(groups_[1], QStringLiteral("Teilrechnung"), "TeilrechnungButton",
                KindButton::kPartialInvoice);
  AddKindButton(groups_[2], QStringLiteral("Übernahme"), "UebernahmeButton",
                KindButton::kSupplement)
      ->setEnabled(bool(supplement_));
  for (Group& g : groups_) static_cast<QVBoxLayout*>(g.body->layout())->addStretch();

  // ---- Right: the pages, the number panel and the buttons
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("Pages"));
  projectTree_ = new QTreeWidget(pages_);
  projectTree_->setObjectName(QStringLiteral("ProjektTree"));
  projectTree_->setHeaderHidden(true);
  // The labels line their dates and numbers up with blanks.
  projectTree_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  projectTree_->installEventFilter(this);
  positionTree_ = new QTreeWidget(pages_);
  positionTree_->setObjectName(QStringLiteral("PositionTree"));
  positionTree_->setHeaderHidden(true);
  pages_->addTab(projectTree_, QStringLiteral("Projekt"));
  pages_->addTab(positionTree_, QStringLiteral("Positionen"));

  numberPanel_ = new QWidget(this);
  numberPanel_->setObjectName(QStringLiteral("NumberPanel"));
  numberLabel_ = new QLabel(QStringLiteral("Dokument-Nr.:"), numberPanel_);
  numberLabel_->setObjectName(QStringLiteral("NumberLabel"));
  numberEdit_ = new QLineEdit(numberPanel_);
  numberEdit_->setObjectName(QStringLiteral("NumberEdit"));
  numberEdit_->setMaxLength(10);
  numberEdit_->installEventFilter(this);
  numberLabel_->setBuddy(numberEdit_);
  numberButton_ = new QToolButton(numberPanel_);
  numberButton_->setObjectName(QStringLiteral("NextNumberButton"));
  numberButton_->setText(QStringLiteral("+"));
  numberButton_->setStatusTip(LongHint(QStringLiteral("|Dokumenten-Nr. automatisch erhöhen!")));
  auto* dateLabel = new QLabel(QStringLiteral("Datum:"), numberPanel_);
  dateEdit_ = new TWKDateEdit(numberPanel_);
  dateEdit_->setObjectName(QStringLiteral("DateEdit"));
  dateEdit_->SetDateType(teDate);
  dateEdit_->setMaximumWidth(140);
  auto* numberRow = new QHBoxLayout(numberPanel_);
  numberRow->setContentsMargins(0, 0, 0, 0);
  numberRow->addWidget(numberLabel_);
  numberRow->addWidget(numberEdit_);
  numberRow->addWidget(numberButton_);
  numberRow->addSpacing(12);
  numberRow->addWidget(dateLabel);
  numberRow->addWidget(dateEdit_);
  numberRow->addStretch();

  partialLabel_ = new QLabel(QStringLiteral("Teilrechn.-Nr.:"), this);
  partialLabel_->setObjectName(QStringLiteral("PartialLabel"));
  partialEdit_ = new QLineEdit(this);
  partialEdit_->setObjectName(QStringLiteral("PartialEdit"));
  partialEdit_->setMaxLength(2);
  partialEdit_->setReadOnly(true);
  partialEdit_->setFocusPolicy(Qt::NoFocus);
  partialEdit_->setFixedWidth(36);
  orderQuantities_ = new QCheckBox(QStringLiteral("Auftragsmengen"), this);
  orderQuantities_->setObjectName(QStringLiteral("Auftragsmengen"));
  orderQuantities_->setToolTip(QStringLiteral("Auftragsmengen in Schlussrechnung übernehmen?!"));
  nurTnr_ = Button(QStringLiteral("NurTNR"), "NurTNR", this);
  nurTnr_->setToolTip(
      QStringLiteral("Teil-/Abschlagnummer erhöhen ohne Vergabe einer Rechnungsnummer?!"));
  auto* partialRow = new QHBoxLayout;
  partialRow->addWidget(partialLabel_);
  partialRow->addWidget(partialEdit_);
  partialRow->addSpacing(12);
  partialRow->addWidget(orderQuantities_);
  partialRow->addWidget(nurTnr_);
  partialRow->addStretch();

  uebernehmen_ = Button(QStringLiteral("&Übernehmen"), "UebernehmenButton", this);
  loeschen_ = Button(QStringLiteral("Löschen"), "LoeschenButton", this);
  beenden_ = Button(QStringLiteral("Be&enden  "), "BeendenButton", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(uebernehmen_);
  buttons->addWidget(loeschen_);
  buttons->addStretch();
  buttons->addWidget(beenden_);

  auto* right = new QVBoxLayout;
  right->addWidget(pages_, 1);
  right->addWidget(numberPanel_);
  right->addLayout(partialRow);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(left);
  layout->addLayout(right, 1);

  numberPause_.setSingleShot(true);
  numberPause_.setInterval(kNumberPauseMs);
  connect(&numberPause_, &QTimer::timeout, this, [this] { numberButton_->setEnabled(true); });
  connect(numberButton_, &QToolButton::clicked, this, &TDocAuswahl::NextNumber);
  connect(numberEdit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { chooser_->NumberTyped(text); });
  connect(nurTnr_, &QPushButton::clicked, this, [this] {
    chooser_->PartialNumberOnly();
    ShowNumbers();
  });
  connect(orderQuantities_, &QCheckBox::toggled, this,
          [this](bool on) { chooser_->SetOrderQuantities(on); });
  connect(uebernehmen_, &QPushButton::clicked, this, &TDocAuswahl::Uebernehmen);
  connect(loeschen_, &QPushButton::clicked, this, &TDocAuswahl::Loeschen);
  connect(beenden_, &QPushButton::clicked, this, &TDocAuswahl::Beenden);
  connect(projectTree_, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseSelected(); });
  connect(pages_, &QTabWidget::currentChanged, this, &TDocAuswahl::PageChanged);

  HideNumberPanel();
  partialLabel_->hide();
  partialEdit_->hide();
  orderQuantities_->hide();
  nurTnr_->hide();
  OpenGroup(0);
  SetMaintenanceMode(projects::Editor().MaintenanceMode);
}

TDocAuswahl::~TDocAuswahl() = default;

TDocAuswahl::Group TDocAuswahl::MakeGroup(const QString& title, const char* name, QWidget* parent) {
  Group g;
  g.box = new QWidget(parent);
  g.box->setObjectName(QLatin1String(name));
  auto* boxLayout = new QVBoxLayout(g.box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  boxLayout->setSpacing(0);
  g.header = new QToolButton(g.box);
  g.header->setObjectName(QLatin1String(name) + QStringLiteral("Header"));
  g.header->setText(title);
  g.header->setFixedHeight(kClosedGroupHeight);
  g.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  g.header->setAutoRaise(false);
  boxLayout->addWidget(g.header);
  g.body = new QWidget(g.box);
  auto* bodyLayout = new QVBoxLayout(g.body);
  bodyLayout->setContentsMargins(4, 4, 4, 4);
  bodyLayout->setSpacing(4);
  boxLayout->addWidget(g.body, 1);
  const int index = int(groups_.size());
  connect(g.header, &QToolButton::clicked, this, [this, index] { OpenGroup(index); });
  return g;
}

QToolButton* TDocAuswahl::AddKindButton(Group& group, const QString& text, const char* name,
                                        KindButton kind) {
  auto* button = new QToolButton(group.body);
  button->setObjectName(QLatin1String(name));
  button->setText(text);
  button->setCheckable(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setMinimumHeight(36);
  group.body->layout()->addWidget(button);
  kinds_.push_back({kind, button});
  connect(button, &QToolButton::clicked, this, [this, kind] { DocButtonClick(kind); });
  return button;
}

void TDocAuswahl::OpenGroup(int index) {
  for (int i = 0; i < int(groups_.size()); ++i) {
    const bool open = i == index;
    groups_[size_t(i)].box->setFixedHeight(open ? kOpenGroupHeight : kClosedGroupHeight);
    groups_[size_t(i)].body->setVisible(open);
  }
}

void TDocAuswahl::SetMaintenanceMode(bool on) {
  maintenance_ = on;
  chooser_->Open(on);
  ApplyMaintenanceMode();
  BuildProjectTree();
}

void TDocAuswahl::ApplyMaintenanceMode() {
  groups_[1].box->setVisible(!maintenance_);
  groups_[2].box->setVisible(!maintenance_);
  for (const Kind& k : kinds_)
    if (k.kind == KindButton::kOrder) k.button->setVisible(!maintenance_);
  groups_[0].header->setText(maintenance_ ? QStringLiteral("Angebot/Rechn.")
                                          : QStringLiteral("Angebot/Auftrag"));
  groups_[0].header->setToolTip(maintenance_ ? QStringLiteral("Angebot/Rechnung") : QString());
  if (maintenance_) OpenGroup(0);
}

void TDocAuswahl::BuildProjectTree() {
  chooser_->BuildProjectTree();
  FillProjectTree();
}

void TDocAuswahl::FillProjectTree() {
  const projects::DocumentTree& tree = chooser_->Tree();
  projectTree_->clear();
  auto* root = new QTreeWidgetItem(projectTree_, {tree.rootText});
  root->setData(0, kNodeRole, -1);
  for (int i = 0; i < int(tree.nodes.size()); ++i) {
    const projects::DocumentNode& node = tree.nodes[size_t(i)];
    if (node.kind == projects::DocumentNodeKind::kRoot) continue;
    auto* item = new QTreeWidgetItem(root, {node.label});
    item->setData(0, kNodeRole, i);
  }
  projectTree_->expandAll();
  projectTree_->setCurrentItem(root);
  setToolTip(tree.hint);
  if (tree.openInvoiceGroup && !maintenance_) OpenGroup(1);
}

void TDocAuswahl::BuildPositionTree() {
  const QString rootText = QString::fromStdString(project_.FieldText("KEY")) + u' ' +
                           QString::fromStdString(project_.FieldText("BEZEICHN"));
  const uint32_t first = QString::fromStdString(project_.FieldText("ERSTEPOS")).trimmed().toUInt();
  const projects::PositionTree tree =
      projects::BuildPositionTree(positions_, lots_, titles_, first, rootText);
  positionTree_->clear();
  auto* root = new QTreeWidgetItem(positionTree_, {tree.rootText});
  QFont bold = positionTree_->font();
  bold.setBold(true);
  std::vector<QTreeWidgetItem*> items;
  items.reserve(tree.nodes.size());
  for (const projects::PositionNode& node : tree.nodes) {
    QTreeWidgetItem* parent = node.parent < 0 ? root : items[size_t(node.parent)];
    auto* item = new QTreeWidgetItem(parent, {node.text});
    if (node.kind != projects::PositionNode::Kind::kPosition) item->setFont(0, bold);
    items.push_back(item);
  }
  positionTree_->expandAll();
  positionTree_->setCurrentItem(root);
}

void TDocAuswahl::PageChanged(int index) {
  if (pages_->widget(index) == positionTree_) BuildPositionTree();
}

void TDocAuswahl::ReleaseOthers(QToolButton* pressed) {
  for (const Kind& k : kinds_)
    if (k.button != pressed) k.button->setChecked(false);
}

void TDocAuswahl::DocButtonClick(KindButton kind) {
  QToolButton* button = nullptr;
  for (const Kind& k : kinds_)
    if (k.kind == kind) button = k.button;
  if (!button) return;
  if (!button->isChecked()) {
    chooser_->ReleaseKind();
    HideNumberPanel();
    return;
  }
  ReleaseOthers(button);
  HideNumberPanel();
  const projects::KindPress press = chooser_->PressKind(kind);
  if (press.openSupplement && supplement_) {
    button->setChecked(false);
    supplement_(controll_, this,
                QString::fromStdString(project_.FieldText("ERSTEPOS")).trimmed().toInt());
    return;
  }
  if (!press.accepted) {
    // The refusal was told; nothing is down now.
    button->setChecked(false);
    return;
  }
  loeschen_->setEnabled(false);
  numberLabel_->setText(press.caption);
  numberButton_->setStatusTip(LongHint(press.numberButtonHint));
  if (press.emptyNumberField) numberEdit_->clear();
  orderQuantities_->setVisible(press.showOrderQuantities);
  dateEdit_->SetDate(projects::DateDayNumber(chooser_->DocumentDate()));
  numberPanel_->show();
  numberLabel_->setVisible(!press.partialKind);
  numberEdit_->setVisible(!press.partialKind);
  numberButton_->setVisible(!press.partialKind);
  partialLabel_->setVisible(press.partialKind);
  partialEdit_->setVisible(press.partialKind);
  if (press.partialKind) partialLabel_->setText(press.partialLabel);
  ShowNumbers();
  if (numberEdit_->isVisible()) numberEdit_->setFocus();
}

void TDocAuswahl::HideNumberPanel() {
  numberPanel_->hide();
  partialLabel_->hide();
  partialEdit_->hide();
  orderQuantities_->hide();
  numberLabel_->setText(QStringLiteral("Dokument-Nr.:"));
  numberButton_->setStatusTip(LongHint(QStringLiteral("|Dokumenten-Nr. automatisch erhöhen!")));
  numberEdit_->setText(chooser_->NumberField());
  loeschen_->setEnabled(chooser_->DeleteEnabled());
}

void TDocAuswahl::ShowNumbers() {
  numberEdit_->setText(chooser_->NumberField());
  partialEdit_->setText(QString::number(chooser_->PartialNumber()));
}

void TDocAuswahl::NextNumber() {
  // The pause keeps a second press (or F7) from drawing a second number at once.
  if (!numberButton_->isEnabled()) return;
  numberButton_->setEnabled(false);
  numberPause_.start();
  chooser_->DrawNextNumber();
  ShowNumbers();
}

int TDocAuswahl::SelectedNode() const {
  const QTreeWidgetItem* item = projectTree_->currentItem();
  return item ? item->data(0, kNodeRole).toInt() : -1;
}

void TDocAuswahl::ChooseSelected() {
  if (chooser_->Choose(SelectedNode())) accept();
}

void TDocAuswahl::Uebernehmen() {
  chooser_->SetDocumentDate(DateOf(*dateEdit_));
  chooser_->SetOrderQuantities(orderQuantities_->isChecked());
  switch (chooser_->Accept(SelectedNode())) {
    case projects::AcceptAction::kClose:
      accept();
      break;
    case projects::AcceptAction::kFocusNumber:
      numberEdit_->setFocus();
      numberEdit_->selectAll();
      break;
    case projects::AcceptAction::kStay:
      break;
  }
}

void TDocAuswahl::Loeschen() {
  if (!chooser_->DeleteEnabled()) {
    CurrentMessageService().Show(MessageKind::Information, windowTitle(),
                                 projects::DocumentChooser::DeleteInactiveMessage());
    return;
  }
  const int node = SelectedNode();
  const QString text = chooser_->DeleteMenuText(node);
  if (text.isEmpty()) return;
  if (IsInvoiceNode(chooser_->Tree().nodes[size_t(node)].kind)) OpenJournal();
  QMenu menu(this);
  QAction* remove = menu.addAction(text);
  menu.addAction(QStringLiteral("Nicht löschen"));
  if (menu.exec(QCursor::pos()) != remove) return;
  const projects::DeleteOutcome outcome = chooser_->DeleteDocument(node);
  if (outcome == projects::DeleteOutcome::kDeleted ||
      outcome == projects::DeleteOutcome::kStoreFailed)
    FillProjectTree();
}

void TDocAuswahl::OpenJournal() {
  // Only the deletion of an invoice reads the journal; a file that cannot be opened counts as
  // one without entries.
  if (!journal_.Active()) controll_.OpenTable(kTableJournal, journal_);
  if (!journalOld_.Active()) controll_.OpenTable(kTableJournalOld, journalOld_);
}

void TDocAuswahl::Beenden() {
  chooser_->Finish();
  QDialog::reject();
}

void TDocAuswahl::reject() {
  Beenden();
}

void TDocAuswahl::showEvent(QShowEvent* event) {
  if (!shown_) {
    shown_ = true;
    if (position_) position_->RestorePosition();
  }
  QDialog::showEvent(event);
  chooser_->ShowNoticeOnce();
}

void TDocAuswahl::done(int result) {
  if (shown_ && position_) position_->SavePosition();
  QDialog::done(result);
  for (TVAccess* view :
       {&lines_, &text_, &firm_, &ownPositions_, &projectTest_, &journal_, &journalOld_})
    if (view->Active()) view->Close();
}

bool TDocAuswahl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == projectTree_) {
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        ChooseSelected();
        return true;
      }
      if (key->key() == Qt::Key_L && key->modifiers() == Qt::AltModifier) {
        Loeschen();
        return true;
      }
    } else if (watched == numberEdit_ && key->key() == Qt::Key_F7) {
      NextNumber();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
