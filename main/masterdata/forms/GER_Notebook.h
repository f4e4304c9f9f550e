// TGER_Notebook: the module window "Geräteverwaltung" (module 7) of the devices catalogue, built on
// the catalogue window: the bottom toolbar "Steuerung Geräte", the device's number and search term,
// descriptions, group, technical data, supplier and prices, and the group "Kalkulation" with the
// cost inputs and the twelve computed month and hour figures of the hourly rate.
//
// The window is the widget side only: the pattern's state, lock and moves are the controller's;
// the figures (hourly rate, discount, list and purchase price) are the rules of DeviceRate.h. The
// hourly rate is computed whenever the window shows its record and whenever an input of it is left
// or the drive kind is chosen, and written into the record buffer as STDSATZ; it reaches the file
// only with a save of the record, so a record that is only looked at keeps its stored rate.
// Dialogs of other parts (the generic search for suppliers and devices, the fragment search, the
// list print) are reached only through the hooks of TGER_NotebookServices; an unset hook leaves
// its entry disabled.
//
// What a caller may rely on: the window opens its views through the service object when it is
// created (the record view, the list view and the groups) and closes them when destroyed. Money is
// shown and stored as the firm keeps it, without a currency switch. Messages go through the message
// service; main thread only.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "VAccess.h"
#include "masterdata/core/DeviceRate.h"
#include "masterdata/core/SupplierPriceList.h"
#include "masterdata/forms/CatalogueWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TForm_Controll;
class TOvcPictureField;
class TWKComboBox;
class TWKNumericEdit;
class TWKStringEdit;

namespace masterdata {

// A device taken over from the generic search dialog: its search term and two description lines.
struct TDeviceChoice {
  QString key, bezeichn, bez2;
};

}  // namespace masterdata

// What the window stands on, handed in by its opener; the referenced objects outlive it. The
// read-only rights are those of module 7.
struct TGER_NotebookServices : masterdata::TCatalogueServices {
  // The firm's fuel prices, asked for each computation of the hourly rate. Unset: no fuel costs.
  std::function<masterdata::devices::TFuelPrices()> FuelPrices;
  // The generic search dialog for suppliers, modal over parent: the chosen supplier, or nothing.
  // Unset: a double-click and F3 in "Lieferantennr.:" do nothing.
  std::function<std::optional<masterdata::TSupplierChoice>(QWidget* parent)> ChooseSupplier;
  // The generic search dialog for devices, modal over parent: the chosen device, or nothing.
  // Unset: Kopieren stays disabled.
  std::function<std::optional<masterdata::TDeviceChoice>(QWidget* parent)> ChooseDevice;
  // The list print "Geräte drucken", modal over parent. Unset: "&Ausgabe" stays disabled.
  std::function<void(QWidget* parent)> ListPrint;
};

namespace masterdata::device_forms {

// The views the window opens first, before the catalogue window binds the record view.
struct TDeviceViews {
  explicit TDeviceViews(TForm_Controll* controll);
  TVAccess ger{"GER"};
  TVAccess list{"GER_List"};  // the number test reads here, leaving the record alone
  TVAccess grp{"GER_GRP"};
  bool opened = false;
};

}  // namespace masterdata::device_forms

class TGER_Notebook : private masterdata::device_forms::TDeviceViews,
                      public masterdata::CatalogueWindow {
 public:
  static constexpr int kMinWidth = 560;
  static constexpr int kMinHeight = 470;
  inline static const QString kCaption = QStringLiteral("Geräteverwaltung");
  inline static const QString kNumberTaken = QStringLiteral(
      "Die Gerätenummer ist bereits vergeben.\r\nBitte einen andere Nummer eintragen!");
  // The twelve computed fields, row by row: month, then hour.
  inline static const std::array<const char*, 6> kCostRows = {
      "Abschreibung", "Reparatur", "Treibstoffe", "Schmierstoffe", "Versicherung", "Gesamt"};

  explicit TGER_Notebook(TGER_NotebookServices services, QWidget* parent = nullptr);
  ~TGER_Notebook() override;

  // False when a view could not be opened (the window then offers nothing).
  bool Opened() const { return opened; }
  TVAccess& Record() { return ger; }
  // A computed field of the "Kalkulation" group, by its row of kCostRows.
  TOvcPictureField* CostField(int row, bool perHour) const;
  QComboBox* DriveKind() const { return driveKind_; }

  void Sync() override;

  // The window's actions (buttons and keys call them).
  void ChooseSupplier();  // a double-click or F3 in "Lieferantennr.:"
  void FragmentSearch();  // F2 while searching
  // The number field was left; false when the number is taken (the field is then emptied).
  bool NumberFieldLeft();
  // GerKostenRechnung: the figures of the shown record, STDSATZ into its buffer.
  void ComputeHourlyRate();

 protected:
  bool HandleButton(masterdata::CatalogueButton button) override;
  bool PreviewKey(QObject* watched, int key) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building (GER_Pages.cpp).
  void BuildRecordArea();
  QWidget* BuildHeader();
  QWidget* BuildUpperArea();
  QWidget* BuildCalculation();
  TWKStringEdit* Text(QWidget* parent, const char* field, int maxLength);
  TWKNumericEdit* Number(QWidget* parent, const char* field, const char* mask);
  QLabel* CurrencyLabel(QWidget* parent);

  // Toolbar buttons of the window's own.
  void StartNew();
  void StartEdit();
  void SaveDevice();
  void Copy();
  void ListPrint();

  // The rule of a left field.
  void FieldLeft(QWidget* field);
  // The field with the focus is left as if the user had left it (a toolbar click takes no focus);
  // false when that refused the typed number.
  bool FinishFocusedField();
  // What leaving one of the three price fields does.
  void PricesLeft(masterdata::devices::TDevicePrices (*rule)(masterdata::devices::TDevicePrices));
  void DriveKindChosen(int index);
  void ReadFields();
  void SyncLook();
  bool FieldsLocked();  // the read-only look or rights: nothing may be typed

  TGER_NotebookServices services_;
  bool destroying_ = false;
  bool syncing_ = false;

  QWidget* header_ = nullptr;
  TWKStringEdit* number_ = nullptr;
  TWKStringEdit* searchTerm_ = nullptr;
  TWKStringEdit* supplier_ = nullptr;
  TWKComboBox* group_ = nullptr;
  QComboBox* driveKind_ = nullptr;
  std::array<std::array<TOvcPictureField*, 2>, 6> costs_{};

  // Every control bound to the record (told by WM_READFIELDS) and the editable ones.
  std::vector<QWidget*> bound_;
  std::vector<QLineEdit*> edits_;
  // The rule of each field that has one, run when it is left.
  std::map<QWidget*, std::function<void()>> leaveRules_;
};
