#pragma once
// "Strichcode-Einstellungen": a barcode's data source and field, symbol, text, angle and size.

#include <QDialog>
#include <QString>

#include "report/core/WKLabel.h"
#include "report/forms/ElementDialogs.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace print {

class TQRBarcodeDialog : public QDialog {
 public:
  TQRBarcodeDialog(TWKBarcode& element, TForm_Controll* controll, QWidget* parent = nullptr);
  ~TQRBarcodeDialog() override;

  // "&Übernahme": writes the element and closes.
  void Take();

 private:
  void FillFields();

  TWKBarcode& element_;
  TDialogTables tables_;
  TWKFont textFont_;

  QLabel* oldValue_ = nullptr;
  QComboBox* sources_ = nullptr;
  QComboBox* fields_ = nullptr;
  QComboBox* types_ = nullptr;
  QComboBox* texts_ = nullptr;
  QComboBox* positions_ = nullptr;
  QSpinBox* angle_ = nullptr;
  QDoubleSpinBox* width_ = nullptr;
  QDoubleSpinBox* height_ = nullptr;
  QCheckBox* checksum_ = nullptr;
};

}  // namespace print
