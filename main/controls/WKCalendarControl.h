// TWKCalendarControl: the calendar the date edit drops down, a small borderless modal form that
// stays on top: a month calendar (weeks from Monday), a row of year, month and today buttons and
// the buttons " &Ok" and "Abbruch".
//
// SetDateAsString shows the text's date; an empty text or a blank template shows today, and so
// does a text that is no date, which the calendar does not take. Accepting (Enter, a double click
// on a day, " &Ok") makes DateAsString the chosen date as "dd.mm.yyyy" and clears Stop; cancelling
// (Escape, "Abbruch", closing the form in any other way) leaves Stop set, as it is at creation.
// The year and month buttons keep the day where the new month has it and take its last day
// otherwise; a date in 2300 or later is not taken.
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

class TWKCalendarControl : public QDialog {
  Q_OBJECT

 public:
  explicit TWKCalendarControl(QWidget* parent = nullptr);

  bool Stop() const { return stop_; }
  const QString& DateAsString() const { return dateAsString_; }
  void SetDateAsString(const QString& text);
  // Days from 1 January 1600 (that day is 0).
  int DateAsStDate() const;
  // The class library's date value: days since 30 December 1899.
  double DateAsDateTime() const;
  QDate Date() const;

  // The steps of the button row.
  void PreviousYear() { Move(-12); }
  void PreviousMonth() { Move(-1); }
  void NextMonth() { Move(1); }
  void NextYear() { Move(12); }
  void Today();
  void Accept();
  void Cancel();

  QCalendarWidget* Calendar() const { return calendar_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void Move(int months);
  void ShowMonth();

  QCalendarWidget* calendar_ = nullptr;
  QLabel* month_ = nullptr;
  bool stop_ = true;
  bool accepting_ = false;
  QString dateAsString_;
};
