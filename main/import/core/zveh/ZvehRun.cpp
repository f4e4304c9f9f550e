/*
 * Reads a ZVEH catalogue on a worker and writes its services, long texts and parts lists to the
 * database. Start copies the settings and sets the worker running, whose Execute builds a Job; its
 * Loop takes line after line from TZvehLines and picks a handler by the first letter. H and T
 * records gather one pending service, C records fill the reference list, and M records gather one
 * parts list. Service and list are written when the next one begins or the input ends. Notices
 * reach the caller under a mutex, and Terminating closes the file and emits Ended.
 */
#include "import/core/zveh/ZvehRun.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextDocument>
#include <array>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "BTRVDatabase.h"
#include "ControllArithmetic.h"
#include "FieldNumbers.h"
#include "RunViewSpec.h"
#include "TextStore.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/MaterialPrices.h"
#include "import/core/ImportRunSupport.h"
#include "import/core/datanorm/DatanormReader.h"

namespace zveh {

namespace {

namespace st = btrieve::status;

constexpr qsizetype kLineEstimate = 128;
const QString kService = QStringLiteral("S");

// A view of the run that does not open: the run ends with the notice.
class ViewNotOpened : public std::runtime_error {
 public:
  // Loop catches this type ahead of std::exception: a view that does not open ends the run, while
  // another exception costs only its own line.
  explicit ViewNotOpened(const QString& notice)
      : std::runtime_error("view not opened"), notice(notice) {}
  QString notice;
};

QString Amount(double value) {
  return QString::number(value, 'f', 2);
}

void Put(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

// EP: the sum of the five cost kinds of the buffer.
void PutEP(TVAccess& lei) {
  // Needs Netto1 to Netto5 in the buffer already, so it has to come after a change to one of them.
  double sum = 0;
  for (const char* field : {"Netto1", "Netto2", "Netto3", "Netto4", "Netto5"})
    sum += controll::NumberOf(lei, field);
  Put(lei, "EP", Amount(sum));
}

}  // namespace

// ---------------------------------------------------------------- ReadHeader, TZvehLines

struct TZvehLines::Splitter {
  explicit Splitter(QIODevice* device) : lines(device) {}
  dnorm::TDatanormLineSplitter lines;
};

bool TZvehLines::Open(const QString& fileName, bool inMemory) {
  Close();
  file_.setFileName(fileName);
  if (!file_.open(QIODevice::ReadOnly)) return false;
  inMemory_ = inMemory;
  // In memory the file is read whole and closed at once, and total_ is the exact number of lines.
  // Otherwise the splitter reads from the open file and total_ is an estimate: 12800 bytes count
  // as 100 lines.
  if (inMemory_) {
    dnorm::TDatanormLineSplitter splitter(file_.readAll());
    file_.close();
    QByteArray line;
    while (splitter.Next(line)) lines_.push_back(line);
    total_ = int(lines_.size());
  } else {
    total_ = int(file_.size() / kLineEstimate);
    splitter_ = std::make_shared<Splitter>(&file_);
  }
  open_ = true;
  return true;
}

void TZvehLines::Close() {
  // The splitter goes before the file it reads from is closed.
  splitter_.reset();
  if (file_.isOpen()) file_.close();
  lines_.clear();
  next_ = 0;
  total_ = 0;
  open_ = false;
}

bool TZvehLines::Next(QByteArray& line) {
  if (!open_) return false;
  if (inMemory_) {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }
  return splitter_->lines.Next(line);
}

std::optional<TZvehHeader> ReadHeader(const QString& fileName, bool oem) {
  TZvehLines lines;
  if (!lines.Open(fileName, false)) return std::nullopt;
  TZvehHeader header;
  QByteArray bytes;
  while (lines.Next(bytes)) {
    // An empty line has no first character to test below.
    if (bytes.isEmpty()) continue;
    const QString line = importcore::DecodeLine(bytes, oem);
    if (line[0] == u'V') {
      header.V = ParseV(line);
      header.HasV = true;
    } else if (line[0] == u'K') {
      header.K = ParseK(line);
      header.HasK = true;
      // The search ends at the first K record, so a V record counts only ahead of it; without a K
      // record the file is read to its end.
      break;
    }
  }
  return header;
}

// ---------------------------------------------------------------- the job

struct TZvehRun::ViewSpecs {
  TRunViewSpec lei, ltx, lxn, mat, lma;
};

class TZvehRun::Job {
 public:
  // The worker's views, each opened on its first use: a file of parts lists needs no texts.
  class Views {
   public:
    Views(const ViewSpecs& specs, const TBTRVDatabase& client) : specs_(specs), client_(client) {}
    TVAccess& lei() { return *Get(lei_, specs_.lei, "ZvehRun_", true); }
    // A second view on LEI, so that finding the service of a parts list does not move the record
    // or change the buffer that lei() uses for the pending service.
    TVAccess& parts() { return *Get(parts_, specs_.lei, "ZvehRun_LMA_", true); }
    TVAccess* ltx() { return Get(ltx_, specs_.ltx, "ZvehRun_", false); }
    TVAccess* lxn() { return Get(lxn_, specs_.lxn, "ZvehRun_", false); }
    TVAccess& mat() { return *Get(mat_, specs_.mat, "ZvehRun_", true); }
    TVAccess& lma() { return *Get(lma_, specs_.lma, "ZvehRun_", true); }

   private:
    TVAccess* Get(std::unique_ptr<TVAccess>& view, const TRunViewSpec& spec, const char* prefix,
                  bool needed);

    const ViewSpecs& specs_;
    const TBTRVDatabase& client_;
    std::unique_ptr<TVAccess> lei_, parts_, ltx_, lxn_, mat_, lma_;
  };

  Job(TZvehRun& run, TBTRVDatabase& client);
  void Loop();

 private:
  // The service of the last H record, written at the next one or at the end.
  struct Pending {
    bool open = false;
    QString code, number, key, iln, kurz1, kurz2;
    double zeit = 0, lohn = 0, material = 0;
    QStringList longText;
  };
  // The service whose parts the M records bring.
  struct PartsService {
    bool active = false;
    bool found = false;
    bool overflow = false;
    QString number;
    int count = 0;
    double sum = 0;
  };

  bool Stopped();
  void Line(const QString& line, int lineNo);
  void Lese_HSatz(const TZvehH& h);
  void Lese_TSatz(const TZvehT& t);
  void Lese_MSatz(const TZvehM& m, int lineNo);
  void LeistungSpeichern();
  void FinishParts();
  void ClearParts(int count);
  void ShowService(bool force);
  // Positions view on the service by key 0: 0, 4 (none) or the engine's status.
  int16_t ReadService(TVAccess& view, const QString& number);
  void PutService(TVAccess& lei, bool all);
  bool ReplaceLongText(const QString& number, const QStringList& lines);
  bool DeleteLongText(const QString& number);
  void Refused(const QString& table, const QString& key, int16_t status, bool deleting = false);
  double PartPrice(TVAccess& mat) const;
  struct Found;
  // The material of the reference: its record position and purchase price per unit.
  std::optional<Found> FindMaterial(const TZvehReference& ref);

  TZvehRun& run_;
  Views views_;
  // After the views: what is written is committed before they close.
  importcore::TRunBatch batch_;
  const TZvehOptions& options_;
  const TZvehFirm& firm_;
  masterdata::TWKLMA_RWK parts_;   // the list being collected
  masterdata::TWKLMA_RWK stored_;  // a stored list read to recalculate an overwritten service
  QElapsedTimer shown_;
  int lineNo_ = 0;
  Pending service_;
  PartsService list_;
  bool partsBegun_ = false;
  std::optional<TZvehShownService> toShow_;
  // What the run found of each material: the parts of a catalogue repeat their materials, and
  // the run changes no material.
  struct Found {
    uint32_t position = 0;
    double einkauf = 0;  // per unit
  };
  // An empty optional stands for a material that was looked up and is not there, so it is not
  // searched for again.
  std::unordered_map<QString, std::optional<Found>> materials_;
  std::unordered_map<uint32_t, double> prices_;  // the calculated purchase price by position
};

TVAccess* TZvehRun::Job::Views::Get(std::unique_ptr<TVAccess>& view, const TRunViewSpec& spec,
                                    const char* prefix, bool needed) {
  if (view) return view.get();
  // Without a spec a text view is simply left out, while a needed view ends the run. A view that
  // has a spec but does not open ends the run in both cases.
  if (!spec.valid) {
    if (!needed) return nullptr;
    throw ViewNotOpened(
        QStringLiteral("Übernahme: Leistungen, Materialien und Stücklisten nicht "
                       "angegeben"));
  }
  int16_t status = 0;
  std::unique_ptr<TVAccess> opened = spec.Open(client_, prefix, status);
  if (status != 0)
    throw ViewNotOpened(QStringLiteral("Datei %1 konnte nicht geöffnet werden (Status %2).")
                            .arg(QString::fromStdString(spec.tableName))
                            .arg(status));
  view = std::move(opened);
  return view.get();
}

TZvehRun::Job::Job(TZvehRun& run, TBTRVDatabase& client)
    : run_(run),
      views_(*run.specs_, client),
      batch_(client, [&run](const QString& text) { run.Notice(text); }),
      options_(run.options_),
      firm_(run.firm_) {
  masterdata::TWKLMA_RWKServices services;
  const masterdata::TWKLMAFirmValues calc = firm_.Calc;
  services.FirmValues = [calc] { return calc; };
  const TControllFirmSettings settings = firm_.Settings;
  const bool perUnit = firm_.Mit_PreisEinh;
  // Calculates the price of the record the material view stands on and keeps it by position, so a
  // material repeated in many lists is calculated once per run. The function holds this and is
  // given to both parts objects, so a Job must not be copied or moved.
  services.MaterialPrice = [this, settings, perUnit](TVAccess& material) {
    const auto known = prices_.find(material.Position());
    if (known != prices_.end()) return known->second;
    calc::CalcMaterialPurchasePrice(settings, nullptr, material, true, true);
    double price = controll::NumberOf(material, "KalkEK");
    if (perUnit && controll::NumberOf(material, "PreisEinheit") > 0)
      price = TControllArithmetic::CalcFields(material, {}, {}, price,
                                              QStringLiteral("PreisEinheit"), 0, 2, '/');
    prices_[material.Position()] = price;
    return price;
  };
  parts_.Services() = services;
  stored_.Services() = services;
  parts_.ClearItems();
}

bool TZvehRun::Job::Stopped() {
  // A pause is asked for: what is written is committed before the worker waits.
  if (run_.worker_.State() == TThreadState::tsSuspend) {
    batch_.Commit();
    const bool terminated = run_.worker_.Terminated();
    // Begin follows even when the run was terminated, because Loop ends with a Commit.
    batch_.Begin();
    return terminated;
  }
  return run_.worker_.Terminated();
}

void TZvehRun::Job::Refused(const QString& table, const QString& key, int16_t status,
                            bool deleting) {
  run_.Notice(
      QStringLiteral("Leistung %1 (%2) konnte nicht %3 werden (Status %4).")
          .arg(key, table, deleting ? QStringLiteral("gelöscht") : QStringLiteral("gespeichert"))
          .arg(status));
}

void TZvehRun::Job::Loop() {
  batch_.Begin();
  shown_.start();
  QByteArray bytes;
  bool ended = false;
  while (!Stopped()) {
    // Empty lines count too, so a line error names the line's place in the file.
    ++lineNo_;
    run_.lineCount_ = lineNo_;
    // The signals go out at most once per kShowMs, so a fast run does not flood their receivers.
    if (shown_.elapsed() >= kShowMs) {
      emit run_.Progress(lineNo_);
      ShowService(true);
      shown_.restart();
    }
    if (!run_.lines_.Next(bytes)) {
      // Stays false after a stop or a view that did not open; the pending service and parts list
      // are then dropped.
      ended = true;
      break;
    }
    if (!bytes.isEmpty()) {
      try {
        Line(importcore::DecodeLine(bytes, options_.CBDosWin), lineNo_);
      } catch (const ViewNotOpened& missing) {
        run_.Notice(missing.notice);
        break;
      } catch (const std::exception&) {
        run_.Notice(kZeilenfehler + QString::number(lineNo_));
      }
    }
    if (run_.AfterLine) run_.AfterLine(lineNo_);
    batch_.Step();
  }
  // The end of the input finishes what is pending, whatever its last line; a cancel does not.
  if (ended && !run_.cancelled_) {
    try {
      // The list goes first: if the pending service overwrites the same stored service, its
      // material cost is calculated from the list just written.
      FinishParts();
      LeistungSpeichern();
    } catch (const ViewNotOpened& missing) {
      run_.Notice(missing.notice);
    } catch (const std::exception&) {
      run_.Notice(kZeilenfehler + QString::number(lineNo_));
    }
  }
  // A cancel drops only what is pending; what has been written by then is committed.
  batch_.Commit();
  emit run_.Progress(lineNo_);
  ShowService(true);
}

void TZvehRun::Job::Line(const QString& line, int lineNo) {
  switch (line[0].unicode()) {
    case u'H':
      // Saved first, since Lese_HSatz starts with a fresh Pending and would lose the service
      // before it.
      LeistungSpeichern();
      Lese_HSatz(ParseH(line));
      break;
    case u'T':
      Lese_TSatz(ParseT(line));
      break;
    case u'C':
      // The references belong to the run and Start does not clear them, so those of an earlier
      // file still serve a later one read by the same object.
      run_.references_.Add(ParseC(line));
      break;
    case u'M':
      Lese_MSatz(ParseM(line), lineNo);
      break;
    default:
      break;
  }
}

void TZvehRun::Job::Lese_HSatz(const TZvehH& h) {
  service_ = Pending{};
  const std::optional<double> zeit = ReadAmount(h.Zeit);
  const std::optional<double> material = ReadAmount(h.Material);
  // A number that is none: the line's error, and no service is pending.
  if (!zeit || !material) throw std::invalid_argument("H");
  service_.code = h.VerarbKz;
  service_.number = h.LeistungsNr;
  service_.iln = h.ILN;
  if (options_.rbutInfotext) service_.key = h.Infotext;
  // A Zeit of "0001250" is 12.5 minutes; with a Lohnsatz of 48 per hour the wage is 12.5 * 48 / 60
  // = 10.00.
  service_.zeit = *zeit / 100;
  service_.lohn = service_.zeit * firm_.Lohnsatz / 60;
  // "00001250" gives 12.50; with euro_ set, kDemFaktor is applied to the hundredths first.
  service_.material = (run_.euro_ ? *material * kDemFaktor : *material) / 100;
  service_.open = true;
}

void TZvehRun::Job::Lese_TSatz(const TZvehT& t) {
  // T records ahead of the first H record, or after one whose numbers could not be read, have no
  // service to go to and are ignored.
  if (!service_.open) return;
  const TZvehTextBlock& b1 = t.Block[0];
  const TZvehTextBlock& b2 = t.Block[1];
  // Without rbutInfotext the search word comes from a variant text, block 1 before block 2; once
  // it is filled, later records leave it alone.
  if (!options_.rbutInfotext && service_.key.isEmpty()) {
    if (b1.IsVariant())
      service_.key = b1.Text;
    else if (b2.IsVariant())
      service_.key = b2.Text;
  }
  if (options_.cbVaralsKurz) {
    // The variant texts "A", "B" and "C" give kurz1 "A" and kurz2 "B"; "C" does not reach the
    // short texts.
    for (const TZvehTextBlock* b : {&b1, &b2}) {
      if (!b->IsVariant()) continue;
      if (service_.kurz1.isEmpty())
        service_.kurz1 = b->Text;
      else if (service_.kurz2.isEmpty())
        service_.kurz2 = b->Text;
    }
  } else {
    if (b1.ZeilenNr == u"001") service_.kurz1 = b1.Text;
    if (b2.ZeilenNr == u"002") service_.kurz2 = b2.Text;
  }
  if (options_.cbLangtextalsKurz && !options_.cbLangtextkomplett &&
      (b1.ZeilenNr == u"001" || b2.ZeilenNr == u"001"))
    return;
  for (const TZvehTextBlock* b : {&b1, &b2})
    if (b->IsLongTextLine()) service_.longText << b->Text;
}

int16_t TZvehRun::Job::ReadService(TVAccess& view, const QString& number) {
  // On success the view is left standing on the record, which the caller's Update or Delete then
  // acts on.
  view.SetIndexNumber(0);
  view.Clear();
  Put(view, "L_Konto", number);
  return view.GetEqual();
}

// With all false, Netto2 must be in the buffer beforehand: it is not set here, but PutEP adds it
// to the sum.
void TZvehRun::Job::PutService(TVAccess& lei, bool all) {
  const Pending& s = service_;
  Put(lei, "L_Konto", s.number);
  if (all) {
    Put(lei, "Key", s.key);
    Put(lei, "ILN", s.iln);
  }
  Put(lei, "Bezeichn", s.kurz1);
  Put(lei, "Bez2", s.kurz2);
  Put(lei, "Zeit1", Amount(s.zeit));
  Put(lei, "Netto1", Amount(s.lohn));
  Put(lei, "MwSt", QStringLiteral("1"));
  if (all) Put(lei, "Netto2", Amount(s.material));
  PutEP(lei);
}

bool TZvehRun::Job::DeleteLongText(const QString& number) {
  for (TVAccess* view : {views_.lxn(), views_.ltx()}) {
    // A text table without a spec has no view and counts as done.
    if (!view) continue;
    const TextOwner owner = TextStore::OwnerOf(*view, kService, {}, {}, number, {});
    if (const int16_t status = TextStore::DeleteRecords(*view, owner); status != st::kSuccess) {
      Refused(QString::fromStdString(view->TableName()), number, status, true);
      return false;
    }
  }
  return true;
}

bool TZvehRun::Job::ReplaceLongText(const QString& number, const QStringList& lines) {
  if (!DeleteLongText(number) || lines.isEmpty()) return true;
  // The text is stored in two forms, each where its table is given: RTF chunks in LXN and plain
  // lines in LTX. An empty list does not get this far, so a service without a long text just loses
  // its old one.
  if (views_.lxn()) {
    QTextDocument doc;
    doc.setPlainText(lines.join(u'\n'));
    const TextOwner owner = TextStore::OwnerOf(*views_.lxn(), kService, {}, {}, number, {});
    const int16_t status = TextStore::WriteChunks(*views_.lxn(), owner, TextStore::RtfSource(doc));
    if (status != st::kSuccess) {
      Refused(QStringLiteral("LXN"), number, status);
      return false;
    }
  }
  if (views_.ltx()) {
    const TextOwner owner = TextStore::OwnerOf(*views_.ltx(), kService, {}, {}, number, {});
    if (const int16_t status = TextStore::WriteLines(*views_.ltx(), owner, lines);
        status != st::kSuccess) {
      Refused(QStringLiteral("LTX"), number, status);
      return false;
    }
  }
  return true;
}

void TZvehRun::Job::ShowService(bool force) {
  if (!toShow_ || (!force && shown_.elapsed() < kShowMs)) return;
  // Only the latest service is shown, because each save overwrites toShow_; the reset keeps the
  // same one from being shown twice.
  emit run_.ServiceShown(*toShow_);
  toShow_.reset();
}

void TZvehRun::Job::LeistungSpeichern() {
  if (!service_.open) return;
  // Closed before the first database call, so an early return or an exception does not bring the
  // same service here again. Its values stay in service_ until the next H record.
  service_.open = false;
  const Pending& s = service_;
  if (s.number.isEmpty()) {
    run_.Notice(kKeineNummer);
    return;
  }
  toShow_ = TZvehShownService{s.number, s.kurz1, s.kurz2, s.key, s.iln, s.zeit, s.lohn, s.material};
  TVAccess& lei = views_.lei();
  const int16_t found = ReadService(lei, s.number);
  if (found != st::kSuccess && found != st::kKeyNotFound) {
    run_.Notice(QStringLiteral("Leistung %1 (LEI) konnte nicht gelesen werden (Status %2).")
                    .arg(s.number)
                    .arg(found));
    return;
  }
  // Code 1 inserts a new service or, with cbUeberschreiben, overwrites a stored one; code 9
  // deletes a stored one if cbCanDelete is set. Other codes change nothing.
  if (s.code == u"1") {
    if (found == st::kKeyNotFound) {
      // The search has put the number into the buffer; the new record starts from a cleared one.
      lei.Clear();
      PutService(lei, true);
      if (const int16_t status = lei.Insert(); status != st::kSuccess) {
        Refused(QStringLiteral("LEI"), s.number, status);
        return;
      }
      ReplaceLongText(s.number, s.longText);
      return;
    }
    if (!options_.cbUeberschreiben) return;
    bool hasWage = false;
    // A stored parts list outweighs the H record: Netto2 is recalculated from the list, and the
    // record's own material amount is used only when there is none. This has to come before
    // PutService, which sums EP.
    if (stored_.Read_Parts(hasWage, views_.lma(), lei))
      stored_.KalkPartsAnz(lei);
    else
      Put(lei, "Netto2", Amount(s.material));
    stored_.ClearItems();
    // The stored search word and ILN stay.
    PutService(lei, false);
    // A refused delete returns before Update, so the LEI record keeps its old values.
    if (!DeleteLongText(s.number)) return;
    if (const int16_t status = lei.Update(); status != st::kSuccess) {
      Refused(QStringLiteral("LEI"), s.number, status);
      return;
    }
    ReplaceLongText(s.number, s.longText);
  } else if (s.code == u"9" && options_.cbCanDelete && found == st::kSuccess) {
    // The parts list and the texts go with the service: none is left behind without it.
    if (const int16_t status = stored_.DeleteParts(views_.lma(), lei); status != st::kSuccess) {
      Refused(QStringLiteral("LMA"), s.number, status, true);
      return;
    }
    if (!DeleteLongText(s.number)) return;
    // Delete acts on the view's current record, so the service is found again right before it.
    if (ReadService(lei, s.number) != st::kSuccess) return;
    if (const int16_t status = lei.Delete(); status != st::kSuccess)
      Refused(QStringLiteral("LEI"), s.number, status, true);
  }
}

double TZvehRun::Job::PartPrice(TVAccess& mat) const {
  double price = controll::NumberOf(mat, "Einkauf");
  if (firm_.Mit_PreisEinh) {
    // An Einkauf of 250.00 with a PreisEinheit of 100 gives 2.50; a unit of 0 leaves the price
    // undivided.
    const int unit = int(controll::NumberOf(mat, "PreisEinheit"));
    if (unit > 0) price /= unit;
  }
  return price;
}

std::optional<TZvehRun::Job::Found> TZvehRun::Job::FindMaterial(const TZvehReference& ref) {
  // The letter keeps an EAN and a material number with the same digits apart in the cache.
  const QString key = (ref.IsEan() ? QStringLiteral("E") : QStringLiteral("M")) + ref.MaterialNr;
  if (const auto known = materials_.find(key); known != materials_.end()) return known->second;
  TVAccess& mat = views_.mat();
  mat.SetIndexNumber(ref.IsEan() ? 3 : 0);
  mat.Clear();
  Put(mat, ref.IsEan() ? "EAN" : "M_Konto", ref.MaterialNr);
  const int16_t status = mat.GetEqual();
  if (status != st::kSuccess && status != st::kKeyNotFound) {
    run_.Notice(QStringLiteral("Material %1 (MAT) konnte nicht gelesen werden (Status %2).")
                    .arg(ref.MaterialNr)
                    .arg(status));
    // A read error is not cached, so the next part with this material tries again.
    return std::nullopt;
  }
  std::optional<Found> found;
  if (status == st::kSuccess) found = Found{mat.Position(), PartPrice(mat)};
  materials_.emplace(key, found);
  return found;
}

void TZvehRun::Job::Lese_MSatz(const TZvehM& m, int lineNo) {
  // A change of number ends the list, so the M records of one service have to follow each other:
  // with A, B, A the second A starts a new list.
  if (!list_.active || m.LeistungsNr != list_.number) {
    const bool first = !partsBegun_;
    FinishParts();
    partsBegun_ = true;
    list_.active = true;
    list_.number = m.LeistungsNr;
    // An empty number is not searched for and is treated like a missing service.
    const int16_t status = m.LeistungsNr.isEmpty() ? int16_t(st::kKeyNotFound)
                                                   : ReadService(views_.parts(), m.LeistungsNr);
    list_.found = status == st::kSuccess;
    if (!list_.found) {
      if (status != st::kKeyNotFound)
        run_.Notice(QStringLiteral("Leistung %1 (LEI) konnte nicht gelesen werden (Status %2).")
                        .arg(m.LeistungsNr)
                        .arg(status));
      else if (first)
        run_.Notice(QStringLiteral("LEISTUNG ") + m.LeistungsNr +
                    QStringLiteral("+nicht in der Datenbasis!"));
      else
        run_.Notice(QStringLiteral("LEISTUNG ") + m.LeistungsNr +
                    QStringLiteral(" nicht in Datenbasis!"));
      return;
    }
  }
  // The later records of a service missing in LEI add nothing.
  if (!list_.found) return;
  TVAccess& mat = views_.mat();
  for (const TZvehPart& part : m.Teil) {
    if (part.Empty()) continue;
    // A quantity that cannot be read comes back as 0, and the part is still entered.
    const double menge = ReadQuantity(part.Menge);
    const std::optional<TZvehReference> ref = run_.references_.Find(part.RefNr);
    // An unknown reference drops the rest of this record, while an unknown material further down
    // drops only its own part.
    if (!ref) {
      run_.Notice(kZeilenfehler + QString::number(lineNo));
      return;
    }
    const std::optional<Found> material = FindMaterial(*ref);
    if (!material) {
      run_.Notice(QStringLiteral("Material ") + part.RefNr +
                  QStringLiteral(" nicht in Datenbasis!"));
      continue;
    }
    if (list_.count >= masterdata::TWKLMA_RWK::kMaxItems) {
      // The flag limits the notice to one per list; the parts filled so far are still written.
      if (!list_.overflow)
        run_.Notice(QStringLiteral("Leistung ") + list_.number +
                    QStringLiteral(": mehr als 199 Stücklistenteile, der Rest wurde nicht "
                                   "übernommen."));
      list_.overflow = true;
      continue;
    }
    // Rows count from 1 here and from 0 in Items(). The count grows only after a success, so a
    // part that is left out makes no gap in the numbering.
    if (!parts_.FillParts(views_.parts(), mat, list_.count + 1, 'M', material->position, menge,
                          true)) {
      run_.Notice(QStringLiteral("Material ") + part.RefNr +
                  QStringLiteral(" konnte nicht übernommen werden!"));
      continue;
    }
    // A price of 2.50 per unit and a quantity of 2.5 add 6.25; FinishParts stores the sum as
    // Netto2.
    list_.sum += material->einkauf * menge;
    ++list_.count;
  }
}

void TZvehRun::Job::FinishParts() {
  // Copied and reset first, so the list is not written a second time if something below throws.
  const PartsService list = list_;
  list_ = PartsService{};
  if (!list.active || !list.found) return;
  TVAccess& lei = views_.parts();
  // Read anew because LeistungSpeichern may have changed the record through the other LEI view
  // since the list began.
  if (const int16_t status = ReadService(lei, list.number); status != st::kSuccess) {
    Refused(QStringLiteral("LEI"), list.number, status);
    ClearParts(list.count);
    return;
  }
  // The stored list is kept aside: Write_Parts joins the run's batch, which a refused write leaves
  // running with what it deleted, so the stored list is put back and only a written list replaces
  // it.
  bool hasWage = false;
  const bool hadParts = stored_.Read_Parts(hasWage, views_.lma(), lei);
  // A false return with WriteStatus 0 is no refusal: the service still gets its new Netto2 and EP
  // in the other branch.
  if (!parts_.Write_Parts(views_.lma(), lei) && parts_.WriteStatus() != 0) {
    Refused(QStringLiteral("LMA"), list.number, parts_.WriteStatus());
    if (hadParts && parts_.WriteStatus() != masterdata::TWKLMA_RWK::kTooManyPartsStatus &&
        !stored_.Write_Parts(views_.lma(), lei))
      Refused(QStringLiteral("LMA"), list.number, stored_.WriteStatus());
  } else {
    // Write_Parts reads the service's buffer only: the view still stands on its record.
    lei.SetFieldValue("Netto2", list.sum);
    PutEP(lei);
    if (const int16_t status = lei.Update(); status != st::kSuccess)
      Refused(QStringLiteral("LEI"), list.number, status);
  }
  ClearParts(list.count);
}

void TZvehRun::Job::ClearParts(int count) {
  // Only the rows filled are emptied: most lists are short.
  for (int i = 0; i < count; ++i) parts_.Items()[size_t(i)] = masterdata::PartEntry{};
}

// ---------------------------------------------------------------- TZvehRun

TZvehRun::TZvehRun(MessageService& messages, QObject* parent)
    : QObject(parent), specs_(std::make_unique<ViewSpecs>()), worker_(messages, this) {
  worker_.OnExecute = [this](TThreadComp*) { Execute(); };
  worker_.OnTerminating = [this](TThreadComp*) { Terminating(); };
}

TZvehRun::~TZvehRun() {
  // The window is going: nothing pending is written and its end is not raised.
  cancelled_ = true;
  worker_.OnTerminating = nullptr;
  worker_.SetState(TThreadState::tsTerminate);
}

TZvehRun::TStart TZvehRun::Start(const QString& fileName, const TZvehOptions& options, bool euro,
                                 const TZvehFirm& firm) {
  if (running_) return TStart::Busy;
  // Opened before anything else is replaced, so after a failure the options and notices of the
  // last run are still there.
  if (!lines_.Open(fileName, options.CBDataRead)) return TStart::NotOpened;
  // Copies, because Job holds references to them for the whole run.
  options_ = options;
  firm_ = firm;
  euro_ = euro;
  *specs_ = ViewSpecs{TRunViewSpec::Of(Files.lei), TRunViewSpec::Of(Files.ltx),
                      TRunViewSpec::Of(Files.lxn), TRunViewSpec::Of(Files.mat),
                      TRunViewSpec::Of(Files.lma)};
  {
    std::lock_guard lock(noticeMutex_);
    notices_.clear();
  }
  lineCount_ = 0;
  cancelled_ = false;
  running_ = true;
  // From here on the worker reads the fields set above, so this comes last.
  worker_.SetState(TThreadState::tsRun);
  return TStart::Started;
}

void TZvehRun::Suspend() {
  if (running_) worker_.SetState(TThreadState::tsSuspend);
}

void TZvehRun::Resume() {
  // tsRun is also what starts a job, so without the guard Resume on an idle object would run one
  // with no file open.
  if (running_) worker_.SetState(TThreadState::tsRun);
}

void TZvehRun::Cancel() {
  if (!running_) return;
  // Set before the worker is told to stop: if Loop reaches the end of the input just then, it
  // still leaves the pending service and list unwritten.
  cancelled_ = true;
  worker_.SetState(TThreadState::tsTerminate);
}

void TZvehRun::Notice(const QString& text) {
  std::lock_guard lock(noticeMutex_);
  notices_ << text;
}

QStringList TZvehRun::TakeNotices() {
  std::lock_guard lock(noticeMutex_);
  QStringList taken;
  // The swap empties the list under the lock, so a notice is handed out once.
  taken.swap(notices_);
  return taken;
}

void TZvehRun::Execute() {
  TBTRVDatabase client("ZvehRun");
  // Declared after the client and so destroyed before it, since the job's views and batch use the
  // client to the end.
  Job job(*this, client);
  job.Loop();
}

void TZvehRun::Terminating() {
  // The job has returned: only now does the file go.
  worker_.SetState(TThreadState::tsStop);
  lines_.Close();
  // Cleared before Ended is emitted, so a receiver can call Start again at once; until then Start
  // answers Busy.
  running_ = false;
  emit Ended(cancelled_);
}

}  // namespace zveh
