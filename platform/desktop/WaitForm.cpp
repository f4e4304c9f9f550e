/*
 * Builds a small wait window for a run that keeps control itself: the run sets the text, starts
 * the animation and looks at the cancelled flag. The button stays hidden until ShowCancelButton()
 * is called, and a click only sets the flag, leaving the window open. Clicks arrive only while
 * events are processed, so a run on the same thread has to let them through.
 */
#include "WaitForm.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "AnimatedSymbol.h"

// CustomizeWindowHint switches the default decorations off and WindowTitleHint brings back the
// title bar alone, so there is no close button.
TWaitForm::TWaitForm(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("WaitForm"));
  setWindowTitle(QStringLiteral("Lose, Titel u. Positionen bearbeiten"));
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  symbol_ = new TAnimatedSymbol(panel);
  symbol_->setObjectName(QStringLiteral("AnimatedSymbol1"));
  symbol_->setFixedSize(32, 32);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->setContentsMargins(4, 2, 4, 2);
  panelLayout->addWidget(symbol_, 0, Qt::AlignCenter);

  cancel_ = new QPushButton(QStringLiteral("&Abbruch"), this);
  cancel_->setObjectName(QStringLiteral("Button1"));
  connect(cancel_, &QPushButton::clicked, this, &TWaitForm::Button1Click);

  label_ = new QLabel(QStringLiteral("Kopiervorgang läuft!  Bitte warten"), this);
  label_->setObjectName(QStringLiteral("Label1"));
  label_->setAlignment(Qt::AlignCenter);

  auto* top = new QHBoxLayout;
  top->addWidget(panel, 1);
  top->addWidget(cancel_, 0, Qt::AlignVCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(label_);

  // FormCreate
  cancel_->hide();
  cancelled_ = false;
  resize(330, 110);
  // Must follow resize(), since rect() supplies the offset: at 330 x 110 the centre is (164, 54).
  if (!parent) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
}

void TWaitForm::setLabelText(const QString& text) {
  label_->setText(text);
}

QString TWaitForm::getLabelText() const {
  return label_->text();
}

void TWaitForm::PlayCommonAvi(int kind) {
  symbol_->SetCommonAnimation(kind == FindFile ? TAnimatedSymbol::CommonAnimation::FindFile
                                               : TAnimatedSymbol::CommonAnimation::None);
  symbol_->SetState(TAnimatedSymbol::Playing);
}

void TWaitForm::ShowCancelButton() {
  cancel_->show();
  // Cleared before the pending events run, so that a click handled there is kept.
  cancelled_ = false;
  resize(420, 110);
  QCoreApplication::processEvents();
}

void TWaitForm::Button1Click() {
  cancelled_ = true;
  QCoreApplication::processEvents();
}
