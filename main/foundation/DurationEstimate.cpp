/*
 * Extrapolates the time a running operation still needs from the share done so far and shows it as
 * German text in a control. Starting sets the clock and hides the label; each later call of the
 * show function measures the time since the start, computes the text and sets the visibility to
 * match. Stopping nulls the start time, so a show call that still comes afterwards gets no text
 * and hides the control.
 */
#include "DurationEstimate.h"

#include <QVariant>
#include <cmath>

namespace {

void Hide(QObject* control) {
  if (control) control->setProperty("visible", false);
}

}  // namespace

QString EstimatedDurationText(int32_t done, int32_t total, double elapsedMs) {
  if (total <= 0 || done < 0 || done > total) return {};
  const double share = 100.0 / total * done;
  const auto percent = static_cast<int64_t>(share);
  const double fraction = 100.0 - share;
  const double elapsed = std::max(0.0, elapsedMs);
  // The rate is taken per whole percent: 1 of 3 steps in 10000 ms is 33 percent, so 10000 / 33 *
  // 66.67 leaves about 20 seconds. Below one percent the elapsed time counts as that of one
  // percent, which avoids a division by zero.
  const double remaining = percent > 0 ? elapsed / percent * fraction : elapsed * fraction;
  // The time-of-day parts of the interval, to the millisecond.
  const auto ms = static_cast<int64_t>(std::llround(std::min(remaining, 1e15)));
  const int64_t h = ms / 3600000 % 24, m = ms / 60000 % 60, s = ms / 1000 % 60;

  QString text;
  if (h > 0)
    text += QString::number(h) + (h == 1 ? QStringLiteral(" Stunde") : QStringLiteral(" Stunden")) +
            QStringLiteral(", ");
  if (m == 1)
    text += QStringLiteral("1 Minute");
  else if (h > 0 || m > 0)
    text += QString::number(m) + QStringLiteral(" Minuten");
  if (h > 0 || m > 0)
    return text + QStringLiteral(", ") + QString::number(s) + QStringLiteral(" Sekunden");
  // An empty text makes ShowEstimatedDuration hide the control.
  if (s == 0) return {};
  if (s < 5) return QStringLiteral("Weniger als 5 Sekunden");
  return QString::number(s) + QStringLiteral(" Sekunden");
}

void StartDurationEstimate(int32_t& progress, QDateTime& start, QTimer* timer, QObject* label) {
  if (timer) {
    timer->setInterval(3000);
    timer->start();
  }
  start = QDateTime::currentDateTime();
  progress = 0;
  Hide(label);
}

void StopDurationEstimate(int32_t& progress, QDateTime& start, QTimer* timer, QObject* label) {
  if (timer) timer->stop();
  start = QDateTime();
  progress = 0;
  Hide(label);
}

void ShowEstimatedDuration(int32_t done, int32_t total, QTimer* /*timer*/, const QDateTime& start,
                           QObject* control) {
  if (total == 0 || done > total) return;
  QString text;
  if (start.isValid()) {
    text = EstimatedDurationText(done, total,
                                 static_cast<double>(start.msecsTo(QDateTime::currentDateTime())));
    // Setting a property that a QObject does not declare would add a dynamic one, so a control
    // without "text" is left alone.
    if (control && control->property("text").isValid())
      control->setProperty("text", QStringLiteral("Geschätzte Dauer: ") + text + u' ');
  }
  if (!control) return;
  const bool visible = control->property("visible").toBool();
  if (text.isEmpty() && visible)
    control->setProperty("visible", false);
  else if (!text.isEmpty())
    control->setProperty("visible", true);
}
