// "Öffnen mit": the programs whose desktop entries name the file's type, the default program
// first; the chosen one opens the file and the call waits until it ends.
#pragma once

#include <QDialog>
#include <QList>

#include "DesktopEntries.h"

class MessageService;
class QListWidget;

class TOpenWithDialog : public QDialog {
  Q_OBJECT

 public:
  TOpenWithDialog(const QString& file, MessageService& messages, QWidget* parent = nullptr);

  const QList<desktop::DesktopEntry>& Entries() const { return entries_; }
  QListWidget* List() const { return list_; }
  // The chosen program started with the file (after the check that refuses programs); false
  // when nothing is chosen or it cannot start.
  bool StartChosen();

 private:
  QString file_;
  MessageService& messages_;
  QList<desktop::DesktopEntry> entries_;
  QListWidget* list_;
};

namespace desktop {

// Shows the chooser for file and starts the program chosen; false when the file is refused, its
// type has no program, or the chooser is cancelled.
bool OpenWithDialog(const QString& file, QWidget* parent, MessageService& messages);

}  // namespace desktop
