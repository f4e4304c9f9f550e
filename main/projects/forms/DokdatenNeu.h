// TDocumentDaten: the head-data dialog "Dokumentendaten" through which every new project is
// opened. The user binds a customer, gives or draws the project number, chooses the document kind
// with its number and date and sets the defaults of the new project on the pages "Adresse",
// "Vorgaben", "Kalkulation" and "Projekt". The fields are bound to the dialog's own project view;
// "&Weiter" writes the head data into the caller's view, stores the payment terms and the extended
// project address and leaves the storing of the project record to the caller.
//
// Calling protocol: create the dialog, set the editor's values (projects::Editor(): maintenance
// mode, invoice number optional, customer account), LoadProject with the caller's project view,
// show it modally, read Cancelled(). Cancelled stays true unless "&Weiter" succeeded; then the
// caller's view holds the new head data. Closing always releases the reservation of a typed
// project number and stores the window position (section "DocDaten").
//
// The number buttons pause for 3 seconds after each press (single-shot timers), so that a second
// press or F7 within that time draws nothing. "&Adresse suchen " and F2 take a customer chosen in
// the customer search over; in new-customer mode (Alt+K in "Name1:") the button becomes
// "Adresse speichern", which stores the new customer.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "projectdata/core/SearchWindowTypes.h"
#include "projects/core/HeadData.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QBoxLayout;
class TDM_Btrieve;
class TForm_Controll;
class TFormPosition;
class TVAccess;
class TWKDateEdit;
class TWKNumericEdit;
class TWKStringEdit;

// What the dialog stands on, handed in by its caller; the referenced objects must outlive it.
struct TDocumentDatenServices {
  TForm_Controll* Controll = nullptr;
  TDM_Btrieve* DataModule = nullptr;
  projects::HeadData::DefineTable DefineTable;
  QString SettingsIniFile;  // "_Werkora.ini" in the per-user settings folder
  QString UserSign;         // the logged-in user's short sign ("Unser Zchn.:")
  // The customer search on the dialog's customer view; unset: finding a customer does nothing.
  search::TChooseCustomerOnView ChooseCustomer;
};

class TDocumentDaten : public QDialog {
  Q_OBJECT

 public:
  using Kind = projects::HeadDocumentKind;

  // Opens the dialog's views; a view that does not open leaves the dialog unusable (Opened()).
  explicit TDocumentDaten(TDocumentDatenServices services, QWidget* parent = nullptr);
  ~TDocumentDaten() override;

  bool Opened() const { return opened_; }
  // Remembers the caller's view and copies its record into the dialog's project view.
  void LoadProject(TVAccess& callerView);
  bool Cancelled() const { return head_->cancelled; }
  projects::HeadData& Head() { return *head_; }

  // The buttons and keys, also for tests.
  void DrawProjectNumber();   // "Projekt-Nr. automatisch hochzählen", F7
  void DrawDocumentNumber();  // the button beside the document number
  void ToggleNewCustomer();   // Alt+K in "Name1:"
  void AddressButtonClicked();
  void FindCustomer();  // "&Adresse suchen ", F2
  void Weiter();
  void Beenden();
  void UpdateWeiterButton();
  // Presses a kind button (None releases the pressed one).
  void SetKind(Kind kind);

  QTabWidget* Pages() const { return pages_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Level {
    TWKNumericEdit* net = nullptr;
    TWKNumericEdit* overheadPercent = nullptr;
    TWKNumericEdit* overheadAmount = nullptr;
    QLineEdit* gross = nullptr;
    std::array<TWKNumericEdit*, 5> factors{};
    QCheckBox* fixedPrice = nullptr;
    TWKNumericEdit* fixedGroup = nullptr;
  };

  // Layout (DokdatenNeuPages.cpp).
  void BuildPages();
  QWidget* BuildAddressPage();
  QWidget* BuildDefaultsPage();
  QWidget* BuildCalculationPage();
  QWidget* BuildProjectPage();
  void BuildKindButtons(QWidget* parent, QBoxLayout* layout);
  void BuildSurchargeTable(QWidget* parent);
  TWKStringEdit* Text(QWidget* parent, const char* field, int length);
  TWKNumericEdit* Number(QWidget* parent, const char* field, const char* mask, int type);
  TWKDateEdit* Date(QWidget* parent, const char* field);

  // Behaviour (DokdatenNeu.cpp).
  void Connect();
  void ReadFields();
  void FormShow();
  void ShowOptions();
  void TakeOptions();
  void ShowSurcharges();
  void TakeSurcharges();
  void SurchargeClicked(int row, int column);
  void ShowGrossWages();
  void OverheadChanged();
  void ProjectNumberLeft();
  void LeaveNewCustomerMode();
  void UpdateAddressButton();
  void ShowKind();

  TDocumentDatenServices services_;
  std::unique_ptr<projects::HeadData> head_;
  bool opened_ = false;
  bool shown_ = false;
  TFormPosition* position_ = nullptr;

  std::vector<QWidget*> bound_;
  QTabWidget* pages_ = nullptr;
  // "Adresse"
  TWKStringEdit* projectNumber_ = nullptr;
  QToolButton* projectButton_ = nullptr;
  std::array<TWKStringEdit*, 6> names_{};  // Name1..Name4, street, town
  TWKStringEdit* account_ = nullptr;
  QLabel* accountLabel_ = nullptr;
  QLineEdit* searchKey_ = nullptr;
  TWKDateEdit* projectDate_ = nullptr;
  std::array<QToolButton*, 5> kindButtons_{};
  QFrame* numberPanel_ = nullptr;
  QLabel* numberLabel_ = nullptr;
  QLabel* kindPicture_ = nullptr;
  QLineEdit* documentNumber_ = nullptr;
  QToolButton* numberButton_ = nullptr;
  TWKDateEdit* documentDate_ = nullptr;
  // "Vorgaben"
  std::array<QToolButton*, 3> levelButtons_{};
  QCheckBox* cumulative_ = nullptr;
  QRadioButton* unitPrices_ = nullptr;
  QRadioButton* splitPrices_ = nullptr;
  std::array<QRadioButton*, 3> billing_{};
  QRadioButton* securityNet_ = nullptr;
  QRadioButton* securityGross_ = nullptr;
  QLabel* copperLabel_ = nullptr;
  TWKNumericEdit* copper_ = nullptr;
  TWKNumericEdit* positionStep_ = nullptr;
  QTableWidget* surchargeTable_ = nullptr;
  bool fillingSurcharges_ = false;
  // "Kalkulation"
  std::array<Level, 3> levels_{};
  // Buttons
  QPushButton* addressButton_ = nullptr;
  QPushButton* weiter_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QTimer* projectPause_ = nullptr;
  QTimer* numberPause_ = nullptr;
};
