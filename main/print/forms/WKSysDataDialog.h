#pragma once
// "Datum Zeit Blatt": what a system-data element prints (date, time, page number or the page
// feed) and its font and background.

#include <QDialog>

#include "print/core/WKLabel.h"
#include "print/forms/ElementDialogs.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace print {

// A page feed is kept as a system-data element whose text is the page break marker; what it
// prints after the marker is the report title, which the designer's layouts leave empty.
inline constexpr TQRSysDataType kPageFeedData = TQRSysDataType::qrsReportTitle;
bool IsPageFeed(const TWKSysData& element);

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
