/*
 * Turns the file's bytes into typed records, one per ReadLine call. Lines come from lines_ when
 * AusSpeicher is set and otherwise from a splitter over the open file; OpenFile picks the source
 * and has to succeed before reading. ReadLine decodes a line and sends a header to CheckHeader and
 * other lines to Parse, which cuts the fields in order from Zeile through fieldPos_ and fills the
 * matching member of Satz. It returns true at the end or when reading is to stop, and false when a
 * line was handed over.
 */
#include "import/core/datanorm/DatanormReader.h"

#include <QFileInfo>
#include <cmath>
#include <type_traits>

#include "ControllKeys.h"
#include "ControllText.h"
#include "SystemUtils.h"
#include "import/core/ImportRunSupport.h"

namespace dnorm {

namespace {

constexpr qsizetype kBlock = 1 << 16;
constexpr int kArticleWidth = 15;

// Trimmed of every character of code 32 or less at both ends.
QString TrimLow(QStringView s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && s[begin].unicode() <= u' ') ++begin;
  while (end > begin && s[end - 1].unicode() <= u' ') --end;
  return s.mid(begin, end - begin).toString();
}

// An amount as the file writes it: a sign, digits, at most one decimal separator.
bool ReadNumber(const QString& text, double& value) {
  QString plain = text;
  plain.replace(u',', u'.');
  qsizetype i = 0;
  if (i < plain.size() && (plain[i] == u'-' || plain[i] == u'+')) ++i;
  bool digit = false, point = false;
  for (; i < plain.size(); ++i) {
    if (plain[i].isDigit() && plain[i].unicode() < 128) {
      digit = true;
    } else if (plain[i] == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  bool ok = false;
  value = plain.toDouble(&ok);
  return ok && std::isfinite(value);
}

}  // namespace

bool TDatanormMessageHost::Ask(const QString& text) {
  return messages_.Ask(MessageKind::Question, QStringLiteral("Datanorm"), text,
                       MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;
}

void TDatanormMessageHost::Show(MessageKind kind, const QString& text) {
  messages_.Show(kind, QStringLiteral("Datanorm"), text);
}

// ---- TDatanormLineSplitter

bool TDatanormLineSplitter::Fill() {
  if (!device_) return false;
  // Consumed bytes go before a block is appended, so the buffer does not grow with the file.
  // Offsets into the old buffer are void afterwards; Next works them out again from pos_.
  buffer_.remove(0, pos_);
  pos_ = 0;
  const qsizetype had = buffer_.size();
  buffer_.resize(had + kBlock);
  const qint64 got = device_->read(buffer_.data() + had, kBlock);
  // read gives -1 on failure. Counting that as 0 trims the buffer back to the bytes it had, and
  // the caller sees the end of the data.
  buffer_.resize(had + std::max<qint64>(got, 0));
  return got > 0;
}

bool TDatanormLineSplitter::Next(QByteArray& line) {
  qsizetype scanned = 0;  // bytes behind pos_ known to hold no line end
  for (;;) {
    // A CR has already ended the line before, and its LF may arrive only with the next block.
    // Skipping it on the following call makes CR LF one line end, with no empty line in between.
    if (skipLF_) {
      if (pos_ >= buffer_.size() && !Fill()) return false;
      skipLF_ = false;
      if (buffer_[pos_] == '\n') ++pos_;
    }
    qsizetype end = pos_ + scanned;
    while (end < buffer_.size() && buffer_[end] != '\n' && buffer_[end] != '\r') ++end;
    if (end < buffer_.size()) {
      line = buffer_.mid(pos_, end - pos_);
      skipLF_ = buffer_[end] == '\r';
      pos_ = end + 1;
      return true;
    }
    // No line end in what is buffered: more, or the last line without an end.
    scanned = end - pos_;
    // scanned counts from pos_, so it stays valid when Fill moves the rest to the front, and a
    // long line is not searched again from its start.
    if (Fill()) continue;
    if (pos_ >= buffer_.size()) return false;
    line = buffer_.mid(pos_);
    pos_ = buffer_.size();
    return true;
  }
}

// ---- TReadDatanormLine

TReadDatanormLine::TReadDatanormLine(TDatanormReaderHost& host)
    : FreeMemoryCheck(HasFreeMemory), host_(host) {}

TReadDatanormLine::~TReadDatanormLine() = default;

bool TReadDatanormLine::OpenFile(const QString& fileName) {
  CloseFile();
  lines_.clear();
  Zeiger = 0;
  Letzte = -1;
  lastRefused_.clear();
  if (AusSpeicher) {
    switch (LoadFileToMemory(fileName)) {
      case TLoadResult::Loaded:
        Zeiger = 0;
        // An empty file gives Letzte -1, so NextLine reports the end at once.
        Letzte = int(lines_.size()) - 1;
        return true;
      case TLoadResult::CannotOpen:
        return false;
      case TLoadResult::NoMemory:
        // The fall-back is reading from disk. NextLine goes by AusSpeicher, so it must be off by
        // then; it stays off for later files unless set again.
        AusSpeicher = false;
        break;
    }
  }
  file_.setFileName(fileName);
  if (!file_.open(QIODevice::ReadOnly)) {
    host_.Show(MessageKind::Information, kNichtZuOeffnen);
    return false;
  }
  splitter_ = std::make_unique<TDatanormLineSplitter>(&file_);
  DateiOffen = true;
  return true;
}

TReadDatanormLine::TLoadResult TReadDatanormLine::LoadFileToMemory(const QString& fileName) {
  CloseFile();
  lines_.clear();
  const QFileInfo info(fileName);
  const int64_t size = info.exists() ? info.size() : 0;
  if (FreeMemoryCheck && !FreeMemoryCheck(size)) {
    host_.Show(MessageKind::Information, kSpeicherReichtNicht);
    return TLoadResult::NoMemory;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    host_.Show(MessageKind::Information, kNichtZuOeffnen);
    return TLoadResult::CannotOpen;
  }
  TDatanormLineSplitter splitter(file.readAll());
  QByteArray line;
  while (splitter.Next(line)) lines_.push_back(line);
  return TLoadResult::Loaded;
}

void TReadDatanormLine::CloseFile() {
  // The splitter holds a pointer to file_ and therefore goes first.
  splitter_.reset();
  if (file_.isOpen()) file_.close();
  DateiOffen = false;
}

bool TReadDatanormLine::NextLine(QByteArray& line) {
  if (AusSpeicher) {
    if (Zeiger > Letzte || Zeiger >= int(lines_.size())) return false;
    line = lines_[size_t(Zeiger++)];
    return true;
  }
  return DateiOffen && splitter_ && splitter_->Next(line);
}

bool TReadDatanormLine::ReadLine(QChar kind) {
  QByteArray bytes;
  for (;;) {
    Zeile.clear();
    if (!NextLine(bytes)) return true;
    // An empty line is no record; handing back the record before it would take that twice.
    if (bytes.isEmpty()) continue;
    Zeile = importcore::DecodeLine(bytes, OemZeichensatz);
    const QChar before = Satzart;
    const bool readBefore = SatzGelesen;
    Satzart = Zeile[0];
    // A line of another kind than asked for is handed back unparsed: Satzart names it, while
    // SatzGelesen and the records in Satz stay as they were. A header is let through to its check.
    if (!kind.isNull() && Satzart != kind && Satzart != u'V') return false;
    SatzGelesen = true;
    if (Satzart == u'V') return CheckHeader();
    if (Parse()) return false;
    // A refused line leaves no trace: kind and flag go back to what they were before it, and the
    // loop takes the next line.
    Satzart = before;
    SatzGelesen = readBefore;
  }
}

QString TReadDatanormLine::NextField() {
  // A line that ends early gives empty fields for the rest. A position equal to the size is still
  // a field, the empty one after a closing semicolon.
  if (fieldPos_ > Zeile.size()) return QString();
  qsizetype end = Zeile.indexOf(u';', fieldPos_);
  if (end < 0) end = Zeile.size();
  const QStringView field = QStringView(Zeile).mid(fieldPos_, end - fieldPos_).left(255);
  fieldPos_ = end + 1;
  return TrimLow(field);
}

QString TReadDatanormLine::ConvertAmount(const QString& text) const {
  if (!EuroUmrechnung || !FirmConverts()) return text;
  const QString trimmed = TrimLow(text);
  double value = 0;
  if (!trimmed.isEmpty() && !ReadNumber(trimmed, value)) return text;
  if (value == 0) return QStringLiteral("0");
  // The result is a whole number in the unit of the input: at an EuroKurs of 1.95583, "19558"
  // becomes "10000".
  const double euro = TControllKeys::RoundReal(value / EuroKurs, 0);
  if (euro == 0) return QStringLiteral("0");
  return QString::number(euro, 'f', 0);
}

bool TReadDatanormLine::AddArticlePrefix(const QString& original, QString& number) {
  number = original;
  if (!PraefixAktiv || Praefix.isEmpty() || original.isEmpty()) return true;
  // A number that fills the width leaves no room for even one character of the prefix.
  if (original.size() >= kArticleWidth) return false;
  number = (Praefix + original).left(kArticleWidth);
  return true;
}

bool TReadDatanormLine::Article(QString& number, QString& original) {
  original = Field(kArticleWidth);
  if (AddArticlePrefix(original, number)) return true;
  // Several records in a row may carry the same number; comparing it with the last refused one
  // gives a single notice for such a run.
  if (original != lastRefused_) host_.Notice(kPraefixZuLang + original);
  lastRefused_ = original;
  return false;
}

bool TReadDatanormLine::Parse() {
  fieldPos_ = 0;
  refused_ = false;
  const QChar kind = Satzart;
  auto take = [&](auto& buffer, auto parse) {
    // A fresh record is filled and moved into Satz on success, so no field of an earlier record
    // lingers, and a refused line leaves the previous record of its kind in place.
    std::remove_reference_t<decltype(buffer)> record;
    record.Satzart = Field(1);
    record.VerarbKz = Field(1);
    (this->*parse)(record);
    if (refused_) return false;
    buffer = std::move(record);
    return true;
  };
  switch (kind.unicode()) {
    case u'A':
      return take(Satz.A, &TReadDatanormLine::ParseA);
    case u'B':
      return take(Satz.B, &TReadDatanormLine::ParseB);
    case u'C':
      return take(Satz.C, &TReadDatanormLine::ParseC);
    case u'D':
      return take(Satz.D, &TReadDatanormLine::ParseD);
    case u'E':
      return take(Satz.E, &TReadDatanormLine::ParseText);
    case u'J':
      return take(Satz.J, &TReadDatanormLine::ParseJ);
    case u'P':
      return take(Satz.P, &TReadDatanormLine::ParseP);
    case u'R':
      return take(Satz.R, &TReadDatanormLine::ParseR);
    case u'S':
      return take(Satz.S, &TReadDatanormLine::ParseS);
    case u'T':
      return take(Satz.T, &TReadDatanormLine::ParseText);
    case u'Z':
      return take(Satz.Z, &TReadDatanormLine::ParseZ);
    default:
      // Another kind fills nothing; the caller sees it read and passes it over.
      return true;
  }
}

void TReadDatanormLine::ParseS(TDatanormS& r) {
  r.Hauptwarengruppe = Field(3);
  r.HWGBezeichnung = Field(40);
  r.Warengruppe = Field(10);
  r.WGBezeichnung = Field(40);
}

void TReadDatanormLine::ParseR(TDatanormR& r) {
  r.Rabattgruppe = Field(4);
  r.RabattKz = Field(1);
  r.Rabatt = Field(4);
  r.Bezeichnung = Field(40);
}

void TReadDatanormLine::ParseA(TDatanormA& r) {
  if (!Article(r.ArtikelNr, r.OrigArtikelNr)) {
    refused_ = true;
    return;
  }
  r.Feld4 = Field(2);
  r.Kurztext1 = Field(40);
  r.Kurztext2 = Field(40);
  r.PreisKz = Field(1);
  r.PreisEinheit = Field(1);
  r.Mengeneinheit = Field(4);
  r.Preis = Amount(8);
  r.Rabattgruppe = Field(4);
  r.Hauptwarengruppe = Field(3);
  r.LangtextNr = Field(8);
}

void TReadDatanormLine::ParseB(TDatanormB& r) {
  if (!Article(r.ArtikelNr, r.OrigArtikelNr)) {
    refused_ = true;
    return;
  }
  r.Matchcode = Field(15);
  r.AltArtikelNr = Field(15);
  r.Feld6 = Field(8);
  r.MetallKz = Field(1);
  r.MetallBasis = Amount(3);
  r.MetallGewicht = Field(6);
  r.EAN = Field(13);
  r.Feld11 = Field(12);
  r.Warengruppe = Field(10);
  r.Feld13 = Field(2);
  r.Feld14 = Field(5);
  r.Feld15 = Field(4);
  r.Feld16 = Field(17);
}

void TReadDatanormLine::ParseC(TDatanormC& r) {
  r.Leistungskennung = Field(15);
  // Records with other codes are accepted, not refused, so a C record can reach the caller with an
  // empty ArtikelNr and no time.
  if (!r.Leistungskennung.startsWith(QLatin1String("ARBEIT-1"))) return;
  if (!Article(r.ArtikelNr, r.OrigArtikelNr)) {
    refused_ = true;
    return;
  }
  r.Feld5 = Field(1);
  r.Zeiteinheit = Field(1);
  r.Zeit = Field(6);
}

void TReadDatanormLine::ParseD(TDatanormD& r) {
  if (!Article(r.ArtikelNr, r.OrigArtikelNr)) {
    refused_ = true;
    return;
  }
  r.Feld4 = Field(2);
  r.TextKz1 = Field(1);
  r.TextNr1 = Field(8);
  r.Zeile1 = Field(40);
  r.Feld8 = Field(2);
  r.TextKz2 = Field(1);
  r.TextNr2 = Field(8);
  r.Zeile2 = Field(40);
}

void TReadDatanormLine::ParseText(TDatanormText& r) {
  r.TextNr = Field(8);
  r.Feld4 = Field(7);
  r.ZeilenNr = Field(2);
  r.Feld6 = Field(9);
  r.Zeile1 = Field(40);
  r.Feld8 = Field(2);
  r.Feld9 = Field(9);
  r.Zeile2 = Field(40);
}

void TReadDatanormLine::ParseP(TDatanormP& r) {
  for (TDatanormPreis& a : r.Artikel) {
    // The fields after a refused number are still read, because the next article's fields follow
    // them in the same line.
    const bool room = Article(a.ArtikelNr, a.OrigArtikelNr);
    a.PreisKz = Field(1);
    a.Preis = Amount(8);
    a.RabattKz1 = Field(1);
    a.Rabatt1 = Field(4);
    a.RabattKz2 = Field(1);
    a.Rabatt2 = Field(4);
    a.RabattKz3 = Field(1);
    a.Rabatt3 = Field(4);
    // Only this article's change is not taken; the others of the record are.
    if (!room) a = TDatanormPreis();
  }
}

void TReadDatanormLine::ParseJ(TDatanormJ& r) {
  // Both numbers are read before deciding, so either can give its notice; one refusal is enough to
  // drop the record.
  const bool setRoom = Article(r.SetNr, r.OrigSetNr);
  r.Feld4 = Field(2);
  r.SetMerker = Field(1);
  r.Feld6 = Field(15);
  r.Feld7 = Field(28);
  r.AufrufMerker = Field(1);
  const bool partRoom = Article(r.ArtikelNr, r.OrigArtikelNr);
  r.Menge = Field(7);
  refused_ = !setRoom || !partRoom;
}

void TReadDatanormLine::ParseZ(TDatanormZ& r) {
  if (!Article(r.ArtikelNr, r.OrigArtikelNr)) {
    refused_ = true;
    return;
  }
  r.Feld4 = Field(2);
  r.ZArt = Field(1);
  // ZArt decides how many fields follow and how they are read: Z8 is a one-character code in
  // layout 6 but an amount in layout 5. An unlisted layout leaves Z6 to Z14 empty.
  if (r.ZArt == u"1" || r.ZArt == u"2") {
    r.Z6 = Field(2);
    r.Z7 = Field(28);
    r.Z8 = Field(1);
    r.Z9 = Amount(8);
    r.Z10 = Amount(8);
    r.Z11 = Amount(8);
  } else if (r.ZArt == u"3") {
    r.Z6 = Field(2);
    r.Z7 = Field(1);
    r.Z8 = Amount(8);
    r.Z9 = Amount(8);
    r.Z10 = Amount(8);
    r.Z11 = Field(6);
  } else if (r.ZArt == u"4") {
    r.Z6 = Field(2);
    r.Z7 = Field(6);
    r.Z8 = Amount(6);
    r.Z9 = Field(6);
    r.Z10 = Field(6);
  } else if (r.ZArt == u"5") {
    r.Z6 = Field(40);
    r.Z7 = Field(1);
    r.Z8 = Amount(6);
  } else if (r.ZArt == u"6") {
    r.Z6 = Field(2);
    r.Z7 = Field(1);
    r.Z8 = Field(1);
    r.Z9 = Amount(6);
    r.Z10 = Amount(6);
    r.Z11 = Amount(6);
    r.Z12 = Field(6);
    r.Z13 = Field(6);
    r.Z14 = Field(6);
  }
}

bool TReadDatanormLine::CheckHeader() {
  // Reset for each header, so that a conversion chosen for one does not carry over to the next.
  ValdrunFrage = false;
  EuroUmrechnung = false;
  bool stop = false;
  // The header is read by fixed columns, not semicolons: date at 2, texts at 8, 48 and 88, version
  // at 123, currency at 125. A line that is too short gives an empty version and fails the check
  // for 04.
  const QString version = Zeile.mid(123, 2);
  const QString currency = Zeile.mid(125, 3);
  if (!OhneKopfFrage) {
    const QString text = QStringLiteral("Diskettenkennung >>>       Datum :") + Zeile.mid(2, 6) +
                         u'\r' + Zeile.mid(8, 40) + u'\r' + Zeile.mid(48, 40) + u'\r' +
                         Zeile.mid(88, 35) + u'\r' + QStringLiteral("DATANORM Version: ") +
                         version + QStringLiteral(" Währung: ") + currency + u'\r' + u'\r' +
                         Kopffrage;
    stop = !host_.Ask(text);
  }
  SatzGelesen = false;
  // After a No the answer could change nothing: the question is left out.
  if (!stop && Zeile.contains(QLatin1String("VALDRUN"))) {
    if (host_.Ask(kValdrunFrage)) {
      ValdrunFrage = true;
    } else {
      stop = true;
    }
  }
  // Tested even after a No and with OhneKopfFrage set, so a different version is reported in those
  // cases too.
  if (version != u"04") {
    host_.Show(MessageKind::Error, kNichtDatanorm4);
    stop = true;
  }
  if (stop) return true;
  // Without a converting firm, or with a file already in EUR, reading goes on with the amounts as
  // they stand.
  if (!FirmConverts() || currency.toUpper() == u"EUR") return false;
  const QString text = QStringLiteral("Die Datanormdaten sind im Format \"") + currency +
                       QStringLiteral(
                           "\" gespeichert!\rDie Preise werden in EURO umgerechnet und "
                           "kaufmännisch gerundet!\r\rDaten konvertiert übernehmen?");
  if (!host_.Ask(text)) return true;
  EuroUmrechnung = true;
  return false;
}

}  // namespace dnorm
