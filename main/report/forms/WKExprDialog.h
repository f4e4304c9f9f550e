#pragma once
// "Rechenfeld": a computed field's name, formula, format and look; its fields come from the area's
// table ("Dokument") or the positions ("Position"), its named values from the layout.

#include <QDialog>
#include <QString>

#include "report/core/WKLabel.h"
#include "report/forms/ElementDialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace print {

class TWKExprDialog : public QDialog {
 public:
  TWKExprDialog(TWKExpr& element, const QString& areaCaption, TVAccess* areaAccess,
                TWKLayoutForm* container, TForm_Controll* controll, QWidget* parent = nullptr);
  ~TWKExprDialog() override;

  // "&Übernahme": writes the element and closes.
  void Take();

 private:
  void FillFields();
  void AppendLine(const QString& line);

  TWKExpr& element_;
  TVAccess* areaAccess_;
  TDialogTables tables_;
  TPictureDataType datatype_;
  int32_t background_ = kClWhite;

  TFontControls* font_ = nullptr;
  QLineEdit* sample_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* dataSets_ = nullptr;
  QListWidget* fields_ = nullptr;
  QListWidget* values_ = nullptr;
  QComboBox* formats_ = nullptr;
  QPlainTextEdit* formula_ = nullptr;
  TAlignButtons align_;
  QCheckBox* transparent_ = nullptr;
};

}  // namespace print
