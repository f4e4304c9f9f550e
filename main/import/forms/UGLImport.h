// TUGLImport: the options of one UGL or UGS import ("UGL Import Optionen" / "UGS Import
// Optionen"): with or without the supplier's marker in front of the article numbers, and which
// data are taken over. For UGS the texts and foreign materials cannot be chosen and the parts
// lists are not offered.
//
// The supplier comes from the address search of kind "K" handed in; without it "&Suchen" stays
// disabled and the import runs without a marker. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "import/core/posimport/UglSource.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TForm_Controll;
class TFormPosition;
class TVAccess;

namespace posimp {

// The address search on the supplier view: true when the user picked one (the view stands on it).
using TChooseSupplier = std::function<bool(QWidget* parent, TVAccess& suppliers)>;

class TUGLImport : public QDialog {
  Q_OBJECT

 public:
  // settingsIniFile: where the placement is kept (section "UGLImpOpt"); empty: nowhere.
  TUGLImport(TUglMode mode, const QString& fileName, TForm_Controll* controll,
             TChooseSupplier chooseSupplier, const QString& settingsIniFile = {},
             QWidget* parent = nullptr);
  ~TUGLImport() override;

  TUglMode Mode() const { return mode_; }
  // The marker (blank: none), the supplier's account and the text shown.
  QString Marker() const { return marker_; }
  QString Account() const { return account_; }
  QString SupplierText() const { return supplierText_; }
  bool WithMarker() const;
  bool WithShortTexts() const;
  bool WithForeignMaterial() const;
  bool IntoPartsLists() const;

  // Opens the supplier search and takes the supplier picked: with a marker the dialog switches to
  // "with", otherwise to "without".
  void SearchSupplier();
  // The radio buttons' effect.
  void SetWithMarker(bool with);
  // Sets the options as a test or a caller wants them.
  void SetOptions(bool shortTexts, bool foreignMaterial, bool partsLists);

  QRadioButton* WithoutButton() const { return without_; }
  QRadioButton* WithButton() const { return with_; }
  QPushButton* SearchButton() const { return search_; }
  QCheckBox* ShortTextsBox() const { return shortTexts_; }
  QCheckBox* ForeignBox() const { return foreign_; }
  QCheckBox* PartsListBox() const { return partsList_; }

 private:
  void UpdateSupplierControls();

  TUglMode mode_;
  TForm_Controll* controll_;
  TChooseSupplier chooseSupplier_;
  std::unique_ptr<TVAccess> suppliers_;
  QString marker_ = QStringLiteral(" ");
  QString account_;
  QString supplierText_;
  QRadioButton* without_;
  QRadioButton* with_;
  QLabel* supplierLabel_;
  QLabel* supplier_;
  QPushButton* search_;
  QCheckBox* shortTexts_;
  QCheckBox* foreign_;
  QCheckBox* partsList_;
  bool choosing_ = false;
  TFormPosition* placement_ = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
};

}  // namespace posimp
