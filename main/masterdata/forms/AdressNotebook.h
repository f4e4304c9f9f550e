// TAdressNotebook: the module window "Adressen" (form name AdressNotebook) of the address file's
// customers, suppliers and staff, one page each ("Kunden", "Lieferanten", "Personal"; tabs at the
// bottom), with the bottom toolbar "Steuerung Adressen" and its "Er&weitert" menu.
//
// The window is the widget side only: every button, key and list click goes to the
// AddressWindowController, which holds the state, the record lock and the record views; after
// each operation the window mirrors the controller (caption and its timer, buttons, fields
// read-only and coloured, panels, splitter, list) and sends WM_READFIELDS to its bound controls.
// The bound edits write what the user types into the record buffer of their view; the money
// fields (names beginning with W) are shown and taken back through the service object's currency
// display. The actions on the shown address (notes, mail, homepage, dialling, documents, clipboard,
// picture, extended and invoice addresses, phone-directory hand-over, turnover) take their rules
// from AddressActions and hand links only to the link opener.
//
// Opening: when shown or activated, a pending OpenAtKey or caller reference is read (and cleared)
// and shown. Pages the user's address rights hide ("d") are hidden; the module's read-only flag
// makes every mode browse. Messages go through the message service; main thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "masterdata/core/AccountNumbers.h"
#include "masterdata/core/AddressDialogTypes.h"
#include "masterdata/core/AddressForms.h"
#include "masterdata/core/AddressWindowController.h"
#include "masterdata/core/CatalogueDialogTypes.h"

class QAbstractButton;
class QAction;
class QBoxLayout;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QPixmap;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class TBTR_ListBox;
class TFileManager;
class TForm_Controll;
class TNotizForm;
class TViewForm;
class TWKDateEdit;

namespace masterdata {
class TPhoneDirectoryReceiver;
struct TPhoneDirectoryAddress;
}  // namespace masterdata

// A record chosen in the catalogue search: its kind letter (an address's KZ), physical position
// and number.
struct TCatalogueChoice {
  char Art = 0;
  uint32_t Position = 0;
  QString Nummer;
};

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TAdressNotebookServices {
  TForm_Controll* Controll = nullptr;
  // The data module, table definitions, the address clipboard and the link opener of the
  // extended-address, invoice-address and assigned-files windows.
  TAddressFormServices Forms;
  TFileManager* Files = nullptr;
  QString RootDir;  // the program's root folder, ending in "/"
  // The module's read-only flag (ReadOnlyFlags of module 1).
  std::function<bool()> ReadOnlyRights;
  // Customer, supplier and staff rights; "d" hides the page.
  std::function<std::array<uint8_t, 3>()> AddressRights;
  // A pending OpenAtKey and the call monitor's caller reference, each cleared by reading it.
  std::function<QString()> TakeOpenAtKey;
  std::function<QString()> TakeCallerReference;
  // The customer account of the project loaded in the document editor, shown when the window is
  // first shown without a pending reference; empty or unset: no project.
  std::function<QString()> ProjectCustomer;
  // The firm's dial setting (filler3).
  std::function<QString()> DialSetting;
  // Starts the dial program with the number as its one argument; unset: the service object's.
  std::function<bool(const QString& program, const QString& number)> StartDialProgram;
  // Unset: the application's beep.
  std::function<void()> Beep;
  // Unset: a note window and a picture window of the address window's own, the desktop's file
  // dialog.
  std::function<void(const QString& folder, const QString& file, const QString& filter)> ShowNote;
  std::function<void(const QPixmap& picture, const QString& caption)> ShowPicture;
  std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>
      ChoosePicture;
  // The catalogue search in pick mode, shown modally over parent, for one catalogue letter: 'A'
  // the addresses of kind adrArt ('D', 'K', 'P'), 'L' the wage kinds. False when nothing was
  // chosen. Unset: the search panel's search button and the wage-kind field offer nothing.
  std::function<bool(QWidget* parent, char katalogart, char adrArt, TCatalogueChoice& choice)>
      ChooseFromCatalogue;
  // The generic search dialog shown modally over parent for the address kind ('D', 'K', 'P') on
  // target, starting at start; true when an address was taken over (target then stands on it).
  // Unset: the copy buttons offer nothing.
  std::function<bool(QWidget* parent, char kind, TVAccess& target, const QString& start)>
      ChooseFromSearchDialog;
  // The supplier prices of one supplier ("Materialzuweisung"), modal over parent.
  // Unset: the button stays disabled.
  std::function<masterdata::TLiefPreisResult(QWidget* parent, const masterdata::TLiefPreisInit&)>
      SupplierPrices;
  // The supplier's web access data ("DatanormDIREKT"), modal over parent, for the supplier shown.
  // Unset: the button stays disabled.
  std::function<void(QWidget* parent, const masterdata::TSupplierContact& supplier)> AccessData;
  // The list print of the address kind ('D', 'K', 'P'), shown modally over parent.
  // Unset: "&Ausgabe" stays disabled.
  std::function<void(QWidget* parent, char kind)> ListPrint;
  // The open items of the account of the address shown ('D' customer, 'K' supplier), modally over
  // parent. Unset: the button "OP" stays absent.
  std::function<void(QWidget* parent, char kind, const QString& account)> ShowOpenItems;
  // The document management of an account ('D', 'K', 'P'); false when it is not available. The
  // Word button shows while DocumentsAvailable answers true. Unset: the button stays hidden.
  std::function<bool()> DocumentsAvailable;
  std::function<bool(char kind, const QString& account)> ShowAccountDocuments;
  // The contact exchange for the page's kind ('D', 'K', 'P') and 'E' export or 'I' import; its
  // two entries are enabled while OutlookAvailable answers true. Unset: both stay disabled.
  std::function<bool()> OutlookAvailable;
  std::function<void(char kind, char direction)> OpenOutlookExchange;
};

class TAdressNotebook : public QMainWindow, private masterdata::AddressSurface {
  Q_OBJECT

 public:
  using AddressKind = masterdata::AddressKind;
  using AddressButton = masterdata::AddressButton;

  static constexpr int kMinWidth = 590;
  static constexpr int kMinHeight = 550;
  // The frame of the staff picture.
  static constexpr int kPictureFrameWidth = 202;
  static constexpr int kPictureFrameHeight = 152;

  explicit TAdressNotebook(TAdressNotebookServices services, QWidget* parent = nullptr);
  ~TAdressNotebook() override;

  // False when the views could not be opened (the window then offers nothing).
  bool Opened() const { return opened_; }
  masterdata::AddressWindowController& Controller() { return *controller_; }
  QTabWidget* Pages() const { return pages_; }
  QToolBar* Toolbar() const { return toolbar_; }
  QAction* Action(AddressButton button) const;
  QMenu* ExtendedMenu() const { return menu_; }
  QAction* KlickTelItem() const { return miKlickTel_; }
  QAction* UmsatzabgleichItem() const { return miUmsatzabgleich_; }
  masterdata::TPhoneDirectoryReceiver& Receiver() { return *receiver_; }
  // The page of a kind (the tab's widget).
  QWidget* Page(AddressKind kind) const;

  // The form's events, for the subwindow and tests.
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  // Mirrors the controller.
  void Sync();

  // The actions of the current page.
  void ShowNote();
  void OpenEmail();
  void OpenHomepage();
  void Dial(const QString& field);
  void OpenDocuments();
  void StartWordWithAddress();
  void ShowOpenItems();
  void AssignMaterials();
  void EditAccessData();
  void CopyAddressToClipboard();
  void TakeOverFromClipboard();
  void OpenExtendedAddress();
  void OpenInvoiceAddresses();
  void ToggleTurnoverPanel();
  void SwitchCurrency();
  void ToggleKlickTel();
  void ReconcileTurnover();
  void ChoosePicture();
  // The search panel's button and F2 while searching: an address of the page's kind picked in
  // the catalogue search is opened as in Bearbeiten.
  void PickAddress();
  // A double-click on the wage-kind field: the chosen wage kind's number goes into it.
  void ChooseWageKind();
  // The copy button: the address taken over in the search dialog copied into the edited one.
  void CopyFromSearchDialog();
  void ShowStaffPicture();
  // The picture box was loaded with a picture.
  bool PictureShown() const;
  bool EuroDisplay() const { return euroDisplay_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // What the window keeps of one page.
  struct PageParts {
    AddressKind kind = AddressKind::Customer;
    QWidget* page = nullptr;
    QFrame* header = nullptr;
    QFrame* searchPanel = nullptr;
    std::vector<QLineEdit*> searchFields;
    QSplitter* splitter = nullptr;
    QWidget* recordArea = nullptr;
    TBTR_ListBox* list = nullptr;
    QLineEdit* account = nullptr;
    QLineEdit* searchTerm = nullptr;
    QLineEdit* name1 = nullptr;
    QLineEdit* email = nullptr;
    QLineEdit* homepage = nullptr;
    // Every control bound to a view, told by WM_READFIELDS.
    std::vector<QWidget*> bound;
    // The text fields that SetFieldsReadOnly and the colours reach (the account left out).
    std::vector<QLineEdit*> edits;
    // Name lines 1 to 4, street and town of a protected customer.
    std::vector<QLineEdit*> protectedEdits;
    std::vector<TWKDateEdit*> dates;
    std::vector<QCheckBox*> checks;
    // The money fields (W...) of the page's record view.
    QList<QWidget*> money;
    // Flat buttons that work while the fields are editable.
    std::vector<QAbstractButton*> flatButtons;
    // Flat buttons of subsystems that are not there: always disabled.
    std::vector<QAbstractButton*> absentButtons;
    QAbstractButton* noteButton = nullptr;
    QAbstractButton* materialsButton = nullptr;   // suppliers only
    QAbstractButton* accessDataButton = nullptr;  // suppliers only
    QAbstractButton* wordButton = nullptr;
    QAbstractButton* copyButton = nullptr;
    QAbstractButton* clipboardButton = nullptr;
    QAbstractButton* euroButton = nullptr;
    QAbstractButton* dmButton = nullptr;
    QAbstractButton* mark = nullptr;
    std::vector<QLabel*> phoneLabels;
    QLabel* currencyLabel = nullptr;
    int splitterShown = -1;  // the splitter position last set, -1 none
    bool listWasEnabled = false;
  };

  // AddressSurface
  bool AskWarning(const QString& text) override;
  void Warn(const QString& text) override;
  void Error(const QString& text) override;
  void Inform(const QString& text) override;
  void SetHint(const QString& text) override;
  void BringToFront() override;
  void Beep() override;
  void ShowCaptionSuffix(const QString& suffix) override;

  // Building (AdressNotebookPages.cpp).
  void BuildToolbar();
  void BuildPages();
  PageParts& BuildPageFrame(AddressKind kind, const QString& title, const QString& hint);
  void BuildCustomerPage();
  void BuildSupplierPage();
  void BuildStaffPage();
  QWidget* BuildTurnoverPanel(PageParts& parts);
  QWidget* BuildPicture(PageParts& parts);
  void BuildSearchPanel(PageParts& parts, const QStringList& labels,
                        const std::vector<int>& lengths);
  // What the pages' shared blocks differ in.
  struct PageLook;
  // The account, the search term and the copy buttons.
  void BuildHeader(PageParts& parts, const PageLook& look);
  // The flat-button row; the page's own buttons stand after the extended-address mark, after the
  // open items (or the Word button) and after the DM button.
  void BuildButtonRow(PageParts& parts, const PageLook& look, QBoxLayout* outer,
                      const std::vector<QAbstractButton*>& leading,
                      const std::vector<QAbstractButton*>& afterOpenItems,
                      const std::vector<QAbstractButton*>& trailing = {});
  // Names, street, town, telephones, contact, e-mail, homepage and remark of customers and
  // suppliers, in the grid's left column.
  void BuildContactColumn(PageParts& parts, const PageLook& look, QGridLayout* grid);
  QLabel* PhoneLabel(PageParts& parts, const QString& text, const char* field);

  // Runs a controller operation and mirrors its outcome.
  void Run(const std::function<void()>& operation);
  PageParts& Parts(AddressKind kind);
  PageParts& Current();
  TVAccess& RecordView() const;
  QString RecordText(const char* field) const;
  void PageChanged(int index);
  void ApplyRights();
  // True when a pending reference was shown.
  bool ShowPendingReference();
  QString FirmFolder(int n) const;
  bool PreviewKey(QObject* watched, int key);
  // Suchen and F2: the search panel, with the focus in its account field.
  void BeginSearch();
  void SearchFieldKey(PageParts& parts, size_t key);
  void SyncPage(PageParts& parts, bool current);
  void ShowMoney(PageParts& parts);
  void StoreMoney(QLineEdit* edit, bool convert);
  void ShowTurnover();
  void ShowStaffTotals();
  void ShowInternalNote();
  void LoadPicture();
  void Received(const masterdata::TPhoneDirectoryAddress& address);
  void BackToRoot() const;
  void ReadFields(PageParts& parts);

  TAdressNotebookServices services_;
  std::unique_ptr<masterdata::AddressWindowController> controller_;
  bool opened_ = false;
  bool shown_ = false;
  QMdiSubWindow* connectedSubWindow_ = nullptr;  // whose activation the window follows
  bool syncing_ = false;
  bool asking_ = false;
  bool euroDisplay_ = true;
  QString captionSuffix_;

  QToolBar* toolbar_ = nullptr;
  std::map<AddressButton, QAction*> actions_;
  QMenu* menu_ = nullptr;
  QAction* miKlickTel_ = nullptr;
  QAction* miOutlookExport_ = nullptr;
  QAction* miOutlookImport_ = nullptr;
  QAction* miUmsatzabgleich_ = nullptr;
  QTabWidget* pages_ = nullptr;
  std::array<PageParts, 3> parts_;
  QTimer* timer_ = nullptr;
  masterdata::TPhoneDirectoryReceiver* receiver_ = nullptr;

  // Customer page.
  QWidget* turnoverPanel_ = nullptr;
  std::array<QLabel*, 13> differences_{};
  QWidget* internalNote_ = nullptr;
  QLineEdit* prgruppe_ = nullptr;
  // Staff page.
  QLabel* urlaubTotal_ = nullptr;
  QLabel* krankTotal_ = nullptr;
  QFrame* pictureFrame_ = nullptr;
  QLabel* pictureBox_ = nullptr;
  QLabel* noPicture_ = nullptr;
  QLineEdit* pictureName_ = nullptr;
  QLineEdit* wageKind_ = nullptr;
  QString pictureShownFor_;

  std::unique_ptr<TNotizForm> notes_;
  std::unique_ptr<TViewForm> pictureWindow_;
};
