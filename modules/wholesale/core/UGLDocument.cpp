/*
 * Files of typed record lines are turned into a document and back. Loading splits the bytes into
 * lines, parses them into a document built aside and, for an invoice, also renders its text view;
 * saving derives the version from the positions, checks the header and writes header, address,
 * positions and end record in that order. A faulty record raises EConvertError, which loading
 * passes on to the caller, while InvoiceText and ReadHeader catch it. NextFileName hands out the
 * day's file names and keeps their counter in the settings file. The file lists are filled from
 * names and first lines alone.
 */
#include "wholesale/core/UGLDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "common/core/LibHelpers.h"
#include "foundation/ConvertError.h"
#include "foundation/WinPath.h"
#include "wholesale/core/UGLSettings.h"

namespace wholesale {

using libframe::FormatDecimal;
using libframe::PadRightWith;

namespace {

const QString kNotDeliverable = QStringLiteral("NICHT LIEFERBAR");

// Lines ended by CR LF, LF or CR.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    // CR LF is one line end; without this step it would add an empty line.
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // A last line without an end is kept, while a line end at the very end adds nothing: "A", CR LF,
  // LF, "B" gives "A", an empty line and "B".
  if (start < n) lines << text.mid(start);
  return lines;
}

}  // namespace

bool TPOS::SetPOA(const POA_set& poa) {
  // A refused record leaves the old one in place. Written as !(Menge > 0), the test also refuses a
  // quantity that is not a number. LoadFromBytes assigns POA directly, so records read from a file
  // do not pass through here.
  if ((poa.PosNr.isEmpty() && poa.PosNr2.isEmpty()) || poa.ArtikelNr.isEmpty() ||
      !(poa.Menge > 0) || poa.PE.isEmpty())
    return false;
  POA = poa;
  return true;
}

bool TPOS::SetPOZ(const POZ_set& poz) {
  if (poz.PosNr2.isEmpty()) return false;
  POZ = poz;
  return true;
}

int TPosList::Add(const TPOS& pos) {
  items_.push_back(pos);
  return Count() - 1;
}

int TPosList::Add(TPOS&& pos) {
  items_.push_back(std::move(pos));
  return Count() - 1;
}

void TPosList::Delete(int index) {
  // An index outside the list is ignored.
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

TPOS* TPosList::Items(int index) {
  // The pointer leads into the list and must not be kept across an Add or Delete, which may move
  // the items.
  return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
}

const TPOS* TPosList::Items(int index) const {
  return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
}

QString TPosList::TotalText() const {
  double sum = 0;
  // All positions count, including those SaveToFile leaves out.
  for (const TPOS& p : items_) sum += p.POA.Gesamtpreis;
  return FormatDecimal(2, sum) + QStringLiteral(" €");
}

bool TPosList::HasDimensions() const {
  // One position marked "J" is enough to switch the whole file to the version with dimensions.
  for (const TPOS& p : items_)
    if (p.POA.MassKennung == u'J') return true;
  return false;
}

void TUGL3::Reset() {
  *this = TUGL3();
}

bool TUGL3::SetHeader(const KOP_set& header) {
  // A refused header leaves the previous one standing.
  if (!header.IsValid()) return false;
  Kopf = header;
  return true;
}

bool TUGL3::AddPosition(const TPOS& pos) {
  Positionen.Add(pos);
  return true;
}

bool TUGL3::AddPosition(TPOS&& pos) {
  Positionen.Add(std::move(pos));
  return true;
}

bool TUGL3::AddPositionRecords(const POA_set& poa, const POT_set* pot, const POZ_set* poz) {
  TPOS pos;
  if (!pos.SetPOA(poa)) return false;
  // A dimension record is taken only together with a text record; handed in alone it is ignored.
  // One that SetPOZ refuses is left out, and the position is still added.
  if (pot) {
    pos.SetPOT(*pot);
    if (poz) pos.SetPOZ(*poz);
  }
  return AddPosition(pos);
}

int TUGL3::FillFromOrderLines(const std::vector<T_MAT_Data>& lines) {
  for (const T_MAT_Data& m : lines) {
    POA_set poa;
    poa.Text1 = m.Text1.left(40);
    poa.Text2 = m.Text2.left(40);
    poa.ArtikelNr = m.ArtBestellNr.left(15);
    poa.Menge = m.Menge;
    poa.PosNr = QString::number(m.Zaehler);
    poa.Gesamtpreis = m.Gesamt;
    poa.Preis = m.PreisJePE;
    bool ok = false;
    QString rabatt = m.Rabatt.trimmed();
    rabatt.replace(u',', u'.');
    poa.Rabatt1 = rabatt.toDouble(&ok);
    if (!ok) poa.Rabatt1 = 0;
    poa.PE = QString::number(m.PE).left(1);
    poa.Einheit = m.Einheit.left(3);
    // Lines that SetPOA refuses, for instance with quantity 0 or without an article number, are
    // skipped without a message. The count returned below covers the whole document, not just the
    // lines added here.
    AddPositionRecords(poa, nullptr, nullptr);
  }
  return Positionen.Count();
}

// The number is the place in the list starting at 1, so "BE" gives 3. An empty code gives 0 and an
// unknown one 255; case matters.
int TUGL3::KindNumber(const QString& code) {
  static const char* const codes[] = {"TB", "AN", "BE", "PA", "AB"};
  if (code.isEmpty()) return 0;
  for (int i = 0; i < 5; ++i)
    if (code == QLatin1String(codes[i])) return i + 1;
  return 255;
}

bool TUGL3::SaveToFile(const QString& path) {
  error_.clear();
  // The version and the dimension flag follow the positions alone.
  const bool dimensions = Positionen.HasDimensions();
  // Set before the checks below, so the header keeps the new values even when saving fails.
  Kopf.Version = dimensions ? QStringLiteral("03.01") : QStringLiteral("02.00");
  Kopf.MassKennung = dimensions ? QStringLiteral("J") : QString();
  const QString target = FindExistingPath(path);
  if (!libframe::ForceFolder(QFileInfo(target).absolutePath())) {
    error_ = QStringLiteral("Der Ordner der Datei %1 kann nicht angelegt werden.").arg(path);
    return false;
  }
  // Tested before a line is built, so an incomplete header cannot touch a file that already
  // exists.
  if (!Kopf.IsValid()) {
    error_ = QStringLiteral(
        "Der Kopfsatz braucht Kundennummer, Auftragsart und Anfragenummer; die Datei wird nicht "
        "geschrieben.");
    return false;
  }
  QString text;
  // An upper estimate to avoid regrowth: up to three records per position plus header, address and
  // end, each with two characters for the line end.
  text.reserve((Positionen.Count() * 3 + 3) * (kLineWidth + 2));
  QString line;
  // Appends the line only when it was built. A false result ends the save, with the reason left in
  // error_ by the record's Line call.
  auto put = [&](bool built) {
    if (built) {
      text += line;
      text += QLatin1String("\r\n");
    }
    return built;
  };
  if (!put(Kopf.Line(line, error_))) return false;
  if (Adresse && Adresse->HasContent() && !put(Adresse->Line(line, error_))) return false;
  for (int i = 0; i < Positionen.Count(); ++i) {
    const TPOS& p = *Positionen.Items(i);
    // A position left out takes its text and dimension records with it.
    if (p.POA.PosStatus == u'L' || p.POA.ArtikelNr == kNotDeliverable) continue;
    // The order text, position, dimension is the one LoadFromBytes needs to put the records
    // together again.
    if (p.POT && !put(p.POT->Line(line, error_))) return false;
    if (!put(p.POA.Line(line, error_))) return false;
    if (p.POZ && !put(p.POZ->Line(line, error_))) return false;
  }
  if (!put(Ende.Line(line, error_))) return false;

  const QByteArray bytes = libframe::ToOemText(text);
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves the old file intact.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error_ = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(path);
    return false;
  }
  DateiName = path;
  return true;
}

bool TUGL3::LoadFromFile(const QString& path) {
  const QString source = FindExistingPath(path);
  QFile file(source);
  // False means the file is missing or cannot be opened. A faulty record shows as an exception
  // from the next call instead, so callers have to handle both.
  if (!QFileInfo(source).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  LoadFromBytes(file.readAll(), path);
  return true;
}

void TUGL3::LoadFromBytes(const QByteArray& oem, const QString& path) {
  const QStringList lines = SplitLines(libframe::FromOemText(oem));

  // Built aside: a faulty record raises and leaves this document as it was.
  TUGL3 doc;
  const int n = static_cast<int>(lines.size());
  doc.Positionen.Reserve(n);
  // The bounds test lets the look-ahead run past the last line without harm.
  auto kindAt = [&](int i, const char* kind) { return i < n && IsRecord(lines[i], kind); };
  // Lines of other kinds are passed over, as is a POZ without a position before it. If a header,
  // address or end record occurs twice, the later valid one stands.
  for (int i = 0; i < n; ++i) {
    const QString& l = lines[i];
    if (IsRecord(l, "KOP")) {
      doc.SetHeader(KOP_set::Parse(l));
    } else if (IsRecord(l, "ADR")) {
      doc.SetAddress(ADR_set::Parse(l));
    } else if (IsRecord(l, "POT") || IsRecord(l, "POA")) {
      // A text record belongs to the position record right after it; a dimension record to the
      // position record right before it. A text record without its position is passed over.
      TPOS pos;
      int at = i;
      if (IsRecord(l, "POT")) {
        // Only the text record is dropped; the following line is then examined on its own.
        if (!kindAt(i + 1, "POA")) continue;
        pos.POT = POT_set::Parse(l);
        at = i + 1;
      }
      pos.POA = POA_set::Parse(lines[at]);
      if (kindAt(at + 1, "POZ")) {
        pos.POZ = POZ_set::Parse(lines[at + 1]);
        ++at;
      }
      doc.AddPosition(std::move(pos));
      // Skips the records already used: with POT at 4, POA at 5 and POZ at 6, i becomes 6 and the
      // loop goes on at 7.
      i = at;
    } else if (IsRecord(l, "END")) {
      doc.SetEnd(END_set::Parse(l));
    } else if (IsRecord(l, "RGD")) {
      doc.Rechnung = RGD_set::Parse(l);
      doc.IstRechnung = true;
    }
  }
  if (doc.IstRechnung) {
    // The view stores the records it reads; the walk's header stays the one shown.
    TUGL3 view = doc;
    // The copy already holds the invoice record, so the currency is known even for positions that
    // come before it in the file.
    doc.RechnungsText = InvoiceText(lines, view, doc.RechnungsFehler);
    doc.Rechnung = view.Rechnung;
  }
  doc.DateiName = path;
  *this = std::move(doc);
}

namespace {

// A line of the invoice view's four columns, "|" at 11, 24 and 65.
class ColumnLine {
 public:
  // Columns are counted from 1 but the text from 0, hence index 10 for the bar at 11.
  ColumnLine() : text_(80, u' ') {
    text_[10] = u'|';
    text_[23] = u'|';
    text_[64] = u'|';
  }
  // Columns 1 to 4; a value too long for its column is left out.
  ColumnLine& Put(int column, const QString& value, bool right = false) {
    static const int from[] = {1, 12, 25, 66}, to[] = {10, 23, 64, 80}, room[] = {10, 13, 40, 13};
    const int c = column - 1;
    if (value.size() > room[c]) return *this;
    // Right alignment counts back from the column's end: "12,50" in column 4 starts at 80 - 5 + 1
    // = 76 and ends at 80.
    const int start = right ? to[c] - static_cast<int>(value.size()) + 1 : from[c];
    // As many characters are replaced as are put in, so the line keeps its 80 characters and its
    // later bars their places.
    text_.replace(start - 1, value.size(), value);
    return *this;
  }
  QString Text() const { return text_; }

 private:
  QString text_;
};

// Decoded as UTF-8 because some labels contain umlauts; padded to one width so that the values
// line up.
QString Label(const char* label, int width) {
  return PadRightWith(QString::fromUtf8(label), QStringLiteral(" "), width);
}

QString DateOf(const QString& yyyymmdd) {
  if (yyyymmdd.isEmpty()) return QString();
  // "20240307" becomes "07.03.2024". The digits are only rearranged, not checked as a date.
  return yyyymmdd.mid(6, 2) + u'.' + yyyymmdd.mid(4, 2) + u'.' + yyyymmdd.left(4);
}

QString Money(double x) {
  return FormatDecimal(2, x);
}

// A position takes five lines: four in columns and a dashed rule. Column 4 shows the price, the
// two discounts and the total, one below the other.
void AddPoa(QStringList& out, const QString& line, const QString& currency) {
  const POA_set p = POA_set::Parse(line);
  out << ColumnLine()
             .Put(1, p.PosNr)
             .Put(2, FormatDecimal(3, p.Menge), true)
             .Put(3, p.ArtikelNr)
             .Put(4, Money(p.Preis) + currency, true)
             .Text();
  out << ColumnLine()
             .Put(1, p.PosNr2)
             .Put(3, p.Text1)
             .Put(4, Money(p.Rabatt1) + QStringLiteral("  %"), true)
             .Text();
  out << ColumnLine().Put(3, p.Text2).Put(4, Money(p.Rabatt2) + QStringLiteral("  %"), true).Text();
  out << ColumnLine()
             .Put(3, QStringLiteral("Gesamt : "), true)
             .Put(4, Money(p.Gesamtpreis) + currency, true)
             .Text();
  out << QString(80, u'-');
}

void AddEnd(QStringList& out, const QString& line) {
  const END_set e = END_set::Parse(line);
  QStringList block;
  block << ColumnLine().Put(2, QStringLiteral("End-Satz : "), true).Text();
  for (const QString& z : {e.Zeile1, e.Zeile2, e.Zeile3, e.Zeile4})
    block << ColumnLine().Put(3, z).Text();
  // The end block shows no column bars. A bar within the text itself turns into a blank as well.
  for (QString& b : block) out << b.replace(u'|', u' ');
}

}  // namespace

QStringList InvoiceText(const QStringList& lines, TUGL3& doc, QString& error) {
  QStringList out;
  error.clear();
  // Read anew for each position, because the invoice record may come later in the lines; until one
  // is known the currency is empty.
  auto currency = [&] { return doc.Rechnung ? doc.Rechnung->Waehrung : QString(); };
  for (const QString& l : lines) {
    const char* kind = IsRecord(l, "KOP")   ? "KOP"
                       : IsRecord(l, "RGD") ? "RGD"
                       : IsRecord(l, "POA") ? "POA"
                       : IsRecord(l, "END") ? "END"
                                            : nullptr;
    if (!kind) continue;
    try {
      // The first letter is enough, as the four kinds begin with K, R, P and E.
      if (kind[0] == 'K') {
        doc.Kopf = KOP_set::Parse(l);
        out << Label("Kundennummer : ", 24) + doc.Kopf.KundenNr
            << Label("Lieferantennummer : ", 24) + doc.Kopf.LieferantenNr
            << Label("Text : ", 24) + doc.Kopf.Kundenauftragstext
            << Label("Sachbearbeiter : ", 24) + doc.Kopf.Sachbearbeiter << QString();
      } else if (kind[0] == 'R') {
        doc.Rechnung = RGD_set::Parse(l);
        // Both headings fill 50 characters, 21 + 8 + 21 and 20 + 10 + 20, so they are centred
        // alike. Another document type gets no heading.
        if (doc.Rechnung->Belegart == QLatin1String("RG"))
          out << QString(21, u' ') + QStringLiteral("Rechnung") + QString(21, u' ');
        else if (doc.Rechnung->Belegart == QLatin1String("GS"))
          out << QString(20, u' ') + QStringLiteral("Gutschrift") + QString(20, u' ');
        out << QString() << Label("Rechnungsnummer : ", 24) + doc.Rechnung->RechnungsNr
            << Label("Rechnungsdatum : ", 24) + DateOf(doc.Rechnung->RechnungsDatum) << QString()
            << QString();
      } else if (kind[0] == 'P') {
        AddPoa(out, l, currency());
      } else {
        AddEnd(out, l);
      }
    } catch (const EConvertError&) {
      // The lines built so far are still returned, without the totals, and the message names the
      // kind of the faulty record.
      error = QStringLiteral("Datensatz %1 fehlerhaft.").arg(QLatin1String(kind));
      return out;
    }
  }
  // The totals come from the invoice record, so without one the text ends here.
  if (!doc.Rechnung) return out;
  const RGD_set& r = *doc.Rechnung;
  const QString c = r.Waehrung;
  out << QString() << QString();
  out << Label("Brutto-Rechnungsbetrag : ", 30) + Money(r.Brutto) + c
      << Label("MwSt (in %) : ", 30) + Money(r.MwStProzent) + QStringLiteral("  %")
      << Label("MwSt-Betrag : ", 30) + Money(r.MwStBetrag) + u' ' + c << QString()
      << Label("Netto-Warenwert : ", 30) + Money(r.NettoWarenwert) + c << QString()
      << Label("Skonto-Betrag 1 : ", 30) + Money(r.SkontoBetrag1) + c
      << Label("Skonto in % : ", 30) + Money(r.SkontoProzent1) + QStringLiteral("  %")
      << Label("Skonto-Datum : ", 30) + DateOf(r.SkontoDatum1) << QString()
      << Label("Skonto-Betrag 2 : ", 30) + Money(r.SkontoBetrag2) + c
      << Label("Skonto in % : ", 30) + Money(r.SkontoProzent2) + QStringLiteral("  %")
      << Label("Skonto-Datum : ", 30) + DateOf(r.SkontoDatum2) << QString()
      << Label("Netto-Fälligkeitsdatum : ", 30) + DateOf(r.NettoFaellig) << QString()
      << Label("Skontofähiger Betrag : ", 30) + Money(r.SkontofaehigerBetrag) + c;
  return out;
}

QString NextFileName(const QString& uglFolder, const QString& boxFolder, const QDate& today,
                     QString& error) {
  error.clear();
  const QString settings = QDir(uglFolder).filePath(QStringLiteral("UGL_set.dat"));
  int counter = 1;
  {
    Tloader loader(settings, QString());
    const QString datum = loader.GetValue(QStringLiteral("Datum"));
    if (loader.Usable() && !datum.isEmpty()) {
      try {
        // The counter goes on only within the stored day; any other date starts again at 1.
        if (libframe::TextToDate(datum) == today) {
          const QString index = loader.GetValue(QStringLiteral("Index"));
          if (!index.isEmpty()) counter = libframe::StrToIntOrZero(index) + 1;
        }
      } catch (const EConvertError&) {
        // An unreadable entry also starts at 1. Names already in the box are still avoided by the
        // search below.
        counter = 1;
      }
    }
  }
  QSet<QString> taken;
  const QString box = FindExistingPath(boxFolder);
  if (!box.isEmpty())
    for (const QString& name : QDir(box).entryList(QDir::Files | QDir::Hidden | QDir::System))
      taken.insert(name.toUpper());
  // For 7 March 2024 and counter 5 the name is "A0240307.005": the letter, the last three digits
  // of the year, month, day and the number. These are the 12 characters FromFile takes apart
  // again.
  const QString stem = QStringLiteral("A") + QString::number(today.year()).mid(1, 3) +
                       QStringLiteral("%1%2.")
                           .arg(today.month(), 2, 10, QLatin1Char('0'))
                           .arg(today.day(), 2, 10, QLatin1Char('0'));
  // A stored 999 leads to 1000, which starts again at 1.
  if (counter < 1 || counter > 999) counter = 1;
  // A name of the day is never used twice: the counter moves on past names already in the box.
  QString name;
  // The step wraps from 999 to 1, so 999 tries cover each number exactly once, whatever the start.
  for (int tries = 0; tries < 999; ++tries, counter = counter % 999 + 1) {
    const QString candidate = stem + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
    if (!taken.contains(candidate)) {
      name = candidate;
      break;
    }
  }
  if (name.isEmpty()) {
    error = QStringLiteral(
        "Alle 999 Dateinamen des heutigen Tages sind im Ausgang vergeben. Es kann heute keine "
        "weitere Datei geschrieben werden.");
    return QString();
  }
  Tsaver saver(settings, QString(), true);
  saver.PutValue(QStringLiteral("Datum"), libframe::DateText(today), true);
  saver.PutValue(QStringLiteral("Index"), QString::number(counter), true);
  // The name is handed out only after the counter is stored; a name that is then not used leaves a
  // gap in the numbers.
  if (!saver.Save()) {
    error = saver.Error();
    return QString();
  }
  return name;
}

std::optional<FileData_set> FileData_set::FromFile(const QString& path,
                                                   const TTransferHistory& history) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  // Names of another length or first letter are no exchange files and give no entry.
  if (name.size() != 12 || (name[0] != u'A' && name[0] != u'B')) return std::nullopt;
  FileData_set d;
  d.Richtung = name.left(1);
  // The year digits "024" give 2024. Parts that are not digits read as 0, which makes the date
  // invalid, but the entry is still returned.
  d.Datum =
      QDate(2000 + name.mid(1, 3).toInt() % 1000, name.mid(4, 2).toInt(), name.mid(6, 2).toInt());
  d.LaufNr = name.right(3).toInt();
  d.Pfad = path;
  if (history.Contains) d.Uebertragen = history.Contains(info.absolutePath(), name);

  // Only the first two lines count: the header, or the invoice record and then the header.
  QFile file(path);
  // If the file cannot be opened, the entry is returned with its kind and numbers unset.
  if (file.open(QIODevice::ReadOnly)) d.ReadHeader(file.read(1024));
  return d;
}

void FileData_set::ReadHeader(const QByteArray& head) {
  // Latin-1 turns each byte into one character, so the positions within a record hold even when
  // its text contains umlauts.
  const QStringList lines = SplitLines(QString::fromLatin1(head));
  const QString first = lines.isEmpty() ? QString() : lines[0].trimmed();
  const QString second = lines.size() > 1 ? lines[1].trimmed() : QString();
  Art.clear();
  AnfrageNr.clear();
  VorgangsNr.clear();
  try {
    if (IsRecord(first, "KOP")) {
      const KOP_set k = KOP_set::Parse(first);
      Art = k.Auftragsart;
      AnfrageNr = k.AnfrageNr;
      VorgangsNr = k.VorgangsNr;
    } else if (IsRecord(first, "RGD")) {
      Art = RGD_set::Parse(first).Belegart;
      if (IsRecord(second, "KOP")) {
        const KOP_set k = KOP_set::Parse(second);
        AnfrageNr = k.AnfrageNr;
        VorgangsNr = k.VorgangsNr;
      }
    }
  } catch (const EConvertError&) {
    // The numbers are cleared together, so that no half-read pair is shown. A kind already read
    // stays, for instance from a good invoice record followed by a faulty header.
    AnfrageNr.clear();
    VorgangsNr.clear();
  }
  Art = KindLabel(Art);
}

int TUGLFileList::Add(const FileData_set& entry) {
  items_.push_back(entry);
  return Count() - 1;
}

const FileData_set* TUGLFileList::Items(int index) const {
  return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
}

bool TUGLFileList::DeleteFile(int index, const TTransferHistory& history) {
  if (index < 0 || index >= Count()) return false;
  // Copied, because the list entry is erased before its path is used.
  const FileData_set entry = items_[static_cast<size_t>(index)];
  items_.erase(items_.begin() + index);
  if (entry.Pfad.isEmpty()) return true;
  const QFileInfo info(entry.Pfad);
  // The history entry goes even when the file no longer exists. The result then is false, although
  // the entry has left the list.
  if (history.Remove) history.Remove(info.absolutePath(), info.fileName());
  return QFile::exists(entry.Pfad) && QFile::remove(entry.Pfad);
}

bool TUGL_IN_OUT::Scan(const QString& path, const TTransferHistory& history) {
  InBox.Clear();
  OutBox.Clear();
  // path() drops what follows the last slash, so the folder has to be given with one:
  // "D:/UGL1/70001/" scans "D:/UGL1/70001", but without the slash its parent is scanned.
  const QString folder = FindExistingPath(QFileInfo(path).path());
  if (!QFileInfo(folder).isDir()) return false;
  const QDir dir(folder);
  // The pattern asks for eight characters, a point and three more; FromFile then checks the first
  // letter.
  const QStringList names =
      dir.entryList({QStringLiteral("????????.???")},
                    QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const std::optional<FileData_set> d = FileData_set::FromFile(dir.filePath(name), history);
    if (!d) continue;
    (d->Richtung == u'A' ? OutBox : InBox).Add(*d);
  }
  // False covers both a missing folder and one without exchange files; the lists are empty in
  // either case.
  return InBox.Count() + OutBox.Count() > 0;
}

}  // namespace wholesale
