#include "WKCalendar.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "RegionalGuard.h"

TWKCalendar::TWKCalendar(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("WKCalendar"));
  setWindowTitle(QStringLiteral("Kalender"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Calendar = new QCalendarWidget(this);
  Calendar->setFirstDayOfWeek(Qt::Monday);
  Calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  Calendar->setStyleSheet(
      QStringLiteral("QCalendarWidget QAbstractItemView { selection-background-color: red; "
                     "selection-color: white; }"));
  layout->addWidget(Calendar, 1);
  auto* panel = new QHBoxLayout;
  TakeOverButton = new QPushButton(QStringLiteral(" &Übernahme"), this);
  EndButton = new QPushButton(QStringLiteral("&Beenden"), this);
  for (QPushButton* b : {TakeOverButton, EndButton}) {
    b->setFlat(true);
    b->setAutoDefault(false);
    panel->addWidget(b);
  }
  layout->addLayout(panel);
  connect(TakeOverButton, &QPushButton::clicked, this, &TWKCalendar::TakeOver);
  connect(EndButton, &QPushButton::clicked, this, &TWKCalendar::Cancel);
  connect(Calendar, &QCalendarWidget::activated, this, &TWKCalendar::TakeOver);
  if (auto* view = Calendar->findChild<QTableView*>()) view->installEventFilter(this);
}

void TWKCalendar::TakeOver() {
  QString text = Calendar->selectedDate().toString(QString::fromLatin1(kShortDateFormat));
  if (text.size() >= 10 && !FourDigitYear) text.remove(6, 2);
  Text = text;
  accept();
}

void TWKCalendar::Cancel() {
  Text.clear();
  reject();
}

void TWKCalendar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TWKCalendar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      TakeOver();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
