// TWKBelegBook: the post-calculation window, module 11 "Nachkalkulation". The frame (side bar,
// function keys, project and position choice, booking date and range, cost centre) and the
// booking page with its five entry panels over the core's amount rules; the shared search list
// over projects, staff, wage kinds, articles, suppliers and devices; the panels' menus; the month
// journal "Tabelle" read-only; the printer settings of the print page "Listen"; the evaluation
// pages "Projekt" and "Statistik" (EvaluationPages.h). The cost page, the transfer to accounting
// and the journal's editing come later: their side-bar items stay disabled.
#pragma once

#include <QDate>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "jobcost/core/Disposition.h"
#include "jobcost/core/Journal.h"
#include "jobcost/core/Panels.h"
#include "jobcost/forms/CostPage.h"
#include "report/forms/PrintSettingsPanel.h"
#include "report/forms/QRStandardPreview.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class TBTR_ListBox;
class TCustomOutBar;
class TForm_Controll;
class TPos_Kalk;
class TVAccess;
class TBTRVTable;
class TDM_Btrieve;
namespace jobcost {
class TCostPage;
class TEvaluationPages;
class TJournalView;
class TProjectBookings;
class TTransferPage;
class TListsPage;
}  // namespace jobcost
namespace print {
class TReportOutput;
}  // namespace print

struct TWKBelegBookServices {
  TForm_Controll* Controll = nullptr;
  QString FirmPath1;
  QString DataPath;
  bool NewDataFormat = true;
  jobcost::TWageDefaults WageDefaults;
  double FirstVatRate = 0;
  std::array<QString, 10> Units;
  // The catalogue search in pick mode over the materials: the chosen article's record position.
  // Absent: the extended article search button stays disabled.
  std::function<std::optional<uint32_t>(QWidget* parent)> PickMaterial;
  // The print page's printers, papers and trays.
  print::TPrintSettingsServices PrintPanel;
  // Preview and printer of the statistics grid; absent: its "Drucken" and "Vorschau" stay
  // disabled.
  print::TReportOutput* Output = nullptr;
  // The project search; the chosen project's number, empty when cancelled. Absent: "Statistik"
  // without a project shows empty pages and the cost page's project fields take typing only.
  std::function<QString(QWidget* parent)> SearchProject;
  // The project explorer on the project's record, view only; absent: "Projekt-Eigenschaften"
  // stays disabled.
  std::function<void(QWidget* parent, uint32_t position)> ShowProjectProperties;
  // The dialogs of the lists' embedded preview; empty: the desktop's.
  print::TPreviewHooks PreviewHooks;
  std::function<void()> Beep;
  std::function<QDate()> Today;
  // The data module the journal's table views of the pages "Kosten" and "Fibuübergabe" open on;
  // absent: both pages stay disabled.
  TDM_Btrieve* DataModule = nullptr;
  // Gives a table view the fields and keys of the schema's table.
  std::function<void(const std::string& table, TBTRVTable& view)> DefineTable;
  // The save dialog of the payroll file; empty when cancelled. Absent: the export is refused.
  std::function<QString(QWidget* parent, const QString& folder)> PayrollFileName;
  std::function<void(const QString& folder)> OpenFolder;
  // The cost table's save and open dialogs; absent: its exports and layouts stay disabled.
  jobcost::TFileDialog SaveFileName;
  jobcost::TFileDialog OpenFileName;
  std::function<void(const QString& text)> Hint;  // the main window's status line
};

class TWKBelegBook : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kPlacementSection = "ErfassungBeleg";

  explicit TWKBelegBook(TWKBelegBookServices services, QWidget* parent = nullptr);
  ~TWKBelegBook() override;

  // The function keys and Ctrl/Alt+Enter, from the window and from every field.
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
  // The project by its number; false when there is none.
  bool ChooseProject(const QString& number);
  void ShowPage(const QString& caption);
  bool ChooseProjectAt(uint32_t position);
  void ChooseKind(int kind);
  void Book(bool repeat);
  // A panel menu's command: "Personal", "Lohnart", "Suchen", "Manuell", "Dispoliste".
  void MenuCommand(int kind, const QString& command);
  // The extended article search (F2 in the article search field).
  void ExtendedArticleSearch();
  // The list's current record into the panel of its owner field.
  void TakeListRecord();

  // What the tests look at.
  int Kind() const { return kind_; }
  bool Changed() const { return changed_; }
  bool BookEnabled() const;
  QPushButton* FunctionButton(int key) const;
  QTreeWidget* Tree() const { return tree_; }
  QSpinBox* YearField() const { return year_; }
  QLabel* FilterLabel() const { return filterLabel_; }
  QTableWidget* Journal() const { return journal_; }
  QDateEdit* DateField() const { return date_; }
  QLineEdit* BisField() const { return bis_; }
  QLineEdit* StaffField() const { return perNr_; }
  QLineEdit* WageKindField() const { return lhaNr_; }
  QLineEdit* ArticleField() const { return matNr_; }
  QLineEdit* DeviceField() const { return gerNr_; }
  QLineEdit* ExternalSupplierField() const { return frmNr_; }
  TBTR_ListBox* SearchList() const { return searchList_; }
  QLineEdit* ListOwner() const { return listOwner_; }
  QToolButton* MenuButton(int kind) const;
  QString RememberedCommand(int kind) const;
  QTableWidget* DispoTable() const { return dispoTable_; }
  QCheckBox* ConstantSupplierSwitch() const { return liefConst_; }
  QWidget* ConstantSupplierPanel() const { return liefConstPanel_; }
  QLineEdit* ConstantSupplierNumber() const { return liefConstNr_; }
  QLineEdit* ConstantSupplierName() const { return liefConstName_; }
  QSplitter* Splitter() const { return split_; }
  QLabel* PositionLabel() const { return positionLabel_; }
  print::TPrintSettingsPanel* PrinterPanel() const { return printPanel_; }
  TCustomOutBar* OutBar() const { return outBar_; }
  QDoubleSpinBox* TimeField() const { return perZeit_; }
  QLineEdit* VoucherKindField() const { return vBuchArt_; }
  QDoubleSpinBox* GrossField() const { return vBrutto_; }
  QStackedWidget* Pages() const { return pages_; }
  QComboBox* CostCentreList() const { return costCentre_; }
  QLineEdit* VoucherAccountField() const { return vKtoNr_; }
  // The pages "Projekt" and "Statistik"; null until one was first chosen.
  jobcost::TEvaluationPages* Evaluation() const { return evaluation_; }
  // The pages "Kosten" and "Fibuübergabe"; null until first chosen.
  jobcost::TCostPage* CostPage() const { return costPage_; }
  jobcost::TTransferPage* TransferPage() const { return transferPage_; }
  // The project page's bookings under their filter bar; null until "Projekt" was first chosen.
  jobcost::TProjectBookings* ProjectBookings() const { return projectBookings_; }
  // The page "Listen".
  jobcost::TListsPage* Lists() const { return lists_; }
  // A booking or an evaluation worker is running.
  bool Busy() const;
  const jobcost::TBookingRecord& LastBooking() const { return booking_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Enter that a field left over stays in the window: the main window would open a module on it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* BuildBookingPage();
  QWidget* BuildJournalPage();
  QWidget* BuildPrintPage();
  QToolButton* BuildMenu(int kind, const QStringList& commands);
  QWidget* BuildWagePanel();
  QWidget* BuildMaterialPanel();
  QWidget* BuildExternalPanel();
  QWidget* BuildDevicePanel();
  QWidget* BuildVoucherPanel();
  void OpenTables();
  void FirstShow();
  // The search fields: which list kind, key and view each serves.
  struct TSearchField {
    QLineEdit* field;
    char kind;
    int16_t key;
    TVAccess* view;
    int panel;  // the panel whose "Manuell" switches its searching off; 0 none
  };
  const TSearchField* SearchFieldOf(const QObject* field) const;
  bool Searching(const TSearchField& f) const;
  void ShowSearch(const TSearchField& f);
  void CloseSearch();
  // The view on the first record the list shows for the field's text; false when there is none.
  bool PositionAtText(const TSearchField& f);
  void TakeRecord(const TSearchField& f);
  bool SearchFieldKey(const TSearchField& f, QKeyEvent* key);
  void ShowProjectSearch();
  void TakeStaff();
  void TakeWageKind();
  void TakeArticle();
  void TakeDevice();
  void TakeSupplier(QLineEdit* owner);
  void Recalc();
  void LoadMonth();
  void ShowEvaluation(bool statistics);
  // The field a Tab out of field goes to, when it is one of the fields that lead on.
  QWidget* ExitTarget(QObject* field) const;
  void BuildTree();
  void FillDispo();
  jobcost::TBookingCommon Common() const;
  void ClearPanel();
  void ToggleZoom();
  void ConstantSupplierSwitched(bool on);
  void Message(const QString& text);
  void Warn(const QString& text);

  TWKBelegBookServices services_;
  std::unique_ptr<TVAccess> fkt_, pos_, los_, tit_, pma_, lma_, per_, lha_, mat_, kre_, ger_, bel_,
      lag_;
  bool shown_ = false;
  bool changed_ = true;
  bool recalcing_ = false;
  int kind_ = 0;
  uint32_t projectPosition_ = 0;
  QString projectKey_;
  uint32_t positionChosen_ = 0;
  QString positionNr_, positionText1_, positionText2_;
  QStringList bookingKinds_;
  jobcost::TBookingRecord booking_;
  jobcost::TDispositionList dispo_;
  std::vector<TSearchField> searchFields_;
  QLineEdit* listOwner_ = nullptr;
  // Per kind (index 1 to 4): the menu command last chosen and whether "Manuell" is on.
  std::array<QString, 5> remembered_;
  std::array<bool, 5> manual_{};
  std::array<QToolButton*, 5> menuButtons_{};
  bool zoomed_ = false;
  // The busy flags and the page lock of the evaluation pages; the close waits for their workers.
  bool busy_ = false;
  bool pageLock_ = false;
  QTimer* closeTimer_ = nullptr;
  jobcost::TEvaluationPages* evaluation_ = nullptr;
  // The journal's table views of the cost page (`BelegDB`) and of the transfer (`FibuDB`).
  std::unique_ptr<TBTRVTable> belegDB_, fibuDB_, tempBelegDB_;
  // The group footers' project targets read on views of their own.
  std::unique_ptr<TVAccess> targetFkt_, targetPos_;
  std::unique_ptr<TPos_Kalk> targetEngine_;
  jobcost::TCostPage* costPage_ = nullptr;
  jobcost::TTransferPage* transferPage_ = nullptr;
  jobcost::TProjectBookings* projectBookings_ = nullptr;
  std::unique_ptr<TBTRVTable> projektDB_;
  void ShowCostPage();
  void ShowTransferPage();
  jobcost::TListsPage* lists_ = nullptr;

  TCustomOutBar* outBar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLineEdit* projectEdit_ = nullptr;
  QLineEdit* projectCustomer_ = nullptr;
  QLineEdit* projectSite_ = nullptr;
  QWidget* projectSearch_ = nullptr;
  QLabel* projectLabel_ = nullptr;
  QCheckBox* liefConst_ = nullptr;
  QWidget* liefConstPanel_ = nullptr;
  QLineEdit *liefConstNr_ = nullptr, *liefConstName_ = nullptr, *liefConstBeleg_ = nullptr;
  QSplitter* split_ = nullptr;
  TBTR_ListBox* searchList_ = nullptr;
  QPushButton* sbFragment_ = nullptr;
  print::TPrintSettingsPanel* printPanel_ = nullptr;
  QDateEdit* date_ = nullptr;
  QLineEdit* bis_ = nullptr;
  QComboBox* costCentre_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLabel* positionLabel_ = nullptr;
  QStackedWidget* panels_ = nullptr;
  QTableWidget* dispoTable_ = nullptr;
  std::array<QPushButton*, 10> functionButtons_{};  // F2..F9, "+", unused
  QPushButton* bookButton_ = nullptr;
  QPushButton* repeatButton_ = nullptr;
  // Wage
  QLineEdit *perNr_, *perName_, *lhaNr_, *lhaName_, *perBelegNr_, *perBeleg_, *perKtoNr_;
  QCheckBox *lhaZeit_, *prozOn_, *prozAOn_, *zulOn_;
  QComboBox* perEinheit_;
  QDoubleSpinBox *perLohn_, *perZeit_, *perStdLohn_, *perProz_, *perProzA_, *perZul_, *perRate_,
      *perGesamt_;
  jobcost::TWagePanel wage_;
  // Material and external services
  QLineEdit *matNr_, *matText1_, *matText2_, *matBelegNr_, *matBeleg_, *matKtoNr_;
  QCheckBox* matLager_;
  QComboBox* matEinheit_;
  QDoubleSpinBox *matMenge_, *matPreis_, *matProz_, *matZuschlag_, *matGesamt_;
  jobcost::TMaterialPanel material_;
  QLineEdit *frmNr_, *frmText_, *frmBelegNr_, *frmBeleg_, *frmKtoNr_;
  QComboBox* frmEinheit_;
  QDoubleSpinBox *frmMenge_, *frmPreis_, *frmProz_, *frmZuschlag_, *frmGesamt_;
  jobcost::TExternalPanel external_;
  // Device
  QLineEdit *gerNr_, *gerText_, *gerBelegNr_, *gerBeleg_, *gerKtoNr_;
  QDoubleSpinBox *gerStunden_, *gerSatz_, *gerFahrer_, *gerHelferStd_, *gerHelfer_, *gerGesamt_;
  jobcost::TDevicePanel device_;
  // Voucher
  QLineEdit *vBuchArt_, *vLiefNr_, *vLiefName_, *vBelegNr_, *vBeleg_, *vKtoNr_;
  QDoubleSpinBox *vNetto_, *vMwSt_, *vProz_, *vBrutto_;
  QLineEdit* vSkonto_;
  QSpinBox* vSktTg_;
  jobcost::TVoucherPanel voucher_;
  // Month journal
  QSpinBox *month_ = nullptr, *year_ = nullptr;
  QLabel* filterLabel_ = nullptr;
  QTableWidget* journal_ = nullptr;
  jobcost::TJournalView* journalView_ = nullptr;
  QToolButton* fieldSort_ = nullptr;
  QLabel* journalSum_ = nullptr;

 public:
  jobcost::TJournalView* JournalView() const { return journalView_; }
  QToolButton* FieldSortButton() const { return fieldSort_; }
  QLabel* JournalSum() const { return journalSum_; }
  // "Letzte Bng.".
  void JumpToLastBooking();
};
