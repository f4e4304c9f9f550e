// The common part of the labels that attach themselves to another control (TWKCurLable,
// TWKAttachLabel): the label stands beside its control, on the side Position names and Separation
// pixels away, and follows it whenever the control is moved or resized.
//
// A control carries at most one attached label of each kind (a caption label and an amount label
// may stand on two sides of one field). Any code can ask a control for its label with
// QueryAttachedLabel (the query event WM_QUERYATTACHEDLABEL); attaching a second label of a kind
// raises EAttachLabelError and leaves both labels as they were. The label watches its control
// through an event filter; it lets go when the control is destroyed, and the control forgets the
// label when the label is destroyed first. The label does not own its control. Main thread only.
#pragma once

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <stdexcept>

#include "EventTypes.h"

enum TDogPosition { cupRight, cupLeft, cupTop, cupBottom };

// The kinds of attached label: TWKCurLable, TWKAttachLabel.
enum class TAttachedLabelKind { CurLable, AttachLabel };

// Asks a control for its attached label (WM_QUERYATTACHEDLABEL); a control without one leaves
// Label null.
class TAttachedLabelQuery : public QEvent {
 public:
  explicit TAttachedLabelQuery(TAttachedLabelKind kind)
      : QEvent(WM_QUERYATTACHEDLABEL), Kind(kind) {}
  const TAttachedLabelKind Kind;
  QLabel* Label = nullptr;  // the answer
};

// The label of that kind attached to control, or null.
QLabel* QueryAttachedLabel(QWidget* control,
                           TAttachedLabelKind kind = TAttachedLabelKind::AttachLabel);

class EAttachLabelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TAttachedLabel : public QLabel {
  Q_OBJECT

 public:
  TAttachedLabel(TAttachedLabelKind kind, QWidget* parent);
  ~TAttachedLabel() override;

  TAttachedLabelKind Kind() const { return kind_; }

  QWidget* AttachedControl() const { return control_; }
  // Attaches the label to control (null detaches it) and places it at once. Raises
  // EAttachLabelError, naming the other label, when control already carries one of this kind.
  void SetAttachedControl(QWidget* control);
  TDogPosition Position() const { return position_; }
  void SetPosition(TDogPosition position);
  int Separation() const { return separation_; }
  void SetSeparation(int separation);

  // Places the label beside its control now.
  void PlaceLabel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TAttachedLabelKind kind_;
  QPointer<QWidget> control_;
  TDogPosition position_ = cupLeft;
  int separation_ = 1;
  bool placing_ = false;
};
