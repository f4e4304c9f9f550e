#include "DatevDialogs.h"

#include <QFileDialog>

namespace accounting {

QString TQtDatevDialogs::ChooseFolder(QWidget* owner, const QString& start) {
  return QFileDialog::getExistingDirectory(owner, QStringLiteral("Verzeichnis auswählen"), start);
}

}  // namespace accounting
