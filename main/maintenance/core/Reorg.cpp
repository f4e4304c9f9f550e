/*
 * Rebuilds data files by copying their records into empty files that then take the originals'
 * places. Run asks the chain question, walks the chosen entries and hands each to RunEntry, which
 * either starts a routine in Impl or fills a routine structure for projects and awards. Most table
 * copies pass through CopyTable and Finish, heads with positions through a set copy of two files.
 * Cancelling is one shared flag, set by a dialog or from outside and looked at between tables and
 * by the copier. The outcome of each step is collected in the protocol. CheckLeftovers deals with
 * copies remaining from an earlier run.
 */
#include "maintenance/core/Reorg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "BTRVAPI32.h"
#include "BTRVStructure.h"
#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "crash_point.h"
#include "maintenance/core/ReorgAwards.h"
#include "maintenance/core/ReorgCopy.h"
#include "maintenance/core/ReorgProjects.h"
#include "projectdata/core/FieldReads.h"

namespace maintenance {

namespace st = btrieve::status;
namespace op = btrieve::op;
namespace fields = projects::fields;

// The position in this list is the entry number that Run receives and RunEntry switches on, so a
// new entry in the middle would shift the cases after it. Entry 20 is disabled and has no case
// there.
const std::vector<TReorgEntry>& ReorgEntries() {
  // The day-wage order tables have no schema yet: their entry stays disabled.
  static const std::vector<TReorgEntry> entries = {
      {QStringLiteral("Adressen")},
      {QStringLiteral("Aufträge/Projekte")},
      {QStringLiteral("Ausschreibung")},
      {QStringLiteral("Baustellenlieferschein")},
      {QStringLiteral("Bestellung/Projektbestellung")},
      {QStringLiteral("Datanorm Langtexte")},
      {QStringLiteral("Formeln")},
      {QStringLiteral("Fremdleistungen")},
      {QStringLiteral("Geräte")},
      {QStringLiteral("Journal")},
      {QStringLiteral("Lager")},
      {QStringLiteral("Langtexte")},
      {QStringLiteral("Leistungen")},
      {QStringLiteral("Lieferantenzuordnung")},
      {QStringLiteral("Lohnarten")},
      {QStringLiteral("Material")},
      {QStringLiteral("Nachkalkulation")},
      {QStringLiteral("Offene Posten")},
      {QStringLiteral("Rechnungsbezogene Skontowerte")},
      {QStringLiteral("Rechnungsbuch")},
      {QStringLiteral("Regieauftrag"), false},
      {QStringLiteral("Statistik")},
  };
  return entries;
}

// The root directory is put in front without a separator, so it must end with one. For 5 March
// 2024, 14:07:09 the name ends in DATA/Reorg_240305 140709.txt.
QString TReorgProtocol::FileName(const QString& rootDir, const QDateTime& when) {
  return rootDir + QStringLiteral("DATA/Reorg_") + when.toString(QStringLiteral("yyMMdd HHmmss")) +
         QStringLiteral(".txt");
}

QString TReorgProtocol::Save(const QString& rootDir, const QDateTime& when) const {
  const QString path = FileName(rootDir, when);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and puts it under the final name on commit, so a failed
  // write leaves no half protocol. The caller recognises failure by the empty string.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return {};
  file.write(lines_.join(u'\n').toUtf8());
  file.write("\n");
  return file.commit() ? path : QString();
}

// 0 means the file could not be opened, so a comparison with a known length simply fails.
uint16_t DataFileRecordLength(const QString& path) {
  TRawStepper stepper;
  if (stepper.Open(path) != st::kSuccess) return 0;
  return stepper.RecordLength();
}

// Turns yymmdd into dd.mm.yy: "991231" becomes "31.12.99". A text of another length, or one
// containing a dot, comes back unchanged.
QString ReorderJournalKey(const QString& key, bool* sixDigits) {
  const bool six = key.size() == 6 && !key.contains(u'.');
  // Reported before the year is looked at, so the flag is also true for a six-character key that
  // is then returned unchanged, such as "450101".
  if (sixDigits) *sixDigits = six;
  if (!six) return key;
  bool ok = false;
  const int yy = key.left(2).toInt(&ok);
  // Years 40-69 are no key of this form: such a text stays as it is.
  if (!ok || (yy >= 40 && yy < 70)) return key;
  return key.mid(4, 2) + u'.' + key.mid(2, 2) + u'.' + key.left(2);
}

// The number holds the year above the lower 16 bits, then month and day in one byte each. Years up
// to 1940 are moved on by a century by adding 100 to the year part: 1905 becomes 2005, 1940
// becomes 2040, and 1941 stays. Zero is no date and stays zero.
int64_t ConvertJournalDateNumber(int64_t number) {
  const int64_t year = number >> 16;
  if (number == 0 || year > 1940) return number;
  return number + (int64_t(100) << 16);
}

// Reads dd.mm.yy into the same number form that ConvertJournalDateNumber works on. An empty text
// is valid and gives 0; on false the target number is left untouched, so the caller must not use
// it.
bool ConvertJournalDateText(const QString& text, int64_t* number) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    *number = 0;
    return true;
  }
  const QStringList parts = t.split(u'.');
  if (parts.size() != 3 || parts[2].size() != 2) return false;
  bool okD = false, okM = false, okY = false;
  const int day = parts[0].toInt(&okD), month = parts[1].toInt(&okM);
  int year = 1900 + parts[2].toInt(&okY);
  if (!okD || !okM || !okY || !QDate::isValid(year, month, 1) || day < 1 ||
      day > QDate(year, month, 1).daysInMonth())
    return false;
  // The same limit as for the numbers: "05" is read as 1905 and becomes 2005, while "99" stays
  // 1999. 31.12.99 thus gives 1999 * 65536 + 12 * 256 + 31 = 131009567.
  if (year <= 1940) year += 100;
  *number = int64_t(year) * 65536 + month * 256 + day;
  return true;
}

// ---- The run ----

namespace {

QString Trim(const TVAccess& view, const char* field) {
  return fields::Trimmed(view, field);
}

QString Money(double value) {
  return QString::number(TForm_Controll::Round2(value), 'f', 2);
}

// A text field read as a whole number, 0 when it is none.
int64_t WholeOrZero(const TVAccess& view, const char* field) {
  return fields::Whole(view, field);
}

const char* const kProblem = "PROBLEM BEI DER REORGANISATION";

}  // namespace

// The working part of a run. It refers back to its TReorgRun for the cancel flag and to the
// caller's protocol, so both must outlive it. The members controll and messages are initialised
// from services, which therefore has to stay declared before controll. The small display methods
// below test their callback first, because calling an empty std::function throws.
struct TReorgRun::Impl {
  TReorgRun& run;
  TReorgServices services;
  TReorgView view;
  TReorgProtocol& protocol;
  TForm_Controll& controll;
  MessageService& messages;

  Impl(TReorgRun& r, TReorgServices s, TReorgView v, TReorgProtocol& p)
      : run(r),
        services(std::move(s)),
        view(std::move(v)),
        protocol(p),
        controll(*services.Controll),
        messages(services.Controll->Messages()) {}

  void Caption(const QString& text) {
    if (view.Caption) view.Caption(text);
  }
  void FileName(const QString& path) {
    if (view.FileName) view.FileName(path);
  }
  void Record(const QString& text) {
    if (view.Record) view.Record(text);
  }
  void Progress(int position, int maximum) {
    if (view.FileProgress) view.FileProgress(position, maximum);
  }
  void Phase(const char* name) {
    if (services.Phase) services.Phase(name);
  }
  void ClearLabels() {
    Caption({});
    FileName({});
    Record({});
  }

  // OK continues with the next table, Abbruch stops the run.
  void ProblemDialog(const QString& body) {
    const QString text = QString::fromLatin1(kProblem) + QStringLiteral("\n\n") + body +
                         QStringLiteral(
                             "\nWie möchten Sie fortfahren?\n"
                             "Ok = Reorg. fortsetzen\n"
                             "Abbruch = Reorg. abbrechen");
    // An answer other than Ok only sets the cancel flag. The current method still returns
    // normally, and the run ends at the next place that checks the flag.
    if (messages.Ask(MessageKind::Warning, QString::fromLatin1(kProblem), text,
                     MessageButtons::OkCancel, MessageAnswer::Ok) != MessageAnswer::Ok)
      run.RequestCancel();
  }

  void CopyRefused(const QString& copyName) {
    ClearLabels();
    protocol.Add(QStringLiteral("Reorganisation abgebrochen!"));
    protocol.Add(copyName + QStringLiteral(" kann nicht erstellt werden!"));
    ProblemDialog(QStringLiteral("Eine temporäre Datei kann nicht angelegt werden.\n"
                                 "Wahrscheinlich wurde die vorherige Reorganisation\n"
                                 "nicht korrekt beendet. Die aktuelle Reorganisation\n"
                                 "wird fehlschlagen, da nicht die korrekten Daten\n"
                                 "verwendet werden können.\n"
                                 "Setzen Sie sich bitte mit Ihrem Händler\n"
                                 "oder dem Support in Verbindung.\n\n"
                                 "Datei: ") +
                  copyName + u'\n');
  }

  // Puts a set of copies in place; false (with protocol and dialog) when the engine refused.
  bool Replace(const std::vector<TReplacePair>& pairs) {
    // ReplaceLogged has already written one protocol line for each pair when this fails; the
    // dialog names just the first pair, so the list must not be empty.
    if (ReplaceLogged(services, protocol, pairs) == st::kSuccess) return true;
    ProblemDialog(QStringLiteral("Beim Zurückschreiben der temporären Datei ist\n"
                                 "ein Fehler aufgetreten. Die Reorganisation wird\n"
                                 "somit fehlschlagen.\n"
                                 "Setzen Sie sich bitte mit Ihrem Händler\n"
                                 "oder dem Support in Verbindung.\n\n"
                                 "Quelldatei: ") +
                  pairs.front().copy + QStringLiteral("\nZieldatei: ") + pairs.front().data +
                  QStringLiteral("\n"));
    return false;
  }

  // The hooks capture this object, so a copier built with them may not outlive it. The copiers
  // here are locals of the method that uses them.
  TTableCopier::Hooks CopierHooks() {
    TTableCopier::Hooks hooks;
    hooks.Cancelled = [this] { return run.CancelRequested(); };
    hooks.Pump = view.Pump;
    hooks.Progress = [this](int p, int m) { Progress(p, m); };
    hooks.Phase = services.Phase;
    return hooks;
  }

  // The generic copy of one table: rule and record label per table.
  struct TableJob {
    TableId table;
    const char* ddf;     // the view of the copy (and of a source in the current layout)
    const char* oldDdf;  // the source's view when it is in an older layout, else null
    QString caption;
    std::function<QString(const TVAccess& record)> label;
    // Applied with the copy's record in place (and the old source's record when oldDdf is set):
    // true keeps it, false drops it; an error text stops the table.
    std::function<bool(TVAccess* old, TVAccess& copy, QString* error)> rule;
    // Field-by-name copy from the old view into the cleared copy instead of the image.
    bool byName = false;
    QString successExtra;  // a line before the success line, when set by the rule
  };

  // True when the table's copy took its data file's place.
  bool CopyTable(TableJob& job) {
    // Source and copy are opened under different view names, "__" and "___" before the view's
    // table name, as both are open at once. The order is fixed: open the source, create the copy,
    // copy, close both, then let Finish decide whether the copy replaces the file.
    TVAccess source("__" + std::string(job.ddf));
    source.SetTableName(job.oldDdf ? job.oldDdf : job.ddf);
    TVAccess copy("___" + std::string(job.ddf));
    copy.SetTableName(job.ddf);
    if (!controll.OpenTable(job.table, source)) {
      protocol.Add(QStringLiteral("Datei: %1 kann nicht geöffnet werden! (Status %2)")
                       .arg(QString::fromStdString(source.Location()))
                       .arg(source.Status()));
      return false;
    }
    // Both paths are taken while the views are open, because Finish needs them after the views are
    // closed.
    const QString dataFile = QString::fromStdString(source.Location());
    if (!OpenCopy(job.table, copy)) return false;
    const QString copyFile = QString::fromStdString(copy.Location());

    Caption(job.caption);
    FileName(dataFile);
    source.Clear();
    copy.Clear();

    TTableCopier copier(CopierHooks());
    TFieldMap byName;
    // By-name jobs switch the image off and fill the cleared copy in the callback. The rule comes
    // after that, so the values it sets win over copied ones, and the label comes last, so it
    // shows the record as the rule left it. A record that the rule drops is still shown.
    const TCopyResult result = copier.Copy(
        dataFile, source, copy, !job.byName,
        [&](TVAccess& src, TVAccess& dst, QString* error) {
          if (job.byName) byName.Apply(src, dst);
          const bool keep = !job.rule || job.rule(job.oldDdf ? &src : nullptr, dst, error);
          if (job.label) Record(job.label(dst));
          return keep;
        },
        job.label);
    source.Close();
    copy.Close();
    // The extra line is read only now, after copying, because the rule may set it while the
    // records pass through.
    return Finish(job.caption, dataFile, copyFile, result, job.successExtra);
  }

  // Wraps the creation of an empty copy so that a refusal is written to the protocol and shown in
  // the dialog; callers just return.
  bool OpenCopy(TableId n, TVAccess& copy) {
    if (OpenEmptyCopy(controll, n, copy)) return true;
    CopyRefused(CopyFileName(controll, n));
    return false;
  }

  // The protocol of one copy and its replacement.
  bool Finish(const QString& caption, const QString& dataFile, const QString& copyFile,
              const TCopyResult& result, const QString& extra) {
    // Decides from the copier's result whether the data file may be replaced. Refused records are
    // listed first, even for a cancelled copy. A cancelled copy then ends without further text,
    // since Run writes the line about the abort.
    for (const QString& refusal : result.refused) protocol.Add(refusal);
    if (result.cancelled) return false;
    if (!result.error.isEmpty()) {
      protocol.Add(caption + QStringLiteral(": ") + dataFile + QStringLiteral(" ") + result.error);
      protocol.Add(QStringLiteral("Datei: %1 bleibt unverändert.").arg(dataFile));
      ProblemDialog(QStringLiteral("Beim Kopieren der Datendatei ist ein Fehler aufgetreten:\n") +
                    result.error + QStringLiteral("\n\nDatei: ") + dataFile + u'\n');
      return false;
    }
    // A single refused record keeps the original file, as replacing it would lose that record.
    // Records dropped by a rule are a different case: they are meant to disappear and do not block
    // the replacement.
    if (!result.refused.isEmpty()) {
      protocol.Add(QStringLiteral("Datei: %1 bleibt unverändert, %2 Datensätze wurden nicht "
                                  "übernommen!")
                       .arg(dataFile)
                       .arg(result.refused.size()));
      return false;
    }
    // Success is written to the protocol only after the replacement, so that line means the new
    // file is really in place.
    if (!Replace({{copyFile, dataFile}})) return false;
    Phase("reorg-set-done");
    if (!extra.isEmpty()) protocol.Add(extra);
    protocol.Add(caption + QStringLiteral(": ") + dataFile +
                 QStringLiteral(" erfolgreich reorganisiert!"));
    Caption(QStringLiteral(" "));
    return true;
  }

  // ---- The entries ----

  void Addresses() {
    TableJob adr{kTableCustomer, "DEB_Table", nullptr, QStringLiteral("Adressen")};
    adr.label = [](const TVAccess& r) { return QString::fromStdString(r.FieldText(0)); };
    // The two turnover fields are rounded to two decimals; one that gives no number is written as
    // 0.
    adr.rule = [](TVAccess*, TVAccess& copy, QString*) {
      for (const char* f : {"Umsatz", "UmsatzVJ"}) {
        const std::optional<double> value = fields::Number(copy, f);
        copy.SetFieldValue(f, TForm_Controll::Round2(value.value_or(0)));
      }
      return true;
    };
    CopyTable(adr);
    // A dialog or the user may have cancelled during the first table, and the second must then not
    // be started.
    if (run.CancelRequested()) return;
    TableJob adl{kTableAddress, "ADR_Table", nullptr, QStringLiteral("Erweiterte Adressen")};
    adl.label = [](const TVAccess& r) { return QString::fromStdString(r.FieldText(0)); };
    CopyTable(adl);
  }

  // Copies a table without a rule, so no record is dropped or changed on purpose.
  void Generic(TableId table, const char* ddf, const QString& caption,
               std::function<QString(const TVAccess&)> label) {
    TableJob job{table, ddf, nullptr, caption};
    job.label = std::move(label);
    CopyTable(job);
  }

  // Only the pointer to the name is kept in the returned function, not the text. The name must
  // therefore live as long as the function does, as a string literal does; the same holds for
  // Fields.
  static std::function<QString(const TVAccess&)> Field(const char* name) {
    return [name](const TVAccess& r) { return fields::Trimmed(r, name); };
  }
  static std::function<QString(const TVAccess&)> Fields(const char* a, const char* sep,
                                                        const char* b) {
    return [a, sep, b](const TVAccess& r) {
      return fields::Trimmed(r, a) + QString::fromUtf8(sep) + fields::Trimmed(r, b);
    };
  }

  void Formulas() {
    TableJob job{kTableFormula, "FOR_Table", nullptr, QStringLiteral("Formeln")};
    job.label = Fields("KZ", " - ", "Konto");
    // Keeps a formula only if its KZ is F, H, R or W and its Konto is not blank. Other records are
    // missing from the file once the copy is in place.
    job.rule = [](TVAccess*, TVAccess& copy, QString*) {
      const QString kz = fields::Text(copy, "KZ");
      return (kz == u"F" || kz == u"H" || kz == u"R" || kz == u"W") &&
             !Trim(copy, "Konto").isEmpty();
    };
    CopyTable(job);
  }

  void Material() {
    TableJob job{kTableMaterial, "MAT_Table", nullptr, QStringLiteral("Material")};
    job.label = [](const TVAccess& r) { return QString::fromStdString(r.FieldText(0)); };
    // A material record with a blank M_Konto is dropped.
    job.rule = [](TVAccess*, TVAccess& copy, QString*) { return !Trim(copy, "M_Konto").isEmpty(); };
    CopyTable(job);
  }

  void OpenItems() {
    for (auto [table, ddf, second] :
         {std::tuple{kTableOp, "OP_Table", "Name"}, std::tuple{kTableOph, "OPH_Table", "Konto"}}) {
      // Declared inside the loop so that the numbering starts afresh at 1 for the second table.
      // The rule holds a reference to it, which is valid because CopyTable finishes within the
      // same pass.
      int64_t number = 0;
      TableJob job{table, ddf, nullptr, QStringLiteral("Offene Posten")};
      job.label = Fields("BelegNr", " ", second);
      // Replaces the stored ID with a running number in the order in which the copier delivers the
      // records: the third record gets 3, whatever it held before.
      job.rule = [&number](TVAccess*, TVAccess& copy, QString*) {
        copy.SetFieldValue("ID", ++number);
        return true;
      };
      CopyTable(job);
      if (run.CancelRequested()) return;
    }
  }

  void ReceiptsBook() {
    TableJob job{kTableRea, "REA_Table", nullptr, QStringLiteral("Rechnungsbuch")};
    job.label = Fields("EA", " - ", "BelegNr");
    // Keeps records marked E or A that have at least one running number of 1 or more; either
    // LfdNrE or LfdNrA is enough.
    job.rule = [](TVAccess*, TVAccess& copy, QString*) {
      const QString ea = fields::Text(copy, "EA");
      if (ea != u"E" && ea != u"A") return false;
      if (WholeOrZero(copy, "LfdNrE") < 1 && WholeOrZero(copy, "LfdNrA") < 1) return false;
      const double brutto = fields::Real(copy, "Brutto");
      const double extra = fields::Real(copy, "MwStNachforderung");
      // The total is computed anew instead of being trusted as stored: 119.00 with an additional
      // 1.90 gives 120.90. Going through the two-decimal text of Money fixes the rounding before
      // the value is stored.
      copy.SetFieldValue("Gesamtsumme", Money(extra != 0 ? brutto + extra : brutto).toDouble());
      return true;
    };
    CopyTable(job);
  }

  void Journal() {
    const QString file = controll.GetTableFileName(kTableJournal, QStringLiteral("JOU"));
    // The print numbers came with key 3; a file without it gets them from the document numbers.
    TRawStepper probe;
    // Keys count from 0, so fewer than four means that key 3 is absent. If the file cannot be
    // opened, nothing is filled in here and CopyTable reports the problem.
    const bool printNumbersMissing = probe.Open(file) == st::kSuccess && probe.KeyCount() < 4;
    const bool oldLayout = DetectJournalLayout();
    // The probe is closed before copying, so that it does not hold the file when the copy is to
    // take its place.
    probe.Close();

    bool dateChecked = false;
    // The layout decides the whole path: an old file is read through JOU_Table and transferred by
    // field name, a current one is copied as an image. The rule sees the same choice in whether it
    // receives an old record.
    TableJob job{kTableJournal, "JOU_TableNeu", oldLayout ? "JOU_Table" : nullptr,
                 QStringLiteral("Journal")};
    job.byName = oldLayout;
    job.label = Fields("DebKonto", " ", "DruckNr");
    job.rule = [&](TVAccess* old, TVAccess& copy, QString* error) {
      if (old) {
        bool six = false;
        // Only DatumKey can have the yymmdd form and is reordered first; the other two dates go to
        // the text conversion as they are. "991231" becomes "31.12.99" and then the number for 31
        // December 1999.
        const QString key = ReorderJournalKey(fields::Trimmed(*old, "DatumKey"), &six);
        dateChecked = dateChecked || six;
        for (auto [field, text] :
             {std::pair{"DatumKey", key}, std::pair{"AuftragsDat", Trim(*old, "AuftragsDat")},
              std::pair{"DruckDatum", Trim(*old, "DruckDatum")}}) {
          int64_t number = 0;
          if (!ConvertJournalDateText(text, &number)) {
            *error = QStringLiteral("Beleg %1: Datum \"%2\" in %3 ist kein Datum!")
                         .arg(Trim(*old, "DruckNr"), text, QString::fromLatin1(field));
            // The error text, not the return value, ends the copy here. One unreadable date
            // therefore leaves the whole journal file unchanged.
            return true;
          }
          copy.SetFieldValue(field, number);
        }
      } else {
        // Dates in the current layout are already numbers and need only the century correction;
        // later years and zeros pass through unchanged, so repeated runs do not move them again.
        for (const char* field : {"DatumKey", "AuftragsDat", "DruckDatum"})
          copy.SetFieldValue(field, ConvertJournalDateNumber(fields::Whole(copy, field)));
      }
      // Only blank print numbers are filled, so one that is already there is kept.
      if (printNumbersMissing && Trim(copy, "Drucknummer").isEmpty())
        copy.SetFieldValue("Drucknummer", fields::Text(copy, "DruckNr").trimmed().toStdString());
      if (dateChecked)
        job.successExtra = QStringLiteral("Journal: Datumsüberprüfung durchgeführt!");
      return true;
    };
    CopyTable(job);
  }

  // The old layout holds `DruckDatum` as text: read through the new view, the first record on key
  // 2 gives a number far beyond any date.
  bool DetectJournalLayout() {
    TVAccess view("__Jou");
    view.SetTableName("JOU_TableNeu");
    if (!controll.OpenTable(kTableJournal, view)) return false;
    view.Clear();
    view.SetIndexNumber(2);
    bool old = false;
    if (view.GetFirst() == st::kSuccess) {
      // The limit is 0x08FFFFFF, the last number with year part 2303. Text read as a number
      // exceeds it, since the character codes of digits and dots are all larger than 8 in the top
      // byte. The unsigned cast keeps a set top bit from looking negative.
      const uint32_t number = uint32_t(fields::Whole(view, "DruckDatum"));
      old = number > 2303u * 65536u + 65535u;
    }
    // One record decides for the whole file. An empty or unopenable file counts as the current
    // layout, which leads Journal to the plain image copy.
    view.Close();
    return old;
  }

  void CostBookings() {
    const QString file = controll.GetTableFileName(kTableCostBooking, QStringLiteral("BEL"));
    // An unopenable file gives length 0 and so counts as the current layout; CopyTable then fails
    // to open it and writes that to the protocol.
    const bool oldLayout = DataFileRecordLength(file) == 964;
    TableJob job{kTableCostBooking, "BEL_Table", oldLayout ? "BelALT_Table" : nullptr,
                 QStringLiteral("Nachkalkulation")};
    job.byName = oldLayout;
    CopyTable(job);
  }

  // Heads and their positions as one set; the positions are found by their trimmed number.
  void HeadsWithPositions(TableId heads, const char* headDdf, TableId positions, const char* posDdf,
                          const char* numberField, const QString& caption,
                          const QString& labelPrefix) {
    TVAccess headSrc(std::string("__") + headDdf), headCopy(std::string("___") + headDdf);
    TVAccess posSrc(std::string("__") + posDdf), posCopy(std::string("___") + posDdf);
    headSrc.SetTableName(headDdf);
    headCopy.SetTableName(headDdf);
    posSrc.SetTableName(posDdf);
    posCopy.SetTableName(posDdf);
    // Both sources must open before any copy is created, since heads and positions are only
    // handled together.
    if (!controll.OpenTable(heads, headSrc) || !controll.OpenTable(positions, posSrc)) {
      protocol.Add(QStringLiteral("Reorganisation abgebrochen!"));
      return;
    }
    if (!OpenCopy(heads, headCopy)) return;
    if (!OpenCopy(positions, posCopy)) return;
    Caption(caption);
    const QString headFile = QString::fromStdString(headSrc.Location());
    const QString posFile = QString::fromStdString(posSrc.Location());
    FileName(headFile);

    TTableCopier copier(CopierHooks());
    const TSetCopyResult result = copier.CopyHeadsWithPositions(
        headFile, headSrc, headCopy, posFile, posSrc, posCopy, numberField,
        [&](const TVAccess& head) { Record(labelPrefix + Trim(head, numberField)); });
    // All four views are closed before the replacement, whatever the result was.
    for (TVAccess* v : {&headSrc, &headCopy, &posSrc, &posCopy}) v->Close();
    for (const QString& refusal : result.refused) protocol.Add(refusal);
    if (result.cancelled) return;
    // An error or a single refused record in either table keeps both files, so heads never meet
    // positions from a different state.
    if (!result.error.isEmpty() || !result.refused.isEmpty()) {
      if (!result.error.isEmpty()) protocol.Add(caption + QStringLiteral(": ") + result.error);
      protocol.Add(QStringLiteral("Dateien: %1, %2 bleiben unverändert.").arg(headFile, posFile));
      return;
    }
    Caption(QStringLiteral("Dateien zurückschreiben"));
    ClearLabels();
    // Both pairs go into one call, so the replace function receives them as a set and returns one
    // status for it.
    if (!Replace({{QString::fromStdString(headCopy.Location()), headFile},
                  {QString::fromStdString(posCopy.Location()), posFile}}))
      return;
    Phase("reorg-set-done");
    for (const QString& f : {headFile, posFile})
      protocol.Add(caption + QStringLiteral(": ") + f +
                   QStringLiteral(" erfolgreich reorganisiert!"));
  }
};

// Fills in only what the caller left empty, so a supplied replacement or phase function is kept.
// The default replacement captures the TForm_Controll pointer, which must stay valid as long as
// the returned services are used.
TReorgServices WithDefaults(TReorgServices services) {
  if (!services.ReplaceFiles) {
    TForm_Controll* controll = services.Controll;
    services.ReplaceFiles = [controll](const std::vector<TReplacePair>& pairs) {
      std::vector<std::pair<QString, QString>> list;
      for (const TReplacePair& p : pairs) list.emplace_back(p.copy, p.data);
      return controll->ReplaceFiles(list);
    };
  }
  if (!services.Phase) services.Phase = CrashPoint;
  return services;
}

int16_t ReplaceLogged(const TReorgServices& services, TReorgProtocol& protocol,
                      const std::vector<TReplacePair>& pairs) {
  // Without a replace function the status is 1 and counts as a failure. The single status applies
  // to the whole set, so it appears in the line of each pair.
  const int16_t status = services.ReplaceFiles ? services.ReplaceFiles(pairs) : int16_t(1);
  if (status != st::kSuccess)
    for (const TReplacePair& p : pairs)
      protocol.Add(QStringLiteral("Datei: %1 kann nicht in: %2 umbenannt werden! (Status %3)")
                       .arg(p.copy, p.data)
                       .arg(status));
  return status;
}

TReorgRun::TReorgRun(TReorgServices services, TReorgView view, TReorgProtocol& protocol)
    : impl_(std::make_unique<Impl>(*this, WithDefaults(std::move(services)), std::move(view),
                                   protocol)) {}

// Defined here because the unique_ptr needs the complete Impl to delete it.
TReorgRun::~TReorgRun() = default;

// Runs one entry by its position in ReorgEntries; a number without a case does nothing. It does
// not test whether the entry is enabled, which Run does beforehand.
void TReorgRun::RunEntry(int entry) {
  Impl& m = *impl_;
  switch (entry) {
    case 0:
      m.Addresses();
      break;
    case kEntryProjects: {
      // Projects and awards live in their own routines, which get references to the shared state
      // and callbacks for cancelling and for a refused copy. Both callbacks refer to this object
      // and are used only while it runs the routine.
      TProjectRoutine routine{m.controll, m.protocol, m.view, m.services};
      routine.cancelled = [this] { return cancel_; };
      routine.copyRefused = [&m](const QString& name) { m.CopyRefused(name); };
      routine.chainCheck = chainCheck;
      routine.percentageCorrection = percentageCorrection;
      routine.resetPositionKinds = resetPositionKinds;
      // Passed as a pointer, so the routine works on this object's own key and not on a copy.
      routine.lastProjectKey = &lastProjectKey_;
      ReorganiseProjects(routine);
      break;
    }
    case kEntryAwards: {
      TAwardRoutine routine{m.controll, m.protocol, m.view, m.services};
      routine.cancelled = [this] { return cancel_; };
      routine.copyRefused = [&m](const QString& name) { m.CopyRefused(name); };
      ReorganiseAwards(routine);
      break;
    }
    case 3:
      m.HeadsWithPositions(kTableSiteDelivery, "LBH_Table", kTableLbp, "LBP_Table",
                           "Lieferscheinnr", QStringLiteral("Baustellenlieferschein"),
                           QStringLiteral("Lieferschein: "));
      break;
    case 4:
      m.HeadsWithPositions(kTableOrderHead, "BKO_Table", kTableOrderPosition, "BPO_Table",
                           "BestellNr", QStringLiteral("Bestellung/Projektbestellung"),
                           QStringLiteral("Bestellung: "));
      break;
    case 5:
      m.Generic(kTableDatanormText, "DTX_Table", QStringLiteral("Datanorm Langtexte"),
                Impl::Field("POS_Konto"));
      break;
    case 6:
      m.Formulas();
      break;
    case 7:
      m.Generic(kTableOutsideService, "FRM_Table", QStringLiteral("Fremdleistungen"),
                Impl::Field("F_Konto"));
      break;
    case 8:
      m.Generic(kTableDevice, "GER_Table", QStringLiteral("Geräte"), Impl::Field("g_Konto"));
      break;
    case 9:
      m.Journal();
      break;
    case 10:
      m.Generic(kTableStock, "LAG_Table", QStringLiteral("Lager"), Impl::Field("LAGERKEY"));
      break;
    case 11:
      m.Generic(kTableLongText, "LTX_Table", QStringLiteral("Langtexte"), Impl::Field("POS_Konto"));
      // Entries with two tables check the flag in between, as Run only looks at it after the whole
      // entry.
      if (!cancel_)
        m.Generic(kTableLongTextRich, "LTX_Neu_Table", QStringLiteral("Langtexte neu"),
                  Impl::Field("POS_Konto"));
      break;
    case 12:
      m.Generic(kTableService, "LEI_Table", QStringLiteral("Leistungen"), Impl::Field("L_Konto"));
      if (!cancel_)
        m.Generic(kTableServiceParts, "LMA_Table", QStringLiteral("Stücklisten"),
                  Impl::Fields("PosNr", " ", "Pos_Konto"));
      break;
    case 13:
      m.Generic(kTableSupplierPrice, "LIP_Table", QStringLiteral("Lieferantenpreise"),
                Impl::Fields("P_Konto", " ", "LifNr"));
      break;
    case 14:
      m.Generic(kTableWageKind, "LHA_Table", QStringLiteral("Lohnarten"), Impl::Field("Konto"));
      break;
    case 15:
      m.Material();
      break;
    case 16:
      m.CostBookings();
      break;
    case 17:
      m.OpenItems();
      break;
    case 18:
      m.Generic(kTablePaymentTerms, "ZBD_Table", QStringLiteral("Rechnungsbezogene Skontowerte"),
                Impl::Fields("KommNr", ", TR ", "TRNummer"));
      break;
    case 19:
      m.ReceiptsBook();
      break;
    case 21:
      m.Generic(kTableSalesStatistics, "STA_Table", QStringLiteral("Statistik"),
                Impl::Fields("DebKonto", " ", "KommNr"));
      break;
    default:
      break;
  }
}

void TReorgRun::Run(const std::vector<int>& entries, bool whole) {
  Impl& m = *impl_;
  // A cancel from an earlier run must not stop this one, and the protocol begins empty.
  cancel_ = false;
  m.protocol.Clear();
  const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
  m.protocol.Add(QStringLiteral("Reorganisation gestartet: ") +
                 QDateTime::currentDateTime().toString(format));
  m.protocol.Add(whole ? QStringLiteral("Typ: Gesamtreorganisation")
                       : QStringLiteral("Typ: Auswahlreorganisation"));
  // Asked before any file is touched.
  if (std::find(entries.begin(), entries.end(), kEntryProjects) != entries.end())
    chainCheck =
        m.messages.Ask(MessageKind::Question, QStringLiteral("Hinweis!"), ChainCheckQuestion(),
                       MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
  for (int entry : entries) {
    // Numbers outside the list and disabled entries are skipped without a protocol line and
    // without EntryDone.
    if (entry < 0 || entry >= int(ReorgEntries().size()) || !ReorgEntries()[size_t(entry)].enabled)
      continue;
    RunEntry(entry);
    // Reported for a cancelled or failed entry too, so it marks that an entry is over, not that it
    // succeeded.
    if (m.view.EntryDone) m.view.EntryDone();
    if (cancel_) break;
  }
  if (cancel_) m.protocol.Add(QStringLiteral("Abbruch der Reorganisation durch den Benutzer"));
  m.ClearLabels();
  m.protocol.Add(QStringLiteral("Reorganisation beendet: ") +
                 QDateTime::currentDateTime().toString(format));
}

// To be called before a run, which needs empty copies; false means that the run should not start.
// Restoring comes first and needs no question, while deleting waits until all leftovers have been
// looked at and the user has agreed.
bool TReorgRun::CheckLeftovers() {
  Impl& m = *impl_;
  const std::vector<TLeftover> leftovers = FindLeftovers(m.controll);
  QStringList toDelete;
  for (const TLeftover& l : leftovers) {
    // With the data file missing, the copy may be the only place where its records still exist. It
    // is put in the file's place and never reaches the list for deletion.
    if (l.dataMissing) {
      if (m.services.ReplaceFiles && m.services.ReplaceFiles({{l.copy, l.data}}) == st::kSuccess) {
        m.protocol.Add(QStringLiteral("Datei: ") + l.data +
                       QStringLiteral(" aus einer früheren Reorganisation wiederhergestellt!"));
        continue;
      }
      m.messages.Show(MessageKind::Error, QStringLiteral("ACHTUNG!"),
                      QStringLiteral("Die Datei: %1\nkann nicht wiederhergestellt werden!\n"
                                     "Die Reorganisation wird nicht gestartet.")
                          .arg(l.copy));
      return false;
    }
    toDelete << l.copy;
  }
  if (toDelete.isEmpty()) return true;
  const QString question = QStringLiteral(
      "ACHTUNG!\n\n"
      "Werkora hat Reste einer früheren Reorganisation ($-Zeichendateien)\n"
      "gefunden, die auf Probleme in Ihrer Systemumgebung hindeuten.\n"
      "Diese sollten durch Ihren Fachhändler geprüft werden.\n"
      "Möchten Sie dennoch die Dateien löschen und mit der\n"
      "Reorganisation fortfahren?");
  if (m.messages.Ask(MessageKind::Warning, QStringLiteral("ACHTUNG!"), question,
                     MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return false;
  for (const QString& copy : toDelete) {
    // The first file that cannot be deleted ends the check; those before it in the list are
    // already gone.
    if (BTRVDeleteFile(copy.toStdString()) != st::kSuccess) {
      m.messages.Show(MessageKind::Error, QStringLiteral("ACHTUNG!"),
                      QStringLiteral("Fehler beim löschen von: ") + copy +
                          QStringLiteral("\nDie Datei ist evtl. noch im Zugriff!\n"
                                         "Ein Neustart könnte das Problem lösen!"));
      return false;
    }
  }
  return true;
}

}  // namespace maintenance
