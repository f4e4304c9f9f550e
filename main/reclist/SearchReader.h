// The search mode of the virtual record list: the search text split into a tree term and words,
// and TBTR_Thread, the reader that lists the records the search tree (SBK, SBN) assigns to every
// tree word beginning with the term, narrowed by words that must occur in the record's
// description and, optionally, its long text.
//
// What a caller may rely on:
// - The reader reads through record views of its own, opened on its thread from the settings of
//   the list's four controls (TSearchViewSource, taken on the main thread); it touches no widget
//   and no control of the form. Its results leave it only through its signals (queued to the
//   list): Cleared first, then LineFound per matching hit and Progress per hit, Failed when a view
//   cannot be opened.
// - A termination request is a flag the reader polls once per hit; it ends within one hit.
// - RunningFlag counts the readers of one list inside their run: the list's Reading.
#pragma once

#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BTRVCodePage.h"

class TVAccess;

// The search text as the reader takes it.
struct TSearchTerms {
  // The part before the first "|", cut to its first 20 characters as a longer tree word is
  // stored; empty for a text that ends with "|".
  QString Term;
  QStringList Words;  // up to five further parts, each at most 255 characters
};

// Upper case character by character (as the letters of the search tree are kept: "ß" stays).
QString SearchUpper(const QString& text);
// Splits an upper-cased search text.
TSearchTerms SplitSearchText(const QString& upperText);

// Where a control of the list reads: enough to open a view of the same file on another thread.
struct TSearchViewSource {
  std::string Name;
  std::string TableName;
  std::string DdfPath;
  std::string Location;
  bool RefreshLocations = false;
  bool Closed = false;  // the control must be open and is not
  int IndexNumber = 0;
  TConvertStrings ConvertStrings = TConvertStrings::csConvertOEM;
  TCodePage CPData = TCodePage::cp437;
  TCodePage CPPresentation = TCodePage::cp437;

  static TSearchViewSource Of(const TVAccess& control);
};

// Observers of the reader's progress on its own thread, for diagnostics and tests; each may be
// empty. Hit is called before each hit is read, with the hit's number counted from 1.
struct TSearchReaderHooks {
  std::function<void()> Started;
  std::function<void(int hit)> Hit;
  std::function<void()> Finished;
};

// One search as the list starts it.
struct TSearchJob {
  char Kind = 0;  // 'M' or 'S' (others list empty rows)
  TSearchTerms Terms;
  bool WithLongText = false;                  // long texts (firm setting SuchLtx) are searched too
  std::optional<TSearchViewSource> Listed;    // BTR_Access
  std::optional<TSearchViewSource> LongText;  // BTR_LTAccess
  std::optional<TSearchViewSource> Keys;      // BTR_SUB_Key
  std::optional<TSearchViewSource> Hits;      // BTR_SUB_Nr
  TSearchReaderHooks Hooks;
};

// The word test of one listed record: BEZEICHN, a blank and BEZ2, then with longText the lines of
// its long text (kind letter, account and Naechst 1 on, while they belong to the same account),
// upper-cased; true when every non-empty word occurs in it. `read` is whether the record was read.
bool SearchWordsMatch(bool read, const TVAccess& listed, TVAccess* longText, char kind,
                      const QStringList& words);

class TBTR_Thread : public QThread {
  Q_OBJECT

 public:
  TBTR_Thread(TSearchJob job, std::shared_ptr<std::atomic<int>> running, QObject* parent = nullptr);
  ~TBTR_Thread() override;

  void RequestTerminate() { terminate_.store(true); }
  bool TerminateRequested() const { return terminate_.load(); }

 signals:
  void Cleared();
  void LineFound(const QString& line);
  void Progress(int value);
  void Failed(const QString& table, int status);

 protected:
  void run() override;

 private:
  void Execute();

  const TSearchJob job_;
  const std::shared_ptr<std::atomic<int>> running_;
  std::atomic<bool> terminate_{false};
};
