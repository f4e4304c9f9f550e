/*
 * Cuts catalogue lines into records by fixed columns and keeps the references that lead from a
 * part to its material. Each parser limits the line to its kind's buffer and then takes columns
 * with Column or Trimmed; it does not check the kind letter itself. Blocks that repeat within a
 * record are reached by a start column and a step. TZvehReferences collects C blocks through Add,
 * which must have happened before Find is asked for their numbers.
 */
#include "import/core/zveh/ZvehRecords.h"

#include "ControllText.h"

namespace zveh {

namespace {

constexpr qsizetype kBufferV = 128;
constexpr qsizetype kBufferK = 128;
constexpr qsizetype kBufferH = 119;
constexpr qsizetype kBufferT = 128;
constexpr qsizetype kBufferC = 128;
constexpr qsizetype kBufferM = 134;

// The columns from..from+width-1 (1-based) of the buffer: what the line holds of them.
QString Column(QStringView buffer, qsizetype from, qsizetype width) {
  const qsizetype start = from - 1;
  // A start past the end gives an empty text, and mid shortens a width that reaches beyond it, so
  // a short line needs no padding.
  if (start >= buffer.size()) return {};
  return buffer.mid(start, width).toString();
}

QString Trimmed(QStringView buffer, qsizetype from, qsizetype width) {
  return Column(buffer, from, width).trimmed();
}

}  // namespace

TZvehV ParseV(QStringView line) {
  const QStringView b = line.left(kBufferV);
  TZvehV v;
  v.Infotext1 = Trimmed(b, 10, 30);
  v.Infotext2 = Trimmed(b, 40, 30);
  v.Copyright = Trimmed(b, 70, 30);
  v.Waehrung = Trimmed(b, 100, 3);
  v.Version = Trimmed(b, 125, 4);
  return v;
}

TZvehK ParseK(QStringView line) {
  const QStringView b = line.left(kBufferK);
  TZvehK k;
  k.ILNErsteller = Trimmed(b, 2, 13);
  k.NameErsteller = Trimmed(b, 15, 30);
  k.ILNEmpfaenger = Trimmed(b, 45, 13);
  k.NameEmpfaenger = Trimmed(b, 58, 30);
  return k;
}

TZvehH ParseH(QStringView line) {
  const QStringView b = line.left(kBufferH);
  TZvehH h;
  h.VerarbKz = Column(b, 2, 1);
  h.LeistungsNr = Trimmed(b, 4, 14);
  h.ILN = Trimmed(b, 18, 7);
  h.Infotext = Trimmed(b, 28, 20);
  h.Zeit = Column(b, 48, 7);
  h.Material = Column(b, 55, 8);
  return h;
}

TZvehT ParseT(QStringView line) {
  const QStringView b = line.left(kBufferT);
  TZvehT t;
  for (int i = 0; i < 2; ++i) {
    // A block is 44 columns wide, 1 + 3 + 40, so the second runs from 85 to 128 and just fits the
    // buffer.
    const qsizetype at = i == 0 ? 41 : 85;
    TZvehTextBlock& block = t.Block[size_t(i)];
    block.Art = Column(b, at, 1);
    block.ZeilenNr = Column(b, at + 1, 3);
    block.Text = Trimmed(b, at + 4, 40);
  }
  return t;
}

TZvehC ParseC(QStringView line) {
  const QStringView b = line.left(kBufferC);
  TZvehC c;
  c.NrArt = Column(b, 2, 1);
  for (int i = 0; i < 5; ++i) {
    const qsizetype at = 3 + 24 * i;
    TZvehRefBlock& block = c.Block[size_t(i)];
    block.Flag = Column(b, at, 1);
    block.RefNr = Trimmed(b, at + 1, 8);
    block.MaterialNr = Trimmed(b, at + 9, 15);
  }
  return c;
}

TZvehM ParseM(QStringView line) {
  const QStringView b = line.left(kBufferM);
  TZvehM m;
  m.LeistungsNr = Trimmed(b, 2, 14);
  for (int i = 0; i < 4; ++i) {
    // A part takes 21 columns, 1 + 14 + 6, so the parts start at 45, 66, 87 and 108.
    const qsizetype at = 45 + 21 * i;
    TZvehPart& part = m.Teil[size_t(i)];
    part.Flag = Column(b, at, 1);
    part.RefNr = Trimmed(b, at + 1, 14);
    part.Menge = Column(b, at + 15, 6);
  }
  return m;
}

std::optional<double> ReadAmount(const QString& column) {
  const QString digits = column.trimmed();
  if (digits.isEmpty()) return 0.0;
  bool ok = false;
  const double value = digits.toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

double ReadQuantity(const QString& column) {
  bool ok = false;
  // Whole numbers only: " 250" gives 2.5, while "2.5" is no int and gives 0.
  const int whole = column.trimmed().toInt(&ok);
  return ok ? whole / 100.0 : 0.0;
}

void TZvehReferences::Add(const TZvehC& record) {
  // A missing kind is stored as a blank, so the flag stays the second character after "=", where
  // Find takes it.
  const QString kind = record.NrArt.isEmpty() ? QStringLiteral(" ") : record.NrArt;
  for (const TZvehRefBlock& block : record.Block)
    if (!block.Empty()) entries_.insert(block.RefNr + u'=' + kind + block.Flag + block.MaterialNr);
}

std::optional<TZvehReference> TZvehReferences::Find(const QString& refNr) const {
  const QString name = refNr + u'=';
  // The "=" closes the number, so "471" does not match an entry of "4711". Of several entries the
  // smallest text wins: "4711=11900" comes before "4711=21100".
  const auto it = entries_.lower_bound(name);
  if (it == entries_.end() || !it->startsWith(name)) return std::nullopt;
  const QStringView value = QStringView(*it).mid(name.size());
  TZvehReference reference;
  reference.NrArt = value.size() > 0 ? value[0] : QChar();
  reference.Flag = value.size() > 1 ? value[1] : QChar();
  reference.MaterialNr = value.mid(2).toString();
  return reference;
}

}  // namespace zveh
