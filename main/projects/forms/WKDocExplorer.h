// TDocExplorer: the project explorer "Projekt-Explorer", a tool window that shows one project as a
// whole and keeps its head settings. Left the overview tree of the project's documents
// ("Projektübersicht"), right the pages "Adresse", "Vorgaben", "Kalkulation", "Baustelle" and
// "Positionen", bound to the project record; the toolbar at the bottom.
//
// The caller creates the window, may call SetReadOnly, sets DocumentKind or CalcValuesChanged
// where needed, calls ShowProject with the project record's physical position, shows the window
// modally and frees it. The pages edit the project record in the view's buffer only; "&Speichern"
// writes it with a plain update (no lock is ever taken), and a failed update is reported with its
// status while the window stays open. Payment terms and the extended project address are written
// in their own files. Read-only mode hides "&Speichern" and disables every control that writes.
//
// The rules (overview tree, surcharges, payment-term numbers, billing display, dates, position
// step, the replacement of the extended address) are the core's (projects/core/ExplorerData.h);
// the window shows what it answers. Messages go through the message service; main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "masterdata/core/AddressDialogTypes.h"
#include "masterdata/core/AddressForms.h"
#include "projectdata/core/SearchWindowTypes.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class QTableView;
class QTableWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBTRVTable;
class TForm_Controll;
class TFormPosition;
class TVAccess;
class TWKDateEdit;
class TWKNumericEdit;
class TWKSpinEdit;

namespace projects {
class ExplorerData;
struct Surcharge;
class TPaymentTermsModel;
}  // namespace projects

class TExplorerPaymentTerms;

// The windows of the address and search modules the explorer opens, handed in by the program;
// one left unset makes its button do nothing.
struct TDocExplorerWindows {
  search::TChooseCustomerOnView ChooseCustomer;      // "Kunde &suchen", F2
  masterdata::TShowExtendedAddress ExtendedAddress;  // the project's extended address
  masterdata::TChooseInvoiceAddress InvoiceAddress;  // the search of the invoice addresses
};

// What the explorer stands on, handed in by its caller; the referenced objects outlive it.
struct TDocExplorerServices {
  TForm_Controll* Controll = nullptr;
  // The data module, table definitions, link opener and settings file of the address dialogs
  // (also the explorer's: the payment terms and award heads, the placement, the documents).
  TAddressFormServices Forms;
  TDocExplorerWindows Windows;
};

class TDocExplorer : public QDialog {
  Q_OBJECT

 public:
  // The overview's width beside the pages when the window opens.
  static constexpr int kOverviewWidth = 280;

  explicit TDocExplorer(TDocExplorerServices services, QWidget* parent = nullptr);
  ~TDocExplorer() override;

  // False when the views could not be opened (the window then shows nothing).
  bool Opened() const { return opened_; }

  void ShowProject(uint32_t position);
  // Takes effect when the window is shown.
  void SetReadOnly(bool value);
  bool ReadOnly() const;
  int DocumentKind() const { return documentKind_; }
  void SetDocumentKind(int kind) { documentKind_ = kind; }
  bool CalcValuesChanged() const { return calcValuesChanged_; }
  void SetCalcValuesChanged(bool value) { calcValuesChanged_ = value; }

  // The toolbar and the actions of the pages, for the toolbar, keys and tests.
  void SBBeendenClick();
  void ButtonZoomClick(bool down);
  void TButtonSpeichernClick();
  void ProjektTreeView1DblClick(QTreeWidgetItem* item);
  void WKPageControl1Change(int index);
  void PositionTreeViewClick(QTreeWidgetItem* item);
  void sbutErwAdrClick();
  void DebSearchButtonClick();  // "Kunde &suchen", F2
  void butRASucheClick(bool pick);
  void butKeineRAClick();

  TVAccess& ProjectView();
  QTabWidget* Pages() const { return pages_; }
  QTreeWidget* Overview() const { return overview_; }
  QTreeWidget* PositionTree() const { return positionTree_; }
  bool PositionTreeBuilt() const { return positionTreeBuilt_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  // Building (WKDocExplorerPages.cpp).
  void BuildLayout();
  QWidget* BuildOverview();
  QWidget* BuildAddressPage();
  QWidget* BuildDefaultsPage();
  QWidget* BuildSurcharges();
  QWidget* BuildPaymentTerms();
  QWidget* BuildResubmission();
  QWidget* BuildCalculationPage();
  QWidget* BuildSitePage();
  QWidget* BuildPositionsPage();
  void BuildToolbar();

  bool OpenViews();
  // Every repositioning of the project view: the non-bound controls, then the bound fields.
  void PEFKTReposition();
  void ReadFields();
  void LoadOuterFields();
  // A click on an option button or check box of "Vorgaben" and "Kalkulation".
  void GetOuterFields();
  void RGMwStBerechnungClick(int index);
  void GrossWageChanged(int level);
  void ShowGrossWage(int level);
  void PEDocDateChange();
  void PEVorlageSpinChange();
  void DocEditPosAbstandAfterExit();
  void FillOverview();
  void BuildPositions();
  void RefreshExtendedAddress();
  void RefreshBillingAddress();
  void ApplyReadOnly();
  // The surcharge table as the cells show it.
  std::array<projects::Surcharge, 4> SurchargesShown() const;
  void ShowError(const QString& text);

  TDocExplorerServices services_;
  std::unique_ptr<TVAccess> project_, lots_, titles_, positions_, posText_, plainText_, rtfText_,
      customers_, staff_, lines_, correspondence_, materials_, partsLists_, addresses_;
  std::unique_ptr<TBTRVTable> terms_;
  std::unique_ptr<TExplorerPaymentTerms> termsStore_;
  std::unique_ptr<TBTRVTable> awards_;
  std::unique_ptr<projects::ExplorerData> data_;
  bool opened_ = false;
  bool readOnly_ = false;
  int documentKind_ = 0;
  bool calcValuesChanged_ = false;
  bool projectShown_ = false;
  bool fellBack_ = false;  // the project could not be read at its position
  bool shownOnce_ = false;
  bool awardsDefined_ = false;
  bool positionTreeBuilt_ = false;
  bool checkingStep_ = false;
  bool loading_ = false;

  TFormPosition* formPosition_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTreeWidget* overview_ = nullptr;
  QLineEdit* projectNumber_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTabWidget* defaultsTabs_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QToolButton* beenden_ = nullptr;
  QToolButton* zoom_ = nullptr;
  QToolButton* speichern_ = nullptr;

  // Every control bound to the project view, told by WM_READFIELDS, and those that write.
  std::vector<QWidget*> bound_;
  std::vector<QWidget*> writers_;

  // "Adresse".
  std::array<QLineEdit*, 6> addressLines_{};
  QLineEdit* customer_ = nullptr;
  QToolButton* customerSearch_ = nullptr;
  QToolButton* extendedAddress_ = nullptr;
  TWKDateEdit* docDate_ = nullptr;
  QLabel* billingHeading_ = nullptr;
  QLabel* billingState_ = nullptr;
  QPlainTextEdit* billingText_ = nullptr;
  QToolButton* billingChoose_ = nullptr;
  QToolButton* billingNew_ = nullptr;
  QToolButton* billingNone_ = nullptr;

  // "Vorgaben".
  TWKNumericEdit* vat_ = nullptr;
  TWKNumericEdit* vat2_ = nullptr;
  QRadioButton* fromGross_ = nullptr;
  QRadioButton* net_ = nullptr;
  QRadioButton* guarantee_ = nullptr;
  QGroupBox* guaranteeBox_ = nullptr;
  QLabel* copperLabel_ = nullptr;
  QWidget* copperField_ = nullptr;
  TWKNumericEdit* posStep_ = nullptr;
  QLabel* levelSentence_ = nullptr;
  QRadioButton* unitPrices_ = nullptr;
  QRadioButton* splitPrices_ = nullptr;
  QComboBox* billingKind_ = nullptr;
  QCheckBox* cumulative_ = nullptr;
  QTableWidget* surcharges_ = nullptr;
  QTableView* termsGrid_ = nullptr;
  projects::TPaymentTermsModel* termsModel_ = nullptr;
  std::vector<QToolButton*> navigator_;
  TWKDateEdit* resubmission_ = nullptr;
  TWKSpinEdit* resubmissionDays_ = nullptr;

  // "Kalkulation", per level.
  struct Level {
    QCheckBox* fixedPrice = nullptr;
    TWKNumericEdit* netWage = nullptr;
    TWKNumericEdit* overheadPercent = nullptr;
    TWKNumericEdit* overheadValue = nullptr;
    QLineEdit* grossWage = nullptr;
  };
  std::array<Level, 3> levels_{};

  // "Baustelle".
  TWKDateEdit* siteStart_ = nullptr;
  TWKDateEdit* guaranteeStart_ = nullptr;

  // "Positionen".
  QTreeWidget* positionTree_ = nullptr;
  std::vector<QWidget*> positionFields_;
  QPlainTextEdit* positionMemo_ = nullptr;
  QLabel* positionStatus_ = nullptr;
  QLabel* busy_ = nullptr;
};
