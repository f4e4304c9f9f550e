// TWKBelegBook: the post-calculation window, module 11 "Nachkalkulation". The frame (side bar,
// function keys, project and position choice, booking date and range, cost centre) and the
// booking page with its five entry panels over the core's amount rules; the month journal
// "Tabelle" read-only. The evaluation pages, the transfer to accounting and the journal's editing
// come later: their side-bar items stay disabled.
#pragma once

#include <QDate>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "jobcost/core/Disposition.h"
#include "jobcost/core/Journal.h"
#include "jobcost/core/Panels.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class TCustomOutBar;
class TForm_Controll;
class TVAccess;

struct TWKBelegBookServices {
  TForm_Controll* Controll = nullptr;
  QString FirmPath1;
  QString DataPath;
  bool NewDataFormat = true;
  jobcost::TWageDefaults WageDefaults;
  double FirstVatRate = 0;
  std::array<QString, 10> Units;
  // The project search; absent: only a typed project number is taken.
  std::function<QString(QWidget* parent)> ChooseProject;
  std::function<void()> Beep;
  std::function<QDate()> Today;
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
  void ChooseKind(int kind);
  void Book(bool repeat);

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
  QDoubleSpinBox* TimeField() const { return perZeit_; }
  QLineEdit* VoucherKindField() const { return vBuchArt_; }
  QDoubleSpinBox* GrossField() const { return vBrutto_; }
  QStackedWidget* Pages() const { return pages_; }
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
  QWidget* BuildWagePanel();
  QWidget* BuildMaterialPanel();
  QWidget* BuildExternalPanel();
  QWidget* BuildDevicePanel();
  QWidget* BuildVoucherPanel();
  void OpenTables();
  void FirstShow();
  void TakeStaffNumber();
  void TakeArticleNumber();
  void TakeDeviceNumber();
  void TakeSupplierNumber(bool voucher);
  void Recalc();
  void LoadMonth();
  void BuildTree();
  void FillDispo();
  jobcost::TBookingCommon Common() const;
  void ClearPanel();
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
  // The busy flags and the page lock of the evaluation pages; the close waits for their workers.
  bool busy_ = false;
  bool pageLock_ = false;
  QTimer* closeTimer_ = nullptr;

  TCustomOutBar* outBar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLineEdit* projectEdit_ = nullptr;
  QLabel* projectLabel_ = nullptr;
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
};
