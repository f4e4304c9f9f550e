#pragma once
// "DB/Text-Feld": font, colours, alignment, format and designation of a text element or a data
// field, and for a data field its data source and field.

#include <QDialog>
#include <QString>

#include "report/core/WKLabel.h"
#include "report/forms/ElementDialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace print {

class TQRTextDialog : public QDialog {
 public:
  // areaAccess: the designer's control on the area's table (nullptr: none); controll opens the
  // tables of the other data sources.
  TQRTextDialog(TWKCustomLabel& element, const QString& areaCaption, TVAccess* areaAccess,
                TForm_Controll* controll, QWidget* parent = nullptr);
  ~TQRTextDialog() override;

  // "&Übernahme": writes the element and closes; a data field without designation is refused
  // with a message and the dialog stays open.
  void Take();

 private:
  void ShowElement();
  void ApplyDataSource();
  void FormatChosen(const QString& text);
  void FieldChosen(const QString& field);
  void SampleChanged();
  void SetSampleMask(const QString& mask);
  QString SampleValue() const;

  TWKCustomLabel& element_;
  TWKDBLabel* dataField_;
  QString area_;
  TVAccess* areaAccess_;
  TDialogTables tables_;
  TVAccess* current_ = nullptr;
  bool documentLike_;
  TPictureDataType datatype_;
  int32_t background_ = kClWhite;

  TFontControls* font_ = nullptr;
  QLineEdit* sample_ = nullptr;
  QLabel* designationLabel_ = nullptr;
  QComboBox* designations_ = nullptr;
  QLineEdit* freeDesignation_ = nullptr;
  QComboBox* sources_ = nullptr;
  QComboBox* fields_ = nullptr;
  QComboBox* formats_ = nullptr;
  TAlignButtons align_;
  QCheckBox* wrap_ = nullptr;
  QCheckBox* transparent_ = nullptr;
};

}  // namespace print
