/*
 * Collects Datanorm set records in a temporary file and later turns each set into a service with a
 * parts list. SET_Speichern builds keys that keep the records of one set together, and
 * Set_Uebernahme walks them in key order with one transaction per set. The nested Pass carries the
 * state of that walk: the set number, the number of parts taken and the status of the set file's
 * last move, which its methods must keep up to date because the loops end on it. Components are
 * gathered in the parts engine's list first; the service is written next and its parts last.
 */
#include "import/core/datanorm/DatanormSets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <memory>
#include <optional>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormNumbers.h"
#include "import/core/datanorm/DatanormReader.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;
using masterdata::PartEntry;
using masterdata::TWKLMA_RWK;

// Width of the number part of a set key; the marker follows as the 16th character. Keys for
// storing and for searching must use the same width, or a search misses the set.
constexpr int kSetNrWidth = 15;

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

double Number(const TVAccess& view, const char* field) {
  return controll::NumberOf(view, field);
}

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

// The set's number of a set record: the first 15 characters of its key, trimmed.
QString SetNumberOf(const TVAccess& set) {
  return TControllKeys::LeftJustify(QString::fromStdString(set.FieldText("Set_Nummer")),
                                    kSetNrWidth)
      .trimmed();
}

QString StatusText(int16_t status) {
  return QString::number(status);
}

}  // namespace

// An empty file is a success without a question. Answering No also returns success, so the caller
// cannot tell it from an emptied file.
int16_t SET_Leeren(TVAccess& set, const std::function<bool(const QString&)>& ask) {
  set.SetIndexNumber(0);
  set.Clear();
  int16_t status = set.GetFirst();
  if (status == st::kEndOfFile || status == st::kKeyNotFound) return st::kSuccess;
  if (status != st::kSuccess) return status;
  if (!ask(kSetDateiAngelegt)) return st::kSuccess;
  // Each round deletes the lowest record, so the loop ends when GetFirst finds none left; any
  // other status is passed on.
  while (status == st::kSuccess) {
    if (const int16_t deleted = set.Delete(); deleted != st::kSuccess) return deleted;
    // From the lowest key again: no position to lean on after a delete.
    set.Clear();
    status = set.GetFirst();
  }
  return status == st::kEndOfFile || status == st::kKeyNotFound ? st::kSuccess : status;
}

int16_t SET_Speichern(TVAccess& set, const TDatanormJ& j) {
  set.Clear();
  const QString merker = j.SetMerker.left(1);
  // Number "AB1" with marker "3" is stored as AB1, twelve blanks and 3. The padding keeps the
  // marker out of the number when SetNumberOf cuts the key.
  SetText(set, "Set_Nummer", TControllKeys::LeftJustify(j.SetNr.trimmed(), kSetNrWidth) + merker);
  SetText(set, "Art_Nummer", j.ArtikelNr.trimmed().left(kSetNrWidth));
  SetText(set, "Set_Merker", merker);
  SetText(set, "AufRufMerker", j.AufrufMerker.left(1));
  bool ok = false;
  const double menge = QLocale::c().toDouble(j.Menge.trimmed(), &ok);
  // Menge is given in thousandths: "2500" is stored as 2.5. Unreadable text is stored as 0.
  set.SetFieldValue("Menge", ok ? menge / 1000 : 0.0);
  return set.Insert();
}

// One set pass: the state of the set being built.
struct TDatanormSets::Pass {
  TDatanormSets& owner;
  TVAccess& set;
  TVAccess& mat;
  TVAccess& lei;
  TVAccess& leiDst;
  TVAccess& lma;
  TVAccess& ltx;
  TWKLMA_RWK& parts;
  QString setNr;
  // Entries used in parts.Items(), and so also the index of the next free one.
  int count = 0;
  // Set when a component found no room; Set_Uebernahme reports it only after the commit.
  bool overflow = false;
  int16_t cursor = st::kSuccess;  // the status of the set file's last move

  void Notice(const QString& text) const {
    if (owner.notice_) owner.notice_(text);
  }
  void Refused(const QString& what, int16_t status) const {
    Notice(QStringLiteral("Set %1: %2 (Status %3).").arg(setNr, what, StatusText(status)));
  }

  // Firm values are optional in the engine's services; without them the wage is 0 and Lohn leaves
  // Netto1 alone.
  double BMLohn() const {
    const auto& firm = parts.Services().FirmValues;
    return firm ? firm().BM_Lohn() : 0;
  }

  // A new entry from the part in the catalogue view's buffer (kind 'M' or 'S').
  void AddPart(TVAccess& catalogue, char kind, double quantity, const QString& marker) {
    if (count >= TWKLMA_RWK::kMaxItems) {
      overflow = true;
      return;
    }
    const QString number = Text(catalogue, kind == 'M' ? "M_Konto" : "L_Konto");
    // FillParts takes the place counted from 1, while Items() is indexed from 0. count rises only
    // on success, so a component that fails leaves its place to the next one.
    if (!parts.FillParts(lei, catalogue, count + 1, kind, catalogue.Position(), quantity, true)) {
      Notice(QStringLiteral("Set %1: Bestandteil %2 konnte nicht übernommen werden.")
                 .arg(setNr, number));
      return;
    }
    ++count;
    // Markers "2" and "4" list the part without a quantity, whatever FillParts entered.
    if (marker == u"2" || marker == u"4") parts.Items()[size_t(count - 1)].Menge1 = 0;
  }

  // Keeps a component visible in the list although no catalogue has it: a material line with just
  // the number and a message as its text.
  void AddPlaceholder(const QString& number, const QString& text) {
    if (count >= TWKLMA_RWK::kMaxItems) {
      overflow = true;
      return;
    }
    PartEntry& e = parts.Items()[size_t(count)];
    // Reset first, so that nothing from an earlier use of the entry shows through.
    e = PartEntry{};
    e.ST_Art = "M";
    e.Art = "M";
    e.Konto = number.left(kSetNrWidth).toStdString();
    e.Bez1 = text.toStdString();
    ++count;
  }

  // On success the view holds the record and stands on it, which AddPart, Update and Delete build
  // on. An empty number is never found, but the view's buffer is replaced even then.
  bool Found(TVAccess& view, const char* field, const QString& number) {
    view.SetIndexNumber(0);
    view.Clear();
    SetText(view, field, number);
    return !number.isEmpty() && view.GetEqual() == st::kSuccess;
  }

  // Set_ArtikelTeil: a component that is no material adds nothing.
  void ArtikelTeil(const QString& number, double quantity, const QString& marker) {
    if (Found(mat, "M_Konto", number)) AddPart(mat, 'M', quantity, marker);
  }

  // The components of a called set, each a material, a service or a placeholder.
  void CalledSet(const QString& called) {
    // The same view walks the called set, so the place in the calling set is remembered here and
    // restored at the end.
    const uint32_t back = set.Position();
    const QString prefix = TControllKeys::LeftJustify(called, kSetNrWidth);
    set.Clear();
    SetText(set, "Set_Nummer", prefix);
    // The key is searched without a marker, so this lands on the first record at or after the
    // number. If that belongs to another set, the called set does not exist.
    int16_t status = set.GetGreaterOrEqual();
    if (status != st::kSuccess || SetNumberOf(set) != called) {
      mat.Clear();
      AddPlaceholder(called, kSetNichtAngelegt);
    } else {
      while (status == st::kSuccess && SetNumberOf(set) == called &&
             count < TWKLMA_RWK::kMaxItems) {
        const QString number = Text(set, "Art_Nummer");
        const double quantity = Number(set, "Menge");
        const QString marker = Text(set, "AufRufMerker");
        if (Found(mat, "M_Konto", number)) {
          AddPart(mat, 'M', quantity, marker);
        } else if (Found(leiDst, "L_Konto", number)) {
          AddPart(leiDst, 'S', quantity, marker);
        } else {
          AddPlaceholder(number, kArtikelNichtAngelegt);
        }
        status = set.GetNext();
      }
      // The loop may have stopped because the list is full; a record of the called set still
      // waiting means that parts were left out.
      if (status == st::kSuccess && SetNumberOf(set) == called) overflow = true;
    }
    set.SetPosition(back);
    // Reads the calling record again, so that GetNext in Bestandteile goes on from there and not
    // from the called set.
    cursor = set.GetDirect();
  }

  // Set_Bestandteile: every record of the set, from the one the cursor stands on; the cursor is
  // left on the first record of the next set.
  void Bestandteile() {
    while (cursor == st::kSuccess && SetNumberOf(set) == setNr) {
      if (count >= TWKLMA_RWK::kMaxItems) {
        // The parts beyond the list's end are not taken; the set is named once it is written.
        overflow = true;
        cursor = set.GetNext();
        continue;
      }
      const QString marker = Text(set, "AufRufMerker");
      const QString number = Text(set, "Art_Nummer");
      // "1" and "2" name a material, "3" and "4" call another set; "2" and "4" are the forms
      // without a quantity. Records with any other marker add nothing.
      if (marker == u"1" || marker == u"2") {
        ArtikelTeil(number, marker == u"2" ? 0 : Number(set, "Menge"), marker);
      } else if ((marker == u"3" || marker == u"4") && !number.isEmpty()) {
        CalledSet(number);
        if (cursor != st::kSuccess) {
          Refused(QStringLiteral("Setdatei konnte nicht wieder gelesen werden"), cursor);
          return;
        }
      }
      cursor = set.GetNext();
    }
  }

  // Set_StuecklisteLoeschen: 0, or the status of the delete that failed.
  int16_t StuecklisteLoeschen(bool withTexts) {
    if (const int16_t status = parts.DeleteParts(lma, lei); status != st::kSuccess) return status;
    lma.Clear();
    if (!withTexts) return st::kSuccess;
    // Searches again after each delete, starting from the first text line of this service, until
    // the record found belongs to another number or kind.
    for (;;) {
      ltx.SetIndexNumber(0);
      ltx.Clear();
      SetText(ltx, "kennung", QStringLiteral("S"));
      SetText(ltx, "Pos_konto", setNr);
      ltx.SetFieldValue("Naechst", int64_t(1));
      const int16_t status = ltx.GetGreaterOrEqual();
      if (status != st::kSuccess || Text(ltx, "Pos_konto") != setNr || Text(ltx, "kennung") != u"S")
        break;
      if (const int16_t deleted = ltx.Delete(); deleted != st::kSuccess) return deleted;
    }
    if (const int16_t status = lei.Delete(); status != st::kSuccess) return status;
    lei.Clear();
    ltx.Clear();
    lma.Clear();
    return st::kSuccess;
  }

  // Zeit1 is in minutes and the wage is per hour: 30 minutes at 48 give 24. If either is 0, Netto1
  // keeps its value.
  void Lohn() {
    const double zeit = Number(lei, "Zeit1");
    const double lohn = BMLohn();
    if (zeit != 0 && lohn != 0) lei.SetFieldValue("Netto1", zeit * lohn / 60);
  }

  // Set_EPSumme, after the parts are in: EP is the service's price with them.
  void EPSumme() {
    double ep = 0;
    for (const char* field : {"Netto1", "Netto2", "Netto3", "Netto4", "Netto5"})
      ep += Number(lei, field);
    lei.SetFieldValue("EP", ep);
  }

  // The parts of the set on top of the service's own share, and its prices with them.
  void Stueckliste() {
    parts.Kalk_LeiWithOutLMA(lei);
    Bestandteile();
    parts.Kalk_LeiWithLMA(lei);
    Lohn();
    EPSumme();
  }

  // Builds the set the cursor stands on; false when a write failed (the caller aborts).
  bool BuildSet() {
    // Taken now, because Bestandteile moves the set file on to the next set.
    const QString firstMerker = Text(set, "Set_Merker");
    const bool isMaterial = Found(mat, "M_Konto", setNr);
    const bool isService = Found(lei, "L_Konto", setNr);
    parts.ClearItems();
    if (isMaterial) {
      if (isService) {
        if (const int16_t status = StuecklisteLoeschen(true); status != st::kSuccess) {
          Refused(QStringLiteral("alte Leistung konnte nicht gelöscht werden"), status);
          return false;
        }
      }
      lei.Clear();
      SetText(lei, "L_Konto", setNr);
      // Copied before the components are looked up: those searches use the mat view too and
      // replace the set's own material in its buffer.
      for (const char* field : {"Key", "Bezeichn", "Bez2", "Einheit"})
        SetText(lei, field, Text(mat, field));
      lei.SetFieldValue("MwSt", int64_t(1));
      lma.Clear();
      // Marker "3" on the first record means that the set's material brings no working time of its
      // own; with the hauptartikel option it becomes the first part instead, with quantity 1.
      if (firstMerker != u"3") {
        lei.SetFieldValue("Zeit1", Number(mat, "Zeit"));
        Lohn();
      } else if (owner.hauptartikel_) {
        AddPart(mat, 'M', 1, QString());
      }
      Stueckliste();
      if (const int16_t status = lei.Insert(); status != st::kSuccess) {
        Refused(QStringLiteral("Leistung konnte nicht angelegt werden"), status);
        return false;
      }
    } else {
      if (const int16_t status = StuecklisteLoeschen(false); status != st::kSuccess) {
        Refused(QStringLiteral("alte Stückliste konnte nicht gelöscht werden"), status);
        return false;
      }
      // Cleared so that amounts from the previous parts list do not stay in the new price.
      lei.SetFieldValue("Netto2", 0.0);
      lei.SetFieldValue("Netto3", 0.0);
      lma.Clear();
      Stueckliste();
      if (const int16_t status = lei.Update(); status != st::kSuccess) {
        Refused(QStringLiteral("Leistung konnte nicht gespeichert werden"), status);
        return false;
      }
    }
    // A false result alone is no failure; only together with an error status does it make the
    // caller abort.
    if (!parts.Write_Parts(lma, lei) && parts.WriteStatus() != st::kSuccess) {
      Refused(QStringLiteral("Stückliste konnte nicht gespeichert werden"), parts.WriteStatus());
      return false;
    }
    return true;
  }

  // Moves the cursor past the records of the set it stands on.
  void SkipSet() {
    while (cursor == st::kSuccess && SetNumberOf(set) == setNr) cursor = set.GetNext();
  }
};

TDatanormSets::TDatanormSets(const TDatanormSetFiles& files, masterdata::TWKLMA_RWK& parts,
                             bool hauptartikel, std::function<void(const QString&)> notice,
                             std::function<void(int)> progress)
    : files_(files),
      parts_(parts),
      hauptartikel_(hauptartikel),
      notice_(std::move(notice)),
      progress_(std::move(progress)) {}

// Runs through the whole set file once. A failing set is reported and passed over, and the pass
// goes on with the next one.
void TDatanormSets::Set_Uebernahme() {
  const TDatanormSetFiles& f = files_;
  if (!f.set || !f.mat || !f.lei || !f.leiDst || !f.lma || !f.ltx) {
    if (notice_) notice_(QStringLiteral("Setübernahme: Dateien nicht angegeben"));
    return;
  }
  Pass pass{*this, *f.set, *f.mat, *f.lei, *f.leiDst, *f.lma, *f.ltx, parts_, {}};
  int value = 0;
  if (progress_) progress_(value);
  QElapsedTimer events;
  events.start();
  f.set->SetIndexNumber(0);
  f.set->Clear();
  // Searching with a cleared key starts at the lowest record.
  pass.cursor = f.set->GetGreaterOrEqual();
  while (pass.cursor == st::kSuccess) {
    // The number of sets is not known in advance, so the display runs from 0 to 100 and starts
    // over.
    value = value >= 100 ? 0 : value + 1;
    if (progress_) progress_(value);
    if (events.elapsed() >= kEventsMs) {
      QCoreApplication::processEvents();
      events.restart();
    }
    for (TVAccess* view : {f.lei, f.ltx, f.lma, f.mat}) view->Clear();
    pass.setNr = SetNumberOf(*f.set);
    // Records without a number belong to no set; moving on by one record keeps the loop from
    // standing still.
    if (pass.setNr.isEmpty()) {
      pass.cursor = f.set->GetNext();
      continue;
    }
    pass.count = 0;
    pass.overflow = false;
    if (!pass.Found(*f.mat, "M_Konto", pass.setNr) && !pass.Found(*f.lei, "L_Konto", pass.setNr)) {
      pass.Notice(QStringLiteral("Set %1: weder Material noch Leistung, nicht übernommen.")
                      .arg(pass.setNr));
      // The cursor must leave this set before continue, otherwise the same set would come up again
      // without end.
      pass.SkipSet();
      continue;
    }
    // A set is written whole or not at all.
    TVAccessTransaction transaction;
    if (const int16_t status = transaction.Begin(); status != st::kSuccess) {
      pass.Refused(QStringLiteral("Transaktion konnte nicht begonnen werden"), status);
      pass.SkipSet();
      continue;
    }
    const QString setNr = pass.setNr;
    if (pass.BuildSet()) {
      if (const int16_t status = transaction.Commit(); status != st::kSuccess)
        pass.Refused(QStringLiteral("Transaktion konnte nicht abgeschlossen werden"), status);
      else if (pass.overflow)
        pass.Notice(
            QStringLiteral("Set ") + setNr +
            QStringLiteral(": mehr als 199 Bestandteile, der Rest wurde nicht übernommen."));
    } else {
      transaction.Abort();
      // The cursor may stand anywhere in the set: on past it from its first record.
      f.set->Clear();
      SetText(*f.set, "Set_Nummer", TControllKeys::LeftJustify(setNr, kSetNrWidth));
      pass.cursor = f.set->GetGreaterOrEqual();
    }
    pass.setNr = setNr;
    // After a commit the cursor normally stands on the next set already and this does nothing;
    // after an abort it passes the records of the failed set.
    pass.SkipSet();
  }
  if (progress_) progress_(0);
}

// The returned function owns the services and builds a fresh parts engine on each run, so no list
// entries carry over between runs.
TDatanormEndPass SetPass(masterdata::TWKLMA_RWKServices services) {
  return [services = std::move(services)](const TDatanormEndStep& step) {
    const TDatanormRunFiles& files = step.Files;
    if (!files.set || !files.lei || !files.mat || !files.lma || !files.ltx) {
      step.Notice(QStringLiteral("Setübernahme: Dateien nicht angegeben"));
      return;
    }
    // A second view on the services, for the parts of a called set.
    int16_t status = 0;
    // The sets object only borrows this view, so it has to live until Set_Uebernahme returns.
    const std::unique_ptr<TVAccess> leiDst = OpenSecondView(*files.lei, status);
    if (status != st::kSuccess) {
      step.Notice(QStringLiteral("Datei %1 konnte nicht geöffnet werden (Status %2).")
                      .arg(QString::fromStdString(files.lei->TableName()), StatusText(status)));
      return;
    }
    auto parts = std::make_unique<masterdata::TWKLMA_RWK>(services);
    TDatanormSets sets({files.set, files.mat, files.lei, leiDst.get(), files.lma, files.ltx},
                       *parts, step.Options.CBHAinStk, step.Notice, step.Progress);
    sets.Set_Uebernahme();
  };
}

}  // namespace dnorm
