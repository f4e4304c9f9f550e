// TEinAusBuch_Form ("Rechnungs - Eingangs-/Ausgangsbuch", module 54): the receipts book for one
// direction at a time, filtered by a period and optionally by a range of invoice numbers, in a
// banded grid with sums. From it the user opens the entry editor, imports the invoice journal,
// prints, exports the view (Excel, HTML, XML, text), hands a period to DATEV, deletes the entries
// of a year, refreshes the search keys and loads or saves grid layouts.
//
// The rules are the receipts book's core (cash/core/ReceiptsBookView.h, ReceiptsBookTakeOver.h,
// DatevHandOver.h, receivables/core/ReceiptsBook.h); the window holds the book's rows in memory
// and reads them again after every change. While it is open the process holds the book for its
// workstation. Messages go through the service object's message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DBTypes.h"
#include "cash/core/DatevHandOver.h"
#include "cash/core/ReceiptsBookView.h"
#include "receivables/core/ReceiptsBook.h"

class MessageService;
class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolButton;
class QFrame;
class TBandedGrid;
class TBTRVTable;
class TForm_Controll;
#include "Hinweis.h"

namespace print {
class TReportOutput;
struct TReportPages;
}  // namespace print

namespace cash {

// The grid's columns, in the source model's order.
enum ReceiptsBookColumn {
  kColNrE,
  kColNrA,
  kColEA,
  kColDatum,
  kColBelegNr,
  kColProjektnr,
  kColKonto,
  kColName,
  kColSuchbegriff,
  kColNetto,
  kColMwst,
  kColMwStProz,
  kColBrutto,
  kColSachkonto,
  kColMwStNF,
  kColSachkontoNF,
  kColGesamtsumme,
  kColSkontoDatum,
  kColSkontoProz,
  kColSkontoWert,
  kColZielDatum,
  kReceiptsBookColumns
};

// The rows of the book under its filter, as the grid shows them: ascending by the running number
// of the view's direction. Only "Betrag" and "MwSt. NF" are edited in the grid; the edit goes
// through an editing function that stores the entry.
class TReceiptsBookModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Row {
    receivables::ReceiptsBookEntry entry;
    TBookmark mark;
  };
  // Stores the edited entry of a row; false leaves the row as it was.
  using EditEntry =
      std::function<bool(int row, receivables::ReceiptsBookEntry& entry, GridEditColumn column)>;

  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<Row> rows, bool outgoing);
  const std::vector<Row>& Rows() const { return rows_; }
  void SetEditEntry(EditEntry edit) { edit_ = std::move(edit); }
  bool Outgoing() const { return outgoing_; }

  // The footer: the count of the number column, the sums of Netto, MwSt., Betrag and Sk.-Wert
  // added in cents; "" for the other columns.
  QString FooterText(int column) const;
  static QString Money(double value);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<Row> rows_;
  bool outgoing_ = false;
  EditEntry edit_;
  QString accountCaption_ = QStringLiteral("Lieferant-Nr.");
  QString nameCaption_ = QStringLiteral("Lieferanten-Name");
};

struct TEinAusBuchServices {
  // The program's service object; required.
  TForm_Controll* Controll = nullptr;
  // Defines the book's fields on table and opens catalogue table 58 (a missing file is created);
  // false or an exception: not opened. Required.
  std::function<bool(TBTRVTable& table)> OpenBook;
  // The read-only rights of the book (ReadOnlyFlags entry 20); unset: none.
  std::function<bool()> ReadOnlyRights;
  // The firm's account of the VAT extra claim (Kto_Mwst_Nach); unset: read from the firm record.
  std::function<int32_t()> VatClaimAccount;
  // The journal's conversion into its present layout; unset: the conversion does not run.
  std::function<bool()> ConvertJournal;
  // The entry editor over the window's book standing on the entry (for an existing one); true
  // when the entry was stored. Unset: "Neu" and "Bearbeiten" are disabled.
  std::function<bool(QWidget* parent, TBTRVTable& book, bool isNew, bool outgoing,
                     const QDate& startDate, receivables::ReceiptNumberCounters& counters)>
      EditEntry;
  // The accounting export library; unset: "Datev" is disabled. ForgetDatev: the window is
  // gone, the main window lets go of the library's entry point.
  std::optional<DatevLibrary> Datev;
  std::function<void()> ForgetDatev;
  // Where the print of the view goes (its preview, from which it is printed); unset: "&Drucken"
  // is disabled.
  print::TReportOutput* Output = nullptr;
  // File dialogs; an empty answer: cancelled. filter in Qt's form, suffix without the dot.
  // Unset: the desktop's dialogs.
  std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                        const QString& filter, const QString& suffix)>
      ChooseSaveFile;
  std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                        const QString& filter)>
      ChooseOpenFile;
  // Opens an exported file with the desktop; unset: the desktop's handler.
  std::function<void(const QString& file)> OpenFile;
  // Today; unset: the clock.
  std::function<QDate()> Today;
};

class TEinAusBuch_Form : public QWidget {
  Q_OBJECT

 public:
  static constexpr char kPlacementSection[] = "EinAusBuch";
  static constexpr int kReadOnlyEntry = 20;
  static constexpr char kLayoutFile[] = "Rechnungsbuch.wrt";
  static constexpr char kLayoutSection[] = "Rechnungsbuch";

  explicit TEinAusBuch_Form(TEinAusBuchServices services, QWidget* parent = nullptr);
  ~TEinAusBuch_Form() override;

  // ---- The operations
  // The opening steps; showEvent runs them once. False when the window failed and closes.
  bool Open();
  void SetPeriod(int code);
  void ApplyView();
  void SetOutgoing(bool outgoing);
  void SetNumberFilter(bool on, const QString& from, const QString& to);
  // The grid's own filter: a condition in the table's filter language; empty: none.
  void SetGridFilter(const std::string& condition);
  void SetStartDate(const QDate& date);
  void SetEndDate(const QDate& date);
  void OpenEditor(bool isNew);
  void ImportJournal();
  void DeleteYear();
  void UpdateSearchKeys();
  void HandOverToDatev();
  enum class ExportKind { Excel, Html, Xml, Text };
  void Export(ExportKind kind);
  // The bytes an export writes of the current view.
  QByteArray ExportBytes(ExportKind kind) const;
  void PrintView();
  // The pages of the print: the view as the grid shows it, A4 landscape.
  print::TReportPages PrintPages(const QDateTime& printed) const;
  void LoadLayoutClick();
  void SaveLayoutClick();

  // ---- State, also for tests
  bool Failed() const { return failed_; }
  bool Blocked() const { return blocked_; }
  bool Busy() const { return busy_; }
  bool ReadOnly() const;
  bool Outgoing() const { return view_.outgoing; }
  const ReceiptsBookViewSettings& View() const { return view_; }
  const ReceiptsBookViewTexts& Texts() const { return texts_; }
  QDate StartDate() const;
  QDate EndDate() const;
  receivables::ReceiptNumberCounters& Counters() { return counters_; }
  TBTRVTable& Book() { return *book_; }
  TReceiptsBookModel& Model() const { return *model_; }
  TBandedGrid* Grid() const { return grid_; }
  QMenu* PopupMenu() const { return popup_; }
  QMenu* ExportMenu() const { return exportMenu_; }
  // The action of a popup or toolbar text ("Jahr löschen", "Januar", "&Journal-Import", ...).
  QAction* Action(const QString& text) const;
  QToolButton* Button(const QString& text) const;
  QFrame* StatusPanel() const { return statusPanel_; }
  QLabel* StatusLabel() const { return statusLabel_; }
  QDateEdit* StartPicker() const { return startPicker_; }
  QDateEdit* EndPicker() const { return endPicker_; }
  TInfo* HintWindow() const { return hint_; }
  QString LayoutFile() const { return layoutFile_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void BuildMenus();
  void SetBusy(bool on, const QString& caption = {});
  void Reload();
  void SaveGridPosition();
  void RestoreGridPosition();
  void StartChanged();
  void EndChanged();
  void ShowRange(const QDate& from, const QDate& to);
  void ApplyReadOnly();
  bool StoreGridEdit(int row, receivables::ReceiptsBookEntry& entry, GridEditColumn column);
  int32_t VatClaimAccount() const;
  QDate Today() const;
  MessageService& Messages() const;
  void ShowFailure(const std::exception& e) const;
  QString FirmPath(int n) const;

  TEinAusBuchServices services_;
  std::unique_ptr<TBTRVTable> book_;
  receivables::ReceiptNumberCounters counters_;
  TReceiptsBookLock lock_;
  ReceiptsBookViewSettings view_;
  ReceiptsBookViewTexts texts_;
  bool opened_ = false;
  bool failed_ = false;
  bool blocked_ = false;
  bool busy_ = false;
  bool wholeYear_ = false;
  int32_t remembered_ = -1;  // the running number of the remembered row
  QString layoutFile_;

  TReceiptsBookModel* model_ = nullptr;
  TBandedGrid* grid_ = nullptr;
  QMenu* popup_ = nullptr;
  QMenu* exportMenu_ = nullptr;
  QFrame* statusPanel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QDateEdit* startPicker_ = nullptr;
  QDateEdit* endPicker_ = nullptr;
  QLineEdit* numberFrom_ = nullptr;
  QLineEdit* numberTo_ = nullptr;
  QToolButton* numberToggle_ = nullptr;
  QToolButton* incoming_ = nullptr;
  QToolButton* outgoing_ = nullptr;
  QToolButton* discount_ = nullptr;
  QWidget* header_ = nullptr;
  QWidget* toolbar_ = nullptr;
  std::vector<QAction*> actions_;
  std::vector<QToolButton*> buttons_;
  QPointer<TInfo> hint_;
};

}  // namespace cash
