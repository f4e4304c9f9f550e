// TOP_Form: the module window "Offene Posten" (module 34, form name OP_Form) over the open items
// of both directions: on the page "Buchen" the tree of one of seven sorts (OpenItemTree.h) with
// the counts and sums per direction below it, the record of the chosen item beside it, and the
// bottom toolbar "Steuerung Betriebsdaten" whose buttons follow the toolbar mode.
//
// The first activation after opening runs the import handed in by the program (prepare, take the
// invoices over, and release when the window closes), then builds the tree; re-sorting only
// rebuilds it. Both run under a waiting window with "Beenden" and the tree disabled, and the
// window cannot be closed meanwhile. A failed preparation or import closes the window (the
// import says why). The window shows the reorganisation reminder once per opening while the
// user's program key holds it, F12 tells where the items come from, and the tree's pop-up menu
// opens and closes the tree and finds a customer, supplier or document number.
//
// The record panel enters, changes and deletes items; "Buchen" opens the payment panel of the
// item's direction, which books a payment with its cash discount, writes a settled item off and
// keeps the history (OpenItemBooking.h). A change or a booking reads the item again under its
// record lock and applies to what is stored; an item another workstation holds stays read-only.
// The record is written first; its history entry and the hand-over of a customer payment to the
// invoice's project follow only when it was. The page "Mahnen" lists the customers' items for
// dunning and prints the dunning letters through "Ausgabe"; "Historie" lists the payment history;
// "&Mahnung" shows the dunning state of the item. Shift + click marks items for the payment run
// (OPPaymentRun.cpp); "DTAustausch" checks the payees' bank data, hands the marked items to the
// payment run window and flags, and on request books, exactly the items its file took. Without
// the list print handed in, "Ausgabe" on "Buchen" and "Historie" prints nothing. Under the
// read-only rights of the open items (ReadOnlyFlags entry 19) the toolbar keeps only the count and
// "Beenden", "Mahnen" is hidden and the record panel disabled. Messages go through the message
// service. Main thread only.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "receivables/core/OpenItemBooking.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/core/OpenItemTree.h"
#include "receivables/core/PaymentRun.h"
#include "receivables/core/TransferSlip.h"
#include "receivables/forms/MahnPrint.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeView;
class TForm_Controll;
class TOPDunningDataPanel;
class TOPDunningPage;
class TOPHistoryPage;
class TInfo;
class TVAccess;

// The import of the invoices into the open items, one per window. Each step reports its own
// failure to the user; an unset step counts as done.
struct TOpenItemImportHook {
  // Before the first import (the receipts book opened and locked); false: the window closes.
  std::function<bool()> Prepare;
  // Takes the invoices over; progress(done) lets the waiting window repaint. false: the window
  // closes, with what was taken over before kept.
  std::function<bool(const std::function<void(int done)>& progress)> Import;
  // When the window closes, after a preparation.
  std::function<void()> Close;
};

// What the open-items window hands to the payment run window.
struct TPaymentRunHandOver {
  QStringList runList;        // "L" / "G" + record position, in tree order
  bool currencyFlag = false;  // the firm's Euro, false with EuroKonv
};

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TOP_FormServices {
  TForm_Controll* Controll = nullptr;
  // The read-only rights of the open items (ReadOnlyFlags entry 19); unset: none.
  std::function<bool()> ReadOnlyRights;
  // The address search ("D" customers, "K" suppliers) over parent; true when an address was
  // chosen, which target then stands on. Unset: the account searches are disabled.
  std::function<bool(QWidget* parent, char kind, TVAccess& target, const QString& start)>
      ChooseAddress;
  // A line of text asked for; nullopt when cancelled. Unset: the program's input box.
  std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                       const QString& prompt)>
      InputText;
  // The import of this window; unset: no import, the window only builds the tree.
  std::function<TOpenItemImportHook()> Import;
  // The logged-in user, written into the history entries. Unset: none.
  std::function<QString()> LoginUserName;
  // The address window started on "D" or "K" + account; it asks
  // itself when one is open already. Unset: its menu entry is disabled.
  std::function<void(QWidget* parent, const QString& startAccount)> OpenAddressWindow;
  // The project search; a chosen project's number and invoice date (day number, 0 for none).
  // Unset: the project searches are disabled.
  std::function<std::optional<std::pair<QString, double>>(QWidget* parent)> ChooseProject;
  // The project explorer over the project of that number, view-only and modal. Unset: disabled.
  std::function<void(QWidget* parent, const QString& projectNumber)> ShowProject;
  // Hands a booked customer payment over to the payments of the invoice's project (its payment
  // line and payment record, through the payment list in quick-payment mode). Unset: skipped.
  std::function<void(QWidget* parent, const receivables::TPaymentHandOver& payment)>
      HandOverPayment;
  // The payment run window over the marked items, shown modally over parent: the items its file
  // took, with amount and discount, or nullopt when it wrote no file. Unset: "DTAustausch" stays
  // disabled.
  std::function<std::optional<std::vector<receivables::TWrittenItem>>(
      QWidget* parent, const TPaymentRunHandOver& handOver)>
      PaymentRun;
  // The list print of "Ausgabe" on "Buchen" ('O') and "Historie" ('H'), shown modally over
  // parent; unset: "Ausgabe" prints no list.
  std::function<void(QWidget* parent, QChar mode)> PrintList;
  // What the dunning letters ("Ausgabe" on "Mahnen") print with; its Controll is the window's.
  TMahnPrintServices DunningPrint;
  // Shows the set-up dunning window; unset: modally.
  std::function<void(TMahnPrint& window)> ShowDunningPrint;
  // The bank form of the shown item, modal over parent; unset: the slip buttons are disabled.
  std::function<void(QWidget* parent, const receivables::TSlipOrder& order)> PrintSlip;
};

namespace receivables {

// The rows of one built tree for the view; node indices of the tree are the items' ids.
class TOpenItemTreeModel : public QAbstractItemModel {
 public:
  explicit TOpenItemTreeModel(QObject* parent = nullptr);

  const OpenItemTree& Tree() const { return tree_; }
  void SetTree(OpenItemTree tree);
  // A node's image changed; its row is repainted.
  void SetNodeImage(int node, int image);
  QModelIndex IndexOf(int node) const;
  // The node of index; -1 for an invalid one.
  int NodeOf(const QModelIndex& index) const;

  // The image of the tree's numbering (OpenItemImage).
  static QIcon Image(int image);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  OpenItemTree tree_;
};

}  // namespace receivables

class TOP_Form : public QMainWindow {
  Q_OBJECT

 public:
  enum class Button {
    Count,  // "AR:" / "ER:" and the items marked for the payment run
    Aendern,
    Buchen,
    NeuAnlegen,
    Ausgabe,
    Loeschen,
    LoeschenConfirm,  // the second "Löschen", confirming
    NichtLoeschen,
    Speichern,
    NichtSpeichern,
    DTAustausch,
    Beenden,
  };

  inline static const QString kCaption = QStringLiteral("Offene Posten");
  inline static const QString kPlacementSection = QStringLiteral("OffenePosten");
  inline static const QString kReminderValue = QStringLiteral("OPReorgFirst67");
  static constexpr int kMinWidth = 630;
  static constexpr int kMinHeight = 565;
  static constexpr int kReadOnlyEntry = 19;

  explicit TOP_Form(TOP_FormServices services, QWidget* parent = nullptr);
  ~TOP_Form() override;

  // The buttons mode n shows (1 to 8; 99 repeats the last mode), without read-only rights.
  static std::vector<Button> ModeButtons(int mode);

  // The window's events, for the subwindow and tests.
  void FormShow();
  // The first call imports and builds the tree; later calls do nothing.
  void FormActivate();
  // The sort box's choice (0 to 6): rebuilds the tree, no import.
  void RGSortClick(int sort);
  void SetToolbarMode(int mode);
  // The pop-up menu's searches.
  void FindAccountNode();
  void FindDocumentNode();
  void ExpandAll(bool open);

  int Sort() const { return sort_; }
  int ToolbarMode() const { return mode_; }
  bool ReadOnly() const;
  bool Outgoing() const { return outgoing_; }
  bool Busy() const { return busy_; }
  const receivables::OpenItemTree& Tree() const { return model_->Tree(); }
  receivables::TOpenItemTreeModel* Model() const { return model_; }
  QTreeView* TreeView() const { return treeView_; }
  QTabWidget* Pages() const { return pages_; }
  QAction* Action(Button button) const;
  // The pop-up menu of the tree as it would open now.
  QMenu* PopupMenu();
  // The node shown (-1: none) and the record read for it.
  int CurrentNode() const;
  void SelectNode(int node);
  const std::optional<receivables::OpenItem>& ShownItem() const { return item_; }
  // A field of the record panel by the record's field name ("Konto", "Brutto1", ...).
  QLineEdit* Field(const QString& name) const;
  QLabel* VatLabel() const { return vatLabel_; }
  QLabel* VatNote() const { return vatNote_; }
  QLabel* DirectionLabel() const { return directionLabel_; }
  QLabel* AccountLabel() const { return accountLabel_; }
  QPushButton* DunningButton() const { return dunning_; }
  TOPDunningDataPanel* DunningPanel() const { return dunningPanel_; }
  TOPDunningPage* DunningPage() const { return dunningPage_; }
  TOPHistoryPage* HistoryPage() const { return historyPage_; }
  // "Ausgabe" on the page "Mahnen": the dunning letters, then the list read again.
  void PrintDunningLetters();
  // The count, "Wert" or "offen" (column 0 to 2) shown for a direction.
  QString TotalText(bool incoming, int column) const;

  // ---- Entering, changing and deleting (OPBooking.cpp)
  void TBNeuClick();
  void TBAendernClick();
  void TBSpeichernClick();
  void TBNSpeichernClick();
  void TBLoeschClick();      // the first "Löschen"
  void TBLoeschenClick();    // the confirming one
  void TBN_LoeschenClick();  // "Nicht löschen"
  void LabelEinAusClick();   // toggles the direction of a new item
  bool NewItemMode() const { return newItem_; }
  QLabel* TermsHint() const { return termsHint_; }
  // The pop-up menus of the account and the project field as they would open now.
  QMenu* AccountMenu();
  QMenu* ProjectMenu();

  // ---- The payment run (OPPaymentRun.cpp)
  // Shift + left click on node: toggles it, a group with the items that follow it.
  void MarkClick(int node);
  // Item images 6 <-> 8 (not with the firm's SEPA bank data) and 7 <-> 9.
  void ToggleTransferMark(int node);
  // For a node now marked whose record is flagged DTA: asks, and No toggles it back.
  void ConfirmRepeatTransfer(int node);
  // "DTA fälligen OP´s makieren" / "DTA zurücksetzen": toggles every item expected before today.
  void MarkDueItems();
  // The hint lines of the marked item's payee's bank data; none when they pass.
  QStringList CheckBankData(uint32_t position);
  void TBDTAClick();
  int MarkedCount() const { return marked_; }
  bool Marked(int node) const;
  const QStringList& RunList() const { return runList_; }
  // The hint window of the bank check (nullptr before the first one).
  TInfo* HintWindow() const { return hints_; }

  // ---- Payments
  void TBBuchenClick();
  // "Verbuchen" (customer panel) and "Zahlen" (supplier panel).
  void SBVerbuchenClick() { BookPayment(true); }
  void SBzahlenClick() { BookPayment(false); }
  // "Ausbuchen" of the customer or the supplier panel.
  void SBOpAusbuchenClick(bool customer);
  // "Zahlschein  " ('Z', customer panel), "&Überweisung" ('U', 'P' with SEPA bank data) and
  // "Scheck" ('S') of the supplier panel (OPSlips.cpp): the bank form of the shown item.
  void PrintSlip(QChar kind);
  QGroupBox* PaymentPanel(bool customer) const { return customer ? debPanel_ : krePanel_; }
  // A field of a payment panel ("DEBZahlbetrag", "KreSKProz", ...).
  QLineEdit* PaymentField(const QString& name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolbar();
  QWidget* BuildBookingPage();
  QWidget* BuildRecordPanel(QWidget* parent);
  QWidget* BuildTotals(QWidget* parent);
  void OpenViews();
  void ShowReorgReminder();
  void RefreshOpenItems(bool import, bool list);
  void BuildTree();
  void ShowTotals();
  void NodeChanged(int node);
  void ShowRecord(const receivables::OpenItem* item);
  void SetDirectionLabels(bool outgoing);
  void EnableRecordButtons();
  void ResetVatNote();
  void SetBusy(bool busy);
  void TreeKey(QKeyEvent* event);
  void CloseLater();
  void PageChanged(int page);

  // ---- Entering and booking (OPBooking.cpp)
  QWidget* BuildPaymentPanels(QWidget* parent);
  void ConnectRecordPanel();
  void SetPanelEditable(bool editable);
  void SetDeleteColour(bool on);
  void ShowDateColours();
  // The panel's entries over item_; false (with a message) when a field holds no number or date.
  bool ReadPanel(receivables::OpenItem& item);
  bool CheckAccount(bool fromChange);
  // Name (and with texts the booking texts) and terms_ from the address of item's account in the
  // shown direction; false when there is none.
  bool TakeAddress(receivables::OpenItem& item, bool texts);
  // Empties the name and booking text when an address filled them in.
  void DropAddressTexts(receivables::OpenItem& item);
  // F2: the address search for a new item; Alt+F2: the address's name and texts again, stored.
  void KontoKeyDown(QKeyEvent* event);
  void SearchAccount();
  // F2 in a new item: the project search; its invoice date becomes the document date.
  void SearchProject();
  void DocumentDateRule();
  void FieldLeft(const QString& name);
  void ShowTermsHint();
  void LeaveEditing();
  // The position of the shown item node; nullopt for none.
  std::optional<uint32_t> ShownPosition() const;
  // Reads the shown item again under its lock; false (the user told) when it is held elsewhere,
  // which the panel then shows as stored unless showHeld is false, or cannot be read.
  bool LockShown(receivables::OpenItem& stored, bool showHeld = true);
  void Failed(const receivables::TBookStatus& status);
  // The tree built again, the item at position selected when it is still there.
  void Rebuild(std::optional<uint32_t> position);
  void HidePaymentPanels();
  void PresetPayment(bool customer);
  void PaymentFieldLeft(const QString& name);
  bool ReadPayment(bool customer, receivables::TPaymentInput& payment, double& date);
  bool AmountToCheck(bool customer);
  void ConnectSlipButtons();
  void BookPayment(bool customer);
  // After the record was stored or deleted: the history entry and, for a customer, the hand-over.
  void WriteHistoryAndHandOver(const receivables::OpenItem& item, bool customer,
                               const receivables::TPaymentInput& payment, double paymentDate,
                               double previouslyPaid);

  // ---- The payment run (OPPaymentRun.cpp)
  bool SepaBankData() const;
  void ShowMarkCount();
  // Flags one written item DTA and with book books its amount and discount, deleting it when
  // settled; false when the item could not be stored (reason added to failures).
  bool FlagAndBook(const receivables::TWrittenItem& written, bool book, QStringList& failures);

  TOP_FormServices services_;
  TOpenItemImportHook import_;
  std::unique_ptr<TVAccess> op_, customers_, suppliers_, oph_;
  std::unique_ptr<receivables::TOpenItemBook> book_;
  bool opened_ = false;
  bool shown_ = false;
  bool activated_ = false;
  bool prepared_ = false;
  bool closing_ = false;  // marked itself closing after an error: may close while busy
  bool busy_ = false;
  bool outgoing_ = true;
  int sort_ = 0;
  int mode_ = 1;
  int lastMode_ = 1;
  int marked_ = 0;       // items marked for the payment run
  QStringList runList_;  // the last hand-over's, kept until the next
  TInfo* hints_ = nullptr;
  std::optional<receivables::OpenItem> item_;

  QToolBar* toolbar_ = nullptr;
  std::map<Button, QAction*> actions_;
  QTabWidget* pages_ = nullptr;
  QButtonGroup* sorts_ = nullptr;
  QTreeView* treeView_ = nullptr;
  receivables::TOpenItemTreeModel* model_ = nullptr;
  QMenu* popup_ = nullptr;
  QWidget* recordPanel_ = nullptr;
  QLabel* directionLabel_ = nullptr;
  QLabel* accountLabel_ = nullptr;
  QLabel* vatLabel_ = nullptr;
  QLabel* vatNote_ = nullptr;
  QCheckBox* dta_ = nullptr;
  QPushButton* dunning_ = nullptr;  // "&Mahnung", for customers' items
  TOPDunningDataPanel* dunningPanel_ = nullptr;
  TOPDunningPage* dunningPage_ = nullptr;
  TOPHistoryPage* historyPage_ = nullptr;
  std::map<QString, QLineEdit*> fields_;
  // Counts and sums per direction (row) and column.
  QLabel* totals_[2][3] = {};
  QDialog* wait_ = nullptr;
  QLabel* waitText_ = nullptr;
  QProgressBar* waitProgress_ = nullptr;

  // Entering and booking.
  bool newItem_ = false;
  bool changing_ = false;                // "Ändern" holds the item's lock
  bool autoDates_ = false;               // the document date sets the other dates
  bool typedByHand_ = false;             // the customer amount was typed
  bool checkAmount_ = false;             // a payment date was typed: the next booking stops once
  bool leaving_ = false;                 // a field's exit runs
  std::map<bool, QString> lastAccount_;  // per direction (true: outgoing)
  receivables::TPaymentTerms terms_;
  QLabel* termsHint_ = nullptr;
  QGroupBox* debPanel_ = nullptr;
  QGroupBox* krePanel_ = nullptr;
  std::map<QString, QLineEdit*> paymentFields_;
  QMenu* accountMenu_ = nullptr;
  QMenu* projectMenu_ = nullptr;
};
