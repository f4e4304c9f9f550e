/*
 * Builds a modal month calendar in code and lets the caller read the outcome after it closes. The
 * button row changes the selected date through Move and Today, and ShowMonth repeats that date's
 * month in the title. Accept stores the chosen date as text and flags the closing as accepted;
 * Accept and Cancel both end in done, which sets stop_ unless that flag is up. A caller sets the
 * date first, runs the dialog and reads Stop before using DateAsString.
 */
#include "WKCalendarControl.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "DateText.h"

namespace {

const QColor kDarkBlue(0, 0, 128);

QToolButton* RowButton(QWidget* parent, const QString& text, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setStyleSheet(QStringLiteral("QToolButton { color: white; font-weight: bold; }"));
  return button;
}

}  // namespace

TWKCalendarControl::TWKCalendarControl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  auto* row = new QWidget(this);
  // Without this a plain child widget does not paint its palette's Window colour, and the white
  // button texts would stand on the dialog's own background.
  row->setAutoFillBackground(true);
  QPalette rowPalette = row->palette();
  rowPalette.setColor(QPalette::Window, kDarkBlue);
  rowPalette.setColor(QPalette::WindowText, Qt::white);
  row->setPalette(rowPalette);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(2, 1, 2, 1);
  rowLayout->setSpacing(0);
  QToolButton* previousYear =
      RowButton(row, QStringLiteral("«"), QStringLiteral("Vorheriges Jahr"));
  QToolButton* previousMonth =
      RowButton(row, QStringLiteral("‹"), QStringLiteral("Vorheriger Monat"));
  month_ = new QLabel(row);
  month_->setAlignment(Qt::AlignCenter);
  QToolButton* today = RowButton(row, QStringLiteral("•"), QStringLiteral("Heutiges Datum"));
  QToolButton* nextMonth = RowButton(row, QStringLiteral("›"), QStringLiteral("Nächster Monat"));
  QToolButton* nextYear = RowButton(row, QStringLiteral("»"), QStringLiteral("Nächstes Jahr"));
  rowLayout->addWidget(previousYear);
  rowLayout->addWidget(previousMonth);
  rowLayout->addWidget(month_, 1);
  rowLayout->addWidget(today);
  rowLayout->addWidget(nextMonth);
  rowLayout->addWidget(nextYear);
  layout->addWidget(row);

  calendar_ = new QCalendarWidget(this);
  calendar_->setFirstDayOfWeek(Qt::Monday);
  calendar_->setNavigationBarVisible(false);
  calendar_->setGridVisible(false);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setMaximumDate(QDate(2299, 12, 31));
  // The weekday names over light grey; the weekday formats tint them and their days alike.
  QTextCharFormat header;
  header.setBackground(QColor(224, 224, 232));
  calendar_->setHeaderTextFormat(header);
  for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
    QTextCharFormat weekday = calendar_->weekdayTextFormat(Qt::DayOfWeek(day));
    weekday.setForeground(day >= Qt::Saturday ? QColor(Qt::darkRed) : QColor(Qt::black));
    calendar_->setWeekdayTextFormat(Qt::DayOfWeek(day), weekday);
  }
  QPalette calendarPalette = calendar_->palette();
  calendarPalette.setColor(QPalette::Highlight, Qt::red);
  calendarPalette.setColor(QPalette::HighlightedText, Qt::white);
  calendar_->setPalette(calendarPalette);
  layout->addWidget(calendar_);

  auto* bottom = new QWidget(this);
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(4, 4, 4, 4);
  auto* ok = new QPushButton(QStringLiteral(" &Ok"), bottom);
  ok->setStatusTip(QStringLiteral("Übernahme der Container-Daten in das Dokument"));
  // An auto-default button takes Enter while it has the focus; with this off on both buttons,
  // Enter reaches keyPressEvent and accepts, even from "Abbruch".
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Abbruch"), bottom);
  cancel->setStatusTip(QStringLiteral("Abbrechen = keine Übernahme"));
  cancel->setAutoDefault(false);
  bottomLayout->addWidget(ok);
  bottomLayout->addStretch();
  bottomLayout->addWidget(cancel);
  layout->addWidget(bottom);

  connect(previousYear, &QToolButton::clicked, this, &TWKCalendarControl::PreviousYear);
  connect(previousMonth, &QToolButton::clicked, this, &TWKCalendarControl::PreviousMonth);
  connect(nextMonth, &QToolButton::clicked, this, &TWKCalendarControl::NextMonth);
  connect(nextYear, &QToolButton::clicked, this, &TWKCalendarControl::NextYear);
  connect(today, &QToolButton::clicked, this, &TWKCalendarControl::Today);
  connect(ok, &QPushButton::clicked, this, &TWKCalendarControl::Accept);
  connect(cancel, &QPushButton::clicked, this, &TWKCalendarControl::Cancel);
  connect(calendar_, &QCalendarWidget::activated, this, &TWKCalendarControl::Accept);
  // Covers page changes that come from the calendar itself, such as a click on a day of a
  // neighbouring month.
  connect(calendar_, &QCalendarWidget::currentPageChanged, this, &TWKCalendarControl::ShowMonth);
  // Comes last because it needs both month_ and calendar_ to exist.
  Today();
}

void TWKCalendarControl::SetDateAsString(const QString& text) {
  // The text is first kept as given: for "abc" the calendar selects today but DateAsString stays
  // "abc" until Accept, while a blank template makes it today's date at once.
  dateAsString_ = text;
  QDate date;
  if (text.trimmed() == QLatin1String(".  .") || text.trimmed().isEmpty()) {
    dateAsString_ = DateText(QDate::currentDate());
    date = QDate::currentDate();
  } else if (!ParseDateText(text, &date)) {
    date = QDate::currentDate();
  }
  calendar_->setSelectedDate(date);
  ShowMonth();
}

QDate TWKCalendarControl::Date() const {
  return calendar_->selectedDate();
}

int TWKCalendarControl::DateAsStDate() const {
  return int(kStDateEpoch.daysTo(Date()));
}

double TWKCalendarControl::DateAsDateTime() const {
  return double(kDateValueEpoch.daysTo(Date()));
}

void TWKCalendarControl::Move(int months) {
  // 31 March less one month becomes 28 or 29 February, and a further step back gives the 28th or
  // 29th of January, since the lowered day is what Date returns from then on.
  const QDate date = Date().addMonths(months);  // the day is lowered to the month's length
  // Out of range, the step is dropped and the selection stays: from December 2299 neither the next
  // month nor the next year does anything.
  if (!date.isValid() || date.year() >= 2300) return;
  calendar_->setSelectedDate(date);
  ShowMonth();
}

void TWKCalendarControl::Today() {
  calendar_->setSelectedDate(QDate::currentDate());
  ShowMonth();
}

void TWKCalendarControl::ShowMonth() {
  month_->setText(QStringLiteral("<font color=white><b>%1</b></font>")
                      .arg(QLocale().toString(Date(), QStringLiteral("MMMM yyyy"))));
}

void TWKCalendarControl::Accept() {
  // The text is written only here and in SetDateAsString, so cancelling leaves it as
  // SetDateAsString set it.
  dateAsString_ = DateText(Date());
  stop_ = false;
  // Has to be up before accept(), which calls done() at once; otherwise done would set stop_
  // again.
  accepting_ = true;
  accept();
}

void TWKCalendarControl::Cancel() {
  stop_ = true;
  reject();
}

void TWKCalendarControl::done(int result) {
  // Any way of closing other than accepting counts as cancelled.
  if (!accepting_) stop_ = true;
  // Lowered for the next use: a dialog shown again and then closed by Escape must count as
  // cancelled.
  accepting_ = false;
  QDialog::done(result);
}

void TWKCalendarControl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Accept();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}
