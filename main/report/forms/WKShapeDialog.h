#pragma once
// "Figur": a shape's kind, line style, width and colour, fill colour and fill style.

#include <QDialog>

#include "report/core/WKLabel.h"

class QButtonGroup;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace print {

class TWKShapeDialog : public QDialog {
 public:
  explicit TWKShapeDialog(TWKShape& element, QWidget* parent = nullptr);

  // "&Übernahme": writes the element and closes; with no kind button down the kind stays.
  void Take();

 private:
  void ShowColors();

  TWKShape& element_;
  int32_t penColor_;
  int32_t brushColor_;
  QButtonGroup* kinds_ = nullptr;
  QComboBox* lineStyles_ = nullptr;
  QSpinBox* width_ = nullptr;
  QPushButton* penColorButton_ = nullptr;
  QPushButton* brushColorButton_ = nullptr;
  QComboBox* fillStyles_ = nullptr;
};

}  // namespace print
