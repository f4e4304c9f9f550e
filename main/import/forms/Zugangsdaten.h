// TZugangsdaten: the dialog "DatanormDIREKT Kontaktdaten" in which the address window edits a
// supplier's web access data (TAccessStore): e-mail and web address, the link to the update
// information, customer number, user and password of the login, the kind of supplier.
//
// What a caller may rely on:
// - Prepare fills the read-only supplier lines; showing the dialog opens the store and creates
//   the supplier's empty record when it has none ("&Löschen" then disabled).
// - The password edit shows "*" for each character; the password goes to the store only when it
//   was edited, and a clear value still in `Passwort` is sealed by any save.
// - Closing with unsaved changes asks "Die Zugangsdaten wurden geändert! ..."; a save that the
//   store refuses is shown and keeps the dialog open with what was typed.
// Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "import/core/direct/AccessData.h"
#include "masterdata/core/AddressDialogTypes.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TForm_Controll;
class TFormPosition;

struct TZugangsdatenServices {
  TForm_Controll* Controll = nullptr;
  QString KeyFile;  // AccessKeyFile of the setting
  // "_Werkora.ini" of the per-user settings; empty: the placement is not kept.
  QString SettingsIniFile;
  // Opens a mail or web address (a double click on its edit); unset: the desktop's opener.
  std::function<void(const QString& url)> OpenUrl;
};

class TZugangsdaten : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("DatanormDIREKT Kontaktdaten");
  inline static const QString kPlacementSection = QStringLiteral("DatanormDirektKontakt");

  explicit TZugangsdaten(TZugangsdatenServices services, QWidget* parent = nullptr);
  ~TZugangsdaten() override;

  // The supplier's lines, before showing.
  void Prepare(const masterdata::TSupplierContact& supplier);

  void SB_speichernClick();
  void SBloeschenClick();
  // The edits differ from what was loaded or last saved.
  bool Changed() const;

  // ---- For tests
  QLineEdit* Edit(const QString& name) const;
  QComboBox* GruppeBox() const { return gruppe_; }
  QPushButton* Button(const QString& name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  direct::TAccessRecord Typed() const;
  void Load();
  bool Save();

  TZugangsdatenServices services_;
  QString konto_;
  std::unique_ptr<direct::TAccessStore> store_;
  direct::TAccessRecord loaded_;
  QString loadedPassword_;
  bool opened_ = false;
  TFormPosition* position_ = nullptr;
  QComboBox* gruppe_ = nullptr;
  std::map<QString, QLineEdit*> edits_;
  std::map<QString, QPushButton*> buttons_;
};

// The dialog for supplier, modal over parent.
void ShowZugangsdaten(QWidget* parent, const TZugangsdatenServices& services,
                      const masterdata::TSupplierContact& supplier);
