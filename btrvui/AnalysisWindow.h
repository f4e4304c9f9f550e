// The window that shows a table's page-size analysis report: modal, 600 by 400 pixels, the report
// lines in a text area with a vertical scroll bar in a fixed-pitch font (the report's columns line
// up only there). The window deletes itself when it closes, so callers create it with new and
// keep no pointer past exec().
#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>
#include <string>
#include <vector>

class AnalysisWindow : public QDialog {
  Q_OBJECT

 public:
  AnalysisWindow(const QString& caption, const QStringList& lines, QWidget* parent = nullptr);

  // "Courier New" where it is installed, else the system's fixed-pitch font.
  static QFont ReportFont();
};

// Shows the report in a new modal AnalysisWindow over the active window and returns when it is
// closed. UTF-8 caption and lines, as the table layer hands them over. Without a QApplication
// nothing is shown.
void ShowAnalysisWindow(const std::string& caption, const std::vector<std::string>& lines);
