#include "documents/forms/DocNumberPanel.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "WKStringEdit.h"
#include "documents/core/DocPrintRun.h"

namespace print {

namespace {

constexpr int kMaxNumberLength = 10;

// Focus that comes and goes with the window (another window, a message box, a menu) is no
// entering or leaving of the field.
bool ByTheUser(const QFocusEvent& event) {
  return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace

TDocNumberPanel::TDocNumberPanel(TDocPrintRun& run, QWidget* parent) : QWidget(parent), run_(run) {
  setObjectName(QStringLiteral("NrPanel"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);

  label_ = new QLabel(QStringLiteral("Nummer:"), this);
  label_->setObjectName(QStringLiteral("LabelNr"));
  edit_ = new TWKStringEdit(this);
  edit_->setObjectName(QStringLiteral("NrEin"));
  edit_->setMaxLength(kMaxNumberLength);
  // Room for the longest numbers the counters draw.
  edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(u'W') * 9);
  label_->setBuddy(edit_);
  button_ = new QToolButton(this);
  button_->setObjectName(QStringLiteral("SBNaechstNr"));
  button_->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  button_->setToolTip(QStringLiteral("Klick = Nummer erhöhen!"));
  // A speed button: clicking it leaves the focus (and the number) in the field.
  button_->setFocusPolicy(Qt::NoFocus);

  row->addWidget(label_);
  row->addWidget(edit_, 1);
  row->addWidget(button_);

  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { run_.Fields().NumberText = text; });
  connect(button_, &QToolButton::clicked, this, [this] { SBNaechstNrClick(); });
  ShowTexts();
}

void TDocNumberPanel::ShowFields() {
  setVisible(run_.Fields().NumberVisible);
  ShowTexts();
}

void TDocNumberPanel::ShowTexts() {
  const TDocFormFields& fields = run_.Fields();
  label_->setText(fields.NumberLabel);
  if (edit_->text() != fields.NumberText) edit_->setText(fields.NumberText);
}

void TDocNumberPanel::Draw() {
  // One number a dialog from the button; F6 in the field still draws.
  button_->setEnabled(false);
  busy_ = true;
  if (run_.Steps().DrawNextNumber) run_.Steps().DrawNextNumber();
  busy_ = false;
  ShowTexts();
}

void TDocNumberPanel::SBNaechstNrClick() {
  Draw();
}

void TDocNumberPanel::NrEinEnter() {
  if (run_.Steps().EnterNumber) run_.Steps().EnterNumber();
}

void TDocNumberPanel::NrEinExit() {
  busy_ = true;
  if (run_.Steps().CheckDocumentNumber) run_.Steps().CheckDocumentNumber();
  busy_ = false;
  ShowTexts();
}

bool TDocNumberPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ || busy_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F6) {
        Draw();
        return true;
      }
      break;
    case QEvent::FocusIn:
      if (ByTheUser(*static_cast<QFocusEvent*>(event))) NrEinEnter();
      break;
    case QEvent::FocusOut:
      if (ByTheUser(*static_cast<QFocusEvent*>(event))) NrEinExit();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace print
