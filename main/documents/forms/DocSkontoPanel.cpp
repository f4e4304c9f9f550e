/*
 * Shows the discount texts in a list and copies texts and selection into the run's state whenever
 * either changes. A change of selection by the user arrives through the list's signal, while the
 * methods that block that signal or only change a text call StoreInRun themselves. Rewording
 * starts from the popup menu or F2, takes place in the hidden memo panel and ends with the button
 * or Enter. Any new way of changing the list must end in StoreInRun too, or the print would read
 * old texts.
 */
#include "documents/forms/DocSkontoPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "GetFir_Para.h"
#include "documents/core/DocPrintRun.h"

namespace print {

namespace {

// The width of the uint32_t mask. Shifting by 32 or more is undefined, so both mask methods stop
// at this item.
constexpr int kMaskBits = 32;

}  // namespace

TDocSkontoPanel::TDocSkontoPanel(TDocPrintRun& run, QWidget* parent) : QWidget(parent), run_(run) {
  setObjectName(QStringLiteral("SkontoPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("SkontoBox"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setToolTip(QStringLiteral("rechte Maustaste = Skontotexte oder Skontowerte ändern"));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->installEventFilter(this);
  layout->addWidget(list_, 1);

  popup_ = new QMenu(this);
  popup_->setToolTipsVisible(true);
  changeTexts_ = popup_->addAction(QStringLiteral("Skontotexte ändern"));
  changeTexts_->setObjectName(QStringLiteral("Skontotexteaendern"));
  changeTexts_->setToolTip(QStringLiteral("Individuelle Skontotexte pro Rechnung!"));
  changeTexts_->setStatusTip(changeTexts_->toolTip());
  paymentTerms_ = popup_->addAction(QStringLiteral("Projektbezogene Skontowerte"));
  paymentTerms_->setObjectName(QStringLiteral("ProjektbezogeneSkontotexte"));
  paymentTerms_->setToolTip(QStringLiteral("Individuelle Skontowerte pro Rechnung!"));
  paymentTerms_->setStatusTip(paymentTerms_->toolTip());

  changePanel_ = new QWidget(this);
  changePanel_->setObjectName(QStringLiteral("SkontoChangePanel"));
  auto* change = new QHBoxLayout(changePanel_);
  change->setContentsMargins(0, 0, 0, 0);
  memo_ = new QPlainTextEdit(changePanel_);
  memo_->setObjectName(QStringLiteral("SkontoStringMemo"));
  // Tab moves on to the save button instead of putting a tab into the text.
  memo_->setTabChangesFocus(true);
  memo_->installEventFilter(this);
  change->addWidget(memo_, 1);
  save_ = new QPushButton(QStringLiteral("Skontotext speichern"), changePanel_);
  save_->setObjectName(QStringLiteral("TButtonSkonto"));
  change->addWidget(save_);
  layout->addWidget(changePanel_);
  changePanel_->hide();

  // A scroll area reports this position in viewport coordinates, so the viewport has to map it to
  // the screen.
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
  connect(changeTexts_, &QAction::triggered, this, [this] { SkontotexteaendernClick(); });
  connect(paymentTerms_, &QAction::triggered, this, [this] {
    if (OnPaymentTermsRequested) OnPaymentTermsRequested();
  });
  connect(save_, &QPushButton::clicked, this, [this] { TButtonSkontoClick(); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { StoreInRun(); });
  // Brings the run in line with the still empty list, replacing whatever texts its state held.
  StoreInRun();
}

TDocSkontoPanel::~TDocSkontoPanel() {
  // The child widgets live on until the QWidget base is destroyed. Without the filters their late
  // events no longer come to this object.
  list_->removeEventFilter(this);
  memo_->removeEventFilter(this);
}

void TDocSkontoPanel::SetTexts(const QStringList& texts) {
  // Blocked so that the run is written once, with the complete new list, and not while it is being
  // emptied.
  const QSignalBlocker quiet(list_);
  list_->clear();
  list_->addItems(texts);
  StoreInRun();
}

void TDocSkontoPanel::LoadFirmTexts(TGetFir_Para& firm) {
  SetTexts(firm.GetFirmTexts());
}

QStringList TDocSkontoPanel::Texts() const {
  QStringList texts;
  for (int i = 0; i < list_->count(); ++i) texts << list_->item(i)->text();
  return texts;
}

// Items 0 and 2 selected give 1 + 4 = 5.
uint32_t TDocSkontoPanel::SelectionMask() const {
  uint32_t mask = 0;
  for (int i = 0; i < list_->count() && i < kMaskBits; ++i)
    if (list_->item(i)->isSelected()) mask |= uint32_t(1) << i;
  return mask;
}

// Replaces the whole selection: 6 selects items 1 and 2 and deselects the others, including those
// from 32 on. Bits past the end of the list are ignored.
void TDocSkontoPanel::SetSelectionMask(uint32_t mask) {
  {
    const QSignalBlocker quiet(list_);
    for (int i = 0; i < list_->count(); ++i)
      list_->item(i)->setSelected(i < kMaskBits && (mask >> i) & 1);
  }
  // The signals were blocked: the view is told, and so is the run.
  list_->viewport()->update();
  StoreInRun();
}

// First means topmost in the list, not first clicked; -1 when nothing is selected.
int TDocSkontoPanel::FirstSelected() const {
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) return i;
  return -1;
}

void TDocSkontoPanel::SkontotexteaendernClick() {
  if (const int first = FirstSelected(); first >= 0)
    memo_->setPlainText(list_->item(first)->text());
  changePanel_->show();
  memo_->setFocus();
}

void TDocSkontoPanel::TButtonSkontoClick() {
  changePanel_->hide();
  const int first = FirstSelected();
  if (first < 0) return;
  list_->item(first)->setText(memo_->toPlainText());
  // Changing an item's text does not emit itemSelectionChanged, so the run has to be told here.
  StoreInRun();
}

// Writes two lists of equal length, where entry i of SkontoSelected belongs to entry i of
// SkontoTexts. Unlike the mask this also covers items beyond 31.
void TDocSkontoPanel::StoreInRun() {
  TDocRunState& state = run_.State();
  state.SkontoTexts = Texts();
  state.SkontoSelected.clear();
  for (int i = 0; i < list_->count(); ++i) state.SkontoSelected << list_->item(i)->isSelected();
}

// Returning true swallows the key. Otherwise Enter would also put a line break into the memo.
bool TDocSkontoPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == list_ && key == Qt::Key_F2) {
      SkontotexteaendernClick();
      return true;
    }
    if (watched == memo_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      TButtonSkontoClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace print
