// TWKBestellung: the module window "Bestellung" (module 38, form name WKBestellung). The buyer
// builds an order proposal from projects, catalogue materials and service parts lists
// ("Disposition"), takes it over into one order per supplier, changes and prints orders.
//
// What a caller may rely on:
// - The window opens its table views through the catalogue when it is created and closes them with
//   itself. An order head opened for changing is read with the single-record no-wait lock and kept
//   locked until it is saved, dropped, another order is opened or the window closes; for a print
//   the lock is given up (the print writes the head) and taken again afterwards.
// - Later work comes in through TWKBestellungHooks; an absent member does nothing and the side-bar
//   items that need it are disabled.
// - Dialogs (address search, project search, supplier prices, presets) are services: tests hand
//   in their own, the program the suite's windows.
// - Messages go through the message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "MessageService.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderSave.h"
#include "purchase/core/Warranty.h"
#include "purchase/forms/BESVorEin.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolBox;
class QToolButton;
class TBestellwerte;
class TBTR_ListBox;
class TForm_Controll;
class TMainWindowHost;
class TSuiteLibraries;
class TVAccess;
class TWKBestellung;
class TWKCheckBox;
class TWKStringEdit;
class TWKNumericEdit;

namespace search {
class TMatListe;
struct TMatListeRow;
}  // namespace search

namespace purchase {
class TOrderProposal;
}

namespace masterdata {
struct TLiefPreisInit;
struct TLiefPreisResult;
}  // namespace masterdata

namespace purchase {

// The work modes the side-bar items set.
enum TWorkMode : int {
  kModeNone = -1,
  kDisposition = 0,
  kAenderung = 1,
  kLoeschen = 2,
  kVerbuchung = 3,
  kKopieren = 6,
  kAusgabeBestellung = 8,
  kPreisvergleich = 9,
  kRueckstand = 10,
  kPreisanfrage = 12,
  kUebersicht = 13,
};

// What the order chooser is asked for and what it answers.
struct TOrderChooserRequest {
  QString start;     // the number of the last order opened
  bool forDeletion;  // mode letter "L": kind "B", search mode "LOESCH"
};
struct TOrderChoice {
  QString number;
  uint32_t headPosition = 0;  // physical position of the BKO record
};

// An amount as the order window shows it: two decimals with the decimal comma, no grouping.
QString OrderAmountText(double value);

// An address the generic search dialog chose.
struct TChosenAddress {
  QString Konto, Anrede, Bezeichn, Branche, Strasse, Ort, KreKennung;
};

// The project search as the proposal uses it: the chosen positions ("...;position" entries), the
// selected material-list lines, and whether it was cancelled.
struct TProjectSearchRequest {
  uint32_t projectPosition = 0;
  bool twoLevel = true;
};

// Calls into later work. Every member may be absent.
struct TWKBestellungHooks {
  // The side-bar handler of the order commands: (window, page 0/1, item caption). Set, it handles
  // every item, "Disposition" included.
  std::function<void(TWKBestellung& window, int page, const QString& item)> ItemHandler;
  // "ProjektSuchen": the project number chosen, empty for none.
  std::function<QString(QWidget* parent)> ProjektSuchen;
  // The order chooser ("Bestellung wählen..."). nullopt: nothing chosen (or, for deletion, the
  // chooser did its work).
  std::function<std::optional<TOrderChoice>(QWidget* parent, const TOrderChooserRequest& request)>
      ChooseOrder;
  // The booking of one row's delivery (row index in the single rows, table column 1..15; -1
  // without).
  std::function<void(TWKBestellung& window, int row, int column)> BookPosition;
  // After the bookings of one committed cell or one delivery command in booking mode, once: the
  // order's state from its rows and the invoice of a delivered order.
  std::function<void(TWKBestellung& window)> CheckDeliveryComplete;
  // The order print ("Bestelldruck"): (parent, work mode, order number or, in mode 13, project).
  // True when it was shown.
  std::function<bool(QWidget* parent, int mode, const QString& subject)> PrintOrder;
  // The deletion of the orders of a creation-date range; the window holds no order meanwhile.
  std::function<void(QWidget* parent)> DeleteOrderRange;
  // The warranty window: an order position as a new record, and the search over every record.
  std::function<void(QWidget* parent, const TWarrantyRecord& fromPosition)> WarrantyForPosition;
  std::function<void(QWidget* parent)> WarrantySearch;
  // "Abgleich Projekt(e)": the caption of the chosen item ("Preise" or "Faktoren").
  std::function<void(TWKBestellung& window, const QString& caption)> Reconcile;
};

// The two text files of an order head.
enum TOrderTextKindNo : int { kNoText = 0, kPreText = 1, kEndText = 2 };
inline constexpr int kMaxTextName = 128;

}  // namespace purchase

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TWKBestellungServices {
  TForm_Controll* Controll = nullptr;
  // The main window: the entry "UGL" and the pending orders of the wholesaler exchange.
  TMainWindowHost* Host = nullptr;
  // The wholesaler exchange library; nullptr: not loaded.
  TSuiteLibraries* Libraries = nullptr;
  // The generic search dialog for addresses of kind 'K' or 'D'. Unset: nothing is chosen.
  std::function<std::optional<purchase::TChosenAddress>(QWidget* parent, char kind)> ChooseAddress;
  // The supplier-price dialog (F7). Unset: F7 does nothing.
  std::function<masterdata::TLiefPreisResult(QWidget* parent,
                                             const masterdata::TLiefPreisInit& init)>
      SupplierPrices;
  // The project search for a proposal: shows it for the project and hands the positions and
  // material-list lines taken over to the window's take-over calls. Unset: no project take-over.
  std::function<void(TWKBestellung& window, const purchase::TProjectSearchRequest& request)>
      ProjectSearch;
  // The booking presets of the logged-in user. Unset: the window asks for none.
  std::optional<TBESVorEinServices> Presets;
  // The file dialog of the order texts: (parent, title, document directory, create a new file);
  // the chosen name, empty for none. Unset: the program's file dialogs.
  std::function<QString(QWidget* parent, const QString& title, const QString& dir, bool create)>
      ChooseTextFile;
  // How the presets dialog is shown; unset: modally.
  std::function<void(TBESVorEinForm& dialog)> ShowPresetsDialog;
  // How the "Bestellwerte" dialog of a delivered order's invoice is shown; unset: modally.
  std::function<void(TBestellwerte& dialog)> ShowInvoiceValues;
  purchase::TWKBestellungHooks Hooks;
};

namespace purchase {

// The table's columns numbered 1..15 (0 is the row header).
enum TOrderColumn : int {
  kColProjekt = 1,
  kColArtikelNr,
  kColArtBestellNr,
  kColLiefNr,
  kColAMenge,
  kColBMenge,
  kColBuchMenge,
  kColLMenge,
  kColRueckstand,
  kColBez,
  kColEPreis,
  kColRabatt,
  kColGPreis,
  kColEinheit,
  kColBestellen,
  kColumnCount = 15
};

// The positions table's model over the window's current view (single or collected rows).
class TOrderRowModel : public QAbstractTableModel {
 public:
  TOrderRowModel(TWKBestellung& window, QObject* parent);
  void Reset();
  void RowChanged(int row);
  static int SpecColumn(int modelColumn) { return modelColumn + 1; }
  static int ModelColumn(int specColumn) { return specColumn - 1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  TWKBestellung& window_;
};

// The description cell: a memo of 82 characters, returns allowed, 1.5 times as wide and twice as
// tall as the cell.
class TMemoDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  bool eventFilter(QObject* object, QEvent* event) override;
};

// The release box: 0, 1 and, in the collected view, the grey 2; a click steps it.
class TReleaseDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return nullptr;
  }
};

}  // namespace purchase

class TWKBestellung : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Bestellung");
  inline static const QString kPlacementSection = QStringLiteral("Bestellung");
  static constexpr int kMinWidth = 720;
  static constexpr int kMinHeight = 500;

  explicit TWKBestellung(TWKBestellungServices services, QWidget* parent = nullptr);
  ~TWKBestellung() override;

  // ---- Operations of the window and its sibling work
  void ShowToolbarSet(int set);
  int ToolbarSet() const { return toolbarSet_; }
  void EnableOutbar(bool on);
  // The side-bar item chosen: the hook's handler, else the window's own modes.
  void OutBarItemClicked(int page, const QString& item);
  void SetWorkMode(int mode);
  int WorkMode() const { return workMode_; }
  // Column visibility by work mode.
  void ShowColumnsOfMode();
  // "Disposition": the project menu, toolbar set 3.
  void StartDisposition();
  bool SelectOrder(char modeLetter);
  void ShowHeadState();
  // Reads the held head again by its position with the lock, as after an update of it (which gives
  // the lock up); false, with a message, when it is held elsewhere.
  bool RelockHead();
  void TB_PRINTClick();
  void TB_DispoEndClick();
  void TB_BeendenClick();
  void TB_sammelnClick(bool down);
  // The take-over of a proposal: "&Bestellung erstellen", the next supplier, "&Speichern" and
  // "&Nicht speichern".
  void TB_BestellenClick();
  void NextSupplierOrder();
  void TB_SpeichernClick();
  void TB_NSpeichernClick();
  // The row to fill next (a free last row, else a new one with the current project).
  void NextFreeRow();
  // The supplier exists as an address of kind "K"; only a missing key counts as missing.
  bool SupplierExists(const QString& supplier);
  // The supplier's address into the supplier view (key 0, kind "K"); the engine's status.
  int16_t ReadSupplier(const QString& supplier);
  // True when an address was chosen.
  bool ChooseSupplier(bool head);
  void ChooseSupplierPrice();
  bool OutBarItemEnabled(int page, const QString& item) const;
  QString Hint() const { return hint_; }
  // Project menu buttons "Projekte", "Artikel", "Leistungen", "Manuell".
  void ProjektMenueButtonClick(const QString& caption);
  void ClearRows();
  void LoadOrderPositions(const QString& number);
  void BuildCollectedRows(bool show);
  void SumReleasedValue();
  bool CheckOneSupplier();
  // A change of a collected row (row index of the collected view) into its single rows.
  void ApplyToSingleRows(purchase::TRowChange change, int collectedRow,
                         const purchase::TRowChangeValue& value);
  // Keys of the table on the active row (row index of the current view).
  void DeletePressed();
  void ActiveCellChanged(int row, int column);
  void DrawOrderNumber();
  // The delivery commands of the booking menu ("Verbuchung"), on the active row.
  void liefkomplettClick();       // "Bestellung komplett geliefert"
  void liefPosMengeClick();       // "Positionsmenge geliefert"
  void Positionerledigt1Click();  // "Position erledigt"
  // After the bookings of a commit or a delivery command: the hook's check, in booking mode.
  void CheckDeliveryComplete();
  // The hint of a row's project position, looked up in the project chain.
  QString ProjectPositionHint(const purchase::TOrderRow& row);
  // The labels under the table and the box "EK" from the user's booking presets.
  void ShowBookingOptions();
  QLabel* BookingLabel(int n) const { return bookingLabels_[size_t(n)]; }
  QCheckBox* PriceBox(const char* caption) const;
  // A proposal's rows are in: buttons and the collected view follow.
  void RowsTakenOver();
  // The project search's take-overs: the chosen positions (with the material list whose prices
  // count when the lowest price was asked for) and the chosen material-list lines.
  void TakeProjectPositions(const QStringList& chosen, const search::TMatListe* lowestPrices);
  void TakeMaterialList(const std::vector<search::TMatListeRow>& lines);
  // The presets dialog ("Optionen"); nullptr without presets.
  TBESVorEinForm* PresetsDialog() const { return presets_.get(); }

  // ---- The order commands of the side bar, the order texts and the small handlers
  // False with the message about "Speichern" while a change is not saved or dropped.
  bool ChangeEnded();
  void CopyOrder();
  // kind kPreText or kEndText; an empty name: the text is not used.
  void AssignOrderText(int kind, const QString& name);
  void ShowOrderTextNames();
  QString OrderText(int kind) const {
    return kind == purchase::kPreText || kind == purchase::kEndText ? orderTexts_[size_t(kind - 1)]
                                                                    : QString();
  }
  QLineEdit* OrderTextField(int kind) const { return textFields_[size_t(kind - 1)]; }
  QPushButton* OrderTextButton(int kind) const { return textButtons_[size_t(kind - 1)]; }
  // The menu of a text button, its items enabled for the kind.
  QMenu* OrderTextMenu(int kind);
  void OrderTextCommand(int kind, const QString& item);
  void ShowOrderValues(bool value, bool minimum);
  void FillCustomerOfRow(int singleRow);
  void SortedOverviewHint();
  // The project search; true when a project was chosen (then ProjectNumber()).
  bool ProjektSuchen();
  QString ProjectNumber() const { return projectNumber_; }
  void Projektzuordnen1Click();
  void TB_HauptLiefClick();
  void GARUeberClick();
  void GARVerwClick();
  void ReconcileClick(const QString& caption);
  void tiThreadCheckTimer();

  // Edits of the table, as the model hands them in (column 1..15, row of the current view).
  bool CanEdit(int row, int column) const;
  void CellEdited(int row, int column, const QVariant& value);

  // ---- State for the model and tests
  purchase::TOrderRows& Rows() { return rows_; }
  const purchase::TOrderRows& Rows() const { return rows_; }
  bool CollectedView() const { return rows_.CollectedView(); }
  int MarkedRow() const { return markedRow_; }
  bool HeadLocked() const { return headLocked_; }
  uint32_t HeadPosition() const { return headPosition_; }
  QString CurrentSupplier() const { return currentSupplier_; }
  QString CurrentProject() const { return currentProject_; }
  QString CurrentCustomer() const { return currentCustomer_; }
  bool TakeOverActive() const { return takeOver_; }
  double OrderValue() const { return orderValue_; }
  QString StatusText() const;
  const TWKBestellungServices& Services() const { return services_; }
  TForm_Controll& Controll() const { return *services_.Controll; }

  // The views, controls and buttons, for the sibling work and tests.
  TVAccess* HeadView() const { return heads_.get(); }
  TVAccess* FirmView() const { return firm_.get(); }
  TVAccess* PositionView() const { return positions_.get(); }
  TVAccess* View(const char* name) const;
  QPushButton* Button(const QString& caption) const;
  QList<QPushButton*> VisibleButtons() const;
  QToolBox* OutBar() const { return outBar_; }
  QListWidget* OutBarPage(int page) const { return pages_[size_t(page)]; }
  QTableView* Table() const { return table_; }
  purchase::TOrderRowModel* Model() const { return model_; }
  QWidget* ProjectMenu() const { return projectMenu_; }
  QWidget* LookupPanel(const QString& caption) const;
  TBTR_ListBox* ProjectList() const { return projectList_; }
  TBTR_ListBox* MaterialList() const { return materialList_; }
  TBTR_ListBox* ServiceList() const { return serviceList_; }
  QLineEdit* LookupField(const char* name) const;
  QLineEdit* HeadField(const char* field) const;
  QLabel* StatusLabel() const { return statusLabel_; }
  QCheckBox* TwoLevel() const { return twoLevel_; }
  QPlainTextEdit* ProjectAddress() const { return projectAddress_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildHead(QWidget* panel);
  void BuildLookup(QWidget* area);
  void BuildToolbar(QWidget* bar);
  void BuildOutBar();
  void OpenViews();
  void FormShow();
  void FormActivate();
  void ReleaseHeadLock();
  void RereadHead();
  void EnableTakeOverButtons();
  void RecalcRowTotal(purchase::TOrderRow& row);
  void LookupEntered(QLineEdit* field);
  void LookupTyped(QLineEdit* field);
  void LookupReturn(QLineEdit* field);
  void ShowProjectAddress(bool withSubject);
  void ChooseProjectPositions();
  void AddMaterialRow();
  void AddServicePartsList();
  bool ItemAvailable(int page, const QString& item) const;
  void SyncProposal();
  void ProposalDone();
  void SetCopyEnabled(bool on);
  // The common start of every side-bar item.
  void OutBarStart();
  void ChangeItem();
  void BookingItem();
  void DeletionItem();
  void DropOrder();
  void DispositionItem();
  void EnableOrderTexts(bool on);
  void TakeOrderTexts();
  // Updates the held head and holds it again; false (with message) when refused.
  bool UpdateHeldHead(const QString& failure);
  void TableMenu(const QPoint& globalPos);
  QString DocumentDirectory() const;
  TBTR_ListBox* ListOf(char kind) const;
  void ShowLookup(QLineEdit* field, const QString& start);
  // The supplier's address into the head; false when it is not found.
  bool FillHeadSupplier(const QString& supplier);
  void ShowMinimumValue();
  void BookingMenu(const QPoint& globalPos);
  void Book(int singleRow, int column);
  purchase::TUglServices UglServices();
  void ConvertOldTexts();
  void Show(MessageKind kind, const QString& text);
  MessageAnswer Ask(const QString& text, MessageButtons buttons, MessageAnswer preset);
  // The window's hint (the table's tool tip); refused edits say why here.
  void SetHint(const QString& text) const;
  bool UGLUsable() const;

  TWKBestellungServices services_;
  std::unique_ptr<TVAccess> firm_, projects_, materials_, supplierPrices_, services2_,
      serviceParts_, chain_, positionParts_, heads_, positions_, suppliers_, stock_, vouchers_;
  std::unique_ptr<TVAccess> searchTreeKeys_, searchTreeNumbers_, checkHeads_;
  std::unique_ptr<purchase::TOrderSave> save_;
  std::unique_ptr<purchase::TOrderProposal> proposal_;
  std::unique_ptr<TBESVorEinForm> presets_;
  bool viewsOpen_ = false;
  bool shown_ = false;
  bool inActivate_ = false;
  bool outbarEnabled_ = true;
  bool copyEnabled_ = false;
  mutable QString hint_;
  QString overviewProject_;
  QStringList supplierList_;  // the proposal's suppliers during a take-over
  int supplierIndex_ = 0;     // "lfdNr"

  int workMode_ = purchase::kModeNone;
  int toolbarSet_ = 1;
  QString currentSupplier_, currentProject_, currentCustomer_, lastOrder_;
  bool headLocked_ = false;
  uint32_t headPosition_ = 0;
  bool takeOver_ = false;
  bool waitingForData_ = true;
  bool someDelivery_ = false;
  bool manualEntry_ = false;
  int markedRow_ = -1;
  double orderValue_ = 0;
  QString projectMenuChoice_;
  purchase::TOrderRows rows_;

  QToolBox* outBar_ = nullptr;
  std::array<QListWidget*, 2> pages_{};
  QWidget* headPanel_ = nullptr;
  QLabel* takeOverCaption_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QLabel* counterLabel_ = nullptr;
  QLabel* orderValueLabel_ = nullptr;
  QLabel* minValueLabel_ = nullptr;
  QLineEdit* anlage_ = nullptr;
  QLineEdit* termin_ = nullptr;
  QToolButton* numberButton_ = nullptr;
  QPushButton* deliveryAddressButton_ = nullptr;
  QWidget* projectMenu_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* lookupArea_ = nullptr;
  QStackedWidget* lookupPanels_ = nullptr;
  TBTR_ListBox* projectList_ = nullptr;
  TBTR_ListBox* materialList_ = nullptr;
  TBTR_ListBox* serviceList_ = nullptr;
  QPlainTextEdit* projectAddress_ = nullptr;
  QCheckBox* twoLevel_ = nullptr;
  QTableView* table_ = nullptr;
  purchase::TOrderRowModel* model_ = nullptr;
  std::vector<QPushButton*> buttons_;
  std::array<QLabel*, 3> bookingLabels_{};
  std::array<QCheckBox*, 3> priceBoxes_{};  // "Rab", "VK", "EK"
  std::array<QString, 2> orderTexts_{};
  std::array<QPushButton*, 2> textButtons_{};
  std::array<QLineEdit*, 2> textFields_{};
  QMenu* textMenu_ = nullptr;
  QString projectNumber_;
  QTimer* threadCheck_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QPushButton* ugl_ = nullptr;
  QPushButton* sammeln_ = nullptr;
};
