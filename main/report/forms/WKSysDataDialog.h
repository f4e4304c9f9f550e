#pragma once
// "Datum Zeit Blatt": what a system-data element prints (date, time, page number or the page
// feed) and its font and background.

#include <QDialog>

#include "report/core/WKLabel.h"
#include "report/forms/ElementDialogs.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace print {

class TWKSysDataDialog : public QDialog {
 public:
  explicit TWKSysDataDialog(TWKSysData& element, QWidget* parent = nullptr);

  // "&Übernahme": writes the element and closes; with no kind button down the kind stays.
  void Take();

 private:
  void ShowLook();

  TWKSysData& element_;
  int32_t background_;
  TFontControls* font_ = nullptr;
  QButtonGroup* kinds_ = nullptr;
  QLineEdit* sample_ = nullptr;
  QCheckBox* transparent_ = nullptr;
};

}  // namespace print
