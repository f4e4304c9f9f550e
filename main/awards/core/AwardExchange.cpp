/*
 * Gives a GAEB window its access to the award tables through three table views that are opened in
 * the constructor and closed in the destructor. opened_ becomes true only when all three opened;
 * the lookups and the walk test it first and otherwise answer with nothing, false or a negative
 * status. Heads and lines are copied into plain structs, while positions are handed to a callback
 * one by one along their chain. FindLine places the lines view on a record, and ReadLine and the
 * price update then work on that current record, so the lookup has to come first.
 */
#include "awards/core/AwardExchange.h"

#include "BTRVTables.h"
#include "TableIds.h"
#include "awards/core/AwardTables.h"
#include "awards/core/Bidders.h"
#include "btrieve_api.h"
#include "projectdata/core/ChainWalker.h"

namespace awards {

namespace {

// A key part as the field holds it: blanks on the right up to the width, leading blanks kept.
std::string Part(const QString& value, int width) {
  // The last argument also cuts longer values, so a part has exactly the key's width: with width
  // 2, "7" becomes "7 ", " 7" stays as it is and "123" becomes "12".
  return value.leftJustified(width, u' ', true).toStdString();
}

// A fixed-width text as stored, trailing blanks cut (leading ones are part of a justified key).
QString Raw(const TBTRVTable& t, const char* field) {
  const TField* f = t.FindField(field);
  if (!f || f->IsNull()) return {};
  QString s = QString::fromStdString(f->AsString());
  while (!s.isEmpty() && s.back() == u' ') s.chop(1);
  return s;
}

// 17 significant digits let a double be read back unchanged; 0.1 becomes "0.10000000000000001".
QString Number(double v) {
  return QString::number(v, 'g', 17);
}

}  // namespace

struct TTenderExchange::Tables {
  TBTRVTable heads, positions, lines;
};

TTenderExchange::TTenderExchange(const OpenAwardTable& open, std::function<void(uint8_t)> onClosed)
    : t_(std::make_unique<Tables>()), onClosed_(std::move(onClosed)) {
  // Without an open function the object still exists, but opened_ stays false and the lookups find
  // nothing.
  if (!open) return;
  const std::tuple<TBTRVTable*, int, const char*, const char*> tables[] = {
      {&t_->heads, kTableAwardHead, "FVK_Table", "WR_FVK_1.DAT"},
      {&t_->positions, kTableAwardPosition, "FVP_Table", "WR_FVP_1.DAT"},
      {&t_->lines, kTableFvl, "FVL_Table", "WR_FVL_1.DAT"}};
  // Starts true and is ANDed with each result. After the first failure the short circuit skips the
  // remaining opens: if the positions fail, the lines are not opened, while the heads stay open
  // until the destructor.
  opened_ = true;
  for (const auto& [table, number, schema, file] : tables) {
    table->SetTableName(file);
    try {
      opened_ = opened_ && open(number, schema, *table);
    } catch (const std::exception&) {
      opened_ = false;
    }
  }
}

TTenderExchange::~TTenderExchange() {
  for (TBTRVTable* t : {&t_->heads, &t_->positions, &t_->lines}) {
    try {
      // A view may never have been opened, hence the test. Each close has its own try, so one
      // failure does not keep the others open, and no exception leaves the destructor, which would
      // end the program.
      if (t->Active()) t->Close();
    } catch (const std::exception&) {
    }
  }
}

std::optional<gaeb::AwardHead> TTenderExchange::FindHead(const QString& ausNr) {
  if (!opened_) return std::nullopt;
  TBTRVTable& h = t_->heads;
  try {
    h.SetIndexName(kHeadByNumber);
    // The number goes in trimmed and without padding, unlike the parts of the line key. An
    // exception is answered like a missing head.
    if (!h.FindKey({ausNr.trimmed().toStdString()})) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  gaeb::AwardHead head;
  head.ausNr = Text(h, "AusNr");
  head.kommNr = Text(h, "KommNr");
  // The field reads as a signed number; the cast keeps its 32 bits, so positions from 2^31 up come
  // out right.
  head.erstePos = uint32_t(Integer(h, "ErstePos"));
  head.letztePos = uint32_t(Integer(h, "LetztePos"));
  head.einText = Text(h, "Eintext");
  head.name1 = Text(h, "Name1");
  head.name2 = Text(h, "Name2");
  head.name3 = Text(h, "Name3");
  head.strasse = Text(h, "Strasse");
  head.plz = Text(h, "Plz");
  head.ort = Text(h, "Ort");
  const TField* date = h.FindField("Datum");
  // Null and day 0 leave the date empty instead of printing 30.12.1899; day 45292 gives
  // "01.01.2024".
  if (date && !date->IsNull() && date->AsDateTime() > 0)
    head.datum = DaysDate(date->AsDateTime()).toString(QStringLiteral("dd.MM.yyyy"));
  head.betr1 = Text(h, "Betr1");
  head.betr2 = Text(h, "Betr2");
  head.betr3 = Text(h, "Betr3");
  return head;
}

// Returns 0 at the chain's end or when visit stops it, kChainLoops for a chain that runs back into
// itself, the read's status when a row cannot be read, and -2 when the views are not open or a
// failed read left no status.
int16_t TTenderExchange::WalkPositions(
    uint32_t first, const std::function<bool(const gaeb::AwardPosition&)>& visit) {
  if (!opened_) return -2;
  TBTRVTable& p = t_->positions;
  projects::TableChainSource source(p);
  projects::ChainWalker walker(source, first);
  while (walker.Next()) {
    // The fields are read straight from p, which relies on the walker's source leaving p on the
    // row that Next reached.
    gaeb::AwardPosition a;
    a.kz = Text(p, "KZ");
    a.vor = uint32_t(walker.Current().head.vor);
    a.selbst = walker.Current().position;
    a.naechst = uint32_t(walker.Current().head.naechst);
    a.kommNr = Text(p, "KommNr");
    // Leading blanks belong to these key parts. Trimmed on both sides, " 1" would later be padded
    // to "1 " and miss the stored line.
    a.losNr = Raw(p, "LosNr");
    a.titelNr = Raw(p, "Titelnr");
    a.posNr = Raw(p, "PosNr");
    a.menge = Real(p, "Menge");
    a.ep = Real(p, "EP");
    a.gesamt = Real(p, "Gesamt");
    a.einheit = Text(p, "Einheit");
    a.bez1 = Text(p, "Bez1");
    a.bez2 = Text(p, "Bez2");
    a.more.insert(QStringLiteral("Kennung"), Text(p, "Kennung"));
    a.more.insert(QStringLiteral("Pos_Konto"), Text(p, "Pos_Konto"));
    a.more.insert(QStringLiteral("StatDr"), QString::number(Integer(p, "StatDr")));
    a.more.insert(QStringLiteral("PosSelbst"), QString::number(Integer(p, "PosSelbst")));
    for (const char* f :
         {"Lohn", "Material", "Fremdlei", "Geraet", "Sonstiges", "Festpreis", "Prozent"})
      a.more.insert(QString::fromLatin1(f), Number(Real(p, f)));
    // Stopping early is the visitor's choice, not an error, so the result equals that of a full
    // walk.
    if (!visit(a)) return 0;
  }
  switch (walker.Outcome()) {
    case projects::ChainOutcome::kLinkBack:
    case projects::ChainOutcome::kSelfLink:
      return kChainLoops;
    case projects::ChainOutcome::kReadFailed:
      return walker.Status() ? walker.Status() : int16_t(-2);
    default:
      return 0;
  }
}

bool TTenderExchange::FindLine(const gaeb::BidderLineKey& k) {
  if (!opened_) return false;
  TBTRVTable& l = t_->lines;
  try {
    l.SetIndexName(kLineByNumbers);
    // Only the bidder and tender numbers are trimmed before padding; the other parts keep their
    // leading blanks.
    return l.FindKey({Part(k.liefNr.trimmed(), 15), Part(k.ausNr.trimmed(), 15), Part(k.kz, 1),
                      Part(k.losNr, 2), Part(k.titelNr, 10), Part(k.posNr, 15)});
  } catch (const std::exception&) {
    return false;
  }
}

gaeb::BidderLine TTenderExchange::ReadLine() const {
  const TBTRVTable& l = t_->lines;
  gaeb::BidderLine line;
  line.key = {Text(l, "LiefNr"), Text(l, "AusNr"),  Raw(l, "KZ"),
              Raw(l, "LosNr"),   Raw(l, "TitelNr"), Raw(l, "PosNr")};
  line.kommNr = Text(l, "Kommnr");
  line.einheit = Text(l, "Einheit");
  line.bez1 = Text(l, "Bez1");
  line.bez2 = Text(l, "Bez2");
  line.menge = Real(l, "Menge");
  line.posGPreis = Real(l, "PosGPreis");
  line.lohn = Real(l, "Lohn");
  line.material = Real(l, "Material");
  line.fremdlei = Real(l, "Fremdlei");
  line.geraet = Real(l, "Geraet");
  line.sonstiges = Real(l, "Sonstiges");
  line.festpreis = Real(l, "Festpreis") != 0;
  line.ep = Real(l, "EP");
  line.gesamt = Real(l, "Gesamt");
  line.posProz = Real(l, "PosProz");
  return line;
}

std::optional<gaeb::BidderLine> TTenderExchange::FindBidderLine(const gaeb::BidderLineKey& key) {
  if (!FindLine(key)) return std::nullopt;
  return ReadLine();
}

int16_t TTenderExchange::WriteBidderPrices(const gaeb::BidderLine& line) {
  TBTRVTable& l = t_->lines;
  // A failed lookup never returns 0: where the table has no status, kKeyNotFound stands in.
  if (!FindLine(line.key)) return l.Status() ? l.Status() : btrieve::status::kKeyNotFound;
  try {
    l.Edit();
    SetReal(l, "Lohn", line.lohn);
    SetReal(l, "Material", line.material);
    SetReal(l, "Fremdlei", line.fremdlei);
    SetReal(l, "Geraet", line.geraet);
    SetReal(l, "Sonstiges", line.sonstiges);
    // The line carries the fixed unit price itself; the exchange only says whether there is one,
    // so a kept flag keeps the stored price.
    if (!line.festpreis) SetReal(l, "Festpreis", 0);
    SetReal(l, "EP", line.ep);
    SetReal(l, "Gesamt", line.gesamt);
    SetReal(l, "PosProz", line.posProz);
    l.Post();
  } catch (const std::exception&) {
    // Taken before Cancel, so that cancelling cannot replace the status of the failure.
    const int16_t status = l.Status();
    // Edit itself may have thrown, and then there is no edit to cancel.
    if (l.State() != TDataSetState::dsBrowse) l.Cancel();
    return status ? status : int16_t(-1);
  }
  return 0;
}

void TTenderExchange::Closed(uint8_t importResult) {
  // The callback is optional, and calling an empty std::function would throw.
  if (onClosed_) onClosed_(importResult);
}

}  // namespace awards
