#pragma once
// "Report Einstellung": the page (paper size, orientation, length, width, margins), the standard
// bands of the report's switches and the page header and footer options of one report. The
// dialog edits copies; Apply writes them into the report.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace print {

class TWKQuickRep;

class TReportSetupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TReportSetupDialog(TWKQuickRep& report, QWidget* parent = nullptr);

  // Writes the fields into the report; true when anything differed.
  bool Apply();

  QComboBox* PaperSize() const { return paper_; }
  QComboBox* Orientation() const { return orientation_; }
  QDoubleSpinBox* Length() const { return length_; }
  QDoubleSpinBox* Width() const { return width_; }
  // Top, bottom, left, right.
  QDoubleSpinBox* Margin(int index) const { return margins_[index]; }
  // Title, page header, column header, detail, page footer, summary.
  QCheckBox* StandardBand(int index) const { return bands_[index]; }
  // FirstPageHeader, LastPageFooter, onlyLastPageFooter, onlyFirstPageFooter.
  QCheckBox* Option(int index) const { return options_[index]; }

 private:
  void PaperChanged();
  void OrientationChanged();

  TWKQuickRep& report_;
  QComboBox* paper_ = nullptr;
  QComboBox* orientation_ = nullptr;
  QDoubleSpinBox* length_ = nullptr;
  QDoubleSpinBox* width_ = nullptr;
  QDoubleSpinBox* margins_[4] = {};
  QCheckBox* bands_[6] = {};
  QCheckBox* options_[4] = {};
};

// The dialog, modal, for the report; true when it was accepted and changed the report.
bool RunReportSetup(QWidget* parent, TWKQuickRep& report);

}  // namespace print
