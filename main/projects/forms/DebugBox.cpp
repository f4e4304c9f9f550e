#include "projects/forms/DebugBox.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>
#include <optional>

#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace {

// Rows added per slice of a walk: small enough that "Abbruch" is answered at once.
constexpr int kRowsPerSlice = 25;

// The record fields of the columns "KZ" to "ART".
constexpr const char* kFields[] = {"KZ",    "VOR",     "SELBST", "NAECHST", "KOMMNR",
                                   "LOSNR", "TITELNR", "POSNR",  "ART"};
constexpr int kWritableColumns = TDebugForm::kPosNr + 1;

using projects::fields::Text;

// A record position as the link fields hold it: a whole number of 0 or more.
std::optional<int64_t> ParsePosition(const QString& text) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok || value < 0 || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return value;
}

bool IsLinkColumn(int column) {
  return column == TDebugForm::kVor || column == TDebugForm::kSelbst ||
         column == TDebugForm::kNaechst;
}

// Tells the form when an edit of a cell begins and when its text was taken over.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(std::function<void(int, int)> started, std::function<void(int, int)> edited,
               QObject* parent)
      : QStyledItemDelegate(parent), started_(std::move(started)), edited_(std::move(edited)) {}

  // Once per edit: setEditorData runs again whenever the cell's data changes under the editor.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    started_(index.row(), index.column());
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    QStyledItemDelegate::setModelData(editor, model, index);
    edited_(index.row(), index.column());
  }

 private:
  std::function<void(int, int)> started_;
  std::function<void(int, int)> edited_;
};

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TDebugForm::TDebugForm(TVAccess& positions, TVAccess& project, const QString& firstPosition,
                       const QString& projectNumber, QWidget* parent)
    : QDialog(parent),
      positions_(positions),
      project_(project),
      firstPosition_(uint32_t(ParsePosition(firstPosition).value_or(0))),
      projectNumber_(projectNumber.trimmed()),
      entryPanel_(new QWidget(this)),
      projectEdit_(new QLineEdit(entryPanel_)),
      checkChain_(new QCheckBox(QStringLiteral("mit überprüfung der Kettung?"), entryPanel_)),
      firstPositionEdit_(new QLineEdit(this)),
      firstPositionShown_(new QLabel(this)),
      grid_(new QTableWidget(this)) {
  setObjectName(QStringLiteral("DebugForm"));
  setWindowTitle(QStringLiteral("DebugForm"));
  resize(900, 520);

  entryPanel_->setObjectName(QStringLiteral("EntryPanel"));
  projectEdit_->setObjectName(QStringLiteral("ProjectEdit"));
  projectEdit_->installEventFilter(this);
  checkChain_->setObjectName(QStringLiteral("CheckChain"));
  auto* stop = Button(QStringLiteral("Abbruch"), "AbbruchButton", entryPanel_);
  auto* top = new QHBoxLayout(entryPanel_);
  top->addWidget(new QLabel(QStringLiteral("Projektnummer eingeben:"), entryPanel_));
  top->addWidget(projectEdit_);
  top->addWidget(checkChain_);
  top->addStretch();
  top->addWidget(stop);

  firstPositionEdit_->setObjectName(QStringLiteral("FirstPositionEdit"));
  auto* change = Button(QStringLiteral("Erste Position ändern"), "ChangeFirstButton", this);
  auto* second = new QHBoxLayout;
  second->addWidget(new QLabel(QStringLiteral("Erste Position im FKT - Satz:"), this));
  second->addWidget(firstPositionEdit_);
  second->addWidget(change);
  second->addStretch();

  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setColumnCount(kColumnCount);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setDefaultSectionSize(84);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setItemDelegate(new CellDelegate([this](int r, int c) { CellEditStarted(r, c); },
                                          [this](int r, int c) { CellEdited(r, c); }, grid_));
  ResetGrid();

  firstPositionShown_->setObjectName(QStringLiteral("FirstPositionShown"));
  auto* close = Button(QStringLiteral("&Beenden"), "BeendenButton", this);
  auto* byKey = Button(QStringLiteral("PosKey"), "PosKeyButton", this);
  auto* walk = Button(QStringLiteral("&Kettung"), "KettungButton", this);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Erste Position:"), this));
  bottom->addWidget(firstPositionShown_);
  bottom->addStretch();
  bottom->addWidget(close);
  bottom->addWidget(byKey);
  bottom->addWidget(walk);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(entryPanel_);
  layout->addLayout(second);
  layout->addWidget(grid_, 1);
  layout->addLayout(bottom);

  sliceTimer_.setInterval(0);
  connect(&sliceTimer_, &QTimer::timeout, this, &TDebugForm::RunSlice);
  connect(projectEdit_, &QLineEdit::returnPressed, this, &TDebugForm::ProjectEntered);
  connect(stop, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
  connect(change, &QPushButton::clicked, this, &TDebugForm::ChangeFirstPosition);
  connect(close, &QPushButton::clicked, this, &TDebugForm::reject);
  connect(byKey, &QPushButton::clicked, this, &TDebugForm::WalkByKey);
  connect(walk, &QPushButton::clicked, this, &TDebugForm::WalkChain);
}

TDebugForm::~TDebugForm() = default;

void TDebugForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  cellBeforeEdit_.clear();
  stopRequested_ = false;
  firstPositionEdit_->setText(Text(project_, "ERSTEPOS"));
  ResetGrid();
  entryPanel_->setVisible(projectNumber_.isEmpty());
  if (projectNumber_.isEmpty())
    projectEdit_->setFocus();
  else
    WalkChain();
}

void TDebugForm::hideEvent(QHideEvent* event) {
  if (walking_) EndWalk();
  QDialog::hideEvent(event);
}

bool TDebugForm::eventFilter(QObject* watched, QEvent* event) {
  // Entering the field resets the grid; the window getting the focus back is no entering.
  if (watched == projectEdit_ && event->type() == QEvent::FocusIn && !walking_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) ResetGrid();
  }
  return QDialog::eventFilter(watched, event);
}

void TDebugForm::ResetGrid() {
  grid_->setRowCount(0);
  grid_->setHorizontalHeaderLabels(
      {"KZ", "Vor", "Selbst", "Naechst", "KommNr", "LOSNR", "TITELNR", "POSNR", "ART", "INFO"});
}

void TDebugForm::ProjectEntered() {
  if (walking_) return;
  const QString key = projects::ProjectKey(projectEdit_->text());
  lastStatus_ = projects::ReadProject(project_, projectEdit_->text());
  if (lastStatus_ != 0) {
    Inform(QStringLiteral("Projekt nicht gefunden!\n\nProjekt: ") + key.trimmed() +
           QStringLiteral("\nStatus: ") + QString::number(lastStatus_));
    return;
  }
  projectNumber_ = key.trimmed();
  firstPosition_ = uint32_t(ParsePosition(Text(project_, "ERSTEPOS")).value_or(0));
  firstPositionEdit_->setText(QString::number(firstPosition_));
  WalkChain();
}

void TDebugForm::WalkChain() {
  if (walking_) return;
  ResetGrid();
  firstPositionShown_->setText(Text(project_, "ERSTEPOS"));
  positions_.Clear();
  positions_.SetPosition(firstPosition_);
  if (firstPosition_ == 0) {
    Inform(QStringLiteral("Das Projekt enthält keine Positionen."));
    return;
  }
  source_ = std::make_unique<projects::VAccessChainSource>(positions_);
  walker_ = std::make_unique<projects::ChainWalker>(*source_, firstPosition_);
  StartWalk([this] {
    if (!walker_->Next()) {
      lastStatus_ = walker_->Status();
      // Past the first record a read that fails is the end of the chain.
      if (walker_->Outcome() == projects::ChainOutcome::kReadFailed && walker_->Count() == 0)
        Inform(QStringLiteral("Es ist ein Fehler aufgetreten!\nStatus: ") +
               QString::number(lastStatus_));
      return false;
    }
    AddRow(walker_->Current().position);
    return true;
  });
}

void TDebugForm::WalkByKey() {
  if (walking_) return;
  ResetGrid();
  const std::string key = projects::ProjectKey(projectNumber_).toStdString();
  positions_.Clear();
  positions_.SetFieldValue("KOMMNR", key);
  lastStatus_ = positions_.GetGreaterOrEqual();
  StartWalk([this, key] {
    if (lastStatus_ != 0) return false;
    if (projects::ProjectKey(Text(positions_, "KOMMNR")).toStdString() != key) return false;
    AddRow(positions_.Position());
    lastStatus_ = positions_.GetNext();
    return true;
  });
}

void TDebugForm::StartWalk(std::function<bool()> step) {
  step_ = std::move(step);
  walking_ = true;
  // An edit between two slices would move the view the walk reads through.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sliceTimer_.start();
}

void TDebugForm::RunSlice() {
  // A message box of a step serves events: the window may have been closed meanwhile.
  for (int i = 0; i < kRowsPerSlice && walking_; ++i) {
    if (stopRequested_ || !step_()) {
      EndWalk();
      return;
    }
  }
}

void TDebugForm::EndWalk() {
  sliceTimer_.stop();
  walking_ = false;
  stopRequested_ = false;
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  grid_->viewport()->update();
}

void TDebugForm::AddRow(uint32_t position) {
  const int row = grid_->rowCount();
  grid_->insertRow(row);
  for (int column = 0; column < kColumnCount; ++column)
    grid_->setItem(row, column, new QTableWidgetItem);
  grid_->item(row, kKZ)->setData(Qt::UserRole, position);
  FillRow(row);

  const TFieldValue art = positions_.FieldValue("ART");
  const bool artSet = !IsNull(art) && Text(positions_, "ART") != QLatin1String("0");
  if (artSet || grid_->item(row, kKZ)->text().trimmed().isEmpty())
    grid_->item(row, kInfo)->setText(QStringLiteral("Problem!"));

  if (!checkChain_->isChecked()) return;
  const QString next = grid_->item(row, kNaechst)->text();
  // 0 is the end of the chain, never a link.
  if (next.trimmed() == QLatin1String("0")) return;
  for (int r = 0; r <= row; ++r) {
    if (grid_->item(r, kSelbst)->text() != next) continue;
    grid_->item(r, kInfo)->setText(QStringLiteral("Kettung!"));
    stopRequested_ = true;
    Inform(QStringLiteral("\"Naechst\" zeigt auf bestehende \"Selbst\"!"));
    grid_->setCurrentCell(row, kNaechst);
    return;
  }
}

void TDebugForm::FillRow(int row) {
  for (int column = 0; column < kArt + 1; ++column)
    grid_->item(row, column)->setText(Text(positions_, kFields[column]));
}

uint32_t TDebugForm::RowPosition(int row) const {
  return grid_->item(row, kKZ)->data(Qt::UserRole).toUInt();
}

void TDebugForm::CellEditStarted(int row, int column) {
  cellBeforeEdit_ = grid_->item(row, column)->text();
}

void TDebugForm::CellEdited(int row, int column) {
  const QString before = cellBeforeEdit_;
  cellBeforeEdit_.clear();
  QTableWidgetItem* cell = grid_->item(row, column);
  const QString text = cell->text();
  // "ART" and "INFO" are shown only; an empty cell had nothing to mend.
  if (column >= kWritableColumns || before.isEmpty() || text == before) return;
  if (CurrentMessageService().Ask(MessageKind::Information, windowTitle(),
                                  QStringLiteral("Änderung speichern?!"), MessageButtons::YesNo,
                                  MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  const uint32_t position = RowPosition(row);
  positions_.Clear();
  positions_.SetPosition(position);
  lastStatus_ = positions_.GetDirect();
  if (lastStatus_ == 0) {
    if (IsLinkColumn(column)) {
      const std::optional<int64_t> link = ParsePosition(text);
      if (!link) {
        InformNoPosition(text);
        FillRow(row);
        return;
      }
      positions_.SetFieldValue(kFields[column], *link);
    } else {
      positions_.SetFieldValue(kFields[column], text.toStdString());
    }
    lastStatus_ = positions_.Update();
  }
  if (lastStatus_ != 0) {
    InformNotStored(lastStatus_);
    positions_.SetPosition(position);
    if (positions_.GetDirect() != 0) {
      cell->setText(before);
      return;
    }
  }
  FillRow(row);
}

void TDebugForm::ChangeFirstPosition() {
  const QString text = firstPositionEdit_->text();
  const std::optional<int64_t> first = ParsePosition(text);
  if (!first) {
    InformNoPosition(text);
    firstPositionEdit_->setText(Text(project_, "ERSTEPOS"));
    return;
  }
  project_.SetFieldValue("ERSTEPOS", *first);
  lastStatus_ = project_.Update();
  if (lastStatus_ != 0) {
    InformNotStored(lastStatus_);
    // The buffer holds the refused value: show what the file holds.
    project_.GetDirect();
  } else {
    firstPosition_ = uint32_t(*first);
  }
  firstPositionEdit_->setText(Text(project_, "ERSTEPOS"));
}

void TDebugForm::Inform(const QString& text) {
  CurrentMessageService().Show(MessageKind::Information, windowTitle(), text);
}

void TDebugForm::InformNotStored(int16_t status) {
  Inform(QStringLiteral("Daten konnten nicht gespeichert werden (") + QString::number(status) +
         QStringLiteral(")."));
}

void TDebugForm::InformNoPosition(const QString& text) {
  Inform(QStringLiteral("\"") + text + QStringLiteral("\" ist keine Satzposition."));
}
