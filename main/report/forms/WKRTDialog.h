#pragma once
// "TextBox": a rich text's designation, font and colour, and where its text comes from: a
// document text kind in document areas, the area's table in list areas.

#include <QDialog>
#include <QString>

#include "report/core/WKLabel.h"
#include "report/forms/ElementDialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace print {

class TWKRTDialog : public QDialog {
 public:
  TWKRTDialog(TWKRichText& element, const QString& areaCaption, TVAccess* areaAccess,
              TForm_Controll* controll, QWidget* parent = nullptr);
  ~TWKRTDialog() override;

  // "&Übernahme": writes the element and closes.
  void Take();

 private:
  void FillKindFields();
  void ShowLook();

  TWKRichText& element_;
  TDialogTables tables_;
  // Document areas and "Bestellung" choose a text kind; the others read the area's table.
  bool kindMode_ = false;
  int32_t background_ = kClWhite;

  TFontControls* font_ = nullptr;
  QComboBox* designations_ = nullptr;
  QLineEdit* sample_ = nullptr;
  QComboBox* kinds_ = nullptr;
  QComboBox* fields_ = nullptr;
  QCheckBox* stretch_ = nullptr;
};

}  // namespace print
