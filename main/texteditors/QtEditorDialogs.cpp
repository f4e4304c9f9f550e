// The Qt dialogs behind EditorDialogs. Built apart from the editors so that only this file sees
// the print module.
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTextDocument>

#include "EditorDialogs.h"

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == QLatin1String("*.")) p = QStringLiteral("*");
    }
    QString description = parts[i].trimmed();
    // Qt takes the patterns from the last parentheses: the description's own stay text.
    filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters.join(QStringLiteral(";;"));
}

namespace {

class QtEditorDialogs : public EditorDialogs {
 public:
  std::optional<OpenChoice> GetOpenFile(QWidget* parent, const QString& folder,
                                        const QString& filter, bool offerReadOnly) override {
    QFileDialog dialog(parent, QString(), folder, QtFileFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QCheckBox* readOnly = nullptr;
    if (offerReadOnly) {
      // The desktop's own dialog takes no extra box; Qt's does, below its file list.
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        readOnly = new QCheckBox(QStringLiteral("Schreibgeschützt öffnen"), &dialog);
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
      }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return OpenChoice{dialog.selectedFiles().first(), readOnly && readOnly->isChecked()};
  }

  QString GetSaveFile(QWidget* parent, const QString& folder, const QString& filter,
                      const QString& defaultSuffix) override {
    QFileDialog dialog(parent, QString(), folder, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  bool Print(QWidget* parent, const QTextDocument& doc, const QString& title) override {
    QPrinter printer;
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    doc.print(&printer);
    return true;
  }

  std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return {};
    return font;
  }
};

}  // namespace

std::unique_ptr<EditorDialogs> MakeQtEditorDialogs() {
  return std::make_unique<QtEditorDialogs>();
}
