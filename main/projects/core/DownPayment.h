// The arithmetic of the down-payment dialog: the amount a percentage of the order value gives, and
// where the dialog stands beside the amount field that opened it. Pure functions, no state.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace projects {

// order value × 0.01 × percent, held as a 6-byte real and rounded commercially to 2 decimals
// (TControllKeys::Round2); the result is the value an amount field stores. An order value of 0
// computes nothing (nullopt): the dialog's amount then keeps what it shows.
std::optional<double> DownPaymentAmount(double orderValue, double percent);

// The dialog's top left corner on the screen: its right edge at the right edge of the amount
// field, its top at the field's top (both in screen coordinates). A left edge at or below 0
// becomes 1, a top below 40 becomes 40, and a dialog that would reach below the screen gets the
// top screen height − dialog height − 30.
QPoint DownPaymentPlacement(const QRect& field, const QSize& dialog, const QSize& screen);

}  // namespace projects
