// TWKCalendar: the calendar window "Kalender", a borderless month calendar with the buttons
// " &Übernahme" and "&Beenden". Taking a date over (the button, a double click or Enter on the
// calendar) leaves it in Text in the short date format, with a two-digit year unless FourDigitYear
// is set, and closes the window; "&Beenden" and Esc empty Text and close it. The program block
// creates one, hidden, for the whole run. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QCalendarWidget;
class QPushButton;

class TWKCalendar : public QDialog {
  Q_OBJECT

 public:
  explicit TWKCalendar(QWidget* parent = nullptr);

  QString Text;
  bool FourDigitYear = false;
  uint8_t Mode = 0;

  QCalendarWidget* Calendar = nullptr;
  QPushButton* TakeOverButton = nullptr;
  QPushButton* EndButton = nullptr;

  void TakeOver();
  void Cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
