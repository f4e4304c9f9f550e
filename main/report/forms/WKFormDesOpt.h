#pragma once
// The layout options "Formular Optionen": move all elements sideways, the address head of the
// first page or the marked elements by two track bars, and align, size and place the marked
// elements alike. The arithmetic is TLayoutArranger's; the window remembers its place in section
// "DesOpt" of the user's settings.

#include <QDialog>
#include <QPoint>
#include <QString>

#include "report/core/LayoutOptions.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class TFormPosition;

namespace print {

class TWKFormDesOpt : public QDialog {
  Q_OBJECT

 public:
  // settingsDir: the per-user folder of "_Werkora.ini"; empty: the place is not kept.
  TWKFormDesOpt(TWKQuickRep& report, TWKLayoutForm& container, const QString& settingsDir,
                QWidget* parent = nullptr);
  ~TWKFormDesOpt() override;

  // The modes of "Komponenten verschieben" in the order of TArrangeMode without None.
  QRadioButton* ModeButton(TArrangeMode mode) const;
  QSlider* TrackBarLR() const { return trackLR_; }
  QSlider* TrackBarOU() const { return trackOU_; }
  QCheckBox* X10() const { return x10_; }
  QGroupBox* RGAusrichtung() const { return alignBox_; }
  QRadioButton* AlignButton(TMarkedAlign align) const;
  // "Breite:", "Höhe:", "Links:", "Top:".
  QCheckBox* SizeCheck(int index) const { return sizeChecks_[index]; }
  QSpinBox* SizeField(int index) const { return sizeFields_[index]; }
  QPushButton* SpeedButton2() const { return close_; }
  const TLayoutArranger& Arranger() const { return arranger_; }
  // True once an element moved or changed size.
  bool Changed() const { return changed_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // "&Beenden": unmarks every element, then closes.
  void SpeedButton2Click();
  void HideTools();
  void RGClick(TArrangeMode mode);
  void TrackBarChange();
  void RGAusrichtungClick(TMarkedAlign align);
  void SizeFieldChange();
  void ShowOffsets();

  TLayoutArranger arranger_;
  TFormPosition* position_ = nullptr;
  bool changed_ = false;
  QGroupBox* modeBox_ = nullptr;
  QRadioButton* modeButtons_[3] = {};
  QButtonGroup* modeGroup_ = nullptr;
  QSlider* trackLR_ = nullptr;
  QSlider* trackOU_ = nullptr;
  QLabel* offsetLR_ = nullptr;
  QLabel* offsetOU_ = nullptr;
  QCheckBox* x10_ = nullptr;
  QGroupBox* alignBox_ = nullptr;
  QButtonGroup* alignGroup_ = nullptr;
  QRadioButton* alignButtons_[4] = {};
  QWidget* sizeBox_ = nullptr;
  QCheckBox* sizeChecks_[4] = {};
  QSpinBox* sizeFields_[4] = {};
  QPushButton* close_ = nullptr;
};

// The layout options, modal; true when an element moved or changed size. settingsDir: the
// per-user folder of "_Werkora.ini" (section "DesOpt").
bool RunLayoutOptions(QWidget* parent, QPoint topLeft, TWKQuickRep& report,
                      TWKLayoutForm& container, const QString& settingsDir);

}  // namespace print
