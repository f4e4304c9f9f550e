// TDocDaten: the head-data dialog "Dokumentendaten" of a project's hand-over, opened by the order
// printing (mode 1, offer to order) and the invoice printing (mode 3, to an invoice or a repair
// invoice). It edits the caller's positioned project view directly: the bound controls show its
// fields and write the user's edits into its buffer; the document state, the numbers, the
// options, the "Betrifft" text and the dates are handed to the hand-over core, which writes them
// over the buffer and stores the project (and, on "&Speichern", the firm counter).
//
// Calling protocol: create the dialog, LoadProject with the caller's view and the mode, show it
// modally, free it. Both ways out ("&Speichern", "Be&enden" or Escape) store the project record;
// a refused or failed store keeps the dialog open. Once a store has failed, "Be&enden", Escape
// and the close button leave without storing and give the drawn numbers back. A project open in
// a window of this program (whose lock would keep it from being stored) is refused by
// LoadProject: exec then returns at once. The window position is kept in the section
// "DocDaten".
//
// "&Suchen ", F2 and the search buttons of "Anschriften" take a customer chosen in the customer
// search over (TakeOverAddress).
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "projectdata/core/SearchWindowTypes.h"
#include "projects/core/HandOver.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TForm_Controll;
class TFormPosition;
class TOvcPictureField;
class TVAccess;
class TWKDateTimePicker;
class TWKFieldBoundControl;
class TWKMaskEdit;
class TWKNumericEdit;
class TWKSpinEdit;
class TWKStringEdit;

// What the dialog stands on, handed in by its caller; the referenced objects must outlive it.
struct TDocDatenServices {
  TForm_Controll* Controll = nullptr;
  QString SettingsIniFile;  // "_Werkora.ini" in the per-user settings folder
  QString UserSign;         // the logged-in user's short sign (KurzZeichen)
  // The customer search on the dialog's customer view; unset: the search buttons do nothing.
  search::TChooseCustomerOnView ChooseCustomer;
};

class TDocDaten : public QDialog {
  Q_OBJECT

 public:
  using State = projects::HandOverState;
  using Mode = projects::HandOverMode;

  // Which text the next customer take-over fills.
  enum AddressTarget { NoTarget = 0, CustomerAddress = 1, DeliveryAddress = 2, InvoiceAddress = 3 };

  // Opens the dialog's customer and firm views; a view that does not open leaves the dialog
  // unusable (Opened()).
  explicit TDocDaten(TDocDatenServices services, QWidget* parent = nullptr);
  ~TDocDaten() override;

  bool Opened() const { return opened_; }
  // Binds the controls to the caller's positioned project view and loads it; a project open in a
  // window of this program is refused with its message instead (Refused()).
  void LoadProject(TVAccess& project, Mode mode);
  bool Refused() const { return refused_; }
  // Rejected at once, without showing, after a refusal of LoadProject.
  int exec() override;
  projects::HandOver& Core() { return *core_; }
  QTabWidget* Pages() const { return pages_; }

  // The header, the buttons and the keys, also for tests.
  void HeaderClicked(State clicked);
  void DrawNumber(const QString& counterField);  // the auto buttons: "AuftrNr" or "RechnNr"
  void DrawByKey();                              // F7
  void Speichern();
  void Beenden();
  void TakeRevenueAccount();  // SBKostenstelle
  // The customer search for target; a chosen customer is taken over.
  void SearchCustomer(AddressTarget target);
  // What the customer search does once it has positioned the customer view: the take-over of its
  // current record into the text of target (the customer address also into the entries).
  void TakeOverAddress(AddressTarget target);
  // The gross hourly wage of level 1..3 from its entries, shown in its field.
  double CalcGrossWage(int level);

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Escape: "Be&enden"
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Level {
    TWKNumericEdit* net = nullptr;
    TWKNumericEdit* overheadPercent = nullptr;
    TWKNumericEdit* overheadAmount = nullptr;
    TOvcPictureField* gross = nullptr;
    std::array<TWKNumericEdit*, 5> factors{};
    QCheckBox* fixedPrice = nullptr;
  };

  // Layout (DocDatenPages.cpp).
  void BuildPages();
  QWidget* BuildAddressPage();
  void BuildPanels(QWidget* page);
  QWidget* BuildDefaultsPage();
  QWidget* BuildCalculationPage();
  QWidget* BuildProjectPage();
  QWidget* BuildAddressesPage();
  TWKStringEdit* Text(QWidget* parent, const QByteArray& name, const QByteArray& field, int length);
  TWKNumericEdit* Number(QWidget* parent, const QByteArray& name, const QByteArray& field,
                         const char* mask, int type);
  TWKMaskEdit* Phone(QWidget* parent, const char* name, const char* field);
  TWKDateTimePicker* Date(QWidget* parent, const char* name);
  TWKSpinEdit* Days(QWidget* parent, const char* name);

  // Behaviour (DocDaten.cpp).
  void Connect();
  void ConnectDates();
  void ReadFields();
  void ReadField(QWidget* control);
  void ShowUnbound();
  void TakeUnbound();
  // Shows the core's dates and intervals; source, the control being edited, is left as it is.
  void ShowDates(const QWidget* source = nullptr);
  void ShowHeader();
  void ShowPanel(projects::HandOverPanel panel);
  void UpdateSaveButton();
  void OverheadChanged(QWidget* edited);
  void ShowGrossWages();
  void BuildCustomerText(bool takeOver);
  void NameEdited(int line);
  void TabChanged(int index);
  // Ends the edit in the focused control, so that its text reaches the record.
  void CommitEdits();

  TDocDatenServices services_;
  std::unique_ptr<projects::HandOver> core_;
  bool opened_ = false;
  bool loaded_ = false;
  bool shown_ = false;
  bool showingDates_ = false;
  bool syncingOverhead_ = false;
  bool closing_ = false;
  bool refused_ = false;
  bool storeFailed_ = false;  // a store failed: leaving stores nothing
  AddressTarget addressTarget_ = NoTarget;
  TFormPosition* position_ = nullptr;

  // The bound controls in the order of the form: the widget and its binding.
  std::vector<std::pair<QWidget*, TWKFieldBoundControl*>> bound_;
  QTabWidget* pages_ = nullptr;
  // "Adresse"
  QFrame* header_ = nullptr;
  QButtonGroup* headerGroup_ = nullptr;
  std::array<QCheckBox*, 4> nameBoxes_{};
  std::array<TWKStringEdit*, 4> names_{};  // Anrede, Bezeichn, Branche, Postfach
  TWKStringEdit* street_ = nullptr;
  TWKStringEdit* town_ = nullptr;
  QPlainTextEdit* address_ = nullptr;
  TWKStringEdit* account_ = nullptr;
  TWKStringEdit* projectNumber_ = nullptr;
  TWKDateTimePicker* creationDate_ = nullptr;
  TWKStringEdit* ourSign_ = nullptr;
  QFrame* orderPanel_ = nullptr;
  QLineEdit* orderNumber_ = nullptr;
  QToolButton* orderAuto_ = nullptr;
  TWKDateTimePicker* orderDate_ = nullptr;
  QFrame* invoicePanel_ = nullptr;
  QLineEdit* invoiceNumber_ = nullptr;
  QToolButton* invoiceAuto_ = nullptr;
  TWKDateTimePicker* invoiceDate_ = nullptr;
  // "Vorgaben"
  TWKNumericEdit* revenueAccount_ = nullptr;
  TWKNumericEdit* baseDiscount_ = nullptr;
  std::array<TWKNumericEdit*, 3> discounts_{};
  TWKNumericEdit* vat_ = nullptr;
  std::array<QRadioButton*, 3> security_{};  // net, gross, bank guarantee
  TWKDateTimePicker* guaranteeDue_ = nullptr;
  QRadioButton* unitPrices_ = nullptr;
  QRadioButton* splitPrices_ = nullptr;
  QCheckBox* cumulative_ = nullptr;
  QFrame* copperPanel_ = nullptr;
  // "Kalkulation"
  std::array<Level, 3> levels_{};
  // "Projekt"
  QPlainTextEdit* subject_ = nullptr;
  TWKDateTimePicker* constructionStart_ = nullptr;
  TWKDateTimePicker* completion_ = nullptr;
  TWKSpinEdit* constructionDays_ = nullptr;
  TWKDateTimePicker* resubmission_ = nullptr;
  TWKSpinEdit* resubmissionDays_ = nullptr;
  // "Anschriften"
  QPlainTextEdit* deliveryAddress_ = nullptr;
  QPlainTextEdit* invoiceAddress_ = nullptr;
  QPushButton* deliverySearch_ = nullptr;
  QPushButton* invoiceSearch_ = nullptr;
  // Buttons
  QPushButton* search_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* weiter_ = nullptr;
  QPushButton* beenden_ = nullptr;
};
