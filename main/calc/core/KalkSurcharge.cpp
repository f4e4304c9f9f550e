// The sheet "Zuschlag": the cost items of a project's parts lists and positions, and carrying a
// changed unit price or factor into every position and parts list the item came from.
#include <QHash>
#include <QSet>

#include "calc/core/KalkSheets.h"
#include "calc/core/KalkSheetsInternal.h"

namespace calc {

namespace {

const QString kFullText = QStringLiteral("Maximale Anzahl der Zuschlagsarten erreicht!");

// The designation of a parts-list row: its first line (Bez1).
QString FirstLine(const QString& text) {
  // The cut falls at whichever of CR and LF comes first, so "Cable\r\n3x1.5" gives "Cable". Text
  // without a line break is returned whole.
  const qsizetype end = text.indexOf(u'\r');
  const qsizetype lf = text.indexOf(u'\n');
  qsizetype cut = end;
  if (cut < 0 || (lf >= 0 && lf < cut)) cut = lf;
  return cut < 0 ? text : text.left(cut);
}

// An empty result means "not comparable": Sort leaves such a row where it stands. Blank letters
// give it on purpose, and a column without a case here gives it too.
QString SortValue(const TZuZeile& row, int column) {
  switch (column) {
    case 0:
      return row.PZ == ' ' ? QString() : QString(QChar::fromLatin1(row.PZ));
    case 1:
      return row.Art == ' ' ? QString() : QString(QChar::fromLatin1(row.Art));
    case 2:
      return row.Nummer;
    case 4:
      return row.Bezeichnung;
    default:
      return {};
  }
}

// Empty text gives a blank, which SurchargeCostKind maps to 0. A character outside Latin-1 becomes
// 0 and has no cost kind either.
char KindLetter(const QString& text) {
  return text.isEmpty() ? ' ' : text.at(0).toLatin1();
}

}  // namespace

// PZ is part of the key, so material 4711 used directly in a position ("PM 4711") and the same
// material inside a parts list ("ZM 4711") stay two separate items.
QString TZuZeile::Key() const {
  return QString(QChar::fromLatin1(PZ)) + QChar::fromLatin1(Art) + u' ' + Nummer;
}

// The result is the first index into Netto, Wert, Faktor and Preis. 0 stands for "no cost kind",
// and callers have to test for it before they index with it.
int SurchargeCostKind(QChar art) {
  switch (art.unicode()) {
    case 'L':
      return 1;
    case 'M':
      return 2;
    case 'F':
      return 3;
    case 'G':
      return 4;
    default:
      return 0;
  }
}

KalkSurchargeSheet::KalkSurchargeSheet(KalkRowStore& store, const TFirmSettings& firm,
                                       SurchargeServices services, MessageService& messages)
    : messages_(messages), store_(store), firm_(firm), services_(std::move(services)) {}

void KalkSurchargeSheet::LoadSurchargeList() {
  occurrences_.clear();
  occurrenceSeen_.clear();
  keyRows_.clear();
  changed_ = false;
  remembered_ = -1;
  rows_.clear();
  if (services_.Progress) services_.Progress(0);
  const int l = store_.Level();
  CheckSheetLevel(l);
  const int last = store_.RowCount() - 1;
  for (int n = 0; n <= last; ++n) {
    // The test for last > 0 also prevents a division by zero when the sheet has a single row.
    if (services_.Progress && last > 0) services_.Progress(n * 100 / last);
    TKalkZeile row;
    if (!store_.GetRow(n, row)) continue;
    if (row.Art != 'P' || !row.Counts() || row.Nachtrag || row.Einheit.startsWith(u'%')) continue;
    if (row.Kennung == 'S' || row.Kennung == 'X') {
      AddPartsListSurcharges(n, row, l);
    } else if (withPositions_) {
      // The Konto of the row becomes the item's number and its factor is fixed at 1.0, which is
      // why CanEdit refuses the factor column for these items.
      const int k = SurchargeCostKind(QChar::fromLatin1(row.Kennung));
      if (k != 0)
        AddSurchargeEntry(n, 'P', row.Kennung, row.Satz, 1.0, row.Netto[k][l], row.Menge, row.Bez,
                          row.Konto);
    }
  }
  // Both lookups serve the loading alone. keyRows_ holds positions in rows_, which would be wrong
  // as soon as Sort moves a row; occurrences_ stays usable because it holds keys and store
  // indexes.
  keyRows_.clear();
  occurrenceSeen_.clear();
  if (services_.Progress) services_.Progress(0);
  remembered_ = 0;
}

void KalkSurchargeSheet::AddPartsListSurcharges(int index, const TKalkZeile& position, int l) {
  if (!services_.LoadPartsList) return;
  for (const PartsListRow& part : services_.LoadPartsList(index, position)) {
    if (part.Art1.trimmed().isEmpty()) continue;
    const char art = KindLetter(part.Art1.trimmed());
    const int k = SurchargeCostKind(QChar::fromLatin1(art));
    // A part without a cost kind is still listed, with unit price 0, because index 0 must not be
    // used to read a price.
    const double unitPrice = k != 0 ? part.Preis[k][l] : 0;
    AddSurchargeEntry(index, 'Z', art, position.Satz, part.Fakt[l], unitPrice, part.Menge[l],
                      FirstLine(part.Text), part.Konto);
  }
}

void KalkSurchargeSheet::AddSurchargeEntry(int index, char pz, char art, int32_t satz,
                                           double factor, double unitPrice, double quantity,
                                           const QString& designation, const QString& number) {
  TZuZeile probe;
  probe.PZ = pz;
  probe.Art = art;
  // The number is shortened before the key is built, so numbers that agree in their first 15
  // characters fall into one item.
  probe.Nummer = number.left(15);
  const QString key = probe.Key();
  const auto at = keyRows_.constFind(key);
  // This pointer is valid until rows_ grows. The push_back below runs in the branch where it is
  // null, so it is not used after a reallocation.
  TZuZeile* found = at == keyRows_.constEnd() ? nullptr : &rows_[size_t(*at)];
  // The limit stops new items, while a known item still gathers quantity. Returning before the
  // occurrence is recorded keeps occurrences_ free of keys that have no row.
  if (!found && static_cast<int>(rows_.size()) >= kSurchargeRows) {
    ShowSheetMessage(messages_, MessageKind::Error, kFullText);
    return;
  }
  // An item found twice in one position is recorded once, so ApplySurcharge handles that position
  // once. The second find still adds its quantity below.
  if (!occurrenceSeen_.contains({key, index})) {
    occurrenceSeen_.insert({key, index});
    occurrences_.push_back({key, index});
  }
  if (!found) {
    keyRows_.insert(key, static_cast<int>(rows_.size()));
    probe.Satz = satz;
    probe.Zeile = index;
    probe.Bezeichnung = designation.left(40);
    probe.Menge = quantity;
    probe.Einzelpreis = unitPrice;
    probe.Faktor = factor;
    probe.Preis = unitPrice * factor * quantity;
    rows_.push_back(probe);
  } else {
    // Unit price and factor of the first find stand for the whole item. With 10.00 and factor 1.5,
    // a quantity of 2 followed by 3 gives 5 and a price of 75.00.
    found->Menge += quantity;
    found->Preis = found->Einzelpreis * found->Faktor * found->Menge;
  }
}

void KalkSurchargeSheet::SetWithPositions(bool on) {
  withPositions_ = on;
  LoadSurchargeList();
}

bool KalkSurchargeSheet::CanEdit(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
  if (column == 6) return rows_[size_t(row)].PZ != 'P';
  return column == 4 || column == 7;
}

// Setting the value it already has leaves the flags alone, so no position is recalculated for it.
// Preis keeps its old amount until LeaveRow.
void KalkSurchargeSheet::SetFactor(int row, double value) {
  if (!CanEdit(row, 6) || rows_[size_t(row)].Faktor == value) return;
  rows_[size_t(row)].Faktor = value;
  rows_[size_t(row)].FaktorGeaendert = true;
  changed_ = true;
}

void KalkSurchargeSheet::SetUnitPrice(int row, double value) {
  if (!CanEdit(row, 7) || rows_[size_t(row)].Einzelpreis == value) return;
  rows_[size_t(row)].Einzelpreis = value;
  rows_[size_t(row)].EinzelpreisGeaendert = true;
  changed_ = true;
}

// changed_ stays untouched: a new designation lives in this list until the next load and is not
// carried into the positions.
void KalkSurchargeSheet::SetDesignation(int row, const QString& text) {
  if (CanEdit(row, 4)) rows_[size_t(row)].Bezeichnung = text.left(40);
}

// ApplySurcharge carries the row remembered here, so this has to be called for a row before its
// values are edited.
void KalkSurchargeSheet::EnterRow(int row) {
  remembered_ = row;
}

// The amount is renewed for the row passed in, whereas the item carried onward is the remembered
// one. Callers should pass the row they entered.
void KalkSurchargeSheet::LeaveRow(int row) {
  if (!changed_) return;
  if (row >= 0 && row < static_cast<int>(rows_.size())) {
    TZuZeile& r = rows_[size_t(row)];
    r.Preis = r.Einzelpreis * r.Faktor * r.Menge;
  }
  ApplySurcharge();
}

void KalkSurchargeSheet::ApplySurcharge() {
  changed_ = false;
  if (remembered_ < 0 || remembered_ >= static_cast<int>(rows_.size())) return;
  // A copy keeps the item and its change flags steady while the positions are rewritten; the flags
  // in the list are cleared afterwards.
  const TZuZeile item = rows_[size_t(remembered_)];
  const int l = store_.Level();
  const QString key = item.Key();
  // An item without a cost kind ("S", "X") has no price of its own to carry anywhere.
  if (SurchargeCostKind(QChar::fromLatin1(item.Art)) != 0) {
    // Matching by key instead of by row number makes this work after Sort as well.
    for (const SurchargeOccurrence& o : occurrences_)
      if (o.Key == key) ApplyToPosition(item, o.Index, l);
  }
  rows_[size_t(remembered_)].EinzelpreisGeaendert = false;
  rows_[size_t(remembered_)].FaktorGeaendert = false;
  if (services_.Progress) services_.Progress(0);
}

void KalkSurchargeSheet::ApplyToPosition(const TZuZeile& item, int n, int l) {
  TKalkZeile row;
  if (!store_.GetRow(n, row)) return;
  const int k = SurchargeCostKind(QChar::fromLatin1(item.Art));
  if (item.PZ == 'P') {
    // For NewGross, cost 20 and factor 1.5 give a value of 30. Otherwise the value is kept and the
    // factor follows: value 30 over cost 20 gives 1.5.
    row.Netto[k][l] = item.Einzelpreis;
    if (mode_ == Mode::NewGross)
      row.Wert[k][l] = row.Netto[k][l] * row.Faktor[k][l];
    else if (row.Netto[k][l] != 0)  // a cost of 0 keeps its factor
      row.Faktor[k][l] = row.Wert[k][l] / row.Netto[k][l];
  } else {
    if (!services_.LoadPartsList || !services_.SavePartsList) return;
    // Value and factor are taken before the steps below, which are handed the row. The cost is
    // read after them, so it can reflect the changed parts list.
    double w = row.Wert[k][l];
    double f = row.Faktor[k][l];
    std::vector<PartsListRow> parts = services_.LoadPartsList(n, row);
    std::vector<int> levels;
    // With stkMenge on, the change goes into all three calculation levels, otherwise into the
    // current one. The minus and plus steps must run over the same levels to balance.
    if (firm_.stkMenge)
      levels = {1, 2, 3};
    else
      levels = {l};
    if (services_.MinusStep)
      for (int lv : levels) services_.MinusStep(row, lv);
    for (PartsListRow& part : parts) {
      if (part.Konto.trimmed() != item.Nummer.trimmed()) continue;
      for (int lv : levels) {
        // Just the value that was edited is carried. If the factor alone changed, parts whose unit
        // price differs from the listed one keep their own price.
        if (item.EinzelpreisGeaendert) part.Preis[k][lv] = item.Einzelpreis;
        if (item.FaktorGeaendert) part.Fakt[lv] = item.Faktor;
      }
    }
    const bool saved = services_.SavePartsList(n, row, parts);
    if (services_.PlusStep)
      for (int lv : levels) services_.PlusStep(row, lv);
    // Not saved: the plus step put the old list back, and the position stays as it was.
    if (!saved) return;
    if (mode_ == Mode::NewGross) {
      // A factor of 0 counts as 1 here, and a value of 0 counts as the cost below, which also
      // leads to factor 1.
      if (f == 0) f = 1;
      row.Wert[k][l] = row.Netto[k][l] * f;
    } else if (row.Netto[k][l] != 0) {  // a cost of 0 keeps its factor
      if (w == 0) w = row.Netto[k][l];
      row.Faktor[k][l] = w / row.Netto[k][l];
    }
  }
  // WriteRow receives nothing but the index, so the changed row has to be in the store before it
  // is called.
  store_.SetRow(n, row);
  store_.CalcRow(row, n, false);
  store_.WriteRow(n);
}

bool KalkSurchargeSheet::Sort(int column) {
  if (column != 0 && column != 1 && column != 2 && column != 4) return false;
  // A change still pending belongs to the row it was typed in: apply it before rows move.
  if (changed_) ApplySurcharge();
  const size_t count = rows_.size();
  for (size_t i = 0; i + 1 < count; ++i)
    for (size_t j = i + 1; j < count; ++j) {
      const QString a = SortValue(rows_[i], column);
      const QString b = SortValue(rows_[j], column);
      // Rows with an empty value keep their place and the others are ordered around them: "C",
      // empty, "A" becomes "A", empty, "C". Numbers compare as text, so "10" comes before "9".
      if (!a.isEmpty() && !b.isEmpty() && b.compare(a, Qt::CaseInsensitive) < 0)
        std::swap(rows_[i], rows_[j]);
    }
  return true;
}

}  // namespace calc
