#include "maintenance/core/ReorgProjects.h"

#include <QElapsedTimer>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Controll.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "maintenance/core/ReorgCopy.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace maintenance {

namespace st = btrieve::status;
namespace fields = projects::fields;

// A project record whose variable part cannot be read is skipped; any other status ends the walk.
constexpr int16_t kDamagedRecord = 54;

QString ChainCheckQuestion() {
  return QStringLiteral(
      "Hinweis!\n\n"
      "Die Reorganisation kann die Positionskettung der Projekte überprüfen!\n"
      "Dieser Vorgang dauert länger, sorgt jedoch für mehr Sicherheit!\n"
      "AUFTRAGSREORG MIT ÜBERPRÜFUNG DER KETTUNG DURCHFÜHREN?");
}

namespace {

// The tables of the set, in the order they are opened and replaced.
enum Set { kFkt, kLtp, kPtx, kPxn, kPma, kMas, kZad, kGae, kSetSize };

struct TSetTable {
  TableId table;
  const char* ddf;
};
constexpr std::array<TSetTable, kSetSize> kTables = {{
    {kTableProject, "FKT_Table"},
    {kTablePosition, "POS_Table"},
    {kTablePositionText, "PTX_Table"},
    {kTablePositionTextRich, "PTX_Neu_Table"},
    {kTablePositionParts, "PMA_Table"},
    {kTableMeasurement, "MAS_Table"},
    {kTablePaymentReceived, "ZAD_Table"},
    {kTableGaeb, "GAE_Table"},
}};

// How a dependent table names its key fields.
struct TDependant {
  Set set;
  const char* title;
  const char* running;
  const char* pos;
  const char* lot;
  const char* project;
  const char* kennung;  // null: the table has none in its key
};
const TDependant kPtxDep{kPtx, "Titel", "Naechst", "PosNR", "Losnr", "KommNr", "kennung"};
const TDependant kPxnDep{kPxn, "TitelNr", "Naechst", "PosNr", "Losnr", "KommNr", "kennung"};
const TDependant kPmaDep{kPma, "Titel", "Naechst", "PosNR", "Losnr", "KommNr", nullptr};
const TDependant kMasDep{kMas, "TITELNR", "LFDNR", "POSNR", "LOSNR", "KOMMNR", nullptr};

QString T(const TVAccess& v, const char* f) {
  return fields::Trimmed(v, f);
}
void SetText(TVAccess& v, const char* f, const QString& text) {
  v.SetFieldValue(f, text.toStdString());
}

class TProjects {
 public:
  explicit TProjects(const TProjectRoutine& r) : r_(r) {}

  bool Run() {
    // Parts lists still in the 526-byte layout would lose their fields behind the surcharge kind
    // through the current view: the record check converts them first.
    const QString parts = r_.controll.GetTableFileName(kTablePositionParts, QStringLiteral("PMA"));
    if (DataFileRecordLength(parts) == 526) {
      r_.protocol.Add(QStringLiteral("Aufträge: ") + parts +
                      QStringLiteral(" hat noch das alte Satzformat! Bitte zuerst die "
                                     "Dateiüberprüfung durchführen."));
      r_.protocol.Add(QStringLiteral("Aufträge: Dateien bleiben unverändert."));
      return false;
    }
    for (size_t i = 0; i < kSetSize; ++i) {
      src_[i] = std::make_unique<TVAccess>("__" + std::string(kTables[i].ddf));
      src_[i]->SetTableName(kTables[i].ddf);
      copy_[i] = std::make_unique<TVAccess>("___" + std::string(kTables[i].ddf));
      copy_[i]->SetTableName(kTables[i].ddf);
    }
    for (size_t i = 0; i < kSetSize; ++i) {
      if (!r_.controll.OpenTable(kTables[i].table, *src_[i])) {
        r_.protocol.Add(QStringLiteral("Reorganisation abgebrochen!"));
        return false;
      }
      if (!OpenEmptyCopy(r_.controll, kTables[i].table, *copy_[i])) {
        r_.copyRefused(CopyFileName(r_.controll, kTables[i].table));
        return false;
      }
    }
    Caption(QStringLiteral("Aufträge"));
    if (tx_.Begin() != st::kSuccess) return false;

    TRawStepper projects;
    int16_t status = projects.Open(QString::fromStdString(src_[kFkt]->Location()));
    const int count = status == st::kSuccess ? int(projects.RecordCount()) : 0;
    if (r_.view.FileName) r_.view.FileName(QString::fromStdString(src_[kFkt]->Location()));
    int done = 0;
    for (status = projects.StepFirst(); status == st::kSuccess || status == kDamagedRecord;
         status = projects.StepNext()) {
      if (r_.cancelled()) return false;
      if (status == kDamagedRecord) continue;
      LoadImage(*src_[kFkt], projects.Data(), projects.Size());
      CopyProject();
      if (!error_.isEmpty()) break;
      if (r_.view.FileProgress) r_.view.FileProgress(++done, count);
      Tick();
    }
    if (status != st::kEndOfFile && error_.isEmpty())
      error_ = QStringLiteral("Lesefehler der Projekte, Status %1!").arg(status);
    if (error_.isEmpty() && tx_.Commit() != st::kSuccess)
      error_ = QStringLiteral("Transaktion abgelehnt!");
    projects.Close();
    std::vector<TReplacePair> pairs;
    for (size_t i = 0; i < kSetSize; ++i) {
      pairs.push_back({QString::fromStdString(copy_[i]->Location()),
                       QString::fromStdString(src_[i]->Location())});
      src_[i]->Close();
      copy_[i]->Close();
    }
    if (!error_.isEmpty() || !refusedProjects_.isEmpty()) {
      if (!error_.isEmpty()) r_.protocol.Add(QStringLiteral("Aufträge: ") + error_);
      if (!refusedProjects_.isEmpty())
        r_.protocol.Add(QStringLiteral("Projekte mit abgelehnten Positionen: ") +
                        refusedProjects_.join(QStringLiteral(", ")));
      r_.protocol.Add(QStringLiteral("Aufträge: Dateien bleiben unverändert."));
      return false;
    }
    if (r_.services.Phase) r_.services.Phase("reorg-copied");
    Caption(QStringLiteral("Dateien zurückschreiben"));
    if (ReplaceLogged(r_.services, r_.protocol, pairs) != st::kSuccess) return false;
    if (r_.services.Phase) r_.services.Phase("reorg-set-done");
    for (const TReplacePair& p : pairs)
      r_.protocol.Add(QStringLiteral("Projekt: ") + p.data +
                      (incomplete_ ? QStringLiteral(" nicht vollständig reorganisiert!")
                                   : QStringLiteral(" erfolgreich reorganisiert!")));
    return true;
  }

 private:
  void Caption(const QString& text) {
    if (r_.view.Caption) r_.view.Caption(text);
  }
  void Tick() {
    if (!clock_.isValid()) clock_.start();
    if (clock_.elapsed() < kReorgPumpMs) return;
    clock_.restart();
    if (r_.view.Pump) r_.view.Pump();
  }
  static void LoadImage(TVAccess& view, const uint8_t* data, size_t size) {
    std::memset(view.RecordBuffer(), 0, view.BufferSize());
    VariableToBuffer(view, data, size, 0);
  }
  static void CopyImage(const TVAccess& from, TVAccess& to) {
    to.Clear();
    VariableToBuffer(to, from.RecordBuffer(), from.BufferSize(), 0);
  }
  // One more write in the current transaction.
  void Wrote() {
    if (++writes_ < kReorgBatch) return;
    writes_ = 0;
    if (tx_.Commit() != st::kSuccess || tx_.Begin() != st::kSuccess)
      error_ = QStringLiteral("Transaktion abgelehnt!");
    if (r_.services.Phase) r_.services.Phase("reorg-copy");
  }
  int16_t Insert(TVAccess& view) {
    const int16_t s = view.Insert();
    if (s == st::kSuccess) Wrote();
    return s;
  }
  int16_t Update(TVAccess& view) {
    const int16_t s = view.Update();
    if (s == st::kSuccess) Wrote();
    return s;
  }
  void Refused(const QString& line) {
    r_.protocol.Add(line);
    if (!refusedProjects_.contains(key_)) refusedProjects_ << key_;
  }

  void CopyProject() {
    TVAccess& fkt = *copy_[kFkt];
    CopyImage(*src_[kFkt], fkt);
    fkt.SetFieldValue("ERSTEPOS", int64_t(0));
    key_ = T(fkt, "KEY");
    last_ = 0;
    CopyGaebHeader();
    if (r_.view.Record) r_.view.Record(T(fkt, "KEY") + u' ' + T(fkt, "KUNDENKEY"));
    if (key_.isEmpty()) return;
    if (r_.lastProjectKey) *r_.lastProjectKey = key_;
    const uint32_t first = uint32_t(fields::Whole(*src_[kFkt], "ERSTEPOS"));
    if (first == 0)
      r_.protocol.Add(QStringLiteral("HINWEIS Projekt: ") + key_ +
                      QStringLiteral(" Es sind keine Positionen vorhanden/Leeres Projekt (1)"));
    if (r_.chainCheck && (first == 0 || !CheckProjectChain(first)))
      RebuildChainByNumbers();
    else
      FollowChain(first);
    if (r_.resetPositionKinds) ResetPositionKinds();
  }

  void CopyGaebHeader() {
    TVAccess& gae = *src_[kGae];
    gae.Clear();
    SetText(gae, "KommNr", key_);
    if (key_.isEmpty() || gae.GetEqual() != st::kSuccess) return;
    CopyImage(gae, *copy_[kGae]);
    const int16_t s = Insert(*copy_[kGae]);
    if (s != st::kSuccess)
      Refused(QStringLiteral("FEHLER Projekt: %1 GAEB-Daten Fehlercode :%2").arg(key_).arg(s));
  }

  // The records of kinds L, T and P along the chain and in key order agree, and the chain neither
  // fails at its first record nor returns to a record passed before.
  bool CheckProjectChain(uint32_t first) {
    projects::VAccessChainSource source(*src_[kLtp]);
    projects::ChainWalker walker(source, first);
    int alongChain = 0;
    while (walker.Next()) {
      const char kz = walker.Current().head.kz;
      alongChain += kz == 'L' || kz == 'T' || kz == 'P';
    }
    if (walker.Outcome() == projects::ChainOutcome::kReadFailed && walker.Count() == 0) {
      r_.protocol.Add(QStringLiteral("Positionskettung Projekt:") + key_ +
                      QStringLiteral(" defekt (1)!"));
      r_.protocol.Add(QStringLiteral("Projekt prüfen!!! Rekonstruktion über Positionsnummern!"));
      return false;
    }
    int inKeys = 0;
    for (const char* kz : {"L", "T", "P"}) inKeys += int(FindChainRecords(kz, {}, {}).size());
    const bool linkBack = walker.Outcome() == projects::ChainOutcome::kLinkBack;
    if (alongChain != inKeys || linkBack) {
      r_.protocol.Add(QStringLiteral("Positionskettung/Anzahl Projekt:") + key_ +
                      QStringLiteral(" defekt (2)!"));
      r_.protocol.Add(QStringLiteral("Projekt prüfen!!! Rekonstruktion über Positionsnummern!"));
      return false;
    }
    return true;
  }

  void FollowChain(uint32_t first) {
    projects::VAccessChainSource source(*src_[kLtp]);
    projects::ChainWalker walker(source, first);
    while (walker.Next()) CopyChainRecord(*src_[kLtp]);
    // A chain that points back to itself or to a record before ends there.
    if (walker.Outcome() == projects::ChainOutcome::kSelfLink ||
        walker.Outcome() == projects::ChainOutcome::kLinkBack) {
      r_.protocol.Add(QStringLiteral("FEHLER Projekt: ") + key_ +
                      QStringLiteral(" Positionskettung zeigt auf sich selbst! evtl. Positionen "
                                     "nicht kopiert!"));
      incomplete_ = true;
    }
    FinishProject();
  }

  void RebuildChainByNumbers() {
    CopyKindRecord("V");
    const std::vector<uint32_t> lots = FindChainRecords("L", {}, {});
    for (uint32_t lot : lots) {
      if (!Read(lot)) continue;
      const QString losnr = T(*src_[kLtp], "LOSNR");
      CopyChainRecord(*src_[kLtp]);
      CopyTitlesOfLot(losnr);
    }
    if (lots.empty() && !CopyTitlesOfLot(QString())) CopyPositionsOfTitle(QString(), QString());
    CopyKindRecord("A");
    FinishProject();
  }

  void FinishProject() {
    CopyKindRecords("Z");
    CopyKindRecords("R");
    CopyProjectPayments();
    const int16_t s = Insert(*copy_[kFkt]);
    if (s != st::kSuccess)
      Refused(QStringLiteral("FEHLER Projekt: %1 Fehlercode :%2").arg(key_).arg(s));
  }

  bool Read(uint32_t position) {
    src_[kLtp]->SetPosition(position);
    return src_[kLtp]->GetDirect() == st::kSuccess;
  }

  // The positions of the project's chain records of a kind in key 0 order; with a lot (and a
  // title) only those of that lot (and title). An empty optional text matches anything.
  std::vector<uint32_t> FindChainRecords(const char* kz, const std::optional<QString>& lot,
                                         const std::optional<QString>& title) {
    TVAccess& ltp = *src_[kLtp];
    std::vector<uint32_t> found;
    ltp.Clear();
    ltp.SetIndexNumber(0);
    SetText(ltp, "KOMMNR", key_);
    SetText(ltp, "KZ", QString::fromLatin1(kz));
    if (lot) SetText(ltp, "LOSNR", *lot);
    for (int16_t s = ltp.GetGreaterOrEqual(); s == st::kSuccess; s = ltp.GetNext()) {
      if (T(ltp, "KOMMNR") != key_ || fields::Text(ltp, "KZ") != QString::fromLatin1(kz)) break;
      if (lot && T(ltp, "LOSNR") != lot->trimmed()) {
        if (title) break;
        continue;
      }
      if (title && T(ltp, "TITELNR") != title->trimmed()) continue;
      found.push_back(ltp.Position());
    }
    return found;
  }

  void CopyKindRecord(const char* kz) {
    const std::vector<uint32_t> found = FindChainRecords(kz, {}, {});
    if (!found.empty() && Read(found.front())) CopyChainRecord(*src_[kLtp]);
  }

  bool CopyTitlesOfLot(const QString& lot) {
    const std::vector<uint32_t> titles = FindChainRecords("T", lot, {});
    for (uint32_t title : titles) {
      if (!Read(title)) continue;
      const QString titelnr = T(*src_[kLtp], "TITELNR");
      CopyChainRecord(*src_[kLtp]);
      CopyPositionsOfTitle(lot, titelnr);
    }
    return !titles.empty();
  }

  void CopyPositionsOfTitle(const QString& lot, const QString& title) {
    for (uint32_t position : FindChainRecords("P", lot, title)) {
      if (!Read(position)) continue;
      const uint32_t next = uint32_t(fields::Whole(*src_[kLtp], "NAECHST"));
      CopyChainRecord(*src_[kLtp]);
      CopyFollowingText(lot, title, next);
    }
  }

  // The "X" text after a position: the record whose number is the position's NAECHST.
  void CopyFollowingText(const QString& lot, const QString& title, uint32_t next) {
    if (next == 0) return;
    for (uint32_t text : FindChainRecords("X", lot, title)) {
      if (!Read(text)) continue;
      if (T(*src_[kLtp], "POSNR") == QString::number(next)) {
        CopyChainRecord(*src_[kLtp]);
        return;
      }
    }
  }

  static void SplitPercentReference(TVAccess& v, const char* posnr, const char* losnr,
                                    const char* titelnr) {
    const QStringList parts = fields::Text(v, posnr).split(u'.');
    if (parts.size() == 3) {
      if (T(v, losnr) != parts[0].trimmed()) SetText(v, losnr, parts[0].trimmed());
      if (T(v, titelnr) != parts[1].trimmed()) SetText(v, titelnr, parts[1].trimmed());
    } else if (parts.size() == 2) {
      if (T(v, titelnr) != parts[0].trimmed()) SetText(v, titelnr, parts[0].trimmed());
    }
  }

  // One chain record (the source's current record) appended to the copy chain, with what
  // belongs to it.
  void CopyChainRecord(const TVAccess& source) {
    TVAccess& copy = *copy_[kLtp];
    CopyImage(source, copy);
    if (r_.percentageCorrection && fields::Text(copy, "EM").startsWith(u'%')) {
      SplitPercentReference(copy, "VP_POSNR", "VP_LOSNR", "VP_TITELNR");
      SplitPercentReference(copy, "BP_POSNR", "BP_LOSNR", "BP_TITELNR");
    }
    for (const char* f : {"NAECHST", "SELBST", "VOR"}) copy.SetFieldValue(f, int64_t(0));
    if (fields::Text(copy, "KZ").isEmpty()) SetText(copy, "KZ", QStringLiteral(" "));
    const QString kz = fields::Text(copy, "KZ");
    const bool textMark = fields::Text(copy, "KENNUNG") == u"T";
    uint32_t position = 0;
    // The new record's own number where a text record carries it.
    const bool ownNumber = ((kz == u"A" || kz == u"V" || kz == u"X") && textMark) || kz == u"B";
    const int16_t s = Append(copy, &position, [&](TVAccess& record, uint32_t pos) {
      if (!ownNumber) return;
      SetText(record, "POSNR", TForm_Controll::JustifyKey(QString::number(pos), 10));
      if (kz != u"X" && kz != u"B") {
        SetText(record, "LOSNR", QStringLiteral("  "));
        SetText(record, "TITELNR", QString(10, u' '));
      }
    });
    if (s != st::kSuccess) {
      if (s == st::kDuplicateKey) {
        Refused(QStringLiteral("FEHLER Projekt: ") + key_ +
                QStringLiteral(" Position schon angelegt! Positionen nicht kopiert! Reorg nicht "
                               "vollständig!"));
      } else {
        Refused(QStringLiteral("FEHLER Projekt: %1 Fehlercode :%2").arg(key_).arg(s));
      }
      incomplete_ = true;
      return;
    }
    const QString number = TForm_Controll::JustifyKey(QString::number(position), 10);
    if ((kz == u"A" || kz == u"V") && textMark) {
      CopyDependants(kPxnDep, source, number, true);
    } else if (kz == u"X" && textMark) {
      CopyDependants(kPxnDep, source, number, true);
      CopyDependants(kPtxDep, source, number, false);
    } else if (kz == u"P" || kz == u"X") {
      for (const TDependant* d : {&kPtxDep, &kPxnDep, &kPmaDep, &kMasDep})
        CopyDependants(*d, source, {}, false);
    }
  }

  // AppendToCopyChain: the record after the last one appended, its own position as SELBST, and
  // the one before pointing at it. `own` sets what the record takes from its new position.
  int16_t Append(TVAccess& copy, uint32_t* position,
                 const std::function<void(TVAccess&, uint32_t)>& own) {
    copy.SetFieldValue("VOR", int64_t(last_));
    SetText(copy, "KOMMNR", TForm_Controll::LeftJustify(key_, 10));
    int16_t s = Insert(copy);
    if (s != st::kSuccess) return s;
    const uint32_t pos = copy.Position();
    copy.SetFieldValue("SELBST", int64_t(pos));
    if (own) own(copy, pos);
    if ((s = Update(copy)) != st::kSuccess) return s;
    if (last_ == 0) {
      copy_[kFkt]->SetFieldValue("ERSTEPOS", int64_t(pos));
    } else {
      TVAccess& ltp = *copy_[kLtp];
      ltp.SetPosition(last_);
      if ((s = ltp.GetDirect()) != st::kSuccess) return s;
      ltp.SetFieldValue("NAECHST", int64_t(pos));
      if ((s = Update(ltp)) != st::kSuccess) return s;
    }
    last_ = pos;
    *position = pos;
    return st::kSuccess;
  }

  // The dependent records of a chain record: from running number 1 on, while they belong to it.
  void CopyDependants(const TDependant& d, const TVAccess& chain, const QString& newNumber,
                      bool textMode) {
    TVAccess& src = *src_[d.set];
    TVAccess& dst = *copy_[d.set];
    const QString kz = fields::Text(chain, "KZ");
    const bool blanks =
        (textMode && d.set == kPxn) || (kz == u"R" && (d.set == kPtx || d.set == kPxn));
    const QString lot = blanks ? QString() : T(chain, "LOSNR");
    const QString title = blanks ? QString() : T(chain, "TITELNR");
    const QString pos = T(chain, "POSNR");
    src.Clear();
    src.SetIndexNumber(0);
    SetText(src, d.project, fields::Text(chain, "KOMMNR"));
    SetText(src, d.lot, TForm_Controll::LeftJustify(lot, 2));
    SetText(src, d.title, TForm_Controll::JustifyKey(title, 10));
    SetText(src, d.pos, TForm_Controll::JustifyKey(pos, 10));
    if (d.kennung) SetText(src, d.kennung, fields::Text(chain, "KENNUNG"));
    src.SetFieldValue(d.running, int64_t(1));
    for (int16_t s = src.GetGreaterOrEqual(); s == st::kSuccess; s = src.GetNext()) {
      if (T(src, d.project) != T(chain, "KOMMNR") || T(src, d.pos) != pos) break;
      if (!textMode && (T(src, d.lot) != lot || T(src, d.title) != title)) break;
      CopyImage(src, dst);
      if (!newNumber.isEmpty()) SetText(dst, d.pos, newNumber);
      if (textMode) {
        SetText(dst, d.lot, QStringLiteral("  "));
        SetText(dst, d.title, QString(10, u' '));
      }
      const int16_t inserted = Insert(dst);
      if (inserted != st::kSuccess)
        Refused(QStringLiteral("FEHLER Projekt: %1 abhängiger Datensatz Position %2 Fehlercode :%3")
                    .arg(key_, pos)
                    .arg(inserted));
    }
  }

  void CopyKindRecords(const char* kind) {
    const std::vector<uint32_t> found = FindChainRecords(kind, {}, {});
    std::vector<std::pair<uint32_t, uint32_t>> followers;  // new R position, source follower
    TVAccess& copy = *copy_[kLtp];
    for (uint32_t at : found) {
      if (!Read(at)) continue;
      TVAccess& src = *src_[kLtp];
      if (std::string(kind) == "Z") {
        CopyImage(src, copy);
        const int16_t s = Insert(copy);
        if (s != st::kSuccess)
          Refused(QStringLiteral("FEHLER Projekt: %1 Fehlercode :%2").arg(key_).arg(s));
        continue;
      }
      if (T(src, "TITELNR") != u"00000") continue;
      CopyImage(src, copy);
      const uint32_t next = uint32_t(fields::Whole(src, "NAECHST"));
      int16_t s = Insert(copy);
      uint32_t pos = 0;
      if (s == st::kSuccess) {
        pos = copy.Position();
        copy.SetFieldValue("SELBST", int64_t(pos));
        SetText(copy, "POSNR", TForm_Controll::JustifyKey(QString::number(pos), 10));
        s = Update(copy);
      }
      if (s != st::kSuccess) {
        Refused(QStringLiteral("FEHLER Projekt: %1 Fehlercode :%2").arg(key_).arg(s));
        continue;
      }
      if (next != 0) followers.emplace_back(pos, next);
      if (fields::Text(src, "KENNUNG") == u"T") {
        const QString number = TForm_Controll::JustifyKey(QString::number(pos), 10);
        CopyDependants(kPtxDep, src, number, false);
        CopyDependants(kPxnDep, src, number, false);
      }
    }
    for (auto [rPosition, follower] : followers) {
      if (!Read(follower)) continue;
      TVAccess& src = *src_[kLtp];
      CopyImage(src, copy);
      for (const char* f : {"VOR", "SELBST"}) copy.SetFieldValue(f, int64_t(0));
      SetText(copy, "POSNR", QString());
      int16_t s = Insert(copy);
      uint32_t pos = 0;
      if (s == st::kSuccess) {
        pos = copy.Position();
        copy.SetFieldValue("VOR", int64_t(rPosition));
        copy.SetFieldValue("SELBST", int64_t(pos));
        SetText(copy, "POSNR", TForm_Controll::JustifyKey(QString::number(pos), 10));
        s = Update(copy);
      }
      if (s == st::kSuccess) {
        if (fields::Text(src, "KENNUNG") == u"T") {
          const QString number = TForm_Controll::JustifyKey(QString::number(pos), 10);
          CopyDependants(kPtxDep, src, number, false);
          CopyDependants(kPxnDep, src, number, false);
        }
        copy.SetPosition(rPosition);
        if ((s = copy.GetDirect()) == st::kSuccess) {
          copy.SetFieldValue("NAECHST", int64_t(pos));
          s = Update(copy);
        }
      }
      if (s != st::kSuccess)
        Refused(QStringLiteral("FEHLER Projekt: %1 Fehlercode :%2").arg(key_).arg(s));
    }
  }

  void CopyProjectPayments() {
    TVAccess& zad = *src_[kZad];
    zad.Clear();
    zad.SetIndexNumber(0);
    const QString key = TForm_Controll::LeftJustify(key_, 10);
    SetText(zad, "KommNr", key);
    for (int16_t s = zad.GetGreaterOrEqual(); s == st::kSuccess; s = zad.GetNext()) {
      if (T(zad, "KommNr") != key_) break;
      CopyImage(zad, *copy_[kZad]);
      const int16_t inserted = Insert(*copy_[kZad]);
      if (inserted != st::kSuccess)
        Refused(
            QStringLiteral("FEHLER Projekt: %1 Zahlung Fehlercode :%2").arg(key_).arg(inserted));
    }
  }

  void ResetPositionKinds() {
    const uint32_t first = uint32_t(fields::Whole(*copy_[kFkt], "ERSTEPOS"));
    TVAccess& ltp = *copy_[kLtp];
    projects::VAccessChainSource source(ltp);
    projects::ChainWalker walker(source, first);
    while (walker.Next()) {
      if (fields::Whole(ltp, "ART") == 0) continue;
      ltp.SetFieldValue("ART", int64_t(0));
      if (Update(ltp) != st::kSuccess) incomplete_ = true;
    }
  }

  const TProjectRoutine& r_;
  std::array<std::unique_ptr<TVAccess>, kSetSize> src_, copy_;
  TVAccessTransaction tx_;
  int writes_ = 0;
  QString key_;
  uint32_t last_ = 0;
  bool incomplete_ = false;
  QStringList refusedProjects_;
  QString error_;
  QElapsedTimer clock_;
};

}  // namespace

bool ReorganiseProjects(const TProjectRoutine& routine) {
  return TProjects(routine).Run();
}

}  // namespace maintenance
