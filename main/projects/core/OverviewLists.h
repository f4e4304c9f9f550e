// The lists the project overview builds by reading the whole project file: the customer list
// (each customer once, by its account and search key) and the detailed invoice list (every credit
// note, partial, down-payment, final and plain invoice of every project, sorted by number).
//
// Both are item models that read in slices of a few hundred records, one slice per turn of the
// event loop, so the window stays responsive without a nested event loop. Each reads through a
// project view that nobody else moves while it runs: between two slices the window's own project
// view is positioned by its key lists and its tree, which would throw a reading off its place.
//
// What a caller may rely on:
// - Start restarts a reading from the beginning (rows forgotten, the pending slice dropped), so
//   after a change of the search text the list shows the result of the last text only.
// - Finished is emitted once per reading that runs to its end (end of file, a failed read, a
//   stop); a restarted reading emits nothing for the one it replaced.
// - A failed read ends the reading; what was read stays listed.
// - The models never show a message. Main thread only.
#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QSet>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class TVAccess;

namespace projects {

// The first characters of kundenKey (as many as search has) equal search, both upper-cased in the
// letters a to z only (an umlaut matches only itself); an empty search matches every key.
bool CustomerSearchMatches(const QString& kundenKey, const QString& search);

// The customer key of the project record current in the view: trimmed Konto followed directly by
// trimmed KundenKey, cut to 40 characters.
QString CustomerKeyOf(const TVAccess& project);

// One line of the customer list.
struct TCustomerEntry {
  QString Kind = QStringLiteral("F");
  QString Key;            // CustomerKeyOf the first project record read with that key
  uint32_t Position = 0;  // that record's physical position
  QString Line;           // "Konto KundenKey\tAnrede Bezeichn Branche", all trimmed
};

class TCustomerListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kSliceRecords = 250;
  // The first rows are shown when a new customer turns up after more records than this.
  static constexpr int kEarlyRows = 99;

  explicit TCustomerListModel(QObject* parent = nullptr);

  // The project view the reading moves (FKT_Table, open); not owned.
  void SetView(TVAccess* view) { view_ = view; }
  void SetSliceRecords(int records) { slice_ = records > 0 ? records : kSliceRecords; }

  // Reads the list anew on key 5 (KundenKey) to the end of the file; the trimmed search text
  // selects records, it does not end the reading.
  void Start(const QString& search);
  // Drops a running reading (nothing is emitted for it).
  void Stop();
  bool Reading() const { return reading_; }
  int RecordsRead() const { return read_; }
  QString Search() const { return search_; }

  const std::vector<TCustomerEntry>& Entries() const { return entries_; }
  // nullptr outside the list.
  const TCustomerEntry* Entry(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 signals:
  void Progress(int recordsRead);
  // Once per reading: the first new customer after more than kEarlyRows records.
  void EarlyRows();
  void Finished();

 private:
  void ReadSlice();
  void Take();
  QString Field(int index) const;

  TVAccess* view_ = nullptr;
  // The fields read for every record, by index: a name is looked up once per reading.
  int konto_ = 0, kundenKey_ = 0, anrede_ = 0, bezeichn_ = 0, branche_ = 0;
  QTimer timer_;
  int slice_ = kSliceRecords;
  bool reading_ = false;
  QString search_;
  int16_t status_ = 0;
  int read_ = 0;
  bool earlyShown_ = false;
  QSet<QString> listed_;
  std::unordered_set<std::string> images_;  // the field bytes of Konto and KundenKey seen
  std::string image_;
  std::vector<TCustomerEntry> entries_;
};

// One row of the detailed invoice list.
struct TInvoiceRow {
  uint32_t Position = 0;  // the project record's physical position
  QString Number;
  QString Type;
  QString Date;
  QString Project;
  QString Name;
  QString Subject;
  QString Place;
};

// A date as the invoice list shows it: a text with a "." unchanged, a day number (a number field
// or a text without a ".") as "dd.mm.yy", none (0 or empty) empty.
QString InvoiceListDate(const TVAccess& view, const char* field);

class TInvoiceListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kIdx, kNumber, kType, kDate, kProject, kName, kSubject, kPlace, kColumns };
  static constexpr int kSliceRecords = 250;

  explicit TInvoiceListModel(QObject* parent = nullptr);

  // The project view the scan moves (FKT_Table) and the invoice-line view (ZAHL_Table), both
  // open; not owned.
  void SetViews(TVAccess* projects, TVAccess* lines);
  void SetSliceRecords(int records) { slice_ = records > 0 ? records : kSliceRecords; }

  // Scans every project on key 6; the rows appear at the end, sorted by number (plain text
  // order; equal numbers in the order they were read).
  void Start();
  // The scan ends after the record it is at.
  void RequestStop() { stopRequested_ = true; }
  // Drops a running scan (nothing is emitted for it).
  void Stop();
  bool Scanning() const { return scanning_; }
  bool StopRequested() const { return stopRequested_; }
  int RecordsRead() const { return read_; }

  const std::vector<TInvoiceRow>& Rows() const { return rows_; }
  // The first row whose number begins with text (letter case counts); -1 for none or an empty
  // text.
  int FindNumberPrefix(const QString& text) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 signals:
  void Progress(int recordsRead);
  void Finished(bool stopped);

 private:
  void ScanSlice();
  void TakeProject();
  void Add(const QString& number, const QString& type, const QString& date);
  void Finish();

  TVAccess* projects_ = nullptr;
  TVAccess* lines_ = nullptr;
  QTimer timer_;
  int slice_ = kSliceRecords;
  bool scanning_ = false;
  int16_t status_ = 0;
  int read_ = 0;
  bool stopRequested_ = false;
  // The project being read and the numbers it listed already.
  TInvoiceRow current_;
  QSet<QString> projectNumbers_;
  std::vector<TInvoiceRow> pending_;
  std::vector<TInvoiceRow> rows_;
};

}  // namespace projects
