// The standard dialogs the exchange's windows ask: an input box and the print dialog. Handed in,
// so that tests answer them; QtOutlookDialogs shows Qt's own.
#pragma once

#include <QString>
#include <optional>

class QPrinter;
class QWidget;

namespace outlook {

class TOutlookDialogs {
 public:
  virtual ~TOutlookDialogs() = default;
  // The text entered, or nothing when cancelled.
  virtual std::optional<QString> InputQuery(QWidget* parent, const QString& caption,
                                            const QString& prompt, const QString& text) = 0;
  // Lets the user set up the printer; false when cancelled.
  virtual bool SetupPrinter(QWidget* parent, QPrinter& printer) = 0;
};

class TQtOutlookDialogs : public TOutlookDialogs {
 public:
  std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& text) override;
  bool SetupPrinter(QWidget* parent, QPrinter& printer) override;
};

}  // namespace outlook
