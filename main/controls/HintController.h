// THintController: the one hint window that shows the whole text of a typed edit (TEditN) whose
// text is wider than the edit. Moving the mouse over an edit that is not focused (no button held)
// starts tracking it; the second tick of a 300 ms timer asks the edit whether its text fits, and
// when it does not the window opens over the edit, aqua with the text in black. A key or button
// pressed in the edit, the mouse leaving it or moving over the window, leaving the edit and its
// destruction cancel the tracking and hide the window.
//
// The controller is created with the first edit that registers and lives as long as the
// application; it is used on the main thread only.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

class TEditN;

class THintController : public QObject {
  Q_OBJECT

 public:
  enum TState { hsIdle, hsTracking, hsShowing };

  static THintController& Instance();

  void Register(TEditN* edit);
  void Unregister(TEditN* edit);
  // The mouse moved over edit.
  void Track(TEditN* edit);
  // Ends the tracking of edit (of any edit when null).
  void Cancel(TEditN* edit = nullptr);

  TState State() const { return state_; }
  TEditN* Tracked() const { return tracked_; }
  QLabel* Window() const { return window_; }

 private:
  explicit THintController(QObject* parent);
  void Tick();

  QLabel* window_;
  QTimer timer_;
  QList<TEditN*> edits_;
  TEditN* tracked_ = nullptr;
  int ticks_ = 0;
  TState state_ = hsIdle;
};
