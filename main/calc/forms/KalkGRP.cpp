/*
 * Lets the user pick or type a group and writes it straight into the buffer of the position
 * record. showEvent remembers the record's text before it ties the box to the field; TakeOver and
 * Discard then both go through WriteGroup, one with the box's text, the other with the remembered
 * one. SetPosition has to come before showing, since without a position nothing is remembered,
 * bound or written.
 */
#include "calc/forms/KalkGRP.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "MessageService.h"
#include "WKComboBox.h"

namespace {

constexpr int kGroupLength = 10;
constexpr const char* kGroupField = "Gruppe";

}  // namespace

TKalkGRPForm::TKalkGRPForm(TForm_Controll* controll, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KalkGRPForm"));
  setWindowTitle(QStringLiteral("Kalkulation"));
  grp_.SetTableName("GRP_Table");
  if (controll) controll->OpenTable(kTableCalcGroup, grp_);

  auto* label = new QLabel(QStringLiteral("Kalkulationsgruppe:"), this);
  box_ = new TWKComboBox(this);
  box_->setObjectName(QStringLiteral("Gruppe"));
  box_->setEditable(true);
  box_->setMinimumWidth(160);
  // An unopened catalogue is not bound; the box is editable, so a group can still be typed.
  if (grp_.Active()) box_->SetBoxAccess(&grp_);
  box_->SetBoxAccessIndex(0);
  box_->SetBoxAccessField(QStringLiteral("Konto"));
  const QString hint = QStringLiteral(
      "Blättern = Pfeil hoch/runter; Strg + Entf = Eintrag löschen; Einfg = Eintrag einfügen (in "
      "Datenbank)");
  box_->setToolTip(hint);
  box_->setStatusTip(hint);
  box_->installEventFilter(this);
  // Clicks and keys may arrive at the inner line edit instead of the box, so both are watched.
  if (box_->lineEdit()) box_->lineEdit()->installEventFilter(this);

  auto* discard = new QPushButton(QStringLiteral("nicht übernehmen"), this);
  discard->setObjectName(QStringLiteral("SB1"));
  discard->setToolTip(QStringLiteral("Kalkulationsgruppe nicht übernehmen!"));
  discard->setAutoDefault(false);
  auto* take = new QPushButton(QStringLiteral("übernehmen"), this);
  take->setObjectName(QStringLiteral("SB2"));
  take->setToolTip(QStringLiteral("Kalkulationsgruppe übernehmen!"));
  take->setAutoDefault(false);
  connect(discard, &QPushButton::clicked, this, &TKalkGRPForm::Discard);
  connect(take, &QPushButton::clicked, this, &TKalkGRPForm::TakeOver);

  auto* top = new QHBoxLayout;
  top->addWidget(label);
  top->addWidget(box_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(discard);
  bottom->addStretch();
  bottom->addWidget(take);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(bottom);
  adjustSize();
}

// The box is detached from both views before grp_ is closed.
TKalkGRPForm::~TKalkGRPForm() {
  // The box must not read the field of a view that is gone.
  box_->SetVAccess(nullptr);
  box_->SetBoxAccess(nullptr);
  if (grp_.Active()) grp_.Close();
}

// Cursor (500, 400) with height 120 gives (360, 265); cursor (100, 100) would give (-40, -35) and
// is held at (1, 40).
QPoint TKalkGRPForm::Placement(const QPoint& cursor, int dialogHeight) {
  return {std::max(1, cursor.x() - 140), std::max(40, cursor.y() - dialogHeight - 15)};
}

void TKalkGRPForm::PlaceAt(const QPoint& cursor) {
  move(Placement(cursor, height()));
}

void TKalkGRPForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  result_ = 0;
  if (!pos_) return;
  // Must be read before the box is bound below, as this is the text Discard puts back.
  remembered_ = QString::fromStdString(pos_->FieldText(kGroupField)).left(kGroupLength);
  box_->SetVAccess(pos_);
  box_->SetVAccessField(QLatin1String(kGroupField));
  box_->setEditText(remembered_);
  box_->setFocus();
}

// Cuts to the field's length, because typed text is not limited by the box; an exception from the
// field becomes a message.
void TKalkGRPForm::WriteGroup(const QString& group) {
  if (!pos_) return;
  try {
    pos_->SetFieldValue(kGroupField, group.left(kGroupLength).toStdString());
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
  }
}

void TKalkGRPForm::TakeOver() {
  WriteGroup(box_->currentText());
  result_ = 1;
  accept();
}

void TKalkGRPForm::Discard() {
  WriteGroup(remembered_);
  result_ = 0;
  reject();
}

// QDialog's own Escape handling would only reject and leave a picked group in the record, so the
// key goes through Discard.
void TKalkGRPForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Discard();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Handles both events before the box or its line edit can use them up.
bool TKalkGRPForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == box_ || watched == box_->lineEdit())) {
    TakeOver();
    return true;
  }
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      (watched == box_ || watched == box_->lineEdit())) {
    Discard();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
