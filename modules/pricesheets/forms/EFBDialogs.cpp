/*
 * Two dialogs that leave their result in state the caller reads after they close. The header
 * dialog copies its public members into the edits when shown and back when the user takes the
 * values over, with `_Return` telling the outcome. The picker builds a tree from the position
 * table in its constructor and keeps `compList_` in step with marks set by Shift+click, right
 * click, double click or Return. `TForm_EFB` runs both: it fills the members of the first
 * beforehand and reads `CompList()` of the second afterwards.
 */
#include "pricesheets/forms/EFBDialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "pricesheets/core/ExchangeFiles.h"
#include "pricesheets/core/SheetValues.h"
#include "pricesheets/forms/InputRules.h"

namespace pricesheets {

namespace {

// Whether the item is marked. The `Projekt` root starts without a value, which reads as false, so
// its first toggle marks.
constexpr int kMarkedRole = Qt::UserRole + 1;
constexpr int kPosIdRole = Qt::UserRole;

QLineEdit* Line(QWidget* parent, const char* name, int maxWidth) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setFont(SheetFont());
  TInputRule::Apply(e, TInputRule::Width, maxWidth);
  return e;
}

}  // namespace

TForm_EFB_Kopf::TForm_EFB_Kopf(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form_EFB_Kopf"));
  setWindowTitle(QStringLiteral("EFB-Blätter - Kopfdaten"));
  auto* grid = new QGridLayout(this);
  bieter_ = Line(this, "TcxTextEdit_Bieter", 298);
  vergabe_ = Line(this, "TcxTextEdit_Vergabenummer", 68);
  datum_ = new QDateEdit(this);
  datum_->setObjectName(QStringLiteral("dDate_Datum"));
  datum_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  datum_->setCalendarPopup(true);
  massnahme_ = new QPlainTextEdit(this);
  massnahme_->setObjectName(QStringLiteral("mMemo_Baumassnahme"));
  massnahme_->setFont(SheetFont());
  massnahme_->setFixedHeight(40);
  massnahme_->setLineWrapMode(QPlainTextEdit::NoWrap);
  TInputRule::Apply(massnahme_, 448, 2);
  angebot_ = Line(this, "TcxTextEdit_Angebot", 448);
  const std::pair<const char*, QWidget*> rows[] = {{"Bieter", bieter_},
                                                   {"Vergabenummer", vergabe_},
                                                   {"Datum", datum_},
                                                   {"Baumaßnahme", massnahme_},
                                                   {"Angebot für", angebot_}};
  int r = 0;
  for (const auto& [label, w] : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
    grid->addWidget(w, r++, 1, 1, 2);
  }
  take_ = new QPushButton(QStringLiteral("Übernehmen"), this);
  take_->setObjectName(QStringLiteral("brn_Uebernahme"));
  cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel_->setObjectName(QStringLiteral("btn_abbrechen"));
  grid->addWidget(take_, r, 0);
  grid->addWidget(cancel_, r, 2, Qt::AlignRight);
  grid->setColumnMinimumWidth(1, 460);
  setFixedSize(sizeHint());
  // Inside the dialog the members change in this handler alone, so after a cancel they still hold
  // what the caller put in. `_Return` must be set before `accept()`, because `done` turns a 0 into
  // -1.
  connect(take_, &QPushButton::clicked, this, [this] {
    Bieter = bieter_->text();
    Vergabenr = vergabe_->text();
    Baumassnahmen = massnahme_->toPlainText();
    Angebot = angebot_->text();
    Datum = datum_->date();
    _Return = 1;
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    _Return = -1;
    reject();
  });
}

void TForm_EFB_Kopf::showEvent(QShowEvent* event) {
  bieter_->setText(Bieter);
  vergabe_->setText(Vergabenr);
  massnahme_->setPlainText(Baumassnahmen);
  angebot_->setText(Angebot);
  datum_->setDate(Datum.isValid() ? Datum : QDate::currentDate());
  _Return = 0;
  QDialog::showEvent(event);
}

void TForm_EFB_Kopf::done(int result) {
  // Still 0 when the dialog ends by Escape or the title bar instead of its two buttons; that
  // counts as cancelled.
  if (_Return == 0) _Return = -1;
  QDialog::done(result);
}

TfrmPosSearch::TfrmPosSearch(QWidget* parent, const TPositionTable& mem)
    : QDialog(parent), mem_(mem) {
  setObjectName(QStringLiteral("frmPosSearch"));
  setWindowTitle(QStringLiteral("Positionen auswählen"));
  auto* layout = new QVBoxLayout(this);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("Tree"));
  tree_->setHeaderHidden(true);
  tree_->setToolTip(QStringLiteral("|Titel oder Positionen kennzeichnen = Shift + Klick!"));
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Mouse presses arrive at the viewport and key presses at the tree itself, so the filter is
  // needed on both.
  tree_->viewport()->installEventFilter(this);
  tree_->installEventFilter(this);
  layout->addWidget(tree_);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Auswählen: Shift+Klick"), this));
  bar->addStretch();
  auto* take = new QPushButton(QStringLiteral("Übernehmen"), this);
  take->setObjectName(QStringLiteral("btnUebernehmen"));
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("btnAbbrechen"));
  bar->addWidget(take);
  bar->addWidget(cancel);
  layout->addLayout(bar);
  resize(560, 480);
  connect(take, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, [this] {
    // Emptied before closing, so that the caller reads no ids after this button.
    compList_.Clear();
    reject();
  });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { ToggleMark(item); });
  connect(tree_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { tree_->setToolTip(item->text(0).replace(u'|', u' ')); });
  BuildTree();
}

void TfrmPosSearch::BuildTree() {
  tree_->clear();
  compList_.Clear();
  auto* root = new QTreeWidgetItem(tree_, {QStringLiteral("Projekt")});
  // No id: marking the root passes on to everything below but adds nothing of its own to the list.
  root->setData(0, kPosIdRole, QVariant());
  QTreeWidgetItem* node = root;
  int previous = 0;
  for (const TPositionLine& l : mem_.Lines()) {
    QString text = l.PosNr + u' ' + l.Kurztext;
    // Levels 7 and 8 also show the price, padded on the left to 8 characters: a text of five gets
    // three spaces.
    if (l.Stufe == 7 || l.Stufe == 8)
      text += QStringLiteral(" | ") + QStringLiteral("%1").arg(AmountText(l.EP), 8) + u'€';
    QTreeWidgetItem* parent = nullptr;
    // The parent follows from comparing the level with that of the line before, so the result
    // depends on the order of the lines. Levels 1, 7, 7, 1 put both sevens under the first 1 and
    // the last line beside that 1, under the root.
    if (l.Stufe > previous) {
      parent = node;
    } else if (l.Stufe == previous) {
      parent = node->parent() ? node->parent() : root;
    } else {
      // One level up only, whatever the difference.
      QTreeWidgetItem* up = node->parent() ? node->parent() : root;
      parent = up->parent() ? up->parent() : root;
    }
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kPosIdRole, qlonglong(l.PosId));
    item->setData(0, kMarkedRole, false);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    node = item;
    previous = l.Stufe;
  }
  tree_->expandAll();
}

// Applies one state to the item and then, depth first, to everything below, so a title's id enters
// the list before those of its children. Title ids do no harm there, as `FillPositionSheets`
// passes over levels other than 7 and 8.
void TfrmPosSearch::Mark(QTreeWidgetItem* item, bool on) {
  const QVariant id = item->data(0, kPosIdRole);
  if (id.isValid()) {
    if (on) {
      compList_.Add(id.toLongLong());
    } else if (const int i = compList_.IndexOf(id.toLongLong()); i >= 0) {
      compList_.Delete(i);
    }
  }
  item->setData(0, kMarkedRole, on);
  item->setIcon(0, style()->standardIcon(on ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
  QFont f = item->font(0);
  f.setBold(on);
  item->setFont(0, f);
  for (int i = 0; i < item->childCount(); ++i) Mark(item->child(i), on);
}

void TfrmPosSearch::ToggleMark(QTreeWidgetItem* item) {
  if (!item) return;
  // The item's own mark decides for the whole branch: an unmarked title with some marked children
  // marks them all.
  Mark(item, !item->data(0, kMarkedRole).toBool());
}

bool TfrmPosSearch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched == tree_->viewport()) {
    auto* m = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* item = tree_->itemAt(m->position().toPoint());
    if (item && (m->button() == Qt::RightButton ||
                 (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ShiftModifier)))) {
      // The press is swallowed below, so the tree would not move its current item by itself.
      tree_->setCurrentItem(item);
      ToggleMark(item);
      return true;
    }
  } else if (event->type() == QEvent::KeyPress && watched == tree_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ToggleMark(tree_->currentItem());
      // Swallowed, as Return would otherwise go on to the dialog and press its default button.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace pricesheets
