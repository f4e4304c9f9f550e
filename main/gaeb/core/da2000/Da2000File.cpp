/*
 * Turns the bytes of a GAEB file into clean text lines and reads the head data an import needs
 * before it takes anything over. PrepareLines decodes line by line and may change the character
 * set on the way. ReadFileHead works on an index of lines and gathers the info text, the project,
 * the currency decision and one entry per `Vergabe`. It does not judge the phases it finds;
 * ImportablePhase answers that separately.
 */
#include "gaeb/core/da2000/Da2000File.h"

#include "gaeb/core/PositionPrices.h"
#include "gaeb/core/da2000/Da2000Format.h"

namespace gaeb::da2000 {

namespace {

// Compares the beginning only, because the counters follow the tag, as in "#end[GAEB]3|5".
bool IsTrailer(const QString& line) {
  return line.startsWith(QLatin1String("#end[gaeb]"), Qt::CaseInsensitive);
}

QString OrUnknown(const QString& value, const QString& suffix = {}) {
  return value.isEmpty() ? QStringLiteral("(unbekannt)") : value + suffix;
}

}  // namespace

QStringList PrepareLines(const QByteArray& file, bool dosWin, bool* ansi) {
  QByteArray bytes = file;
  // Done before the split: a last line holding only Ctrl-Z thus becomes blank and is dropped
  // below, and the trailer is again the last line when it is looked for.
  bytes.replace('\x1a', QByteArray());
  QList<QByteArray> raw = bytes.split('\n');
  // A line end after the last line makes no line of its own.
  while (!raw.isEmpty() && raw.back().trimmed().isEmpty()) raw.removeLast();
  QStringList lines;
  lines.reserve(raw.size());
  bool oem = dosWin, inInfo = false;
  if (ansi) *ansi = false;
  for (QByteArray& b : raw) {
    if (b.endsWith('\r')) b.chop(1);
    QString line = DecodeLine(b, oem).trimmed();
    // The comment line is emptied, not removed, so the lines after it keep their positions.
    if (line.startsWith(QLatin1String("##"))) line.clear();
    // Compared without a lower-cased copy of every line.
    if (HasTag(line, "#begin[gaebinfo]")) inInfo = true;
    // The tag counts only inside `GAEBInfo`. Its own line is already decoded at this point, so the
    // change takes effect from the next line on.
    if (inInfo && oem && HasTag(line, "[zeichensatz]ansi[end]")) {
      oem = false;
      if (ansi) *ansi = true;
    }
    if (inInfo && HasTag(line, "#end[gaebinfo]")) inInfo = false;
    lines << line;
  }
  if (!lines.isEmpty() && IsTrailer(lines.back())) lines.removeLast();
  return lines;
}

bool ImportablePhase(const QString& phase) {
  return phase == u"81" || phase == u"83" || phase == u"84" || phase == u"86";
}

// A missing "#begin[gaeb]" only leaves head.gaeb false; the other fields are still read, and the
// caller has to check the flag.
FileHead ReadFileHead(const TLineIndex& index, bool euroFirm, bool dosWin) {
  FileHead head;
  const TextRange whole = index.Whole();
  for (const QString& line : index.Lines())
    if (line.contains(QLatin1String("#begin[gaeb]"), Qt::CaseInsensitive)) {
      head.gaeb = true;
      break;
    }
  const TextRange info = index.SectionText(u"GAEBInfo", whole);
  if (!info.IsEmpty()) {
    auto v = [&](const char16_t* name) {
      return index.FieldValue(QStringView(name), info).trimmed();
    };
    head.versionYear = v(u"VersJahr");
    const QString date = v(u"Datum");
    // Missing values read "(unbekannt)", except the date, which is simply left out.
    head.infoText = QStringLiteral("Erstellt mit: ") + OrUnknown(v(u"ProgName"), u" "_qs) +
                    QStringLiteral("\r\nModul: ") + OrUnknown(v(u"ProgSystem")) +
                    QStringLiteral("\r\nDatum: ") + (date.isEmpty() ? QString() : date + u' ') +
                    OrUnknown(v(u"Uhrzeit")) + QStringLiteral("\r\nZeichensatz: ") +
                    OrUnknown(v(u"Zeichensatz"), u" "_qs) + QStringLiteral("\r\n\r\n");
    if (dosWin && v(u"Zeichensatz") == u"ANSI") {
      head.ansi = true;
      head.infoText += QStringLiteral(
          "HINWEIS: Die Datei liegt im ANSI-Zeichensatz\r\nvor und wird daher nicht konvertiert.");
    }
  }
  const TextRange prj = index.SectionText(u"PrjInfo", whole);
  head.projectName = index.FieldValue(u"Name", prj).trimmed();
  head.projectLabel = index.FieldValue(u"Bez", prj).trimmed();
  head.currency = index.FieldValue(u"Wae", prj).trimmed();
  head.currencyName = index.FieldValue(u"WaeBez", prj).trimmed();
  // A file that names no currency is taken to be in the firm's own, so this must come before
  // CurrencyOfFile. A currency name given without its code is replaced as well.
  if (head.currency.isEmpty()) {
    head.currency = euroFirm ? QStringLiteral("EUR") : QStringLiteral("DM");
    head.currencyName = euroFirm ? QStringLiteral("Euro") : QStringLiteral("D-Mark");
  }
  const CurrencyDecision currency = CurrencyOfFile(head.currency, euroFirm);
  head.currencyMode = currency.mode;
  head.currencyMessage = currency.notice;

  // Sections are counted from 1, and the first number without a section ends the loop.
  for (int n = 1;; ++n) {
    const TextRange s = index.SectionText(u"Vergabe", whole, n);
    if (s.IsEmpty()) break;
    VergabeHead v;
    v.section = s;
    const TextRange ag = index.SectionText(u"AG", s);
    auto a = [&](const char16_t* name) {
      return index.FieldValue(QStringView(name), ag).trimmed();
    };
    v.clientInfo = QStringList{a(u"Name1"), a(u"Name1"), a(u"Strasse"), a(u"PLZ"), a(u"Ort")}.join(
        QLatin1Char(' '));
    v.phase = index.FieldValue(u"DP", s).left(2).trimmed();
    // Trimmed again after the cut, which can leave a blank at the end: a [DebitorNr] of "12 45" is
    // cut to "12 " and becomes "12".
    v.awardNo = a(u"VergNr").left(15).trimmed();
    v.dvNo = a(u"DVNr").left(8).trimmed();
    v.bidderNo = a(u"DebitorNr").left(3).trimmed();
    v.lvName = index.FieldValue(u"Name", s).trimmed();
    v.lvLabel = index.FieldValue(u"Bez", s).trimmed();
    head.vergaben.push_back(v);
  }
  return head;
}

}  // namespace gaeb::da2000
