// TREC_Journal ("Rechnungsjournal", module 14): selects invoice journal entries by customer
// number, document number, date and cost centre, previews or prints them as the journal list
// (TRecJourList1) and, on the print only, hands them over: customer turnover, the booking file
// and the bookings in the accounting program, as the options say; "Übergabe Ledgra" and
// "&Mandant" choose the accounting program's client first (TJournalLedgerHandOver books the
// entries and lists what the program refused). The same window lists the
// selection for deletion ("Löschaus&wahl"), deletes single entries (two Delete presses on a row),
// the listed ones or the whole journal, resets the hand-over marks and edits cost centre, cost
// unit and revenue account of an entry.
//
// The whole journal is deleted only through an exclusive open of its file, refused with a message
// while another workstation has it open; a set cost-centre filter counts as a selection. Messages
// go through the service object's message service. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/BookingFile.h"
#include "receivables/core/JournalSelection.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;
class TForm_Controll;
class TInfo;
class TWKDateEdit;

namespace print {
class TReportOutput;
}

namespace receivables {
class TJournalRun;
class TJournalLedgerHandOver;
class TWK_OFCK;

// The delete list's rows for the table: "Fibu-Nr", "Name", "Nummer", "Datum", "Netto", "Brutto"
// and the unnamed check column (handed to accounting).
class TJournalDeleteListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetRows(std::vector<DeleteListRow> rows);
  std::vector<DeleteListRow>& Rows() { return rows_; }
  void Changed();
  void SetArmedRow(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<DeleteListRow> rows_;
  int armed_ = -1;
};
}  // namespace receivables

struct TREC_JournalServices {
  TForm_Controll* Controll = nullptr;
  // Preview and print of the list; unset: "&Anzeigen" and "&Drucken" are disabled.
  print::TReportOutput* Output = nullptr;
  // The main window's hint line, where the bookings ask for revenue account and batch; unset:
  // not shown.
  std::function<void(const QString&)> Hint;
  // The save dialog "Buchungsausgabe ASCII" in folder with the proposed name; empty: cancelled.
  std::function<QString(QWidget* parent, const QString& folder, const QString& name)>
      ChooseBookingFile;
  // The input box of a field edit: caption, prompt and default; nullopt on Cancel.
  std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                       const QString& prompt, const QString& value)>
      AskValue;
  // Whether the installation is set up for more than one workstation; unset: one.
  std::function<bool()> MultiWorkstation;
};

class TREC_Journal : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kPlacementSection = "REC_Journal";

  explicit TREC_Journal(TREC_JournalServices services, QWidget* parent = nullptr);
  ~TREC_Journal() override;

  bool ListMode() const { return listMode_; }
  receivables::TJournalDeleteListModel& DeleteList() { return *model_; }

  // ---- The handlers
  void Button_AnzeigenClick();
  void Button_DruckenClick();
  void Button_LoeschauswahlClick();
  void Button_LoeschenClick();
  void Button_BeendenClick();
  // Delete on the current row of the delete list.
  void DeleteKeyOnRow(int row);
  void ResetMarks(receivables::JournalMark mark, bool all);
  void EditField(receivables::JournalNumberField field);
  // "&Mandant": the accounting program's client choice without a preset.
  void SBMandantClick();
  // "Übergabe Ledgra" checked: the client choice with the program's client as preset; unchecked:
  // preview and print without it.
  void FibuButtonClick(bool checked);

  // The client this window chose or confirmed; 0 before.
  int32_t Client() const { return client_; }
  QLabel* ClientNumberLabel() const { return clientNumber_; }
  QLabel* ClientNameLabel() const { return clientName_; }
  QLabel* VersionLabel() const { return version_; }
  // The print's refusals of the accounting program; nullptr until a print had some.
  TInfo* RefusalWindow() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Run(bool print);
  receivables::JournalRanges Ranges(bool* filled) const;
  int SortKey() const;
  void EnterListMode();
  void LeaveListMode();
  void FillList();
  void Show(MessageKind kind, const QString& text) const;
  bool Ask(MessageKind kind, const QString& text, MessageButtons buttons = MessageButtons::YesNo,
           MessageAnswer yes = MessageAnswer::Yes) const;
  int CurrentRow() const;
  // The row's deletion disarmed and its colour restored.
  void Disarm();
  // The accounting client: preset confirmed by the library, else its choice dialog.
  void ChooseClient(int32_t preset);

  TREC_JournalServices services_;
  TVAccess journal_{"JOU_Journal"};
  std::unique_ptr<receivables::TJournalRun> run_;
  // Created by the first client choice; the library stays loaded while the window lives.
  std::unique_ptr<receivables::TWK_OFCK> link_;
  std::unique_ptr<receivables::TJournalLedgerHandOver> handOver_;
  int32_t client_ = 0;
  receivables::TJournalDeleteListModel* model_ = nullptr;
  bool listMode_ = false;
  int armedRow_ = -1;
  bool activated_ = false;

  QCheckBox *umsatz_ = nullptr, *fibu_ = nullptr, *euro_ = nullptr, *alles_ = nullptr,
            *inDatei_ = nullptr;
  QCheckBox *printKoSt_ = nullptr, *printKoTr_ = nullptr, *printErloes_ = nullptr;
  QButtonGroup* sortierung_ = nullptr;
  QLineEdit *filter_ = nullptr, *vonKd_ = nullptr, *bisKd_ = nullptr, *vonRe_ = nullptr,
            *bisRe_ = nullptr;
  TWKDateEdit *vonDatum_ = nullptr, *bisDatum_ = nullptr;
  QPushButton *anzeigen_ = nullptr, *drucken_ = nullptr, *beenden_ = nullptr, *loeschen_ = nullptr,
              *mandant_ = nullptr, *auswahl_ = nullptr;
  QWidget* buttonBar_ = nullptr;
  QLabel *clientNumber_ = nullptr, *clientName_ = nullptr, *versionCaption_ = nullptr,
         *version_ = nullptr;
  QWidget* listPanel_ = nullptr;
  QWidget* filler_ = nullptr;
  QTableView* table_ = nullptr;
  QMenu* menu_ = nullptr;
};
