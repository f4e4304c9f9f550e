#pragma once
// The layout chooser every printing module places on its print form: it lists the layout files of
// a data area in the form directory, loads the chosen one into a container of its own, binds the
// layout's elements to the module's record-access controls and runs list prints with its own
// report events (the walk over VAccess1, repeats, band switching, running totals). Document prints
// only choose and load through it and install their own events.
//
// No widgets here: the panel (print/forms/WKGetReportPanel.h) shows the file list and the info
// text and hands clicks to LoadSelectedLayout. Every message goes through the message service.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "WKParser.h"
#include "report/core/WKLabel.h"

class MessageService;
class QObject;
class TControllSettings;
class TVAccess;

namespace print {

class TReportOutput;

// The layout files of the form directory that match the mask.
class TWKFileList {
 public:
  const QString& Mask() const { return mask_; }
  const QString& Directory() const { return directory_; }
  // The matching file names as on disk, sorted without regard to case.
  const QStringList& Items() const { return items_; }
  // The selected entry, -1 for none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The selected file name, empty for none.
  QString Selected() const;

  // For the panel that shows the list: told after the entries or the selection changed, and
  // asked to take the focus.
  std::function<void()> OnChange;
  std::function<void()> OnFocus;

 private:
  friend class TWKGetReport;
  // Reads the directory again; the selection is cleared.
  void Update();

  QString mask_ = QStringLiteral("*.*");
  QString directory_;
  QStringList items_;
  int itemIndex_ = -1;
};

class TWKGetReport {
 public:
  static constexpr int kMaxTotals = 100;

  // messages: where the chooser's errors and hints go; it must outlive the object. settings: the
  // shared service object (form and picture directories, root folder, euro rate); nullptr when
  // there is none. output: where previews and prints go and the order mail's recipient comes
  // from; nullptr: they do nothing. Both must outlive the object.
  explicit TWKGetReport(MessageService& messages, const TControllSettings* settings = nullptr,
                        TReportOutput* output = nullptr);
  ~TWKGetReport();
  TWKGetReport(const TWKGetReport&) = delete;
  TWKGetReport& operator=(const TWKGetReport&) = delete;

  // ---- Published properties
  // The data area; setting it chooses the file mask and reads the list again.
  const QString& DBName() const { return dbName_; }
  void SetDBName(const QString& value);
  // The document kind within the area; narrows the mask.
  const QString& DocName() const { return docName_; }
  void SetDocName(const QString& value);
  // The layout file loaded last (directory and list entry).
  QString FileName;
  TWKFileList& FileList() { return fileList_; }
  const TWKFileList& FileList() const { return fileList_; }
  // Index of VAccess1 for the walk; also the entry of VAKeys that names the key field.
  int IndexNumber = 0;
  // VAccess1 is walked by list prints and read by the elements; the others are bound by base
  // name.
  TVAccess* VAccess1 = nullptr;
  TVAccess* VAccess2 = nullptr;
  TVAccess* VAccess3 = nullptr;
  TVAccess* VAccess4 = nullptr;
  // How often each record prints.
  int ItemRepeat = 1;
  // The form directory with a trailing "/": the given value only while neither the panel shows
  // the list nor a service object exists, otherwise the firm's form directory.
  const QString& Directory() const { return directory_; }
  void SetDirectory(const QString& value);
  // For the panel: the list is shown in a window from now on (the directory then follows the
  // firm's form directory).
  void SetFileListShown(bool shown) { listShown_ = shown; }
  // Key range of the walk, turnover range and remark filters of customer lists.
  QString SetFrom, SetTo;
  QString SetFrom2, SetTo2;
  QString SetBEMFrom, SetBEMTo;
  // Key field name per index number.
  QStringList VAKeys;
  // The selection field and letter (null or blank: none); the letter also picks file masks.
  QString VASelKey;
  QChar VASelect;
  // Document layouts in euro.
  bool Euro = false;
  // After a layout was loaded, with the sender of the click.
  std::function<void(QObject* sender)> OnItemClick;

  // ---- State
  // The container of the loaded layout; never nullptr.
  TWKLayoutForm& Container() const { return *container_; }
  // The report of the loaded layout, nullptr when none is loaded.
  TWKQuickRep* Report() const { return report_; }
  // The bands taken out of the report, nullptr before the first load.
  TWKQuickRep* BandStore() const { return bandStore_; }
  // The loaded report's comment; OnInfoMemoChanged tells the panel.
  const QString& InfoMemo() const { return infoMemo_; }
  std::function<void()> OnInfoMemoChanged;
  QString MailRecipient;

  // Running totals of numeric labels and computed fields by name, and the values printed in the
  // current record by name.
  std::array<double, kMaxTotals> Totals{};
  QStringList TotalNames;
  std::array<double, kMaxTotals> Values{};
  QStringList ValueNames;

  // ---- Operations
  // Focuses the list, selects its first entry when there is one and loads it.
  void ShowFirstLayout();
  // Loads the selected entry (the list's click).
  void LoadSelectedLayout(QObject* sender = nullptr);
  // Loads a file of the form directory by name; true when it holds a report.
  bool LoadLayoutByName(const QString& name);
  // LoadSelectedLayout, then the container when it holds a report, else nullptr.
  TWKLayoutForm* GetReportForm();
  // LoadLayoutByName, then the container when it holds a report, else nullptr.
  TWKLayoutForm* GetReportFormByName(const QString& name);
  // Clears the totals and, with a report loaded and an output given, runs the report into
  // the preview. The last two flags are handed on and have no effect.
  void Preview(bool ShowExport, bool ShowOpen, bool flag3 = false, bool flag4 = false);
  // Clears the totals and, with a report loaded and an output given, runs and prints it.
  void Print();
  void ClearTotals();

  // ---- The list run: the report's events and their steps
  void ReportBeforePrint(TWKQuickRep& sender, bool& PrintReport);
  void ReportNeedData(TWKQuickRep& sender, bool& MoreData);
  // OnPrint of numeric data labels and of computed fields (value: the text about to print).
  void AccumulateLabelTotal(TWKCustomLabel& sender, QString& value);
  void ExprOnPrint(TWKCustomExpr& sender, QString& value);
  // The formula parser's variables: "DB_" and "DB2_" fields of VAccess1 and VAccess2, else the
  // values printed in the current record.
  void ParserGetVar(TMathParser& sender, const QString& name, long double& value, bool& found);
  // Moves the report's first band of that type (and role, when given) into the band store.
  void ParkBand(TQRBandType type, const QString& role = {});
  // The band of that role in the band store (nullptr: none); with take it leaves the store's list.
  TQRBand* FetchBand(const QString& role, bool take);
  bool GroupKeyChanged();
  bool RemarkMatches();
  void SumNetPrices();
  bool NextPartsListLine();
  void FillPartsListPrice();
  void ShowArticlePicture();

 private:
  void ReadFileList();
  void SetInfoMemo(const QString& text);
  void InstallEvents();
  void FreeLayout();
  void BindClicked(TQRComponent& component, double euroKurs);
  void BindByName(TQRComponent& component, double euroKurs);
  void BindExprAndRichText(TQRComponent& component, double euroKurs);
  void AddNumericTotal(TWKDBLabel& label);
  void MoveBandsToStore();
  bool StoreHolds(const QString& role) const;
  // ParkBand of the first detail band and the stored band of that role appended to the report.
  void SwitchDetail(const QString& role);
  QString KeyField() const;
  bool SelectionLetter() const;
  bool CustomerRangesHold() const;
  // The current record lies past `SetTo` (not used for the customers' turnover walk).
  bool PastRangeEnd() const;
  bool CheckRecord();
  void SkipMarked();
  void ReadExtendedAddress();
  void ClearValues();
  void SetValue(const QString& name, double value);
  int TotalIndex(const QString& name) const;
  double EuroKurs() const;
  QString PictureDirectory() const;
  void Run(bool preview, bool showExport, bool showOpen);

  void ShowError(const QString& text);

  MessageService& messages_;
  const TControllSettings* settings_ = nullptr;
  TReportOutput* output_ = nullptr;
  QString dbName_;
  QString docName_;
  QString directory_;
  TWKFileList fileList_;
  std::unique_ptr<TWKLayoutForm> container_;
  TWKQuickRep* report_ = nullptr;
  std::unique_ptr<TWKLayoutForm> bandStoreForm_;
  TWKQuickRep* bandStore_ = nullptr;
  QString infoMemo_;
  TMathParser parser_;
  bool listShown_ = false;

  // The run.
  int repeat_ = 0;
  bool firstRecord_ = false;
  qint64 previousGroupKey_ = 0;
  int partsListLine_ = -1;
  bool partsListMode_ = false;
  bool groupSumPending_ = false;
  bool endPending_ = false;
};

}  // namespace print
