// Fuzz target of the Datanorm reader: the input is a flag byte, a kind byte and the bytes of a
// file. The flag's bits ask for code page 850, the supplier's marker "K", no header question and a
// firm that converts into euro; its high four bits are the answers to the questions, in turn. A
// kind byte from 128 on reads only the kind "ABCDEJPRSTZ"[byte % 11].
// The file is read line by line and from its copy in memory: both must hand the same records and
// ask the same questions, the reader must end within a step per line, and every taken record must
// carry its kind, fields within their widths and without leading blanks, and article numbers that
// are the original with the marker in front (none on an empty number, none on one of 15
// characters).
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "import/core/datanorm/DatanormReader.h"

namespace {

using dnorm::TDatanormBuffers;
using dnorm::TReadDatanormLine;

class FuzzHost : public dnorm::TDatanormReaderHost {
 public:
  explicit FuzzHost(uint8_t answers) : answers_(answers) {}
  bool Ask(const QString& text) override {
    said.push_back(text);
    return (answers_ >> (asked_++ % 4)) & 1;
  }
  void Show(MessageKind, const QString& text) override { said.push_back(text); }
  void Notice(const QString& text) override { said.push_back(u'!' + text); }

  std::vector<QString> said;

 private:
  uint8_t answers_;
  int asked_ = 0;
};

struct Step {
  bool end;
  QChar satzart;
  bool gelesen;
  TDatanormBuffers satz;
  bool operator==(const Step&) const = default;
};

void Field(const QString& value, int width) {
  if (value.size() > width) abort();
  // Trimmed before the cut to the width, which may end it in a blank.
  if (!value.isEmpty() && value.front().unicode() <= u' ') abort();
}

void Number(const QString& number, const QString& original, bool prefix) {
  Field(original, 15);
  if (number.size() > 15) abort();
  if (!prefix || original.isEmpty()) {
    if (number != original) abort();
  } else if (original.size() >= 15 || number != u'K' + original) {
    abort();
  }
}

void CheckRecord(const TReadDatanormLine& reader, bool prefix) {
  const TDatanormBuffers& s = reader.Satz;
  const QString kind(reader.Satzart);
  switch (reader.Satzart.unicode()) {
    case u'A':
      if (s.A.Satzart != kind) abort();
      Number(s.A.ArtikelNr, s.A.OrigArtikelNr, prefix);
      Field(s.A.Kurztext1, 40);
      Field(s.A.Kurztext2, 40);
      Field(s.A.Preis, 8);
      Field(s.A.LangtextNr, 8);
      break;
    case u'B':
      if (s.B.Satzart != kind) abort();
      Number(s.B.ArtikelNr, s.B.OrigArtikelNr, prefix);
      Field(s.B.MetallBasis, 3);
      Field(s.B.Feld16, 17);
      break;
    case u'C':
      if (s.C.Satzart != kind) abort();
      Number(s.C.ArtikelNr, s.C.OrigArtikelNr, prefix);
      if (!s.C.Leistungskennung.startsWith(QLatin1String("ARBEIT-1")) &&
          !(s.C.ArtikelNr.isEmpty() && s.C.Zeit.isEmpty()))
        abort();
      break;
    case u'D':
      if (s.D.Satzart != kind) abort();
      Number(s.D.ArtikelNr, s.D.OrigArtikelNr, prefix);
      Field(s.D.Zeile1, 40);
      Field(s.D.Zeile2, 40);
      break;
    case u'E':
    case u'T': {
      const dnorm::TDatanormText& t = reader.Satzart == u'E' ? s.E : s.T;
      if (t.Satzart != kind) abort();
      Field(t.TextNr, 8);
      Field(t.Zeile2, 40);
      break;
    }
    case u'J':
      if (s.J.Satzart != kind) abort();
      Number(s.J.SetNr, s.J.OrigSetNr, prefix);
      Number(s.J.ArtikelNr, s.J.OrigArtikelNr, prefix);
      break;
    case u'P':
      if (s.P.Satzart != kind) abort();
      for (const auto& a : s.P.Artikel) {
        Number(a.ArtikelNr, a.OrigArtikelNr, prefix);
        Field(a.Preis, 8);
      }
      break;
    case u'R':
      if (s.R.Satzart != kind) abort();
      Field(s.R.Bezeichnung, 40);
      break;
    case u'S':
      if (s.S.Satzart != kind) abort();
      Field(s.S.WGBezeichnung, 40);
      break;
    case u'Z': {
      if (s.Z.Satzart != kind) abort();
      Number(s.Z.ArtikelNr, s.Z.OrigArtikelNr, prefix);
      const bool layout = s.Z.ZArt.size() == 1 && s.Z.ZArt[0] >= u'1' && s.Z.ZArt[0] <= u'6';
      if (!layout &&
          !(s.Z.Z6 + s.Z.Z7 + s.Z.Z8 + s.Z.Z9 + s.Z.Z10 + s.Z.Z11 + s.Z.Z12 + s.Z.Z13 + s.Z.Z14)
               .isEmpty())
        abort();
      Field(s.Z.Z6, 40);
      Field(s.Z.Z7, 28);
      break;
    }
    default:
      break;
  }
}

// Reads the file to its end in one mode; the steps and what was said.
std::vector<Step> Read(const QString& path, uint8_t flags, QChar kind, bool memory, size_t limit,
                       std::vector<QString>& said) {
  FuzzHost host(flags >> 4);
  TReadDatanormLine reader(host);
  reader.AusSpeicher = memory;
  reader.FreeMemoryCheck = [](int64_t) { return true; };
  reader.OemZeichensatz = flags & 1;
  reader.PraefixAktiv = flags & 2;
  reader.Praefix = QStringLiteral("K");
  reader.OhneKopfFrage = flags & 4;
  reader.EuroKonv = flags & 8;
  reader.EuroKurs = 1.95583;
  if (!reader.OpenFile(path)) abort();
  std::vector<Step> steps;
  for (;;) {
    if (steps.size() > limit) abort();  // more steps than lines
    const bool end = reader.ReadLine(kind);
    steps.push_back({end, reader.Satzart, reader.SatzGelesen, reader.Satz});
    if (end) break;
    if (reader.SatzGelesen) CheckRecord(reader, reader.PraefixAktiv);
    reader.SatzGelesen = false;
  }
  reader.CloseFile();
  said = host.said;
  return steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fuzz.dat"));
  const QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
    file.write(bytes);
  }
  const QChar kind = data[1] < 128 ? QChar() : QChar(u"ABCDEJPRSTZ"[data[1] % 11]);
  size_t lines = 1;
  for (char c : bytes) lines += c == '\n' || c == '\r';
  std::vector<QString> saidFile, saidMemory;
  const std::vector<Step> fromFile = Read(path, data[0], kind, false, lines, saidFile);
  const std::vector<Step> fromMemory = Read(path, data[0], kind, true, lines, saidMemory);
  if (fromFile != fromMemory || saidFile != saidMemory) abort();
  return 0;
}
