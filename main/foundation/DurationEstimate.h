// The estimated remaining time of a long operation, shown in a label or one-line edit that the
// owner's timer refreshes. The owner keeps the progress counter (steps done), the start time (null
// while nothing runs), the timer and the control; these functions only set them.
//
// The control is any QObject with the properties "text" and "visible" (a QLabel, a QLineEdit), so
// that this needs no widgets; null stands for no control.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

// The remaining time after `done` of `total` steps in `elapsedMs`, as the control shows it after
// "Geschätzte Dauer: ": "1 Stunde, 0 Minuten, 12 Sekunden", "Weniger als 5 Sekunden", or empty.
QString EstimatedDurationText(int32_t done, int32_t total, double elapsedMs);

// Starts the timer at 3000 ms, sets the start time to now and the counter to 0, hides the label.
void StartDurationEstimate(int32_t& progress, QDateTime& start, QTimer* timer, QObject* label);

// Stops the timer, clears start time and counter, hides the label.
void StopDurationEstimate(int32_t& progress, QDateTime& start, QTimer* timer, QObject* label);

// Called from the owner's timer: shows "Geschätzte Dauer: " + the text + " " in the control, or
// hides it while there is nothing to show. Nothing happens when done > total or total is 0.
void ShowEstimatedDuration(int32_t done, int32_t total, QTimer* timer, const QDateTime& start,
                           QObject* control);
