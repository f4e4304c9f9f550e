// The rules of the address take-over: entries fitted to the address fields' widths, a stored
// address that resembles an entry, account numbers by hand or automatic, new and merged addresses
// written, all entries collapsed into one for the hand-over to a running main program.
//
// The rules work on the kind's view of the address file (customers, suppliers, staff) that the
// caller hands in, and ask and tell through the message service. The numbers of a kind are read
// once per run and kept current with the run's own writes.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <vector>

#include "phoneplugin/core/Daten.h"

class MessageService;
class TBTRVTable;

namespace phoneplugin {

// The kinds of address in the wizard's order.
enum TAdressArt { kDebitor = 0, kKreditor = 1, kPersonal = 2 };

struct TArtBereich {
  qint64 Von, Bis;
  const char* Kennzeichen;
};
// The kind's numbers and letter; nullptr for an index that is no kind.
const TArtBereich* ArtBereich(int art);

// One row of the merge page: label, the entry's value, the stored value, checked.
struct TMergeRow {
  QString Label, Neu, Alt;
  bool Checked = false;
};

class TUebernahmeRegeln {
 public:
  enum class TErgebnis { Offen, Ok, Cancel };

  // view(art): the view of that kind, nullptr for none. The search reads it and the writes go
  // through it.
  TUebernahmeRegeln(std::vector<TDaten>& list, MessageService& messages,
                    std::function<TBTRVTable*(int art)> view);

  // The wizard's state the rules read and set.
  int Art = kDebitor;
  bool Automatik = false;
  qint64 Startwert = 10000;
  qint64 Schrittweite = 1;
  int Skip = 0;
  bool Ende = false;
  TErgebnis Ergebnis = TErgebnis::Offen;
  QString IdEdit;                        // the number page's ID edit
  std::function<void()> ShowNumberPage;  // the wizard's second page
  // The view whose records hold a kind's taken numbers when the kind's own view shows only some of
  // them (the staff view shows one group); nullptr or unset: the kind's own view.
  std::function<TBTRVTable*(int art)> NumberView;
  // The search for a similar address is at its end (apart from the wizard's end flag Ende).
  bool SucheEnde = true;

  // Fits every entry to the field widths, asking about shortened ones.
  void FitEntries();
  static QStringList WrapWords(const QString& text, int width = 30);

  bool IsIdFree(qint64 number);
  // The numbers read are dropped: the next test reads the kind again (another data folder).
  void ForgetNumbers() { numbersOf_ = -1; }
  void NextFreeId();
  bool AutoAssign(int index);

  bool FindSimilarStart(int index);
  bool FindSimilarStep(bool first);
  // The rows of the merge page for the record found last, the entry's flags cleared; the account
  // number in konto. Empty after the message when the record cannot be read.
  std::vector<TMergeRow> MergeRows(int index, QString& konto);

  bool AppendAddress(int index);
  // Writes the checked fields into the stored main record; the entry is done only when written.
  bool UpdateAddress(int index, qint64 number);
  void MergeIntoFirst(bool force);

 private:
  void Show(const QString& text);
  void NumberPage();
  const std::set<qint64>& Numbers();
  void SetFields(TBTRVTable& view, const TDaten& d, bool all);
  // The edit dropped and the failure told.
  void WriteFailed(TBTRVTable& view);

  std::vector<TDaten>& list_;
  MessageService& messages_;
  std::function<TBTRVTable*(int)> view_;
  int numbersOf_ = -1;
  std::set<qint64> numbers_;

  struct {
    QString Name, Vorname, Firma, PLZ, Ort, Strasse;
  } criteria_;
  qint64 lastKonto_ = -1;
  qint64 beforeKonto_ = -1;
};

}  // namespace phoneplugin
