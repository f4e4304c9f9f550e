#include "projects/core/DownPayment.h"

#include "ControllKeys.h"

namespace projects {

std::optional<double> DownPaymentAmount(double orderValue, double percent) {
  if (orderValue == 0) return std::nullopt;
  // Round2 takes the product as the 6-byte real a field would store before it rounds.
  return TControllKeys::Round2(orderValue * 0.01 * percent);
}

QPoint DownPaymentPlacement(const QRect& field, const QSize& dialog, const QSize& screen) {
  int left = field.x() + field.width() - dialog.width();
  int top = field.y();
  if (left <= 0) left = 1;
  if (top < 40) top = 40;
  if (top + dialog.height() > screen.height()) top = screen.height() - dialog.height() - 30;
  return {left, top};
}

}  // namespace projects
