// The document register: one DOC record per document file, tied to an address and optionally to a
// project. Here are its rules without windows: the tree of a view, the checks before saving, the
// address block filled from an address or a project, deleting an entry and its file, files taken
// from a drop, and where a record's file lies. The register works on the views of the library
// frame (DOC, FKT, DEB, KRE, PER); questions go through the message service handed in.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/core/LibraryValues.h"

class MessageService;
class TBTRVTable;

namespace libframe {
class TDM_Global;
}

namespace archive {

// The views of "Ansicht" in their order.
enum class TDocView { Kunden, Lieferanten, Mitarbeiter, Projekte, Kategorie, Datum };
QString ViewName(TDocView view);

struct TDocNode {
  QString text;
  uint32_t position = 0;  // the record's position in the register
  QString textname;       // the record's file name, for the mark of an existing file
};

struct TDocGroup {
  QString text;
  std::vector<TDocNode> documents;
};

struct TDocTree {
  QString root;
  std::vector<TDocGroup> groups;
  int recordCount = 0;      // every record of the register, as the status bar counts them
  QStringList categories;   // trimmed, each once, in the order met
  QStringList salutations;  // likewise
};

// The account filter of an entry for one address ("D", "K", "P").
struct TAccountFilter {
  QString kind;
  QString account;
  bool active = false;  // the button is shown and pressed
};

// "Nur Kreditor 70001"; empty when no filter with a non-blank account is set.
QString AccountFilterCaption(const TAccountFilter& filter);
// The view an entry starts on: "Kategorie" without an account filter, else the kind's view.
TDocView StartView(const QString& kind, const QString& account);

// Selects the view's key and positions on its first record; false when none is found (the tree
// then shows no documents).
bool SetSortOrder(TBTRVTable& doc, TDocView view);

// The tree of the view over the register (positioned by SetSortOrder, found its result).
// progress(done, total) runs every 10 records.
TDocTree LoadTree(TBTRVTable& doc, TDocView view, bool found, const TAccountFilter& filter,
                  const std::function<void(int done, int total)>& progress = {});

// The document's file: a bare name in the document directory, ".doc" added when it has no usable
// extension.
QString DocumentPath(const libframe::TLibraryValues& values, const QString& textname);
// The document directory (Pfad5) as a host path; empty when none is set.
QString DocumentFolder(const libframe::TLibraryValues& values);
// The folder a bare name lies in: the document directory, else "DATA/DOC/" below the root.
QString NameFolder(const libframe::TLibraryValues& values);

// The reason a save is refused, with the message already shown; none when the record may be
// posted.
enum class TSaveRefusal { None, KeyEmpty, NameEmpty };
TSaveRefusal CheckSave(const TBTRVTable& doc, MessageService& messages);

// The address of kind and account filled into the record in edit (only its key when onlyKey).
// Any other kind, or an account not found, leaves the record as it was; false then.
bool FillFromAccount(libframe::TDM_Global& dm, TBTRVTable& doc, const QString& kind,
                     const QString& account, bool onlyKey);
// The project's address filled in; false for a blank number or a project not found.
bool FillFromProject(libframe::TDM_Global& dm, TBTRVTable& doc, const QString& number);

// Deletes the current entry: asks before deleting an existing file; a file that another entry
// also names stays and only the record goes. False when the user said No or the file could not
// be deleted (after the message).
bool DeleteEntry(TBTRVTable& doc, const libframe::TLibraryValues& values, MessageService& messages);

// The name a file is filed under: without the folder of bare names (NameFolder); nullopt after
// the message when it is longer than the field holds.
std::optional<QString> RegisterName(const QString& file, const libframe::TLibraryValues& values,
                                    MessageService& messages);
// The name of the first existing file (no folder) of a drop; nullopt when none fits.
std::optional<QString> FileNameOf(const QStringList& files, const libframe::TLibraryValues& values,
                                  MessageService& messages);

// Filters of a file dialog as Qt writes them ("Worddokument (*.doc *.dot)") and the one chosen at
// the start.
struct TFileFilters {
  QStringList filters;
  int selected = 0;
};
// The name dialog of a new entry: all files first, then one entry per description of the
// file-type table (desktop::BuildFileTypeList) over the extensions of include, sorted by text;
// entries of .docx or .xlsx are left out, the one of .doc is chosen.
TFileFilters NameDialogFilters(const QStringList& fileTypes, const QString& include);
// The choosers of the letter's forms: Word documents for header and footer, documents and
// templates for the standard text; then the documents the letter layer reads without help.
TFileFilters FormDialogFilters(bool standardText);

// Discarding a new entry: the record is cancelled, and its file deleted only when "Programm
// starten" made it.
void DiscardNewEntry(TBTRVTable& doc, const QString& path, bool fileMadeByStart);

// Today as the register stores days ("45678").
QString DayNumberText(const QDate& day);

}  // namespace archive
