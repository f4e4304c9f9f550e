#include "purchase/forms/SearchBauLief.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "UserRegistry.h"
#include "btrieve_api.h"
#include "purchase/forms/Baustellenlieferschein.h"

namespace {

namespace st = btrieve::status;

constexpr int kProjectRole = Qt::UserRole;
constexpr int kNoteRole = Qt::UserRole + 1;

}  // namespace

namespace purchase {

void ForgetDeliveryNote(const QString& project, const QString& note) {
  UserRegistry registry(TBaustellenlieferscheinForm::kRecentKey);
  QStringList values;
  for (int i = 1; i <= 4; ++i) values << registry.ReadString(QStringLiteral("V%1").arg(i));
  const QStringList kept = ForgetRecent(values, project, note);
  if (kept == values) return;
  for (int i = 0; i < kept.size(); ++i)
    registry.WriteString(QStringLiteral("V%1").arg(i + 1), kept[i]);
  registry.Flush();
}

}  // namespace purchase

TSearchBauLief::TSearchBauLief(TForm_Controll& controll, QWidget* parent) : QDialog(parent) {
  setWindowTitle(kCaption);
  setMinimumSize(665, 203);
  resize(860, 480);
  lbh_.SetTableName("LBH_Table");
  lbp_.SetTableName("LBP_Table");
  opened_ = controll.OpenTable(kTableSiteDelivery, lbh_) && controll.OpenTable(kTableLbp, lbp_);

  Grid = new QTreeWidget(this);
  Grid->setObjectName(QStringLiteral("dxDBGrid1"));
  Grid->setHeaderLabels({QStringLiteral("Kommnr. / Lieferscheinnr"), QStringLiteral("Datum"),
                         QStringLiteral("Baustelle"), QStringLiteral("Kunde"),
                         QStringLiteral("Strasse"), QStringLiteral("Ort")});
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSortingEnabled(true);
  Grid->sortByColumn(0, Qt::AscendingOrder);
  Grid->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  InfoEdit = new QTextEdit(this);
  InfoEdit->setObjectName(QStringLiteral("InfoEdit"));
  InfoEdit->setReadOnly(true);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(Grid);
  splitter->addWidget(InfoEdit);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);

  SBUebernahme = new QPushButton(QStringLiteral("Über&nahme"), this);
  SBUebernahme->setToolTip(QStringLiteral("Dokument öffnen"));
  SBBeenden = new QPushButton(QStringLiteral("&Abbruch"), this);
  SBBeenden->setToolTip(QStringLiteral("Dokument nicht öffen"));
  Sb_Oeffnen = new QPushButton(QStringLiteral("Baum öffnen"), this);
  SBSchliessen = new QPushButton(QStringLiteral("Baum schließen"), this);
  SBLoesch = new QPushButton(QStringLiteral("Lieferschein löschen"), this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Sb_Oeffnen, SBSchliessen, SBLoesch}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(SBUebernahme);
  buttons->addWidget(SBBeenden);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  connect(SBUebernahme, &QPushButton::clicked, this, [this] { SBUebernahmeClick(); });
  connect(SBBeenden, &QPushButton::clicked, this, [this] {
    chosen_ = false;
    reject();
  });
  connect(Sb_Oeffnen, &QPushButton::clicked, Grid, &QTreeWidget::expandAll);
  connect(SBSchliessen, &QPushButton::clicked, Grid, &QTreeWidget::collapseAll);
  connect(SBLoesch, &QPushButton::clicked, this, [this] { SBLoeschClick(); });
  connect(Grid, &QTreeWidget::currentItemChanged, this, [this] { ShowFocusedNote(); });
  connect(Grid, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && item->parent()) SBUebernahmeClick();
  });
  Grid->installEventFilter(this);
  Refresh();
}

void TSearchBauLief::Refresh() {
  Grid->clear();
  if (!opened_) return;
  QTreeWidgetItem* group = nullptr;
  for (const purchase::TDeliveryNoteHead& h : purchase::ListNotes(lbh_)) {
    if (!group || group->data(0, kProjectRole).toString() != h.Kommnr) {
      group = new QTreeWidgetItem(Grid, {h.Kommnr});
      group->setData(0, kProjectRole, h.Kommnr);
      group->setFirstColumnSpanned(true);
    }
    auto* item = new QTreeWidgetItem(
        group, {h.Lieferscheinnr, h.Datum, h.Baustelle, h.KundenKey, h.Strasse, h.Ort});
    item->setData(0, kProjectRole, h.Kommnr);
    item->setData(0, kNoteRole, h.Lieferscheinnr);
  }
  Grid->expandAll();
  ShowFocusedNote();
}

bool TSearchBauLief::FocusNote(const QString& project, const QString& note) {
  for (int g = 0; g < Grid->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = Grid->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      QTreeWidgetItem* item = group->child(i);
      if (item->data(0, kProjectRole).toString() == project &&
          item->data(0, kNoteRole).toString() == note) {
        Grid->setCurrentItem(item);
        return true;
      }
    }
  }
  return false;
}

bool TSearchBauLief::FocusProject(const QString& project) {
  for (int g = 0; g < Grid->topLevelItemCount(); ++g) {
    if (Grid->topLevelItem(g)->data(0, kProjectRole).toString() == project) {
      Grid->setCurrentItem(Grid->topLevelItem(g));
      return true;
    }
  }
  return false;
}

void TSearchBauLief::ShowFocusedNote() {
  InfoEdit->clear();
  SBLoesch->setEnabled(false);
  SBUebernahme->setEnabled(false);
  QTreeWidgetItem* item = Grid->currentItem();
  if (!item || !item->parent()) return;
  const QString project = item->data(0, kProjectRole).toString();
  const QString note = item->data(0, kNoteRole).toString();
  if (purchase::FindNote(lbh_, project, note) != 0) return;
  SBLoesch->setEnabled(true);
  SBUebernahme->setEnabled(true);
  project_ = project;
  note_ = note;
  InfoEdit->setPlainText(purchase::NoteInfoLines(purchase::ReadHead(lbh_)).join(u'\n'));
}

void TSearchBauLief::SBUebernahmeClick() {
  if (!SBUebernahme->isEnabled()) return;
  chosen_ = true;
  accept();
}

void TSearchBauLief::SBLoeschClick() {
  QTreeWidgetItem* item = Grid->currentItem();
  // A project's group row deletes nothing.
  if (!item || !item->parent()) return;
  const QString project = item->data(0, kProjectRole).toString();
  const QString note = item->data(0, kNoteRole).toString();
  MessageService& messages = CurrentMessageService();
  const int16_t status = purchase::FindNote(lbh_, project, note, btrieve::op::kBiasSingleNoWait);
  if (status != 0) {
    if (status == st::kRecordLocked || status == 81)
      messages.Show(
          MessageKind::Information, kCaption,
          QStringLiteral("Der Baustellenlieferschein \"") + note +
              QStringLiteral("\" für Projekt \"") + project +
              QStringLiteral("\" \r\nist bereits in Bearbeitung. Löschen nicht möglich!"));
    else if (status == st::kKeyNotFound)
      messages.Show(MessageKind::Information, kCaption,
                    QStringLiteral("Datensatz nicht gefunden!\rzwischenzeitlich gelöscht?!"));
    else
      messages.Show(
          MessageKind::Error, kCaption,
          QStringLiteral("Der Lieferschein kann nicht gelesen werden (Status %1).").arg(status));
    lbh_.Unlock();
    return;
  }
  const MessageAnswer answer =
      messages.Ask(MessageKind::Question, kCaption,
                   QStringLiteral("ACHTUNG!\rDatensatz: ") + project + QStringLiteral("  ") + note +
                       QStringLiteral(" löschen?"),
                   MessageButtons::YesNo, MessageAnswer::No);
  if (answer == MessageAnswer::Yes) {
    purchase::ForgetDeliveryNote(project, note);
    if (const int16_t failed = purchase::DeleteDeliveryNote(lbh_, lbp_, project, note);
        failed != 0) {
      messages.Show(
          MessageKind::Error, kCaption,
          QStringLiteral("Der Lieferschein konnte nicht gelöscht werden (Status %1).").arg(failed));
    } else {
      deleted_ = true;
    }
    Refresh();
  }
  lbh_.Unlock();
}

bool TSearchBauLief::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && SBLoesch->isEnabled()) {
    SBLoeschClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
