/*
 * Keeps a label beside a control it does not own by filtering that control's events.
 * SetAttachedControl asks the control for a label of the same kind, moves the event filter over
 * and places the label; after that eventFilter turns the control's moves and resizes into
 * PlaceLabel calls. The same filter answers QueryAttachedLabel, so the control itself stores
 * nothing about its label.
 */
#include "AttachedLabel.h"

#include <QCoreApplication>

namespace {

QString NameOf(const QObject* object) {
  return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                        : object->objectName();
}

}  // namespace

QLabel* QueryAttachedLabel(QWidget* control, TAttachedLabelKind kind) {
  if (!control) return nullptr;
  TAttachedLabelQuery query(kind);
  // sendEvent delivers before it returns, so the query can live on the stack and its answer is
  // ready at once.
  QCoreApplication::sendEvent(control, &query);
  return query.Label;
}

TAttachedLabel::TAttachedLabel(TAttachedLabelKind kind, QWidget* parent)
    : QLabel(parent), kind_(kind) {}

TAttachedLabel::~TAttachedLabel() {
  if (control_) control_->removeEventFilter(this);
}

void TAttachedLabel::SetAttachedControl(QWidget* control) {
  if (control == control_) return;
  if (control) {
    QLabel* other = QueryAttachedLabel(control, kind_);
    if (other && other != this)
      throw EAttachLabelError(
          QStringLiteral("Das Steuerelement \"%1\" hat bereits die Beschriftung \"%2\".")
              .arg(NameOf(control), NameOf(other))
              .toStdString());
  }
  // Nothing has changed up to here, so the throw above leaves the old attachment working.
  if (control_) control_->removeEventFilter(this);
  control_ = control;
  if (!control) return;
  control->installEventFilter(this);
  PlaceLabel();
}

void TAttachedLabel::SetPosition(TDogPosition position) {
  if (position == position_) return;
  position_ = position;
  PlaceLabel();
}

void TAttachedLabel::SetSeparation(int separation) {
  if (separation == separation_) return;
  separation_ = separation;
  PlaceLabel();
}

void TAttachedLabel::PlaceLabel() {
  if (!control_ || placing_) return;
  // If setGeometry sets off a move that leads back here, the nested call returns at once.
  placing_ = true;
  // The control's bounds in the coordinates of the label's parent.
  QRect bounds = control_->geometry();
  QWidget* labelParent = parentWidget();
  QWidget* controlParent = control_->parentWidget();
  // Goes through window coordinates: a control at (10,5) in a panel at (100,50), with the label's
  // parent at (0,20), gives (110,35).
  if (labelParent && controlParent && labelParent != controlParent &&
      labelParent->window() == controlParent->window())
    bounds.moveTopLeft(controlParent->mapTo(controlParent->window(), bounds.topLeft()) -
                       labelParent->mapTo(labelParent->window(), QPoint()));
  // QRect::right() is x + width - 1, so the edges are summed by hand: x 50, width 100 and
  // separation 1 put a cupRight label at 151.
  const int right = bounds.x() + bounds.width(), bottom = bounds.y() + bounds.height();
  QRect label = geometry();
  switch (position_) {
    case cupRight:
      label = QRect(right + separation_, bounds.y(), label.width(), bounds.height());
      break;
    case cupLeft:
      label = QRect(bounds.x() - label.width() - separation_, bounds.y(), label.width(),
                    bounds.height());
      break;
    case cupTop:
      label = QRect(bounds.x(), bounds.y() - label.height() - separation_, bounds.width(),
                    label.height());
      break;
    case cupBottom:
      label = QRect(bounds.x(), bottom + separation_, bounds.width(), label.height());
      break;
  }
  setGeometry(label);
  placing_ = false;
}

bool TAttachedLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) PlaceLabel();
    if (event->type() == WM_QUERYATTACHEDLABEL) {
      auto* query = static_cast<TAttachedLabelQuery*>(event);
      // Returning false passes the query on, so a label of the other kind on the same control can
      // still answer.
      if (query->Kind != kind_) return false;
      query->Label = this;
      return true;
    }
  }
  return QLabel::eventFilter(watched, event);
}
