/*
 * Lets the main user set a password by entering it twice. Ask() runs the dialog and hands the text
 * to its caller; nothing is stored here. The OK button, which is also the default for Enter, leads
 * to accept(), and that closes the dialog only once both entries pass.
 */
#include "MainPasswordDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "MessageService.h"

namespace {

constexpr int kMaxPassword = 15;

QLineEdit* PasswordEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setEchoMode(QLineEdit::Password);
  // The field itself stops input at the limit that the dialog's text names, so accept() needs no
  // length check.
  edit->setMaxLength(kMaxPassword);
  return edit;
}

}  // namespace

TMainPasswordDlg::TMainPasswordDlg(const QString& userName, QWidget* parent)
    : QDialog(parent),
      password_(PasswordEdit("NewPasswordEdit", this)),
      repeat_(PasswordEdit("RepeatPasswordEdit", this)) {
  setWindowTitle(QStringLiteral("Kennwort des Hauptbenutzers"));
  auto* text = new QLabel(
      QStringLiteral("Der Hauptbenutzer \"%1\" ist noch nicht angelegt.\nBitte vergeben Sie "
                     "sein Kennwort (höchstens %2 Zeichen).")
          .arg(userName)
          .arg(kMaxPassword),
      this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Kennwort:"), password_);
  form->addRow(QStringLiteral("Wiederholung:"), repeat_);
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TMainPasswordDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TMainPasswordDlg::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

QString TMainPasswordDlg::Password() const {
  return password_->text();
}

// The empty test comes first because two empty fields agree and would pass the comparison. After a
// refusal the repetition is cleared and must be typed anew, while the first entry stays selected,
// ready to be kept or overtyped.
void TMainPasswordDlg::accept() {
  QString problem;
  if (password_->text().isEmpty())
    problem = QStringLiteral("Bitte geben Sie ein Kennwort ein.");
  else if (password_->text() != repeat_->text())
    problem = QStringLiteral("Die beiden Eingaben stimmen nicht überein.");
  if (!problem.isEmpty()) {
    CurrentMessageService().Show(MessageKind::Warning, windowTitle(), problem);
    repeat_->clear();
    password_->setFocus();
    password_->selectAll();
    return;
  }
  QDialog::accept();
}

// Cancelling gives nullopt, so a caller can tell it from an entered password. The text is fetched
// while the dialog on the stack still exists.
std::optional<QString> TMainPasswordDlg::Ask(const QString& userName, QWidget* parent) {
  TMainPasswordDlg dialog(userName, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Password();
}
