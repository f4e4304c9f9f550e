#include "outlook/forms/KontaktExistiert.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "MessageService.h"

namespace outlook {

TKontaktExistiert::TKontaktExistiert(QWidget* parent, MessageService& messages)
    : QDialog(parent), messages_(messages) {
  setObjectName("KontaktExistiert");
  setWindowTitle(QStringLiteral("Kontakt existiert bereits"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  labMsg = new QLabel(this);
  labMsg->setObjectName("labMsg");
  labMsg->setWordWrap(true);
  layout->addWidget(labMsg);
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* panelLayout = new QVBoxLayout(panel);
  labKontaktName = new QLabel(panel);
  labKontaktName->setObjectName("labKontaktName");
  labKontaktName->setAlignment(Qt::AlignCenter);
  QFont bold = labKontaktName->font();
  bold.setBold(true);
  labKontaktName->setFont(bold);
  panelLayout->addWidget(labKontaktName);
  layout->addWidget(panel);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption, int decision) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setVisible(false);
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, [this, decision] { Decide(decision); });
    buttons->addWidget(b);
    return b;
  };
  Button1 = button("Button1", QStringLiteral("Ignorieren"), 1);
  Button2 = button("Button2", QStringLiteral("Überschreiben"), 2);
  Button4 = button("Button4", QStringLiteral("Abgleichen"), 3);
  Button3 = button("Button3", QStringLiteral("Nächste Nr."), 4);
  layout->addLayout(buttons);
  labButtonInfo = new QLabel(this);
  labButtonInfo->setObjectName("labButtonInfo");
  labButtonInfo->setWordWrap(true);
  labButtonInfo->setMinimumHeight(labButtonInfo->fontMetrics().height() * 2);
  layout->addWidget(labButtonInfo);
  cbMerken =
      new QCheckBox(QStringLiteral("Diese Einstellung merken und nicht mehr nachfragen."), this);
  cbMerken->setObjectName("cbMerken");
  layout->addWidget(cbMerken);
  setMinimumWidth(420);
}

void TKontaktExistiert::SetHint(QPushButton* button, const QString& hint) {
  button->setProperty("hintText", hint);
}

void TKontaktExistiert::Decide(int decision) {
  Decision = decision;
  decided_ = true;
  accept();
}

bool TKontaktExistiert::MayClose() {
  if (decided_) return true;
  if (Decision == 5)
    return messages_.Ask(MessageKind::Question, windowTitle(),
                         QStringLiteral("Vorgang wirklich abbrechen?"), MessageButtons::YesNo,
                         MessageAnswer::No) == MessageAnswer::Yes;
  // The runs write when no decision is made; closing is no consent to that.
  if (Decision == 0) Decision = 1;
  return true;
}

void TKontaktExistiert::reject() {
  if (MayClose()) {
    decided_ = true;
    QDialog::reject();
  }
}

void TKontaktExistiert::closeEvent(QCloseEvent* event) {
  if (decided_ || MayClose()) {
    decided_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

void TKontaktExistiert::mouseMoveEvent(QMouseEvent* event) {
  labButtonInfo->clear();
  QDialog::mouseMoveEvent(event);
}

bool TKontaktExistiert::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
    if (auto* b = qobject_cast<QPushButton*>(watched))
      labButtonInfo->setText(b->property("hintText").toString());
  if (event->type() == QEvent::Leave) labButtonInfo->clear();
  return QDialog::eventFilter(watched, event);
}

}  // namespace outlook
