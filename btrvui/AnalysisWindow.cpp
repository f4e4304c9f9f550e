/*
 * Builds a read-only report window and runs it modally. ShowAnalysisWindow converts the UTF-8
 * strings, then the constructor joins the lines into one text and sets the font from ReportFont.
 * The call blocks in exec() until the user closes the window, which then frees itself.
 */
#include "AnalysisWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

AnalysisWindow::AnalysisWindow(const QString& caption, const QStringList& lines, QWidget* parent)
    : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  // exec() makes a dialog modal anyway; this keeps it modal when opened with show().
  setModal(true);
  setWindowTitle(caption);
  resize(600, 400);

  auto* text = new QPlainTextEdit(this);
  text->setReadOnly(true);
  text->setFont(ReportFont());
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Empty entries survive as blank lines: "a", "", "b" becomes three lines.
  text->setPlainText(lines.join(QLatin1Char('\n')));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text);
}

QFont AnalysisWindow::ReportFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (QFontDatabase::hasFamily(QStringLiteral("Courier New"))) {
    font.setFamily(QStringLiteral("Courier New"));
  }
  font.setFixedPitch(true);
  // Steers font matching to a monospace substitute if the family can't be used.
  font.setStyleHint(QFont::Monospace);
  return font;
}

void ShowAnalysisWindow(const std::string& caption, const std::vector<std::string>& lines) {
  // Widgets need a QApplication; a console program shows no report, as without a hook.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) text.append(QString::fromStdString(line));
  // Not deleted here: WA_DeleteOnClose frees it, so window is dangling once exec() returns.
  auto* window =
      new AnalysisWindow(QString::fromStdString(caption), text, QApplication::activeWindow());
  window->exec();
}
