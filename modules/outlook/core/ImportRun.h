// The import of chosen contacts into the address file (data model "6"): the work list names the
// contacts (folder, tab, entry ID or "*" for the whole folder, expanded when the run starts), the
// filters of page 5 pass some over, the numbering of page 7 gives the account, the page-6 entry
// decides for an account that exists. One contact at a time on the caller's thread.
//
// An address is written through the view of the chosen contact type only; an overwrite replaces
// the old record in one update, so a failed write leaves it whole; of the extended addresses only
// the account's "e" record is written (in place) and none is deleted. Mapped date and time fields
// take the contact's date. The writes run in engine transactions of up to a thousand contacts or
// a second, each committed before a question to the user, before pending events run (every
// 50 ms between two contacts) and at the end, so that a run does not pay a commit per record; a
// commit the engine refuses ends the run with its status.
#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "outlook/core/ExportRun.h"
#include "outlook/core/MappingFile.h"

class TBTRVClientTransaction;
class TBTRVTable;

namespace outlook {

struct TContactItem;

struct TAccountNumbering {
  bool SelfNumbering = false;
  QString AccountKind = QStringLiteral("D");  // "D", "K" or "P"
  int MinWidth = 0;
  qint64 StartNumber = 0, StepNumber = 1, MaxNumber = 0;
  QString Prefix, Suffix;
  QString AccountField;  // the label of the contact field holding the account
};

enum TPrivateFilter { pfAll = 0, pfOnlyPrivate = 1, pfNoPrivate = 2 };

struct TCategoryFilter {
  bool Active = false;
  bool Exclude = false;       // "Diese Kategorien nicht übernehmen"
  bool AllMustMatch = false;  // "Alle Kategorien müssen übereinstimmen"
  QStringList Chosen;
};

// Whether the contact's categories ("; " between them) match the chosen ones; false when off.
bool CategoriesMatch(const QString& categories, const TCategoryFilter& filter);
// The number with leading zeros up to width digits.
QString PadNumber(qint64 number, int width);
// The parts of a mapping's contact side, split at "+" and trimmed.
QStringList SplitOutlookFields(const QString& text);
// Whether the account lies in the range of its kind (customers 10000..69999, suppliers
// 70000..99999, staff 1..9999); no whole number lies in none.
bool AccountInRange(const QString& kind, const QString& account);

struct TImportServices {
  std::function<void(const QString& text)> Log;
  std::function<void(const QString& text)> MessageBox;
  // The error box with OK and "Abbrechen"; true when the run is to stop. Absent: go on.
  std::function<bool(const QString& text)> ErrorBox;
  // The duplicate dialog: the contact line, and whether "Nächste Nr." is offered. Absent: ignore.
  std::function<TExistingAnswer(const QString& contactLine, bool nextNumber)> AskExisting;
  std::function<void(int index, int count, const QString& folder)> Progress;
  std::function<void()> ProcessMessages;
};

class TImportRun {
 public:
  TImportRun(TOutlookClass& outlook, libframe::TDM_Global& dm, const TMappingList& mapping,
             TImportServices services);
  ~TImportRun();

  TAccountNumbering Numbering;
  TPrivateFilter PrivateFilter = pfAll;
  TCategoryFilter Categories;
  // The page-6 entry: 0 ask, 1 cancel, 2 ignore, 3 overwrite, 4 merge, 5 next number; a
  // remembered answer of the dialog is stored here.
  int ExistingEntry = 0;
  bool Cancelled = false;
  // Pending events run between two contacts once this many ms have passed since they last ran.
  int MsBetweenEvents = 50;
  // Today for "Anlage" (tests set their own).
  std::function<QDate()> Today = [] { return QDate::currentDate(); };

  // The "*" lines replaced by the folder's items as it holds them now, appended at the end.
  QStringList ExpandWorkList(const QStringList& lines);
  TRunEnd Run(const QStringList& workList);
  void ImportToAddresses(const TContactItem& item);

 private:
  // A mapping part: the contact property and the line of it (0 the whole value).
  struct TContactPart {
    QString Property;
    int Line = 0;
  };
  struct TResolvedItem {
    const TXMLRecord* Entry;
    std::vector<TContactPart> Parts;
  };

  void Log(const QString& text);
  bool Passes(const TContactItem& item);
  void ResolveMapping();
  QString ContactValue(const TContactItem& item, const std::vector<TContactPart>& parts) const;
  void Write(const TContactItem& item, const QString& account, int decision, bool isNew);
  // The batch's transaction: begun when none runs, committed when full, old or asked for.
  void BeginBatch();
  void CommitBatch();
  void StepBatch();
  // Commits the batch, then shows the question.
  void MessageBox(const QString& text);

  TOutlookClass& outlook_;
  libframe::TDM_Global& dm_;
  const TMappingList& mapping_;
  TImportServices services_;
  qint64 current_ = 0;
  std::vector<TResolvedItem> resolved_;
  bool running_ = false;  // within Run, whose mapping is resolved
  QString accountProperty_;
  std::unique_ptr<TBTRVClientTransaction> batch_;
  QElapsedTimer batchAge_;
  int batchCount_ = 0;
};

}  // namespace outlook
