// TMainPasswordDlg: asks for the main user's password at the first start of a firm, when his
// record does not exist yet. Two empty fields ("Kennwort:", "Wiederholung:"); OK is accepted only
// when the password is not empty and both fields agree, else a message says why and the dialog
// stays open. Nothing is ever preset.
#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

class TMainPasswordDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TMainPasswordDlg(const QString& userName, QWidget* parent = nullptr);

  QString Password() const;

  // Shows the dialog modally; the password when it was accepted.
  static std::optional<QString> Ask(const QString& userName, QWidget* parent);

  void accept() override;

 private:
  QLineEdit* password_;
  QLineEdit* repeat_;
};
