/*
 * Asks the user to pick one line from a list and returns its index. Choose first tries the
 * installed callback, which gets the texts as UTF-8 C strings, and otherwise runs a modal Qt
 * dialog. The callback and its context are process-wide, are set as a pair and stay in force until
 * replaced.
 */
#include "LedgerChoice.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <vector>

#include "receivables/core/OFCKEntryPoints.h"

namespace ledger {

namespace {

TLedgerChooser chooser = nullptr;
void* chooserContext = nullptr;

int ChooseInDialog(QWidget* parent, const QString& caption, const QStringList& lines) {
  QDialog dialog(parent);
  dialog.setWindowTitle(caption);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("choices"));
  list->addItems(lines);
  list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  if (dialog.exec() != QDialog::Accepted) return -1;
  // An empty list has no current row, so accepting it also yields -1.
  return list->currentRow();
}

}  // namespace

std::optional<int> Choose(void* window, const QString& caption, const QStringList& lines) {
  if (chooser) {
    std::vector<QByteArray> utf8;
    utf8.reserve(lines.size());
    std::vector<const char*> pointers;
    for (const QString& line : lines) {
      // utf8 owns the bytes that pointers refers to, so it has to live until the chooser returns.
      utf8.push_back(line.toUtf8());
      pointers.push_back(utf8.back().constData());
    }
    const int32_t index = chooser(chooserContext, caption.toUtf8().constData(), pointers.data(),
                                  static_cast<int32_t>(pointers.size()));
    // Any index outside the list counts as a cancel: with 3 lines, 0 to 2 pass, while 3 or -5
    // becomes -1.
    return index >= 0 && index < lines.size() ? index : -1;
  }
  // A process without windows cannot show the dialog.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
  return ChooseInDialog(static_cast<QWidget*>(window), caption, lines);
}

}  // namespace ledger

// A null newChooser brings the dialog back.
extern "C" void Ledger_SetChooser(TLedgerChooser newChooser, void* context) {
  ledger::chooser = newChooser;
  ledger::chooserContext = context;
}
