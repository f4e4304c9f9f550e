// TLei_Notebook: the module window "Leistungen" (module 4) of the services catalogue LEI, built on
// the catalogue window: the header with the service number, the search term, the profit/risk and
// the fixed-price buttons; the texts, group, unit, VAT code, time and the five cost kinds with the
// unit price and the selling price (or, for the unit "%", the factor); the fixed-price panel; the
// long text; and below them the parts grid over the window's parts-list engine, which gives way to
// the search list while searching.
//
// The window is the widget side: the pattern's state, lock and moves are the controller's; the
// parts list is the engine's (TWKLMA_RWK, owned by the window) shown and edited by the parts grid.
// What lies outside the catalogues (the generic search dialog, the catalogue search, the list
// print, the supplier prices) is reached only through the hooks of TLei_NotebookServices; an unset
// hook leaves its entry disabled.
//
// What a caller may rely on:
// - The window opens its views through the service object when it is created (the service view,
//   the list view, the number test, the groups and the long texts; the copy's long-text views and
//   the search tree on first use) and closes them when destroyed.
// - A save writes the service, its parts list when it was changed and a copied long text; when the
//   parts list cannot be stored, the save does not report success and the typed data stay on the
//   screen (a new service, already inserted, is then edited so that it can be saved again).
// - Deleting a service deletes its parts and its long texts.
// - Messages go through the message service; main thread only.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "VAccess.h"
#include "masterdata/core/CatalogueDialogTypes.h"
#include "masterdata/core/ProfitRiskSplit.h"
#include "masterdata/core/WKLMA_RWK.h"
#include "masterdata/forms/CatalogueWindow.h"
#include "masterdata/forms/ServicePartsGrid.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TForm_Controll;
class TGW_Form;
class TLTX_Edit;
class TWKComboBox;
class TWKNumericEdit;
class TWKStringEdit;

// A service taken over from the generic search dialog: what Kopieren copies.
struct TLeiChoice {
  QString number;  // L_Konto
  QString Key, Bezeichn, Bez2, Einheit, Gruppe;
  double Zeit1 = 0;
  std::array<double, 5> Netto{};  // Netto1 .. Netto5
  double VK = 0;
};

// What the window stands on, handed in by its opener; the referenced objects outlive it. The
// read-only rights are those of module 4; the fragment picker is also the search panel's button
// "F2 oder Klick = Suchdialog" (unset: disabled).
struct TLei_NotebookServices : masterdata::TCatalogueServices {
  std::array<QString, 10> UnitNames;  // EM1..EM10
  bool Euro = false;                  // the supplier prices' conversion switch
  bool UseSupplierPrices = false;
  // The calculation wage rate, asked each time wage and time are converted.
  std::function<double()> BM_Lohn;
  // The firm's factor table of the profit/risk dialog. Unset: all factors 1.
  std::function<masterdata::profitrisk::TFactorTable()> FactorTable;
  // The parts-list engine's firm values and material price.
  masterdata::TWKLMA_RWKServices Engine;
  // "_Werkora.ini" in the per-user settings folder (the profit/risk dialog's placement).
  QString SettingsIniFile;
  // The generic search dialog for services; nothing when the user cancelled. Unset: Kopieren
  // stays disabled.
  std::function<std::optional<TLeiChoice>(QWidget* parent)> ChooseService;
  // Handed on to the parts grid.
  std::function<std::optional<TPartChoice>(QWidget* parent)> PickPart;
  std::function<masterdata::TLiefPreisResult(QWidget* parent, const masterdata::TLiefPreisInit&)>
      SupplierPrices;
  // The list print of the services. Unset: "&Ausgabe" stays disabled.
  std::function<void(QWidget* parent)> ListPrint;
  // Shows the prepared profit/risk dialog. Unset: modally (exec).
  std::function<void(TGW_Form& dialog)> ShowProfitRisk;
};

namespace masterdata::lei_forms {

// The views the window opens first, before the catalogue window binds the service view.
struct TLeiViews {
  explicit TLeiViews(TForm_Controll* controll);
  TVAccess lei{"LEI_Stamm"};
  TVAccess list{"Lei_List_Stamm"};
  TVAccess tmp{"LEI_Tmp"};
  TVAccess ltx{"LTX_Stamm"};
  TVAccess lxn{"LTXN_Stamm"};
  TVAccess dtx{"DTX_Stamm"};
  TVAccess grp{"LEI_GRP"};
  bool opened = false;
};

}  // namespace masterdata::lei_forms

class TLei_Notebook : private masterdata::lei_forms::TLeiViews, public masterdata::CatalogueWindow {
 public:
  static constexpr int kMinWidth = 570;
  static constexpr int kMinHeight = 500;
  inline static const QString kCaption = QStringLiteral("Leistungen");
  inline static const QString kDuplicateOnInsert =
      QStringLiteral("Nummer schon vergeben!?\rspeichern nicht möglich!\rAndere Nummer vergeben");
  inline static const QString kNumberTaken = QStringLiteral(
      "Es ist ein Fehler aufgetreten.\r\nDie Leistungsnummer ist bereits vergeben.\r\nBitte "
      "ändern Sie diese, um weiterarbeiten zu können.\r\n\r\nWählen Sie \"Abbrechen\", um zum "
      "Ausgangsmenü zurückzukehren.");
  inline static const QString kPartsChangedQuestion =
      QStringLiteral("Die Stückliste wurde bearbeitet!\r\rDaten speichern???");
  inline static const QString kNoService = QStringLiteral("Leistung nicht angewählt!?");
  inline static const QString kWageHint =
      QStringLiteral("ACHTUNG! Stückliste der Leistung beinhaltet Lohn!!!");

  explicit TLei_Notebook(TLei_NotebookServices services, QWidget* parent = nullptr);
  ~TLei_Notebook() override;

  // False when a view could not be opened (the window then offers nothing).
  bool Opened() const { return opened; }
  TVAccess& Record() { return lei; }
  masterdata::TWKLMA_RWK& Engine() { return *engine_; }
  TServicePartsGrid* Grid() const { return grid_; }
  TLTX_Edit* LongText() const { return longText_; }
  QFrame* FixedPricePanel() const { return fixedPanel_; }
  bool LongTextPending() const { return longTextPending_; }
  bool Zoomed() const { return zoomed_; }

  void FormShow() override;
  void Sync() override;

  // ---- Published operations
  // EP := Netto1 + .. + Netto5.
  void RechneGes();
  // The list from text on key (0, 1 or the search tree 99).
  void SucheLEI(const QString& text, int key);
  // The long text of the shown service (kind "S"), unless a copied text is pending.
  void Langtext_Edit();
  void ClearShownService();

  // ---- The window's actions (buttons and keys call them)
  void KalkButtonClick();    // profit/risk
  void ToggleFixedPrices();  // the fixed-price button
  void ToggleSearchTree();   // "Erweiterete Suche!"
  void FragmentSearch();     // "F2 oder Klick = Suchdialog" and F2 while searching
  void NumberFieldLeft();    // the number test in state new

 protected:
  bool HandleButton(masterdata::CatalogueButton button) override;
  bool PreviewKey(QObject* watched, int key) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The surface's duplicate warning of an insert is the services' own.
  void Warn(const QString& text) override;

  // Building (LeistungPages.cpp).
  void BuildRecordArea();
  QWidget* BuildHeader();
  QWidget* BuildFields();
  QFrame* BuildFixedPricePanel();
  void BuildSearchPanel();
  void BuildBottom();
  TWKStringEdit* Text(QWidget* parent, const char* field, int maxLength);
  TWKNumericEdit* Number(QWidget* parent, const char* field, const char* mask);

  // Toolbar buttons of the window's own.
  void StartNew();
  void StartEdit();
  void SaveService();
  void NotSave();
  void ConfirmDelete();
  void Copy();
  void StartSearch();
  void EndSearch();
  void ListPrint();

  void EscapeSearch();
  void Stored(bool inserted);
  // The field with the focus is left as if the user had left it (a toolbar click takes no focus).
  void FinishFocusedField();
  // Fixed price k := unit price x factor k, when the factor is not 0.
  void FixedPrice(int k);
  int16_t DeleteDependents();
  void FieldEntered(QWidget* field);
  void FieldLeft(QWidget* field);
  void LongTextEntered();
  void LongTextLeft();
  // A pending text of another service (or typed for a new one) is given up.
  void DropPendingLongText();
  void LoadLongTextForCopy(const QString& source);
  // Long text and parts list of the shown service, when it is another one than before.
  void ShowDetailsOfShownService(bool force);
  void ApplyUnitRule();
  void ReadFields();
  void SyncLook();
  void PlaceSplitter();
  void SearchFieldFocused(int index);
  void SearchEnter(int index);
  void SearchArrow(int index, bool down);
  void SetSearchTreeShown(bool shown);
  void BlockToolbar(bool blocked);
  void AfterListOpened();

  QString Number() const;
  bool Editing() const;  // state new or edit
  bool RightsReadOnly();
  double WageRate() const;
  bool OpenSearchTree();
  bool OpenCopyViews();

  TLei_NotebookServices services_;
  std::unique_ptr<masterdata::TWKLMA_RWK> engine_;
  bool destroying_ = false;
  bool syncing_ = false;
  bool copyAllowed_ = false;
  bool toolbarBlocked_ = false;
  bool longTextPending_ = false;
  bool copiedLongText_ = false;  // the pending text is another service's (Kopieren)
  bool partsStoreFailed_ = false;
  int searchKey_ = 0;
  bool duplicate_ = false;
  bool zoomed_ = false;
  bool longTextOpen_ = false;  // the splitter stands at the editor's bottom
  bool searchTreeShown_ = false;
  bool listShown_ = false;
  double enteredWage_ = 0;
  double enteredTime_ = 0;
  QString shownKey_;  // the service whose long text and parts are shown

  QWidget* header_ = nullptr;
  QWidget* fields_ = nullptr;
  TWKStringEdit* number_ = nullptr;
  TWKStringEdit* searchTerm_ = nullptr;
  TWKStringEdit* description2_ = nullptr;
  TWKComboBox* group_ = nullptr;
  QComboBox* unit_ = nullptr;
  TWKNumericEdit* wage_ = nullptr;
  TWKNumericEdit* time_ = nullptr;
  QLabel* salesLabel_ = nullptr;
  TWKNumericEdit* sales_ = nullptr;
  QLabel* factorLabel_ = nullptr;
  TWKNumericEdit* factor_ = nullptr;
  QToolButton* kalkButton_ = nullptr;
  QToolButton* fixedButton_ = nullptr;
  QFrame* fixedPanel_ = nullptr;
  QLabel* longTextLabel_ = nullptr;
  TLTX_Edit* longText_ = nullptr;
  TServicePartsGrid* grid_ = nullptr;
  QWidget* bottom_ = nullptr;
  std::vector<QWidget*> bound_;
  std::vector<QWidget*> editable_;
  std::array<TWKNumericEdit*, 5> costs_{};
  std::array<TWKNumericEdit*, 10> fixedFactors_{};
  std::unique_ptr<TVAccess> copyLtx_, copyLxn_;

  // Search panel: number, search term, search tree.
  std::array<QLineEdit*, 3> searchFields_{};
  std::vector<QWidget*> searchTreeRow_;
};
