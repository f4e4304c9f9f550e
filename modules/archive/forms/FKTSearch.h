// TFKTSearch_Form: the project chooser. The projects in a list with an information pane; the
// chosen project number, empty when the dialog was cancelled.
#pragma once

#include <QDialog>
#include <vector>

class QTableWidget;
class QTextEdit;
class TBTRVTable;

namespace archive {

class TFKTSearch_Form : public QDialog {
  Q_OBJECT

 public:
  // fkt: the open project view; it is left positioned on the chosen project.
  TFKTSearch_Form(QWidget* parent, TBTRVTable& fkt);
  QString GetSelectedProject() const;
  QTableWidget* Grid() const { return grid_; }
  QTextEdit* Info() const { return info_; }

 private:
  void ShowInfo(int row);

  TBTRVTable& fkt_;
  QTableWidget* grid_ = nullptr;
  QTextEdit* info_ = nullptr;
  std::vector<uint32_t> positions_;
};

}  // namespace archive
