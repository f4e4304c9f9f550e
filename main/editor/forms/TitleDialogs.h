// Two small modal dialogs that only collect values for their caller and touch no table.
//
// TTitelZuAb ("Titel-Zu/Abschlag"): the surcharge (positive) or discount (negative) of a title,
// as a percentage or an amount. The title band sets TitelNr, AAWert and AufAbProz, shows it and,
// when SaveOK() is true, reads AAWert and AufAbProz.
//
// TZwSummeForm ("Zwischensumme von bis"): a range of lines. The measurement editor presets
// FromLine and ToLine, shows it and, when Ok() is true, reads both.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QRadioButton;
class TOvcPictureField;
class TWKNumEdit;

namespace editor {

class TTitelZuAb : public QDialog {
  Q_OBJECT

 public:
  explicit TTitelZuAb(QWidget* parent = nullptr);

  // True once "&OK" closed the dialog.
  bool SaveOK() const { return saveOK_; }
  QString TitelNr() const;
  void SetTitelNr(const QString& number);
  // True: the value is a percentage ("Prozent"); false: an amount ("Wert").
  bool AufAbProz() const;
  void SetAufAbProz(bool percent);
  double AAWert() const;
  void SetAAWert(double value);

  TWKNumEdit* ValueField() const { return value_; }
  QRadioButton* PercentButton() const { return percent_; }
  QRadioButton* AmountButton() const { return amount_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool saveOK_ = false;
  QLabel* titelNr_;
  TWKNumEdit* value_;
  QRadioButton* percent_;
  QRadioButton* amount_;
};

class TZwSummeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TZwSummeForm(QWidget* parent = nullptr);

  int FromLine() const { return from_; }
  void SetFromLine(int line) { from_ = line; }
  int ToLine() const { return to_; }
  void SetToLine(int line) { to_ = line; }
  // True once "&OK" closed the dialog.
  bool Ok() const { return ok_; }

  TOvcPictureField* FromField() const { return fromEdit_; }
  TOvcPictureField* ToField() const { return toEdit_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int from_ = 0;
  int to_ = 0;
  bool ok_ = false;
  TOvcPictureField* fromEdit_;
  TOvcPictureField* toEdit_;
};

}  // namespace editor
