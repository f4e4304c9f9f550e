/*
 * Converts order positions between database records and TProjectOrderPosition and, on top of that
 * pair, takes positions into a project order, stores, moves and deletes them, and words their grid
 * cells. Both take-overs follow one path: begin a transaction, find the highest Counter, look up
 * each source record, build the struct, insert it under the next Counter, write its long text
 * under that same Counter, commit. Because order number and Counter tie a text to its position,
 * moving and deleting first collect the record positions of both and then change them together in
 * one transaction. A view has one buffer and one place, so each search or walk on it replaces what
 * was read from it before.
 */
#include "purchase/core/ProjectOrderPositions.h"

#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <map>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "btrieve_api.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"
#include "purchase/core/ProjectOrder.h"
#include "purchase/core/ProjectOrderTexts.h"

namespace purchase {

namespace st = btrieve::status;

namespace {

const QString kCaption = QString::fromLatin1(kProjectOrderCaption);

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

// A flag may arrive as a boolean, as a number or as text, depending on how the view delivers the
// field. Any number other than 0 counts as set; of texts only "1" and "True" in any case do, so an
// empty field is false.
bool IsTrue(const TVAccess& view, const char* field) {
  const TFieldValue v = view.FieldValue(field);
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(&v)) return *i != 0;
  const QString text = FieldString(view, field);
  return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
         text == QLatin1String("1");
}

bool Missing(int16_t status) {
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

// Searches the materials by article number (key 0) and moves the place of that view. A blank
// article is answered without a search, and an unknown one gives an empty string, so callers
// cannot tell "no such article" from "no order number".
QString ArticleOrderNumber(TVAccess& materials, const QString& article) {
  if (article.trimmed().isEmpty()) return {};
  materials.Clear();
  materials.SetIndexNumber(0);
  SetText(materials, "M_Konto", article.trimmed());
  return materials.GetEqual() == st::kSuccess ? FieldString(materials, "Bestell_Nr") : QString();
}

// Serves quantities as well as prices, so the display has two decimals although quantities are
// kept to three: 0.617 shows as 0.62.
QString Money(double value) {
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", value));
}

// Where one position and its text stand, so that renumbering never looks a Counter up twice.
struct StoredRow {
  int counter = 0;
  // The address of the record, not the Counter. It still leads to the right row while Renumber is
  // changing the counters.
  uint32_t position = 0;
  uint32_t textPosition = 0;  // 0: no text
};

// Gathers everything a move or deletion needs before the first write: one walk over the order's
// positions, then one text lookup per row under the Counter it has now. After renumbering has
// begun, a lookup by Counter could hit the text of another row. When the walk fails, its status is
// returned and the texts are not read.
int16_t CollectRows(TVAccess& positions, TVAccess& texts, const QString& order,
                    std::vector<StoredRow>& rows) {
  rows.clear();
  const int16_t s = ForEachOrderPosition(positions, order, kSingleView, [&](TVAccess& p) {
    rows.push_back({int(FieldNumber(p, "Counter")), p.Position(), 0});
    return true;
  });
  if (s != st::kSuccess) return s;
  for (StoredRow& row : rows) {
    bool found = false;
    ReadOrderText(texts, order, row.counter, &found);
    if (found) row.textPosition = texts.Position();
  }
  return st::kSuccess;
}

// Reads the whole record first, so that the update changes its Counter and writes the other fields
// back as they were.
int16_t SetCounterAt(TVAccess& view, uint32_t position, int counter) {
  view.SetPosition(position);
  if (const int16_t s = view.GetDirect(); s != st::kSuccess) return s;
  view.SetFieldValue("Counter", int64_t(counter));
  view.SetPosition(position);
  return view.Update();
}

// Delete works on the current record, which GetDirect has to establish first.
int16_t DeleteAt(TVAccess& view, uint32_t position) {
  view.SetPosition(position);
  if (const int16_t s = view.GetDirect(); s != st::kSuccess) return s;
  return view.Delete();
}

// Writes the counters: row i takes wanted[i]; changed rows only. Inside the caller's transaction.
int16_t Renumber(TVAccess& positions, TVAccess& texts, const std::vector<StoredRow>& rows,
                 const std::vector<int>& wanted) {
  // Rows are addressed by record position because two of them can share a number for a moment:
  // moving row 3 to 1 writes 2 into the first row while the second still holds 2. `rows` and
  // `wanted` must have the same length. The first failure ends the loop and leaves earlier writes
  // for the caller's transaction to undo.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].counter == wanted[i]) continue;
    if (const int16_t s = SetCounterAt(positions, rows[i].position, wanted[i]); s != st::kSuccess)
      return s;
    if (rows[i].textPosition != 0)
      if (const int16_t s = SetCounterAt(texts, rows[i].textPosition, wanted[i]); s != st::kSuccess)
        return s;
  }
  return st::kSuccess;
}

// Runs `work` only if the transaction could be begun. Any status from `work` other than success
// aborts and is handed on, so `work` must return each failure instead of swallowing it; the
// commit's own status is the result otherwise.
int16_t InTransaction(const std::function<int16_t()>& work) {
  TVAccessTransaction transaction;
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) return s;
  if (const int16_t s = work(); s != st::kSuccess) {
    transaction.Abort();
    return s;
  }
  return transaction.Commit();
}

const QString kEntryError = QStringLiteral(
    "Es ist ein Fehler beim Hinzufügen der Positionen\r\nin die Projektbestellung aufgetreten. "
    "Sollte dieser\r\nFehler erneut auftreten, beenden Sie bitte die\r\nBestellung oder starten "
    "Sie Werkora®\r\nerneut.");

}  // namespace

bool TProjectOrderPosition::Finished() const {
  // The quantities are doubles, hence the small tolerance in place of ==. A row with BMenge 0 is
  // not finished even with Status 4, because the first condition applies to both cases.
  return BMenge > 0 && (std::abs(BMenge - BuchMenge) < 1e-9 || Status == 4);
}

// Counterpart of PositionToRecord: a field added to one has to be added to the other, or an edit
// loses it when the row is written back. Only reads the buffer, so the view must stand on the
// wanted record, whose address is kept in `position` for UpdatePosition.
TProjectOrderPosition PositionFromRecord(const TVAccess& v) {
  TProjectOrderPosition p;
  p.position = v.Position();
  p.Kz = FieldString(v, "Kz");
  // Taken from FieldText and cut to one character; own positions carry a single blank here.
  p.Kennung = QString::fromStdString(v.FieldText("Kennung")).left(1);
  p.Counter = int(FieldNumber(v, "Counter"));
  p.BestellNr = FieldString(v, "BestellNr");
  p.KommNr = FieldString(v, "KommNr");
  p.LosNr = FieldString(v, "LosNr");
  p.TitelNr = FieldString(v, "TitelNr");
  p.PosNr = FieldString(v, "PosNr");
  p.PosSelbst = uint32_t(FieldNumber(v, "PosSelbst"));
  p.PosArt = FieldString(v, "PosArt");
  p.Bez = FieldString(v, "Bez");
  p.Bez2 = FieldString(v, "Bez2");
  p.ArtikelNr = FieldString(v, "ArtikelNr");
  p.ArtBestellNr = FieldString(v, "ArtBestellNr");
  p.LieferantNr = FieldString(v, "LieferantNr");
  p.DebNr = FieldString(v, "DebNr");
  p.StatDr = int(FieldNumber(v, "StatDr"));
  p.AMenge = FieldNumber(v, "AMenge");
  p.BMenge = FieldNumber(v, "BMenge");
  p.RMenge = FieldNumber(v, "RMenge");
  p.LMenge = FieldNumber(v, "LMenge");
  p.BuchMenge = FieldNumber(v, "BuchMenge");
  p.Einheit = FieldString(v, "Einheit");
  p.Preiseinheit = FieldNumber(v, "Preiseinheit");
  p.EPreis = FieldNumber(v, "EPreis");
  p.RabattPro = FieldNumber(v, "RabattPro");
  p.Rabatt = FieldNumber(v, "Rabatt");
  p.VPreis = FieldNumber(v, "VPreis");
  p.GPreis = FieldNumber(v, "GPreis");
  // The VAT key passes ValidVatKey on reading and again on writing, so neither the struct nor the
  // record gets a raw key through these two functions.
  p.MwStSchl = ValidVatKey(int(FieldNumber(v, "MwStSchl")));
  p.bestellen = int(FieldNumber(v, "bestellen"));
  p.Status = int(FieldNumber(v, "Status"));
  p.AusAuftrag = IsTrue(v, "AusAuftrag");
  p.gebucht = IsTrue(v, "gebucht");
  p.LagerNr = FieldString(v, "LagerNr");
  return p;
}

void PositionToRecord(const TProjectOrderPosition& p, TVAccess& v) {
  // Everything not set below stays cleared. On an update this means that the struct alone decides
  // what the record contains afterwards.
  v.Clear();
  SetText(v, "SE", QString::fromLatin1(kSingleView));
  SetText(v, "Kz", p.Kz);
  SetText(v, "Kennung", p.Kennung);
  // Integers are widened because the field value holds whole numbers as int64_t.
  v.SetFieldValue("Counter", int64_t(p.Counter));
  SetText(v, "BestellNr", p.BestellNr.trimmed());
  SetText(v, "KommNr", p.KommNr.trimmed());
  SetText(v, "LosNr", p.LosNr.trimmed());
  SetText(v, "TitelNr", p.TitelNr.trimmed());
  SetText(v, "PosNr", p.PosNr.trimmed());
  v.SetFieldValue("PosSelbst", int64_t(p.PosSelbst));
  SetText(v, "PosArt", p.PosArt);
  SetText(v, "Bez", p.Bez);
  SetText(v, "Bez2", p.Bez2);
  SetText(v, "ArtikelNr", p.ArtikelNr);
  SetText(v, "ArtBestellNr", p.ArtBestellNr);
  SetText(v, "LieferantNr", p.LieferantNr);
  SetText(v, "DebNr", p.DebNr);
  v.SetFieldValue("StatDr", int64_t(p.StatDr));
  v.SetFieldValue("AMenge", p.AMenge);
  v.SetFieldValue("BMenge", p.BMenge);
  v.SetFieldValue("RMenge", p.RMenge);
  v.SetFieldValue("LMenge", p.LMenge);
  v.SetFieldValue("BuchMenge", p.BuchMenge);
  SetText(v, "Einheit", p.Einheit);
  v.SetFieldValue("Preiseinheit", p.Preiseinheit);
  v.SetFieldValue("EPreis", p.EPreis);
  v.SetFieldValue("RabattPro", p.RabattPro);
  v.SetFieldValue("Rabatt", p.Rabatt);
  v.SetFieldValue("VPreis", p.VPreis);
  v.SetFieldValue("GPreis", Round2(p.GPreis));
  v.SetFieldValue("MwStSchl", int64_t(ValidVatKey(p.MwStSchl)));
  v.SetFieldValue("bestellen", int64_t(p.bestellen));
  v.SetFieldValue("Status", int64_t(p.Status));
  v.SetFieldValue("AusAuftrag", p.AusAuftrag);
  v.SetFieldValue("gebucht", p.gebucht);
  SetText(v, "LagerNr", p.LagerNr);
}

int16_t LoadProjectOrderPositions(TVAccess& positions, const QString& order,
                                  std::vector<TProjectOrderPosition>& out) {
  // If the walk breaks off, `out` keeps the rows read up to then, so the status has to be checked
  // before the list is taken as complete.
  out.clear();
  return ForEachOrderPosition(positions, order, kSingleView, [&](TVAccess& p) {
    out.push_back(PositionFromRecord(p));
    return true;
  });
}

// Compares all rows of the order, so gaps in the numbering do no harm: counters 1, 2, 5 give 5,
// and the next position becomes 6. The walk replaces the buffer of `positions`, so call this
// before filling that buffer for an insert.
int HighestCounter(TVAccess& positions, const QString& order) {
  int highest = 0;
  ForEachOrderPosition(positions, order, kSingleView, [&](TVAccess& p) {
    highest = std::max(highest, int(FieldNumber(p, "Counter")));
    return true;
  });
  return highest;
}

TProjectOrderPosition PositionFromChain(const TVAccess& chain, const QString& order,
                                        const QString& customer) {
  TProjectOrderPosition p;
  p.BestellNr = order.trimmed();
  p.KommNr = FieldString(chain, "KOMMNR");
  p.Kz = FieldString(chain, "KZ");
  p.Kennung = QString::fromStdString(chain.FieldText("KENNUNG")).left(1);
  p.PosSelbst = uint32_t(FieldNumber(chain, "SELBST"));
  p.LosNr = FieldString(chain, "LOSNR");
  p.TitelNr = FieldString(chain, "TITELNR");
  p.PosNr = FieldString(chain, "POSNR");
  p.PosArt = QStringLiteral("p");
  // Lots and titles end here with their keys only: quantities and prices stay 0 and Bez stays
  // empty, which TakeOverFromTree then fills from the lot or title record.
  if (p.Kz == QLatin1String("L") || p.Kz == QLatin1String("T")) return p;
  // Nothing is booked yet, so the offered, ordered and remaining quantities all start with the
  // same rounded value.
  const double q = TControllKeys::RoundReal(FieldNumber(chain, "MENGE01"), 3);
  p.AMenge = p.BMenge = p.RMenge = q;
  p.Bez = FieldString(chain, "POSBEZ1");
  p.Bez2 = FieldString(chain, "POSBEZ2");
  p.StatDr = int(FieldNumber(chain, "STATDR"));
  p.ArtikelNr = FieldString(chain, "POS_KONTO");
  p.LieferantNr = FieldString(chain, "LIEFERNR");
  p.DebNr = customer.trimmed();
  p.AusAuftrag = true;
  p.MwStSchl = ValidVatKey(int(FieldNumber(chain, "MWST")));
  p.bestellen = 1;
  p.LagerNr = FieldString(chain, "MATLAGERNR");
  p.Einheit = FieldString(chain, "EM");
  const double ePreis = FieldNumber(chain, "EPREIS");
  // A fixed price leaves the unit price 0 and keeps its price in PREIS1.
  p.EPreis =
      Round2(ePreis == 0 && IsTrue(chain, "FESTON1") ? FieldNumber(chain, "PREIS1") : ePreis);
  p.VPreis = Round2(FieldNumber(chain, "PREIS1"));
  // Uses the unit price already rounded, so that the total agrees with the price shown: 3.336
  // becomes 3.34, and 100 pieces give 334.00, not 333.60.
  p.GPreis = Round2(p.BMenge * p.EPreis);
  return p;
}

// The result follows the order of `rows`, not that of `selected`, and an id selected twice still
// gives one entry. With lot 1, title 2 below it and position 3 below that, selecting 1, 2 and 3
// takes all three; selecting 1 and 3 takes only the lot, because title 2 is missing from the chain
// of parents.
std::vector<uint32_t> TakeOverEntries(const std::vector<TTreeEntry>& rows,
                                      const std::vector<int>& selected) {
  std::map<int, const TTreeEntry*> byId;
  for (const TTreeEntry& row : rows) byId[row.id] = &row;
  const auto isSelected = [&](int id) {
    return std::find(selected.begin(), selected.end(), id) != selected.end();
  };
  std::vector<uint32_t> out;
  for (const TTreeEntry& row : rows) {
    if (!isSelected(row.id)) continue;
    bool taken = true;
    int level = 1;
    // Climbs to the root and counts levels on the way: no parent leaves level 1, two parents give
    // 3, three give 4, which is too deep. A parent that is unselected or not among the rows ends
    // the climb and drops the entry.
    for (int parent = row.parent; parent != 0 && taken; ++level) {
      const auto it = byId.find(parent);
      taken = it != byId.end() && isSelected(parent);
      parent = it != byId.end() ? it->second->parent : 0;
    }
    if (taken && level <= 3) out.push_back(row.selbst);
  }
  return out;
}

TTakeOverResult TakeOverFromTree(const TTakeOverViews& views, const TTakeOverContext& context,
                                 const std::vector<uint32_t>& selbst, MessageService& messages) {
  TTakeOverResult result;
  TVAccessTransaction transaction;
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) {
    result.commitStatus = s;
    messages.Show(MessageKind::Error, kCaption, kEntryError);
    return result;
  }
  // Read once after Begin; from here on the number is counted in memory and not searched again for
  // each insert.
  int next = HighestCounter(views.positions, context.order) + 1;
  // The project number is part of the search key and must have the padded width of 10, or GetEqual
  // finds nothing.
  const QString project = TControllKeys::LeftJustify(context.project.trimmed(), 10);
  bool copyTexts = true;
  // Many positions share their article: each is looked up once per run.
  std::map<QString, QString> orderNumbers;
  const int total = int(selbst.size());
  for (int i = 0; i < total; ++i) {
    // Reported before the entry is handled, so entries that are skipped below count as well and
    // the last call always has i + 1 equal to `total`.
    if (context.progress) context.progress(i + 1, total);
    if (selbst[size_t(i)] == 0) continue;
    TVAccess& chain = views.chain;
    chain.Clear();
    chain.SetIndexNumber(4);
    SetText(chain, "KOMMNR", project);
    chain.SetFieldValue("SELBST", int64_t(selbst[size_t(i)]));
    // A record that is no longer there is passed over without a message; so are lots and titles
    // when the context does not ask for them.
    if (chain.GetEqual() != st::kSuccess) continue;
    const QString kz = FieldString(chain, "KZ");
    const QString kennung = FieldString(chain, "KENNUNG");
    const bool group = kz == QLatin1String("L") || kz == QLatin1String("T");
    if (group && !context.lotsAndTitles) continue;
    // These kinds have no counterpart among the order's positions. Each gives its own explanation,
    // and the run goes on with the next entry.
    QString skipped;
    if (kz == QLatin1String("V"))
      skipped = QStringLiteral(
          "Der Vortext muss separat in den Projekteinstellungen\r\ndefiniert werden und wird "
          "automatisch hinzugefügt.");
    else if (kz == QLatin1String("A"))
      skipped = QStringLiteral(
          "Der Abschlußtext muss separat in den Projekteinstellungen\r\ndefiniert werden und wird "
          "automatisch hinzugefügt.");
    else if (kz == QLatin1String("P") && kennung == QLatin1String("Z"))
      skipped = QStringLiteral("Zwischensummen können nicht übernommen werden.");
    else if (kz == QLatin1String("B"))
      skipped = QStringLiteral("Bilder/Grafiken können nicht übernommen werden.");
    if (!skipped.isEmpty()) {
      messages.Show(MessageKind::Information, kCaption, skipped);
      continue;
    }
    TProjectOrderPosition p = PositionFromChain(chain, context.order, context.customer);
    if (group) {
      TVAccess& band = kz == QLatin1String("L") ? views.lots : views.titles;
      // For lots and titles the SELBST value serves as the record position in their own view, so
      // the record is read directly and not by key. If that read fails, the row is still inserted,
      // with an empty Bez.
      band.SetPosition(selbst[size_t(i)]);
      if (band.GetDirect() == st::kSuccess) {
        const bool lot = kz == QLatin1String("L");
        p.Bez = FieldString(band, lot ? "L_BEZ1" : "T_BEZ1");
        if (!p.Bez.isEmpty()) p.Bez2 = FieldString(band, lot ? "L_BEZ2" : "T_BEZ2");
      }
    } else {
      // An unknown article is remembered too, with an empty order number, so it costs only one
      // search as well.
      auto known = orderNumbers.find(p.ArtikelNr);
      if (known == orderNumbers.end())
        known = orderNumbers.emplace(p.ArtikelNr, ArticleOrderNumber(views.materials, p.ArtikelNr))
                    .first;
      p.ArtBestellNr = known->second;
    }
    p.Counter = next;
    PositionToRecord(p, views.positions);
    if (views.positions.Insert() != st::kSuccess) {
      messages.Show(MessageKind::Error, kCaption, kEntryError);
      continue;
    }
    // Advances only after a successful insert. A failed entry therefore leaves no gap: if 7 fails,
    // the next entry tries 7 again.
    ++next;
    ++result.added;
    if (!copyTexts) continue;
    // The source text is found by the project's keys, which PositionFromChain has copied into p.
    const std::optional<QByteArray> text =
        ProjectOrderTextRtf(views.projectTexts, views.projectRtfTexts, p.Kz, p.Kennung, p.KommNr,
                            p.LosNr, p.TitelNr, p.PosNr, p.PosSelbst);
    if (!text) continue;
    // The target text gets the Counter just inserted, which ties it to its position. The article
    // stays empty for tree positions, unlike in TakeOverPartsList.
    const TOrderTextKey key{p.Kz,    p.KommNr, p.BestellNr, p.LosNr,  p.TitelNr,
                            p.PosNr, p.PosArt, QString(),   p.Counter};
    if (WriteOrderText(views.texts, key, *text) != st::kSuccess) {
      // The positions still to come are inserted without texts. Those already inserted stay, and
      // the run is committed all the same.
      copyTexts = false;
      result.textFailed = true;
      messages.Show(MessageKind::Error, kCaption,
                    QStringLiteral("Fehler beim Kopieren des Langtextes/Positionstextes!\r\nDer "
                                   "Text und alle folgenden Texte werden nicht übernommen."));
    }
  }
  if (const int16_t s = transaction.Commit(); s != st::kSuccess) {
    result.commitStatus = s;
    // Nothing of the run was stored, so the inserts counted so far must not be reported.
    result.added = 0;
    messages.Show(MessageKind::Error, kCaption,
                  OrderWriteFaultText(QStringLiteral("Die Positionen wurden nicht gespeichert."),
                                      {QStringLiteral("BPO"), s}));
    return result;
  }
  // Reached only after a successful commit: the positions are stored here, yet Changed() is false
  // because of textFailed.
  if (result.textFailed)
    messages.Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Achtung: Mindestens ein Langtext/Positionstext konnte nicht\r\nübernommen "
                       "werden. Bitte prüfen Sie die Projektbestellung\r\nund die "
                       "Datenbankeinstellungen!\r\n\r\nDie Projektbestellung wird nun aus "
                       "Sicherheitsgründen beendet."));
  return result;
}

// Every part of the key must have its stored width, 2 for the lot and 10 for project, title and
// position, since GetEqual matches the whole key. The project is trimmed before padding, so
// callers may pass it padded or not. On success the chain buffer holds the position, and callers
// read MENGE01 and other fields from it.
int16_t FindOwningPosition(TVAccess& chain, const QString& project, const QString& losNr,
                           const QString& titelNr, const QString& posNr) {
  chain.Clear();
  chain.SetIndexNumber(0);
  SetText(chain, "KOMMNR", TControllKeys::LeftJustify(project.trimmed(), 10));
  SetText(chain, "KZ", QStringLiteral("P"));
  SetText(chain, "LOSNR", TControllKeys::LeftJustify(losNr.trimmed(), 2));
  SetText(chain, "TITELNR", TControllKeys::JustifyKey(titelNr.trimmed(), 10));
  SetText(chain, "POSNR", TControllKeys::JustifyKey(posNr.trimmed(), 10));
  chain.SetFieldValue("ART", int64_t(0));
  return chain.GetEqual();
}

std::vector<TPartsListLine> LoadPartsList(TVAccess& partsList, TVAccess& chain,
                                          const QString& project) {
  std::vector<TPartsListLine> lines;
  const QString key = TControllKeys::LeftJustify(project.trimmed(), 10);
  partsList.Clear();
  partsList.SetIndexNumber(0);
  SetText(partsList, "KommNr", key);
  std::vector<TPartsListLine> found;
  // With only the project set, the search lands on its first record. The walk ends at the first
  // record of another project or at any status other than success; lines of a kind other than "M"
  // are passed over without ending it.
  for (int16_t s = partsList.GetGreaterOrEqual(); s == st::kSuccess; s = partsList.GetNext()) {
    if (FieldString(partsList, "KommNr") != key.trimmed()) break;
    if (FieldString(partsList, "Art1") != QLatin1String("M")) continue;
    TPartsListLine line;
    // These key parts are kept as stored, without trimming, because TakeOverPartsList puts them
    // unchanged into an exact search.
    line.row = {QString::fromStdString(partsList.FieldText("Losnr")),
                QString::fromStdString(partsList.FieldText("Titel")),
                QString::fromStdString(partsList.FieldText("PosNR")),
                int(FieldNumber(partsList, "Naechst"))};
    line.konto = FieldString(partsList, "Konto");
    line.menge1 = FieldNumber(partsList, "Menge1");
    line.bez1 = FieldString(partsList, "Bez1");
    line.bez2 = FieldString(partsList, "Bez2");
    line.lief1 = FieldString(partsList, "Lief1");
    line.lager = FieldString(partsList, "MatLagerNr");
    line.preis = FieldNumber(partsList, "Preis2_2");
    line.faktor = FieldNumber(partsList, "Fakt1");
    found.push_back(line);
  }
  // The owning positions are read after the walk, which they would lose its place.
  for (TPartsListLine& line : found)
    if (FindOwningPosition(chain, project, line.row.losNr, line.row.titelNr, line.row.posNr) ==
        st::kSuccess)
      line.ordered = TControllKeys::RoundReal(line.menge1 * FieldNumber(chain, "MENGE01"), 3);
  return found;
}

// Each row joins two records: the parts-list line supplies article, texts and prices, the owning
// position supplies the keys, STATDR and the quantity to multiply by. They sit in separate views,
// so finding the second leaves the first readable.
int TakeOverPartsList(const TPartsListViews& views, const TTakeOverContext& context,
                      const std::vector<TPartsListRow>& rows, MessageService& messages) {
  const QString rowError = QStringLiteral(
      "Es ist ein Fehler beim Hinzufügen der Stücklistenposition\r\nin die Projektbestellung "
      "aufgetreten. Sollte dieser\r\nFehler erneut auftreten, beenden Sie bitte das\r\nBestellung "
      "oder starten Sie Werkora®\r\nerneut.");
  TVAccessTransaction transaction;
  if (transaction.Begin() != st::kSuccess) {
    messages.Show(MessageKind::Error, kCaption, rowError);
    return 0;
  }
  int next = HighestCounter(views.positions, context.order) + 1;
  const QString project = TControllKeys::LeftJustify(context.project.trimmed(), 10);
  int added = 0;
  const int total = int(rows.size());
  for (int i = 0; i < total; ++i) {
    if (context.progress) context.progress(i + 1, total);
    const TPartsListRow& row = rows[size_t(i)];
    TVAccess& pma = views.partsList;
    pma.Clear();
    pma.SetIndexNumber(0);
    SetText(pma, "KommNr", project);
    SetText(pma, "Losnr", row.losNr);
    SetText(pma, "Titel", row.titelNr);
    SetText(pma, "PosNR", row.posNr);
    pma.SetFieldValue("Naechst", int64_t(row.naechst));
    if (pma.GetEqual() != st::kSuccess) continue;
    TVAccess& chain = views.chain;
    if (FindOwningPosition(chain, project, row.losNr, row.titelNr, row.posNr) != st::kSuccess)
      continue;
    TProjectOrderPosition p;
    p.BestellNr = context.order.trimmed();
    p.KommNr = FieldString(chain, "KOMMNR");
    p.Kz = FieldString(chain, "KZ");
    p.LosNr = FieldString(chain, "LOSNR");
    p.TitelNr = FieldString(chain, "TITELNR");
    p.PosNr = FieldString(chain, "POSNR");
    // "s" marks the origin; PositionRowColour sets only "m" apart, so these rows are coloured like
    // those from the project tree.
    p.PosArt = QStringLiteral("s");
    p.Kennung = FieldString(pma, "Art1");
    const double q =
        TControllKeys::RoundReal(FieldNumber(pma, "Menge1") * FieldNumber(chain, "MENGE01"), 3);
    p.Bez = FieldString(pma, "Bez1");
    p.Bez2 = FieldString(pma, "Bez2");
    p.StatDr = int(FieldNumber(chain, "STATDR"));
    p.ArtikelNr = FieldString(pma, "Konto");
    p.LieferantNr = FieldString(pma, "Lief1");
    p.DebNr = context.customer.trimmed();
    p.AusAuftrag = false;
    p.MwStSchl = ValidVatKey(int(FieldNumber(pma, "Mwst")));
    p.bestellen = 1;
    p.LagerNr = FieldString(pma, "MatLagerNr");
    p.Einheit = FieldString(pma, "Einheit");
    p.AMenge = p.BMenge = p.RMenge = q;
    // No discount is taken over, so selling and unit price are equal and RabattPro stays 0, which
    // agrees with what RecalcPositionPrice would give.
    p.EPreis = p.VPreis = Round2(FieldNumber(pma, "Preis2_1"));
    p.GPreis = Round2(p.BMenge * p.EPreis);
    p.Counter = next;
    p.PosSelbst = uint32_t(FieldNumber(chain, "SELBST"));
    p.ArtBestellNr = ArticleOrderNumber(views.materials, p.ArtikelNr);
    PositionToRecord(p, views.positions);
    if (views.positions.Insert() != st::kSuccess) {
      messages.Show(MessageKind::Error, kCaption, rowError);
      continue;
    }
    ++next;
    // Counted before the text is dealt with: a position without a catalogue text, or with one that
    // cannot be written, still belongs to the result.
    ++added;
    QTextDocument doc;
    if (!CatalogueTextOf(views.catalogueTexts, views.catalogueRtfTexts, p.Kennung, p.ArtikelNr,
                         doc))
      continue;
    const TOrderTextKey key{p.Kz,    p.KommNr, p.BestellNr, p.LosNr,  p.TitelNr,
                            p.PosNr, p.PosArt, p.ArtikelNr, p.Counter};
    // A failed text is reported, but the following rows still get theirs, unlike in
    // TakeOverFromTree, where the first failure ends the copying.
    if (WriteOrderText(views.texts, key, OrderTextRtf(doc)) != st::kSuccess)
      messages.Show(MessageKind::Error, kCaption,
                    QStringLiteral("Fehler bei der internen Nummerierung! Beenden Sie\r\ndie "
                                   "Projektbestellung und prüfen Sie die Datenbankeinstellungen!"));
  }
  if (const int16_t s = transaction.Commit(); s != st::kSuccess) {
    messages.Show(MessageKind::Error, kCaption,
                  OrderWriteFaultText(QStringLiteral("Die Positionen wurden nicht gespeichert."),
                                      {QStringLiteral("BPO"), s}));
    return 0;
  }
  return added;
}

// Only a prepared struct: Counter and position stay 0 until StoreOwnPosition inserts it. AMenge
// stays 0 as well, since an own position was not part of an offer.
TProjectOrderPosition NewOwnPosition(const QString& order, const QString& project) {
  TProjectOrderPosition p;
  p.Kz = QStringLiteral("P");
  p.BMenge = 1;
  p.RMenge = 1;
  p.Einheit = QStringLiteral("Stck.");
  p.KommNr = project.trimmed();
  p.BestellNr = order.trimmed();
  p.MwStSchl = 1;
  p.bestellen = 1;
  p.Kennung = QStringLiteral(" ");
  p.PosArt = QStringLiteral("m");
  return p;
}

// Only the total is rounded; Rabatt and VPreis keep all their digits. A price of 9.99 with 3
// percent gives Rabatt 0.2997 and VPreis 9.6903, and 10 pieces give 96.903, stored as 96.90.
// VPreis is overwritten, also where a take-over had set it from PREIS1.
void RecalcPositionPrice(TProjectOrderPosition& p) {
  p.Rabatt = p.EPreis != 0 && p.RabattPro != 0 ? p.EPreis / 100 * p.RabattPro : 0;
  p.VPreis = p.EPreis - p.Rabatt;
  p.GPreis = Round2(p.VPreis * p.BMenge);
}

// The checks go from special to general: LMenge depends on the mode alone, number and article are
// open only in rows without a project, and the listed fields are locked. Any other name counts as
// editable, so a new read-only column has to be added to the list.
bool PositionCellEditable(const TProjectOrderPosition& p, const QString& field, bool booking) {
  if (!p.IsPosition()) return false;
  if (field == QLatin1String("LMenge")) return booking;
  if (field == QLatin1String("PosNr") || field == QLatin1String("ArtikelNr"))
    return p.KommNr.trimmed().isEmpty();
  for (const char* locked : {"AMenge", "LosNr", "TitelNr", "GPreis", "Kz", "StatDr"})
    if (field == QLatin1String(locked)) return false;
  return true;
}

int16_t StoreOwnPosition(TVAccess& positions, TVAccess& texts, TProjectOrderPosition& p,
                         int insertBefore) {
  // Must come before PositionToRecord, because the walk behind it uses the same view and would
  // overwrite the filled buffer.
  p.Counter = HighestCounter(positions, p.BestellNr) + 1;
  PositionToRecord(p, positions);
  if (const int16_t s = positions.Insert(); s != st::kSuccess) return s;
  p.position = positions.Position();
  // A target at or behind the new last place needs no move. With rows 1..4 the new one gets 5;
  // insertBefore 2 moves it there and shifts the old 2..4 to 3..5.
  if (insertBefore == 0 || insertBefore >= p.Counter) return st::kSuccess;
  // The insert is already done and lies outside the transaction of the move. If the move fails,
  // the row stays at the end, and p.Counter still names that place.
  const int16_t s = MovePosition(positions, texts, p.BestellNr, p.Counter, insertBefore);
  if (s == st::kSuccess) p.Counter = insertBefore;
  return s;
}

int16_t UpdatePosition(TVAccess& positions, const TProjectOrderPosition& p) {
  positions.SetPosition(p.position);
  // The no-wait lock gives a status at once when someone else holds the record, and then nothing
  // is written. p.position must come from a stored record.
  if (const int16_t s = positions.GetDirect(btrieve::op::kBiasSingleNoWait); s != st::kSuccess)
    return s;
  // Replaces the buffer just read: the record takes all its values from p, not only the edited
  // ones.
  PositionToRecord(p, positions);
  positions.SetPosition(p.position);
  return positions.Update();
}

// Element c - 1 holds the new number of row c. Of 5 rows, moving 4 to 2 gives 1, 3, 4, 2, 5, so
// the row lands before its target; moving 2 to 4 gives 1, 4, 2, 3, 5, so it lands behind it.
// `from` and `to` must lie within 1..count; a negative count gives an empty list.
std::vector<int> MovedOrder(int count, int from, int to) {
  std::vector<int> wanted(size_t(std::max(count, 0)));
  for (int c = 1; c <= count; ++c) {
    int n = c;
    if (c == from)
      n = to;
    else if (from > to && c >= to && c < from)
      n = c + 1;
    else if (from < to && c > from && c <= to)
      n = c - 1;
    wanted[size_t(c - 1)] = n;
  }
  return wanted;
}

int16_t MovePosition(TVAccess& positions, TVAccess& texts, const QString& order, int from, int to) {
  if (from == to) return st::kSuccess;
  std::vector<StoredRow> rows;
  if (const int16_t s = CollectRows(positions, texts, order, rows); s != st::kSuccess) return s;
  // Rows are placed by their index, so numbers that had gaps come out as 1..n.
  const auto indexOf = [&](int counter) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].counter == counter) return int(i) + 1;
    return 0;
  };
  // Translates the counters into places, with 0 for a number no row has. With counters 1, 2, 5, 6,
  // moving 6 to 2 means place 4 to place 2, and the rows end up as 1, 3, 4, 2.
  const int f = indexOf(from), t = indexOf(to);
  if (f == 0 || t == 0) return st::kKeyNotFound;
  const std::vector<int> wanted = MovedOrder(int(rows.size()), f, t);
  return InTransaction([&] { return Renumber(positions, texts, rows, wanted); });
}

int16_t DeletePositions(TVAccess& positions, TVAccess& texts, const QString& order,
                        const std::vector<int>& counters, int* deleted) {
  if (deleted) *deleted = 0;
  std::vector<StoredRow> rows;
  if (const int16_t s = CollectRows(positions, texts, order, rows); s != st::kSuccess) return s;
  std::vector<StoredRow> kept;
  std::vector<StoredRow> gone;
  // Splits the rows but keeps their order, which becomes the new numbering. Counters that no row
  // has are ignored, and if none matches, the call succeeds without opening a transaction.
  for (const StoredRow& row : rows)
    (std::find(counters.begin(), counters.end(), row.counter) != counters.end() ? gone : kept)
        .push_back(row);
  if (gone.empty()) return st::kSuccess;
  std::vector<int> wanted(kept.size());
  for (size_t i = 0; i < kept.size(); ++i) wanted[i] = int(i) + 1;
  const int16_t s = InTransaction([&]() -> int16_t {
    // Deleting comes first, so the numbers the remaining rows move into are already free. After
    // deleting 2 of 1..4, row 3 becomes 2 and row 4 becomes 3, while row 1 is not written at all.
    for (const StoredRow& row : gone) {
      if (const int16_t d = DeleteAt(positions, row.position); d != st::kSuccess) return d;
      if (row.textPosition != 0)
        if (const int16_t d = DeleteAt(texts, row.textPosition); d != st::kSuccess) return d;
    }
    return Renumber(positions, texts, kept, wanted);
  });
  // Counts positions, not their texts, and stays 0 if the transaction failed.
  if (s == st::kSuccess && deleted) *deleted = int(gone.size());
  return s;
}

QString PositionNumberText(const TProjectOrderPosition& p) {
  if (p.Kz == QLatin1String("L")) return p.LosNr;
  if (p.Kz == QLatin1String("T")) return p.TitelNr;
  if (p.Kz == QLatin1String("P")) return p.PosNr;
  if (p.Kz == QLatin1String("X")) return QStringLiteral("Positionstext");
  return {};
}

// Number and descriptions are given for every kind of row; the check for "P" further down blanks
// the rest for lots, titles and texts. An unknown field name gives an empty cell.
QString PositionCellText(const TProjectOrderPosition& p, const QString& field, bool booking) {
  if (field == QLatin1String("PosNr")) return PositionNumberText(p);
  if (field == QLatin1String("Bez")) return p.Bez;
  if (field == QLatin1String("Bez2")) return p.Bez2;
  if (field == QLatin1String("Einheit")) return p.IsPosition() ? p.Einheit : QString();
  if (!p.IsPosition()) return {};
  if (field == QLatin1String("ArtikelNr")) return p.ArtikelNr;
  if (field == QLatin1String("ArtBestellNr")) return p.ArtBestellNr;
  if (field == QLatin1String("AMenge")) return Money(p.AMenge);
  if (field == QLatin1String("BMenge")) return Money(p.BMenge);
  // This column shows BuchMenge, not LMenge, and only in booking mode; DeliveryTipText lists both
  // quantities.
  if (field == QLatin1String("LMenge")) return booking ? Money(p.BuchMenge) : QString();
  if (field == QLatin1String("RMenge")) return Money(p.RMenge);
  if (field == QLatin1String("RabattPro")) return Money(p.RabattPro);
  if (field == QLatin1String("EPreis"))
    return p.StatDr == 5 ? QStringLiteral("  ") : Money(p.EPreis);
  if (field == QLatin1String("GPreis"))
    return p.StatDr == 3 || p.StatDr == 7 ? QStringLiteral("- EP -") : Money(p.GPreis);
  return {};
}

// Grey for finished rows wins over the origin and does not alternate. Otherwise own positions are
// reddish and the rest greenish, with the darker shade on even rows.
uint32_t PositionRowColour(const TProjectOrderPosition& p, int rowIndex) {
  if (p.Finished()) return 0xD6D6D6;
  const bool even = rowIndex % 2 == 0;
  if (p.PosArt == QLatin1String("m")) return even ? 0xFFCCCC : 0xFFEEEE;
  return even ? 0xCCFFCC : 0xEEFFEE;
}

QString DeliveryTipText(const TProjectOrderPosition& p) {
  // Numbers are padded to 10 characters and the labels to one width, so the columns line up only
  // in a fixed-width font.
  const auto v = [](double value) { return TControllKeys::RightJustify(Money(value), 10); };
  return QStringLiteral(" ------- Lieferstatus ------\r\n") + QStringLiteral(" Angebotsmenge  : ") +
         v(p.AMenge) + QStringLiteral(" \r\n") + QStringLiteral(" Bestellmenge   : ") +
         v(p.BMenge) + QStringLiteral(" \r\n") + QStringLiteral(" Buchungsmenge  : ") +
         v(p.BuchMenge) + QStringLiteral(" \r\n") + QStringLiteral(" Rückstandsmenge: ") +
         v(p.RMenge) + QStringLiteral(" \r\n") + QStringLiteral(" geliefert      : ") +
         v(p.LMenge) + QStringLiteral(" ");
}

}  // namespace purchase
