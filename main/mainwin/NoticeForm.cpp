/*
 * Builds a small dialog with a fixed read-only text above a right-aligned close button.
 */
#include "NoticeForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// CustomizeWindowHint drops the default title bar buttons, leaving only the title; the dialog is
// ended with its button or the Escape key.
TNoticeForm::TNoticeForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("NoticeForm"));
  setWindowTitle(QStringLiteral("Hinweis"));
  auto* layout = new QVBoxLayout(this);
  Text = new QPlainTextEdit(this);
  Text->setReadOnly(true);
  Text->setPlainText(
      QStringLiteral("Die Nachfolgeversion von Werkora® Divuzuvu ist erhältlich.\n\n"
                     "Sie bringt neue Module und Verbesserungen für die tägliche Arbeit mit. "
                     "Weitere Informationen erhalten Sie von Ihrem Fachhändler."));
  Text->setMinimumSize(360, 140);
  // Stretch 1 gives extra height to the text, not to the button row.
  layout->addWidget(Text, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  CloseButton = new QPushButton(QStringLiteral("Schließen"), this);
  row->addWidget(CloseButton);
  layout->addLayout(row);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}
