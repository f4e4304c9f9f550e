// TFRM_Notebook: the module window "Fremdleistungsverwaltung" (module 8, placement section "FRM")
// of the outside services, built on the catalogue window: the bottom toolbar "Steuerung
// Fremdleistungen", the header with the number, the search term and the currency buttons, the two
// description lines with the ten long-text lines below them, group, unit, price, VAT code and
// revenue account, and the yellow search panel over the number and search-term keys.
//
// The pattern's state, lock and moves are the controller's. Where this window differs from it: the
// fields stay editable while a record is only shown (the number field only in state new; the
// first change of a shown record starts editing it, so that the pending-edit question can store
// it); Enter in a search field or the list opens the row under the list cursor instead of reading
// a key; no key does anything while a record is new or edited. The search dialog, the fragment
// search and the list print of other parts are reached only through TFRM_NotebookServices; an
// unset hook leaves its entry disabled.
//
// What a caller may rely on: the window opens its views (record view, list view, groups) through
// the service object when it is created and closes them when destroyed. The price shows the stored
// currency or, while the data are kept in DM, euro at the user's choice; toggling never writes,
// and what is typed is stored in the data's currency. The revenue account takes only values that
// fit its 4-byte field. Messages go through the message service; main thread only.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "VAccess.h"
#include "masterdata/forms/CatalogueWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TForm_Controll;
class TOvcPictureField;
class TWKComboBox;
class TWKNumericEdit;
class TWKStringEdit;

// The texts Kopieren takes from the outside service chosen in the search dialog.
struct TFRM_CopySource {
  QString KEY;
  QString BEZEICHN;
  QString BEZ2;
  std::array<QString, 10> LTEXT;  // LTEXT01..LTEXT10
};

// The firm's values the window reads, as the caller has them from the firm parameters.
struct TFRM_FirmValues {
  bool Euro = false;      // the first display is in euro
  bool EuroKonv = false;  // the data are kept in euro: no currency to choose
  double EuroKurs = 1.95583;
  std::array<QString, 10> UnitNames;  // EM1..EM10
};

// What the window stands on, handed in by its opener; the referenced objects outlive it. The
// read-only rights are entry 7 of ReadOnlyFlags.
struct TFRM_NotebookServices : masterdata::TCatalogueServices {
  TFRM_FirmValues Firm;
  // The generic search dialog for outside services (kind "F"): the chosen record's texts, or
  // nothing. Unset: Kopieren stays disabled.
  std::function<std::optional<TFRM_CopySource>(QWidget* parent)> ChooseOutsideService;
  // The list print "Fremdleistungen drucken" over parent. Unset: "&Ausgabe" stays disabled.
  std::function<void(QWidget* parent)> ListPrint;
};

namespace masterdata::frm_forms {

// The views the window opens first, before the catalogue window binds the record view.
struct TFRM_Views {
  explicit TFRM_Views(TForm_Controll* controll);
  TVAccess frm{"FRM"};
  TVAccess list{"FRM_List"};  // the number test reads here, leaving the record alone
  TVAccess grp{"FRM_GRP"};
  bool opened = false;
};

}  // namespace masterdata::frm_forms

class TFRM_Notebook : private masterdata::frm_forms::TFRM_Views,
                      public masterdata::CatalogueWindow {
 public:
  static constexpr int kMinWidth = 570;
  static constexpr int kMinHeight = 390;
  inline static const QString kCaption = QStringLiteral("Fremdleistungsverwaltung");
  inline static const QString kNumberTaken = QStringLiteral(
      "Die Fremdleistungsnummer ist bereits vergeben.\r\nBitte einen andere Nummer eintragen!");
  inline static const QString kOutOfRange =
      QStringLiteral("Ihre Eingabe liegt nicht im zugelassenen Wertebereich!");

  explicit TFRM_Notebook(TFRM_NotebookServices services, QWidget* parent = nullptr);
  ~TFRM_Notebook() override;

  // False when a view could not be opened (the window then offers nothing).
  bool Opened() const { return opened; }
  TVAccess& Record() { return frm; }
  bool EuroDisplay() const { return euroDisplay_; }

  void Sync() override;

  // The window's actions (buttons and keys call them).
  void SwitchCurrency();  // EURO / DM
  void FragmentSearch();  // F2 while searching
  // The row under the list cursor opened for editing (Enter in a search field or the list, a
  // double-click in the list).
  void OpenListRow();
  // The number field was left: in state new an existing number is refused.
  void NumberFieldLeft();

 protected:
  bool HandleButton(masterdata::CatalogueButton button) override;
  bool PreviewKey(QObject* watched, int key) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildRecordArea();
  QWidget* BuildHeader(QWidget* parent);
  void BuildSearchPanel();
  TWKStringEdit* Text(QWidget* parent, const char* field, int maxLength);

  void StartNew();
  void StartEdit();
  void SaveRecord();
  void ConfirmDelete();
  void Copy();
  void ListPrint();
  // F2 in browse mode: the list on the current key.
  // A field of a shown record was changed by the user: the record is edited from now on.
  void ShownRecordTyped(QWidget* field);

  // The revenue account typed into the record buffer; false (with the message, the stored value
  // shown again and the focus back in the field) when it does not fit the field.
  bool StoreAccount();
  void ReadFields();
  void SyncLook();
  void BroadcastCurrency();
  QString Number() const;
  bool Editing();  // state new, edit or copy
  bool RightsReadOnly();
  void SearchFieldFocused(int key);

  TFRM_NotebookServices services_;
  bool destroying_ = false;
  bool syncing_ = false;
  bool euroDisplay_ = false;
  bool accountTyped_ = false;
  QWidget* typing_ = nullptr;  // the field whose typing started the editing, left alone once

  TWKStringEdit* number_ = nullptr;
  TWKStringEdit* searchTerm_ = nullptr;
  TWKStringEdit* description_ = nullptr;
  TWKComboBox* group_ = nullptr;
  QComboBox* unit_ = nullptr;
  QLineEdit* groupText_ = nullptr;  // group and unit under the read-only right
  QLineEdit* unitText_ = nullptr;
  TWKNumericEdit* price_ = nullptr;
  TWKNumericEdit* vat_ = nullptr;
  TOvcPictureField* account_ = nullptr;
  QLabel* currency_ = nullptr;
  QToolButton* euroButton_ = nullptr;
  QToolButton* dmButton_ = nullptr;

  std::vector<QWidget*> bound_;    // told by WM_READFIELDS
  std::vector<QLineEdit*> edits_;  // editable by the rules of SyncLook
  std::array<QLineEdit*, 2> searchFields_{};
};
