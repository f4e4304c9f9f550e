/*
 * Turns the register's table into a grouped tree, maps its names to files, and fills, checks and
 * deletes entries. For the tree, SetSortOrder must run before LoadTree with the same view, and its
 * result is passed on as found, because groups are formed from neighbouring records. Names go two
 * ways: DocumentPath expands a stored name to a full path, and RegisterName shortens a chosen file
 * to what is stored. The fill functions only set fields of the current record; posting is left to
 * the caller.
 */
#include "archive/core/DocumentRegister.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

#include "BTRVTables.h"
#include "DesktopFiles.h"
#include "MessageService.h"
#include "WinPath.h"
#include "common/core/DMGlobal.h"

namespace archive {
namespace {

const QDate kDayZero(1899, 12, 30);
constexpr int kNameWidth = 64;  // Textname

// Unlike the values of a trimmed read, these keep their padding; callers trim where blanks would
// matter.
QString Text(const TBTRVTable& t, const char* field) {
  const TField* f = t.FieldByName(field);
  return f->IsNull() ? QString() : QString::fromStdString(f->AsString());
}

void SetText(TBTRVTable& t, const char* field, const QString& value) {
  t.FieldByName(field)->SetAsString(value.toStdString());
}

// An empty word marks an unknown kind, which AccountFilterCaption relies on.
QString KindWord(const QString& kind) {
  if (kind == u"D") return QStringLiteral("Debitor");
  if (kind == u"K") return QStringLiteral("Kreditor");
  if (kind == u"P") return QStringLiteral("Personalnr.");
  return {};
}

// "dd.mm.yyyy" of a day number text; "(Kein Datum)" when it is none.
QString DateText(const QString& day) {
  bool ok = false;
  // A time of day in the fraction is dropped: 39145 and 39145.75 both give 04.03.2007. An empty
  // text is no number and takes the fallback.
  const double n = day.trimmed().toDouble(&ok);
  if (!ok) return QStringLiteral("(Kein Datum)");
  return kDayZero.addDays(qint64(n)).toString(QStringLiteral("dd.MM.yyyy"));
}

QString OrDefault(const QString& value, const char* fallback) {
  return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

}  // namespace

QString ViewName(TDocView view) {
  // The view's value is the index, so the names must stand in the order of the enumerators, and a
  // new view needs its entry here.
  static const std::array<const char*, 6> names{"Kunden",   "Lieferanten", "Mitarbeiter",
                                                "Projekte", "Kategorie",   "Datum"};
  return QString::fromUtf8(names[size_t(view)]);
}

// Kind "D" with account 10001 gives "Nur Debitor 10001". An unknown kind or a blank account gives
// no caption.
QString AccountFilterCaption(const TAccountFilter& filter) {
  if (KindWord(filter.kind).isEmpty() || filter.account.trimmed().isEmpty()) return {};
  return "Nur " + KindWord(filter.kind) + " " + filter.account;
}

// The account decides first: without one even a known kind starts in the category view.
TDocView StartView(const QString& kind, const QString& account) {
  if (account.trimmed().isEmpty()) return TDocView::Kategorie;
  if (kind == u"D") return TDocView::Kunden;
  if (kind == u"K") return TDocView::Lieferanten;
  if (kind == u"P") return TDocView::Mitarbeiter;
  return TDocView::Kategorie;
}

// Counts from the same day zero as DateText, so the two undo each other: 01.01.1900 is "2".
QString DayNumberText(const QDate& day) {
  return QString::number(kDayZero.daysTo(day));
}

// Chooses the index that brings equal group values together and tells whether there is anything to
// show.
bool SetSortOrder(TBTRVTable& doc, TDocView view) {
  switch (view) {
    case TDocView::Kunden:
    case TDocView::Lieferanten:
    case TDocView::Mitarbeiter: {
      doc.SetIndexFieldNames("KZ;konto");
      const char* kind = view == TDocView::Kunden ? "D" : view == TDocView::Lieferanten ? "K" : "P";
      // Only the first field of the index is given, so the search aims at the beginning of the
      // kind and not at one account.
      return doc.FindNearest({TFieldValue(std::string(kind))});
    }
    case TDocView::Projekte:
      doc.SetIndexFieldNames("Kommnr;Kategorie");
      break;
    case TDocView::Kategorie:
      doc.SetIndexFieldNames("Kategorie");
      break;
    case TDocView::Datum:
      doc.SetIndexFieldNames("datum");
      break;
  }
  doc.First();
  return !doc.Eof();
}

// Reads the table once and opens a new group whenever the group value changes. Were the records
// not sorted by that value, one account or category would appear as several groups.
TDocTree LoadTree(TBTRVTable& doc, TDocView view, bool found, const TAccountFilter& filter,
                  const std::function<void(int, int)>& progress) {
  TDocTree tree;
  tree.root = ViewName(view);
  // Set before the early return, so an empty tree still carries its title and the number of
  // records.
  tree.recordCount = doc.RecordCount();
  if (!found) return tree;
  // Depends on the three account views standing first in the enumeration.
  const bool byKind = view <= TDocView::Mitarbeiter;
  // The last branch also catches the other views, which do no harm by it: kind is read only when
  // byKind holds.
  const QString kind = view == TDocView::Kunden        ? QStringLiteral("D")
                       : view == TDocView::Lieferanten ? QStringLiteral("K")
                                                       : QStringLiteral("P");
  const QString filterAccount = filter.account.trimmed();
  // An active filter with a blank account lets every record through.
  const bool filtered = filter.active && !filterAccount.isEmpty();
  // The fields once: the load reads every record of the register.
  const TField* kz = doc.FieldByName("KZ");
  const TField* konto = doc.FieldByName("konto");
  const TField* kommnr = doc.FieldByName("Kommnr");
  const TField* kategorie = doc.FieldByName("Kategorie");
  const TField* key = doc.FieldByName("key");
  const TField* name2 = doc.FieldByName("Name2");
  const TField* anrede = doc.FieldByName("anrede");
  const TField* datum = doc.FieldByName("datum");
  const TField* textname = doc.FieldByName("Textname");
  const auto text = [](const TField* f) {
    return f->IsNull() ? QString() : QString::fromStdString(f->AsString());
  };
  QString previous = QStringLiteral("-");
  int done = 0;
  for (doc.First(); !doc.Eof(); doc.Next()) {
    // Counted before any record is skipped, so the figure measures reading and not hits. With 25
    // records the calls come at 10 and 20; the end is not reported.
    if (progress && ++done % 10 == 0) progress(done, tree.recordCount);
    if (byKind && text(kz) != kind) continue;
    const QString account = OrDefault(text(konto), "(ohne Nummer)");
    // Blanks are cut on both sides, so padding in the field does not keep a record from matching.
    // The placeholder for a missing number takes part in the comparison too.
    if (filtered && account.trimmed() != filterAccount) continue;
    const QString project = OrDefault(text(kommnr), "(ohne Projekt)");
    const QString category = text(kategorie);
    // The account views show the name beside the number, the others the key.
    const QString second =
        byKind ? OrDefault(text(name2), "-") : OrDefault(text(key), "(ohne Key)");
    // These lists are gathered only from records that passed the filters. An empty category is
    // kept as an entry of its own, while a null salutation is left out.
    if (!tree.categories.contains(category.trimmed())) tree.categories << category.trimmed();
    if (!anrede->IsNull() && !tree.salutations.contains(text(anrede).trimmed()))
      tree.salutations << text(anrede).trimmed();
    const QString date = DateText(text(datum));
    const QString name = text(textname);
    const QString shownCategory = OrDefault(category, "(ohne Kategorie)");
    QString group, groupText, node;
    switch (view) {
      case TDocView::Kunden:
      case TDocView::Lieferanten:
      case TDocView::Mitarbeiter:
        group = account;
        groupText = account + " | " + second;
        node = date + " | " + name;
        break;
      case TDocView::Projekte:
        group = groupText = project;
        node = date + " | " + name;
        break;
      case TDocView::Kategorie:
        group = groupText = shownCategory;
        node = date + " | " + account + " | " + second + " | " + project + " | " + name;
        break;
      case TDocView::Datum:
        group = groupText = date;
        node = account + " | " + second + " | " + project + " | " + name;
        break;
    }
    // Account groups are compared by the number alone, and the heading takes Name2 from the first
    // record. Differing names within one account thus do not split it. The test for an empty list
    // makes the first record open a group even when its value equals the starting "-".
    if (tree.groups.empty() || group != previous) {
      tree.groups.push_back({groupText, {}});
      previous = group;
    }
    // The bookmark ties the node to its record, since the node text itself need not be unique.
    tree.groups.back().documents.push_back({node, doc.GetPositionBookmark(), name});
  }
  return tree;
}

// An empty result means that no directory is set. A rooted Windows path goes through the drive
// map; anything else lies below the root: with RootDir "/srv/wk" the entry "DOC\ALT" gives
// "/srv/wk/DOC/ALT".
QString DocumentFolder(const libframe::TLibraryValues& values) {
  const QString entry = values.FirmPaths[size_t(libframe::FirmPathSlot(5))].trimmed();
  if (entry.isEmpty()) return {};
  if (IsRootedWinPath(entry)) return MapWinPath(entry, values.DriveMap);
  const QString root = values.RootDir.endsWith('/') ? values.RootDir : values.RootDir + '/';
  return root + QString(entry).replace('\\', '/');
}

// Differs from DocumentFolder in two ways: the result ends in a slash and is not empty, as
// DATA/DOC/ below the root steps in.
QString NameFolder(const libframe::TLibraryValues& values) {
  const QString folder = DocumentFolder(values);
  if (!folder.isEmpty()) return folder.endsWith(u'/') ? folder : folder + u'/';
  const QString root = values.RootDir.endsWith('/') ? values.RootDir : values.RootDir + '/';
  return root + QStringLiteral("DATA/DOC/");
}

QString DocumentPath(const libframe::TLibraryValues& values, const QString& textname) {
  // The default extension is added before the expansion, so a name stored without one still leads
  // to a file name that has it.
  return desktop::ExpandDocFileName(desktop::AddDefaultExt(textname.trimmed()), values.RootDir,
                                    DocumentFolder(values));
}

// Only the first missing field is reported, the key before the name. Blanks count as empty.
TSaveRefusal CheckSave(const TBTRVTable& doc, MessageService& messages) {
  if (Text(doc, "key").trimmed().isEmpty()) {
    messages.Show(MessageKind::Error, QStringLiteral("Fehler"),
                  QStringLiteral("Feld \"Key\" muss gefüllt werden."));
    return TSaveRefusal::KeyEmpty;
  }
  if (Text(doc, "Textname").trimmed().isEmpty()) {
    messages.Show(MessageKind::Information, QStringLiteral("Information"),
                  QStringLiteral("Dokumentenname darf nicht leer sein!"));
    return TSaveRefusal::NameEmpty;
  }
  return TSaveRefusal::None;
}

bool FillFromAccount(libframe::TDM_Global& dm, TBTRVTable& doc, const QString& kind,
                     const QString& account, bool onlyKey) {
  // An unknown kind has no view, so the function returns false before it changes any field of doc.
  const char* viewName = kind == u"D" ? "DEB" : kind == u"K" ? "KRE" : kind == u"P" ? "PER" : "";
  TBTRVTable* view = *viewName ? dm.View(viewName) : nullptr;
  if (view == nullptr || !view->Active()) return false;
  // The account as a value, never as filter text: a quote in it stays a character. The view
  // keeps its own filter (staff of the kind "M" only).
  if (!view->Locate("KZ;Konto",
                    {TFieldValue(kind.toStdString()), TFieldValue(account.toStdString())}, {}))
    return false;
  const auto from = [&](const char* field) { return Text(*view, field); };
  // Used for projects, which bring their own address: only the key comes from the account.
  if (onlyKey) {
    SetText(doc, "key", from("Key"));
    return true;
  }
  SetText(doc, "KZ", kind);
  SetText(doc, "konto", from("Konto"));
  SetText(doc, "key", from("Key"));
  // The field names do not match across the tables: salutation, name, line of business and post
  // box become the four name lines in this order.
  SetText(doc, "Name1", from("Anrede"));
  SetText(doc, "Name2", from("Bezeichn"));
  SetText(doc, "Name3", from("Branche"));
  SetText(doc, "Name4", from("Postfach"));
  SetText(doc, "Strasse", from("Strasse"));
  SetText(doc, "Ort", from("Ort"));
  return true;
}

bool FillFromProject(libframe::TDM_Global& dm, TBTRVTable& doc, const QString& number) {
  if (number.trimmed().isEmpty()) return false;
  TBTRVTable* fkt = dm.View("FKT");
  if (fkt == nullptr || !fkt->Active()) return false;
  // The key is brought to exactly ten characters: "K-12" gets six blanks, and a longer number is
  // cut to its first ten.
  if (!fkt->FindKey({TFieldValue(number.leftJustified(10, ' ', true).toStdString())})) return false;
  const QString konto = Text(*fkt, "KONTO");
  QString kind;
  if (!konto.trimmed().isEmpty()) {
    // The same bounds as for mail addresses: 70000 and above is "K", from 10000 "D", the rest "P".
    // A text that is no number therefore ends up as "P", whereas a blank account leaves the kind
    // empty.
    const int n = konto.trimmed().toInt();  // 0 when it is no number
    kind = n >= 70000   ? QStringLiteral("K")
           : n >= 10000 ? QStringLiteral("D")
                        : QStringLiteral("P");
  }
  SetText(doc, "KZ", kind);
  SetText(doc, "konto", konto);
  // The result is ignored on purpose of the flow: when the account is not found the key keeps its
  // value, and the address lines below are filled from the project anyway.
  FillFromAccount(dm, doc, kind, konto, /*onlyKey=*/true);
  SetText(doc, "Name1", Text(*fkt, "ANREDE"));
  SetText(doc, "Name2", Text(*fkt, "BEZEICHN"));
  SetText(doc, "Name3", Text(*fkt, "BRANCHE"));
  SetText(doc, "Name4", Text(*fkt, "POSTFACH"));
  SetText(doc, "Strasse", Text(*fkt, "STRASSE"));
  SetText(doc, "Ort", Text(*fkt, "ORT"));
  return true;
}

// Removes the record and, after a question, its file. False means that nothing was deleted: either
// the question was not answered with Yes or the file could not be removed.
bool DeleteEntry(TBTRVTable& doc, const libframe::TLibraryValues& values,
                 MessageService& messages) {
  const QString path = DocumentPath(values, Text(doc, "Textname"));
  // When the file is already gone there is nothing to ask, and the record is deleted at once.
  if (QFileInfo(path).isFile()) {
    if (messages.Ask(MessageKind::Question, QStringLiteral("Frage"),
                     "Wollen Sie die Datei wirklich löschen?\n" + QDir::toNativeSeparators(path),
                     MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
      return false;
    // Another entry naming the same file keeps it: only this record goes.
    const TBookmark here = doc.GetBookmark();
    // Marks the record to be deleted, so the search below does not take it for a second user of
    // the file.
    const uint32_t self = doc.GetPositionBookmark();
    bool shared = false;
    // Both sides are expanded by DocumentPath and made absolute, so entries are compared by the
    // file they lead to and not by their stored text. Symbolic links are not resolved.
    const QString canonical = QFileInfo(path).absoluteFilePath();
    for (doc.First(); !doc.Eof() && !shared; doc.Next()) {
      if (doc.GetPositionBookmark() == self) continue;
      shared =
          QFileInfo(DocumentPath(values, Text(doc, "Textname"))).absoluteFilePath() == canonical;
    }
    // The search has moved the table, and Delete() works on the current record; without this step
    // another entry would be lost.
    doc.GotoBookmark(here);
    if (!shared) {
      QFile file(path);
      // The file goes first. If that fails the record stays, so the register still names a file
      // that exists.
      if (!file.remove()) {
        messages.Show(MessageKind::Error, QStringLiteral("Fehler"),
                      file.error() == QFileDevice::RemoveError
                          ? QStringLiteral("Datei konnte nicht gelöscht werden!")
                          : QStringLiteral("Datei-E/A-Fehler"));
        return false;
      }
    }
  }
  doc.Delete();
  return true;
}

std::optional<QString> RegisterName(const QString& file, const libframe::TLibraryValues& values,
                                    MessageService& messages) {
  // Without a document directory bare names lie in DATA/DOC/: a file there is kept as one.
  const QString name = desktop::StripDocFileName(file, NameFolder(values));
  // Measured after the folder has been stripped, so a long path inside the document folder can
  // still fit. 64 characters pass and 65 are refused.
  if (name.size() > kNameWidth) {
    messages.Show(MessageKind::Error, QStringLiteral("Fehler"),
                  QStringLiteral("Der Dateiname ist zu lang. Es sind 64 Zeichen zulässig!"));
    return std::nullopt;
  }
  return name;
}

// The first existing file decides and later ones are not looked at. If its name is too long the
// result is empty, just as when there is no file at all.
std::optional<QString> FileNameOf(const QStringList& files, const libframe::TLibraryValues& values,
                                  MessageService& messages) {
  for (const QString& file : files) {
    if (!QFileInfo(file).isFile()) continue;  // folders and missing files are passed over
    return RegisterName(file, values, messages);
  }
  return std::nullopt;
}

TFileFilters NameDialogFilters(const QStringList& fileTypes, const QString& include) {
  // Extensions that share a description share one entry, in the order met.
  QStringList descriptions;
  // Runs parallel to descriptions: the patterns at an index belong to the description at the same
  // index.
  std::vector<QStringList> patterns;
  for (const QString& line : fileTypes) {
    // Fields are separated by question marks, with the extension first and the description third.
    const QString ext = desktop::ExtractField(line, u'?', 1).toLower();
    const QString description = desktop::ExtractField(line, u'?', 3);
    // The bars on both sides force a whole match: with "|.doc|.dot|" the extension ".do" is not
    // found.
    if (description.isEmpty() || !include.contains(u'|' + ext + u'|', Qt::CaseInsensitive))
      continue;
    qsizetype i = descriptions.indexOf(description);
    if (i < 0) {
      descriptions << description;
      patterns.emplace_back();
      i = descriptions.size() - 1;
    }
    if (!patterns[size_t(i)].contains(u'*' + ext)) patterns[size_t(i)] << u'*' + ext;
  }
  std::vector<std::pair<QString, bool>> entries;  // text, whether it is the entry of .doc
  for (qsizetype i = 0; i < descriptions.size(); ++i) {
    const QStringList& p = patterns[size_t(i)];
    // One of these patterns drops the whole entry, along with any other extensions under the same
    // description.
    if (p.contains(u"*.docx") || p.contains(u"*.xlsx")) continue;
    entries.emplace_back(descriptions[i] + " (" + p.join(u' ') + u')', p.contains(u"*.doc"));
  }
  // Sorted before "Alle Dateien" is put in front, so that entry stays first whatever the others
  // are called.
  std::sort(entries.begin(), entries.end());
  TFileFilters out;
  out.filters << QStringLiteral("Alle Dateien (*)");
  for (const auto& [text, doc] : entries) {
    // Taken before the append, so the size is the index the entry is about to get. Zero can stand
    // for "none yet" because index 0 belongs to "Alle Dateien".
    if (doc && out.selected == 0) out.selected = int(out.filters.size());
    out.filters << text;
  }
  return out;
}

// Only the first filter depends on the use: standard texts also allow plain text files there.
TFileFilters FormDialogFilters(bool standardText) {
  TFileFilters out;
  out.filters << (standardText ? QStringLiteral("Dateien/Vorlagen (*.doc *.dot *.txt *.tx*)")
                               : QStringLiteral("Worddokument (*.doc *.dot)"))
              << QStringLiteral("Textdokumente (*.odt *.docx *.rtf *.txt)");
  return out;
}

void DiscardNewEntry(TBTRVTable& doc, const QString& path, bool fileMadeByStart) {
  // A file that existed before the entry was begun is left alone. The outcome of the removal is
  // not looked at, and the new record is cancelled either way.
  if (fileMadeByStart && !path.isEmpty()) QFile::remove(path);
  doc.Cancel();
}

}  // namespace archive
