#include "outlook/forms/OutlookDialogs.h"

#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace outlook {

std::optional<QString> TQtOutlookDialogs::InputQuery(QWidget* parent, const QString& caption,
                                                     const QString& prompt, const QString& text) {
  bool ok = false;
  const QString value =
      QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
  if (!ok) return std::nullopt;
  return value;
}

bool TQtOutlookDialogs::SetupPrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace outlook
