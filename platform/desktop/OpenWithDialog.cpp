/*
 * Lets the user pick one of the programs entered for a file's MIME type and starts it with that
 * file. OpenWithDialog() checks the file, builds the dialog and gives up before showing it when
 * the constructor found no entries. After OK it calls StartChosen(), which turns the selected row
 * back into an entry, checks the file once more and hands both to StartAndWait(). A refused file
 * and a type without programs are reported through the MessageService, while cancelling is silent.
 */
#include "OpenWithDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>

#include "DocumentCheck.h"
#include "MessageService.h"

namespace {

const QString kCaption = QStringLiteral("Öffnen mit");

}  // namespace

TOpenWithDialog::TOpenWithDialog(const QString& file, MessageService& messages, QWidget* parent)
    : QDialog(parent), file_(file), messages_(messages) {
  setObjectName(QStringLiteral("OpenWithDialog"));
  setWindowTitle(kCaption);
  const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
  entries_ = desktop::EntriesForType(type.name());

  auto* caption = new QLabel(QStringLiteral("Programm für \"") + QFileInfo(file).fileName() +
                                 QStringLiteral("\" (") + type.comment() + QStringLiteral("):"),
                             this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("Programme"));
  // Row i of the list stands for entries_[i], and StartChosen() relies on that; sorting or
  // filtering the list alone would start the wrong program.
  for (const desktop::DesktopEntry& entry : entries_) list_->addItem(entry.name);
  if (!entries_.isEmpty()) list_->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(380, 300);
}

bool TOpenWithDialog::StartChosen() {
  const int row = list_->currentRow();
  if (row < 0 || row >= entries_.size()) return false;
  // The file may have been deleted or made executable while the dialog was open, and callers can
  // use the dialog without OpenWithDialog(), so the check is repeated right before the start.
  const desktop::DocumentOpenCheck check = desktop::CheckDocumentToOpen(file_);
  if (check.decision != desktop::DocumentOpening::Open) {
    messages_.Show(MessageKind::Error, kCaption, check.message);
    return false;
  }
  return desktop::StartAndWait(entries_[row], check.fileName, messages_);
}

namespace desktop {

bool OpenWithDialog(const QString& file, QWidget* parent, MessageService& messages) {
  const DocumentOpenCheck check = CheckDocumentToOpen(file);
  if (check.decision != DocumentOpening::Open) {
    messages.Show(MessageKind::Error, kCaption, check.message);
    return false;
  }
  TOpenWithDialog dialog(check.fileName, messages, parent);
  if (dialog.Entries().isEmpty()) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Für den Dateityp von \"") + check.fileName +
                      QStringLiteral("\" ist kein Programm eingetragen."));
    return false;
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  return dialog.StartChosen();
}

}  // namespace desktop
