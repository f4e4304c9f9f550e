#include "projects/core/ProjectTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Controll.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "WinPath.h"
#include "btrieve_api.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ServiceLog.h"

namespace projects {

namespace st = btrieve::status;

namespace {

constexpr int kProjectKey = 6;
constexpr int kChainSelfKey = 4;  // KOMMNR, SELBST of the chain file
constexpr int16_t kInvalidPosition = 43;

// The tables of a run, in the order they are opened.
enum Table : size_t { FKT, POS, PTX, PXN, PMA, MAS, ZAHL, ZAD, POSTX, GAE, ZBD, kTableCount };

struct TableDef {
  TableId number;
  const char* ddf;
  const char* source;
  const char* target;
};

constexpr std::array<TableDef, kTableCount> kTables{{
    {kTableProject, "FKT_Table", "FKT_R", "FKT__R"},
    {kTablePosition, "POS_Table", "POS_R", "POS__R"},
    {kTablePositionText, "PTX_Table", "PTX_R", "PTX__R"},
    {kTablePositionTextRich, "PTX_Neu_Table", "PTXN_R", "PTXN__R"},
    {kTablePositionParts, "PMA_Table", "PMA_R", "PMA__R"},
    {kTableMeasurement, "MAS_Table", "MAS_R", "MAS__R"},
    {kTableInvoiceLine, "ZAHL_Table", "ZAHL_R", "ZAHL__R"},
    {kTablePaymentReceived, "ZAD_Table", "ZAD_R", "ZAD__R"},
    {kTablePositionLines, "POS_TXT_Table", "POSTX_R", "POSTX__R"},
    {kTableGaeb, "GAE_Table", "GAE_R", "GAE__R"},
    {kTablePaymentTerms, "ZBD_Table", "ZBD_R", "ZBD__R"},
}};

// The key fields of a position's companion records, the sequence number last.
struct CompanionKey {
  const char* project;
  const char* lot;
  const char* title;
  const char* kennung;  // null: not part of the key
  const char* position;
  const char* sequence;
};

constexpr CompanionKey kPtxKey{"KommNr", "Losnr", "Titel", "kennung", "PosNR", "Naechst"};
constexpr CompanionKey kPxnKey{"KommNr", "Losnr", "TitelNr", "kennung", "PosNr", "Naechst"};
constexpr CompanionKey kPmaKey{"KommNr", "Losnr", "Titel", nullptr, "PosNR", "Naechst"};
constexpr CompanionKey kMasKey{"KOMMNR", "LOSNR", "TITELNR", nullptr, "POSNR", "LFDNR"};

const QString kLotBlanks(2, u' ');
const QString kTitleBlanks(10, u' ');

QString Text(const TVAccess& v, const char* field) {
  return QString::fromStdString(v.FieldText(field));
}
QString Text(const TVAccess& v, const QString& field) {
  return QString::fromStdString(v.FieldText(field.toStdString()));
}
using projects::fields::Trimmed;
void Set(TVAccess& v, const char* field, const QString& value) {
  v.SetFieldValue(field, value.toStdString());
}
void SetInt(TVAccess& v, const char* field, int64_t value) {
  v.SetFieldValue(field, value);
}
void SetInt(TVAccess& v, const QByteArray& field, int64_t value) {
  v.SetFieldValue(field.toStdString(), value);
}
using projects::fields::Whole;

// Field toField of to := field fromField of from, as a value (no text round trip).
void CopyField(const TVAccess& from, const QString& fromField, TVAccess& to,
               const QString& toField) {
  to.SetFieldValue(toField.toStdString(), from.FieldValue(fromField.toStdString()));
}

void CopyRecord(const TVAccess& from, TVAccess& to) {
  std::memset(to.RecordBuffer(), 0, to.BufferSize());
  std::memcpy(to.RecordBuffer(), from.RecordBuffer(), std::min(from.BufferSize(), to.BufferSize()));
}

// A directory as the host resolves it: links and ".." gone, existing components spelled as on
// disk; empty for an empty text.
QString ResolvedDirectory(const QString& text, bool* exists) {
  const QString host = MapWinPath(text.trimmed());
  if (host.isEmpty()) return {};
  const QFileInfo info(host);
  const QString canonical = info.canonicalFilePath();
  *exists = !canonical.isEmpty();
  return *exists ? canonical : QDir::cleanPath(info.absoluteFilePath());
}

}  // namespace

QString TransferKindWord(TransferMode mode) {
  switch (mode) {
    case TransferMode::Copy:
      return QStringLiteral("Kopie  ");
    case TransferMode::Export:
      return QStringLiteral("Export ");
    case TransferMode::Import:
      return QStringLiteral("Import ");
  }
  return {};
}

bool SameDirectory(const QString& a, const QString& b) {
  bool existsA = false, existsB = false;
  const QString ra = ResolvedDirectory(a, &existsA);
  const QString rb = ResolvedDirectory(b, &existsB);
  if (ra.isEmpty() || rb.isEmpty()) return false;
  // Two existing directories are spelled as on disk; for the others letter case decides
  // nothing, as in the directories the paths were written for.
  return ra.compare(rb, existsA && existsB ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

QString CheckTransferDirectories(TransferMode mode, const QString& source, const QString& target,
                                 const ProjectTransferOptions& options) {
  if (!SameDirectory(source, target)) return {};
  if (mode != TransferMode::Copy)
    return QStringLiteral("Quell- + Ziellaufwerk identisch! Bitte ändern!");
  if (options.newNumber && !options.newNumberText.trimmed().isEmpty()) return {};
  return QStringLiteral(
      "Quellverzeichnis und Zielverzeichnis sind gleich!\rVergeben Sie eine andere "
      "Kommisionsnummer!");
}

double EuroValue(double value, double rate) {
  if (value == 0 || rate == 0) return value;
  return TForm_Controll::Round2(value / rate);
}

double EuroValue(const QString& text, double rate) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  double value = QLocale::c().toDouble(t, &ok);
  if (!ok) value = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
  return ok ? EuroValue(value, rate) : 0;
}

// ---------------------------------------------------------------- run

struct ProjectTransfer::Impl {
  Impl(TForm_Controll& c, const ProjectTransferSink& s, const ProjectTransferServices& sv)
      : controll(c), sink(s), services(sv) {
    for (size_t i = 0; i < kTableCount; ++i) {
      src[i].SetName(kTables[i].source);
      dst[i].SetName(kTables[i].target);
      src[i].SetTableName(kTables[i].ddf);
      dst[i].SetTableName(kTables[i].ddf);
    }
    chainTwin.SetName("POSL__R");
    chainTwin.SetTableName(kTables[POS].ddf);
    // The payment terms are stored without code-page conversion.
    src[ZBD].Converter().SetConvertStrings(TConvertStrings::csNoConvert);
    dst[ZBD].Converter().SetConvertStrings(TConvertStrings::csNoConvert);
  }

  // The chain record last written into the target, whose links are stored once its successor's
  // position is known. Its view still stands on it and holds it as it is to be stored.
  struct PendingLink {
    TVAccess* view = nullptr;
    uint32_t position = 0;
  };

  enum class Outcome { Next, Abort };

  bool OpenTables(const QString& source, const QString& target);
  void CloseTables();
  Outcome Process(const QString& number);
  // The writes of the project whose source record is current and locked.
  void Write();
  void CopyChain(uint32_t erstePos);
  int16_t InsertChained(TVAccess& t, PendingLink& pending);
  void StoreLinks(const PendingLink& pending, uint32_t next);
  void CopyPosition(TVAccess& t, char kz);
  void FindCompanions(const QString& number);
  // Copies the records of the position (or "R" record) current in the source chain view
  // through.
  void CopyCompanions(Table table, const TVAccess& position, const QString& newPosNr,
                      bool textPosition, bool markerMode);
  void CopyTerms();
  void CopyGaeb();
  void CopyPaymentLines();
  void CopyPayments();
  void CopyMarkers();

  bool EuroActive() const {
    return mode == TransferMode::Copy && options.euroConversion &&
           controll.Firm().Settings.EuroKonv && services.CalcPosTotal;
  }
  void Euro(TVAccess& v, const QString& field) const {
    const std::string name = field.toStdString();
    const double rate = controll.FirmSettings().EuroKurs;
    const TFieldValue value = v.FieldValue(name);
    if (const double* d = std::get_if<double>(&value))
      v.SetFieldValue(name, EuroValue(*d, rate));
    else if (const int64_t* i = std::get_if<int64_t>(&value))
      v.SetFieldValue(name, EuroValue(double(*i), rate));
    else
      v.SetFieldValue(name, EuroValue(QString::fromStdString(v.FieldText(name)), rate));
  }
  void EuroProject(TVAccess& p) const;
  void EuroPosition(TVAccess& pos) const;

  void Log(const QString& line) const {
    if (sink.Log) sink.Log(line);
  }
  // A record the target refused: the project is not whole there, so it is logged with its file
  // and counts as a failure (an export leaves the source unmarked).
  void WriteFailed(const TVAccess& target, int16_t status) {
    Fail(QStringLiteral("FEHLER Projekt: %1 Satz in %2 nicht geschrieben (Code %3)!")
             .arg(targetNumber, QFileInfo(QString::fromStdString(target.Location())).fileName())
             .arg(status));
  }
  void InsertFailed(const TVAccess& target, int16_t status) {
    if (sink.Error) sink.Error(QStringLiteral("Fehler \"__nach.Insert\""));
    WriteFailed(target, status);
  }
  // Inserts (updates) the record in target's buffer; a refusal is logged.
  bool InsertInto(TVAccess& target) {
    const int16_t status = target.Insert();
    if (status != st::kSuccess) InsertFailed(target, status);
    return status == st::kSuccess;
  }
  bool UpdateIn(TVAccess& target) {
    const int16_t status = target.Update();
    if (status != st::kSuccess) WriteFailed(target, status);
    return status == st::kSuccess;
  }
  void Pump() const {
    if (sink.ProcessEvents) sink.ProcessEvents();
  }
  void Fail(const QString& line) {
    Log(line);
    error = true;
  }

  TForm_Controll& controll;
  const ProjectTransferSink& sink;
  const ProjectTransferServices& services;
  std::array<TVAccess, kTableCount> src, dst;
  // A second view of the target chain file: the chain's records are written by the two in turn,
  // so that each view still stands on the record it wrote last when that record's links are
  // stored.
  TVAccess chainTwin;
  // Per companion table: the source holds records of the current project, and the source view
  // stands on the record that follows the key range it read last (the next range's first, when
  // the positions come in key order).
  std::array<bool, kTableCount> holds{};
  std::array<bool, kTableCount> ahead{};

  // Run state.
  TransferMode mode = TransferMode::Copy;
  ProjectTransferOptions options;
  ProjectTransferQuestions* questions = nullptr;
  // Project state.
  QString number;        // the source project, trimmed
  QString targetNumber;  // trimmed
  int level = 1;
  bool error = false;
  bool written = false;  // the project went through without a failure
  bool explorerMark = false;
};

bool ProjectTransfer::Impl::OpenTables(const QString& source, const QString& target) {
  const QString word = TransferKindWord(mode);
  for (size_t i = 0; i < kTableCount; ++i) {
    controll.OpenTableIn(kTables[i].number, source, src[i]);
    if (!controll.OpenTableIn(kTables[i].number, target, dst[i]) || !dst[i].Active()) {
      Log(word + QStringLiteral(" abgebrochen!"));
      Log(QString::fromStdString(dst[i].Location()) +
          QStringLiteral(" kann nicht erstellt werden!"));
      return false;
    }
  }
  if (!controll.OpenTableIn(kTables[POS].number, target, chainTwin) || !chainTwin.Active()) {
    Log(word + QStringLiteral(" abgebrochen!"));
    Log(QString::fromStdString(dst[POS].Location()) +
        QStringLiteral(" kann nicht erstellt werden!"));
    return false;
  }
  return true;
}

void ProjectTransfer::Impl::CloseTables() {
  const auto close = [](TVAccess& v) {
    try {
      if (v.Active()) v.Close();
    } catch (const std::exception&) {
    }
  };
  for (auto* set : {&src, &dst})
    for (TVAccess& v : *set) close(v);
  close(chainTwin);
}

void ProjectTransfer::Impl::EuroProject(TVAccess& p) const {
  for (const char* f :
       {"ANGEBLOHN1", "ANGEBLOHN2", "ANGEBLOHN3", "AUFWBRUTTO", "AUFWNETTO", "PROZBRUTTO",
        "GEMKOSTENDM", "KUPFERWERT", "BESTELLSUMME", "TR_BRUTTO", "TR_NETTO", "BUERGWERT",
        "BWV1_WERT", "BWV2_WERT", "BWV3_WERT", "BWV4_WERT", "CU_WERT"})
    Euro(p, QString::fromLatin1(f));
  for (int n = 1; n <= 7; ++n)
    for (int k = 1; k <= 3; ++k) {
      Euro(p, QStringLiteral("BRUTTO%1%2").arg(n).arg(k));
      Euro(p, QStringLiteral("NETTO%1%2").arg(n).arg(k));
    }
}

void ProjectTransfer::Impl::EuroPosition(TVAccess& pos) const {
  const TVAccess& project = dst[FKT];
  for (int k = 1; k <= 3; ++k) {
    const QString lohn = QStringLiteral("STDLOHN%1").arg(k);
    if (explorerMark) {
      CopyField(project, QStringLiteral("ANGEBLOHN%1").arg(k), pos, lohn);
      const QString on = QStringLiteral("FESTON%1").arg(k);
      CopyField(project, on, pos, on);
    } else {
      Euro(pos, lohn);
    }
    Euro(pos, QStringLiteral("PREIS%1").arg(k));
    for (int n = 1; n <= 10; ++n) Euro(pos, QStringLiteral("NETTO%1%2").arg(n).arg(k));
    if (explorerMark)
      for (int n = 1; n <= 5; ++n) {
        const QString f = QStringLiteral("FAKTOR%1%2").arg(n).arg(k);
        CopyField(project, f, pos, f);
      }
  }
  for (const char* f : {"EPREIS", "GESAMT", "AKKORD_PREIS"}) Euro(pos, QString::fromLatin1(f));
}

int16_t ProjectTransfer::Impl::InsertChained(TVAccess& t, PendingLink& pending) {
  SetInt(t, "VOR", pending.view ? int64_t(pending.position) : 0);
  SetInt(t, "NAECHST", 0);
  Set(t, "KOMMNR", ProjectKey(targetNumber));
  Set(t, "SELBST", QStringLiteral("00000000"));
  if (const int16_t status = t.Insert(); status != st::kSuccess) return status;
  const uint32_t position = t.Position();
  if (!pending.view) SetInt(dst[FKT], "ERSTEPOS", int64_t(position));
  // Stored with the next link, together with what the position's kind changes meanwhile.
  SetInt(t, "SELBST", int64_t(position));
  StoreLinks(pending, position);
  pending = {&t, position};
  return st::kSuccess;
}

void ProjectTransfer::Impl::StoreLinks(const PendingLink& pending, uint32_t next) {
  if (!pending.view) return;
  TVAccess& t = *pending.view;
  SetInt(t, "NAECHST", int64_t(next));
  if (t.Update() == st::kSuccess) return;
  // A change of the position's kind the file refused (a number taken): the links go alone, on
  // the record as it was written.
  t.SetPosition(pending.position);
  if (t.GetDirect() == st::kSuccess) {
    SetInt(t, "SELBST", int64_t(pending.position));
    SetInt(t, "NAECHST", int64_t(next));
    if (t.Update() == st::kSuccess) return;
  }
  Fail(QStringLiteral("FEHLER Projekt: ") + targetNumber +
       QStringLiteral(" Positionskettung nicht in Ordnung!"));
}

void ProjectTransfer::Impl::CopyCompanions(Table table, const TVAccess& position,
                                           const QString& newPosNr, bool textPosition,
                                           bool markerMode) {
  const CompanionKey& key = table == PTX   ? kPtxKey
                            : table == PXN ? kPxnKey
                            : table == PMA ? kPmaKey
                                           : kMasKey;
  TVAccess& s = src[table];
  TVAccess& t = dst[table];
  if (!s.Active() || !holds[table]) return;
  // Text positions keep their texts in PXN without lot and title, and so do the records of kind
  // "R"; their plain texts stay under the position's lot and title.
  const bool blankGroup = markerMode || (textPosition && table == PXN);
  // The key is built in the target's buffer (the same layout), which the copy overwrites anyway,
  // so that the source view keeps the record it stands on.
  t.Clear();
  t.SetIndexNumber(0);
  Set(t, key.project, ProjectKey(number));
  Set(t, key.lot, blankGroup ? kLotBlanks : Text(position, "LOSNR"));
  Set(t, key.title, blankGroup ? kTitleBlanks : Text(position, "TITELNR"));
  if (key.kennung)
    Set(t, key.kennung, markerMode ? QStringLiteral("T") : Text(position, "KENNUNG"));
  Set(t, key.position, Text(position, "POSNR"));
  SetInt(t, key.sequence, std::numeric_limits<int16_t>::min());
  // The key range of the position: every record whose key begins with these fields.
  std::vector<const char*> prefix{key.project, key.lot, key.title, key.position};
  if (key.kennung) prefix.push_back(key.kennung);
  std::vector<std::string> wanted;
  for (const char* f : prefix) wanted.push_back(t.FieldText(f));
  const auto inside = [&] {
    for (size_t i = 0; i < prefix.size(); ++i)
      if (s.FieldText(prefix[i]) != wanted[i]) return false;
    return true;
  };

  // The record after the last range read begins this one: nothing of this range can lie before
  // it, so the seek is saved.
  int16_t read = st::kSuccess;
  if (!ahead[table] || !inside()) {
    CopyRecord(t, s);
    s.SetIndexNumber(0);
    read = s.GetGreaterOrEqual();
  }
  ahead[table] = false;
  for (; read == st::kSuccess; read = s.GetNext()) {
    if (!inside()) {
      ahead[table] = true;
      break;
    }
    CopyRecord(s, t);
    Set(t, key.project, ProjectKey(targetNumber));
    if (table == PMA && EuroActive()) {
      for (int n = 1; n <= 5; ++n)
        for (int k = 1; k <= 3; ++k) Euro(t, QStringLiteral("Preis%1_%2").arg(n).arg(k));
      for (int n = 1; n <= 4; ++n) Euro(t, QStringLiteral("Ws_Basis_%1").arg(n));
      Euro(t, QStringLiteral("Akkordpreis"));
    }
    if (!newPosNr.isEmpty() && (table == PTX || table == PXN)) {
      Set(t, key.position, TForm_Controll::JustifyKey(newPosNr, 10));
      if (blankGroup) {
        Set(t, key.lot, kLotBlanks);
        Set(t, key.title, kTitleBlanks);
      }
    }
    InsertInto(t);
    Pump();
  }
}

void ProjectTransfer::Impl::FindCompanions(const QString& wanted) {
  for (const Table table : {PTX, PXN, PMA, MAS}) {
    const CompanionKey& key = table == PTX   ? kPtxKey
                              : table == PXN ? kPxnKey
                              : table == PMA ? kPmaKey
                                             : kMasKey;
    TVAccess& s = src[table];
    ahead[table] = false;
    holds[table] = false;
    if (!s.Active()) continue;
    // The project's first record by the key, if there is one; an empty table answers at once.
    s.Clear();
    s.SetIndexNumber(0);
    Set(s, key.project, ProjectKey(wanted));
    SetInt(s, key.sequence, std::numeric_limits<int16_t>::min());
    const int16_t read = s.GetGreaterOrEqual();
    // A failure other than the end is left to the lookups of the positions to meet.
    holds[table] = read != st::kSuccess ? read != st::kEndOfFile && read != st::kKeyNotFound
                                        : Trimmed(s, key.project) == wanted;
  }
}

void ProjectTransfer::Impl::CopyPosition(TVAccess& t, char kz) {
  const TVAccess& s = src[POS];
  const bool textPosition = Trimmed(s, "KENNUNG") == u'T';
  const QString own = QString::number(Whole(t, "SELBST"));
  const bool measurements = mode != TransferMode::Copy || options.copyQuantities;
  switch (kz) {
    case 'A':
    case 'V':
      if (!textPosition) return;
      Set(t, "LOSNR", kLotBlanks);
      Set(t, "TITELNR", kTitleBlanks);
      Set(t, "POSNR", TForm_Controll::JustifyKey(own, 10));
      if (UpdateIn(t)) CopyCompanions(PXN, s, own, true, false);
      return;
    case 'B':
      // Stored with the record's links.
      Set(t, "POSNR", TForm_Controll::JustifyKey(own, 10));
      return;
    case 'P':
      CopyCompanions(PTX, s, {}, false, false);
      CopyCompanions(PXN, s, {}, false, false);
      // The reconciliation prices the rows the target holds: without them it would drop the
      // position's parts list.
      CopyCompanions(PMA, s, {}, false, false);
      if (mode == TransferMode::Copy && options.reconcile && services.ReconcilePosition) {
        for (const QString& line : services.ReconcilePosition(Recalculation::MasterData, t,
                                                              src[POS], level, dst[PMA], dst[FKT]))
          Log(line);
        // Every level's price, the calculation level last: the cost price and total that stay
        // are its own.
        if (services.CalcPosTotal)
          for (int k : {level % 3 + 1, (level + 1) % 3 + 1, level})
            for (const QString& line : services.CalcPosTotal(t, k, dst[FKT])) Log(line);
        // Stored with the record's links.
      }
      if (measurements) CopyCompanions(MAS, s, {}, false, false);
      return;
    case 'X':
      if (textPosition) {
        Set(t, "POSNR", TForm_Controll::JustifyKey(own, 10));
        CopyCompanions(PXN, s, own, true, false);
        CopyCompanions(PTX, s, own, true, false);
        return;
      }
      CopyCompanions(PTX, s, {}, false, false);
      CopyCompanions(PXN, s, {}, false, false);
      CopyCompanions(PMA, s, {}, false, false);
      if (measurements) CopyCompanions(MAS, s, {}, false, false);
      return;
    default:
      return;
  }
}

void ProjectTransfer::Impl::CopyChain(uint32_t erstePos) {
  TVAccess& s = src[POS];
  uint32_t first = erstePos;
  // A first record that is no longer where the project says (a rebuilt file) is found by its own
  // position as the chain stored it.
  s.SetPosition(first);
  if (s.GetDirect() == kInvalidPosition) {
    s.Clear();
    s.SetIndexNumber(kChainSelfKey);
    Set(s, "KOMMNR", ProjectKey(number));
    SetInt(s, "SELBST", int64_t(erstePos));
    if (s.GetEqual() == st::kSuccess) first = s.Position();
  }

  VAccessChainSource source(s);
  ChainWalker walker(source, first);
  PendingLink pending;
  std::array<TVAccess*, 2> views{&dst[POS], &chainTwin};
  size_t turn = 0;
  const bool presets =
      mode == TransferMode::Copy && options.newPresets && services.ReconcilePosition;
  while (walker.Next()) {
    // Not the view of the pending record, which must stay on it.
    TVAccess& t = *views[turn];
    CopyRecord(s, t);
    SetInt(t, "NAECHST", 0);
    SetInt(t, "SELBST", 0);
    SetInt(t, "VOR", 0);
    const QString kind = Text(t, "KZ");
    const char kz = kind.isEmpty() ? ' ' : kind.at(0).toLatin1();
    for (const char* f : {"Ausgeschrieben", "AusNrID", "AufmassMobil", "UNTERPOS", "UNTERPOSNR"})
      SetInt(t, f, 0);

    if (presets) {
      const TVAccess& project = dst[FKT];
      for (int k = 1; k <= 3; ++k) {
        const QString on = QStringLiteral("FESTON%1").arg(k);
        if (Text(s, on) != u"True") CopyField(project, on, t, on);
        for (int n = 1; n <= 5; ++n) {
          const QString f = QStringLiteral("FAKTOR%1%2").arg(n).arg(k);
          CopyField(project, f, t, f);
        }
        for (const QString& line :
             services.ReconcilePosition(Recalculation::Presets, t, s, k, dst[PMA], dst[FKT]))
          Log(line);
      }
      if (services.CalcPosTotal)
        for (const QString& line : services.CalcPosTotal(t, 1, dst[FKT])) Log(line);
    }
    if (EuroActive() && (kz == 'P' || kz == 'X')) {
      EuroPosition(t);
      for (const QString& line : services.CalcPosTotal(t, 1, dst[FKT])) Log(line);
    }
    if (mode == TransferMode::Copy && !options.copyQuantities && kz == 'P')
      for (int n = 2; n <= 40; ++n)
        SetInt(t, QStringLiteral("MENGE%1").arg(n, 2, 10, QChar(u'0')).toLatin1(), 0);

    if (const int16_t inserted = InsertChained(t, pending); inserted != st::kSuccess) {
      // The record is lost to the target: the project is not complete there.
      InsertFailed(t, inserted);
      continue;
    }
    turn ^= 1;
    CopyPosition(t, kz);
    Pump();
  }
  StoreLinks(pending, 0);

  switch (walker.Outcome()) {
    case ChainOutcome::kSelfLink:
      // The target's last record ends the chain already.
      Fail(QStringLiteral("FEHLER Projekt: ") + targetNumber +
           QStringLiteral(" Positionskettung zeigt auf sich selbst! evtl. Positionen nicht "
                          "kopiert!"));
      break;
    case ChainOutcome::kReadFailed:
    case ChainOutcome::kLinkBack:
      Fail(QStringLiteral("FEHLER Projekt: ") + targetNumber +
           QStringLiteral(" Positionskettung nicht in Ordnung!"));
      break;
    default:
      break;
  }
}

void ProjectTransfer::Impl::CopyTerms() {
  TVAccess& s = src[ZBD];
  TVAccess& t = dst[ZBD];
  if (!s.Active()) return;
  s.Clear();
  s.SetIndexNumber(0);
  Set(s, "KommNr", ProjectKey(number));
  SetInt(s, "TRNummer", std::numeric_limits<int16_t>::min());
  for (int16_t read = s.GetGreaterOrEqual(); read == st::kSuccess && Trimmed(s, "KommNr") == number;
       read = s.GetNext()) {
    t.Clear();
    Set(t, "KommNr", ProjectKey(targetNumber));
    for (const char* f :
         {"TRNummer", "Konto", "SkontoProz", "SkontoTage", "FaelligTage", "SkontoText"})
      t.SetFieldValue(f, s.FieldValue(f));
    InsertInto(t);
  }
}

void ProjectTransfer::Impl::CopyGaeb() {
  TVAccess& s = src[GAE];
  TVAccess& t = dst[GAE];
  if (!s.Active()) return;
  s.Clear();
  s.SetIndexNumber(0);
  Set(s, "KommNr", ProjectKey(number));
  if (s.GetEqual() != st::kSuccess || Trimmed(s, "KommNr") != number) return;
  t.Clear();
  Set(t, "KommNr", ProjectKey(targetNumber));
  t.SetFieldValue("OZ", s.FieldValue("OZ"));
  for (int n = 1; n <= 7; ++n)
    for (const char* f : {"Typ", "Bez", "len", "num", "Ausrichtung"}) {
      const std::string name = f + std::to_string(n);
      t.SetFieldValue(name, s.FieldValue(name));
    }
  InsertInto(t);
}

void ProjectTransfer::Impl::CopyPaymentLines() {
  TVAccess& s = src[ZAHL];
  TVAccess& t = dst[ZAHL];
  if (!s.Active()) return;
  s.Clear();
  s.SetIndexNumber(0);
  Set(s, "KOMMNR", ProjectKey(number));
  Set(s, "KZ", QStringLiteral("Z"));
  for (int16_t read = s.GetGreaterOrEqual();
       read == st::kSuccess && Trimmed(s, "KOMMNR") == number && Text(s, "KZ") == u"Z";
       read = s.GetNext()) {
    CopyRecord(s, t);
    Set(t, "KOMMNR", ProjectKey(targetNumber));
    if (EuroActive()) {
      for (int n = 1; n <= 5; ++n) Euro(t, QStringLiteral("EINZELBTR%1").arg(n));
      for (const char* f :
           {"TEILBETRAG", "MWSTBETRAG", "SICHERHEIT", "RABATT", "SkontoBtr", "ZahlBetrag",
            "ZahlBrutto", "ZahlNetto", "ZahlRech", "ZahlSich", "ZahlMwSt", "ZahlRab"})
        Euro(t, QString::fromLatin1(f));
    }
    InsertInto(t);
  }
}

void ProjectTransfer::Impl::CopyPayments() {
  TVAccess& s = src[ZAD];
  TVAccess& t = dst[ZAD];
  if (!s.Active()) return;
  s.Clear();
  s.SetIndexNumber(0);
  Set(s, "KommNr", ProjectKey(number));
  SetInt(s, "RefNr", std::numeric_limits<int32_t>::min());
  for (int16_t read = s.GetGreaterOrEqual(); read == st::kSuccess && Trimmed(s, "KommNr") == number;
       read = s.GetNext()) {
    t.Clear();
    Set(t, "KommNr", ProjectKey(targetNumber));
    for (const char* f : {"RefNr", "RechnNr", "Datum", "Gezahlt", "Skonto", "SkontoProz", "Brutto"})
      t.SetFieldValue(f, s.FieldValue(f));
    InsertInto(t);
  }
}

void ProjectTransfer::Impl::CopyMarkers() {
  TVAccess& s = src[POSTX];
  TVAccess& t = dst[POSTX];
  if (!s.Active()) return;
  s.Clear();
  s.SetIndexNumber(0);
  Set(s, "KOMMNR", ProjectKey(number));
  Set(s, "KZ", QStringLiteral("R"));
  uint32_t previous = 0;
  for (int16_t read = s.GetGreaterOrEqual();
       read == st::kSuccess && Trimmed(s, "KOMMNR") == number && Text(s, "KZ") == u"R";
       read = s.GetNext()) {
    CopyRecord(s, t);
    Set(t, "KOMMNR", ProjectKey(targetNumber));
    if (EuroActive()) Euro(t, QStringLiteral("Wert"));
    // The source's links hold only in the source file; the markers are linked anew below.
    SetInt(t, "VOR", 0);
    SetInt(t, "NAECHST", 0);
    SetInt(t, "SELBST", 0);
    if (!InsertInto(t)) continue;
    const uint32_t position = t.Position();
    const QString own = QString::number(position);
    SetInt(t, "SELBST", int64_t(position));
    Set(t, "POSNR", TForm_Controll::JustifyKey(own, 10));
    UpdateIn(t);
    if (Trimmed(s, "KENNUNG") == u'T') {
      CopyCompanions(PTX, s, own, false, true);
      CopyCompanions(PXN, s, own, false, true);
    }
    if (previous != 0) {
      t.SetPosition(previous);
      if (t.GetDirect() == st::kSuccess) {
        SetInt(t, "NAECHST", int64_t(position));
        UpdateIn(t);
      }
      t.SetPosition(position);
      if (t.GetDirect() == st::kSuccess) {
        SetInt(t, "VOR", int64_t(previous));
        UpdateIn(t);
      }
    }
    previous = position;
  }
}

ProjectTransfer::Impl::Outcome ProjectTransfer::Impl::Process(const QString& wanted) {
  TVAccess& p = src[FKT];
  TVAccess& t = dst[FKT];
  const QString word = TransferKindWord(mode);
  error = false;
  written = false;
  explorerMark = false;
  number = wanted;

  p.Clear();
  p.SetIndexNumber(kProjectKey);
  Set(p, "KEY", ProjectKey(number));
  const int16_t status = p.Active() ? p.GetEqual(btrieve::op::kBiasSingleNoWait) : st::kFileNotOpen;
  if (status == st::kRecordLocked) {
    Log(QStringLiteral("Projekt %1: Bereits im Zugriff!").arg(QuotedProjectNumber(number)));
    return Outcome::Next;
  }
  if (status != st::kSuccess) {
    Log(QStringLiteral("Projekt %1: Bearbeitung nicht möglich (Code %2)!")
            .arg(QuotedProjectNumber(number))
            .arg(status));
    return Outcome::Next;
  }
  // From here on the source record is locked until the project is done.
  struct Release {
    TVAccess& v;
    ~Release() { v.Unlock(); }
  } release{p};
  if (Trimmed(p, "KEY") != number) return Outcome::Next;

  bool ok = false;
  level = Trimmed(p, "AUFEBENE").toInt(&ok);
  if (!ok || level < 1 || level > 3) level = 1;
  if (sink.Action)
    sink.Action(QStringLiteral("Bearbeite Projekt ") + number + QStringLiteral(" ..."));

  // An offer, order or invoice number the target holds already would make the insert fail.
  if ((mode == TransferMode::Copy && !options.resetNumbers) || mode == TransferMode::Import) {
    struct NumberKey {
      int key;
      const char* field;
      const char* word;
    };
    const NumberKey keys[] = {
        {1, "ANGEBOTSNR", "Angebot "}, {2, "AUFTRAGSNR", "Auftrag "}, {3, "RECHNNR", "Rechnung "}};
    for (const NumberKey& k : keys) {
      const QString value = Trimmed(p, k.field);
      if (value.isEmpty()) continue;
      t.Clear();
      t.SetIndexNumber(k.key);
      t.SetFieldValue(k.field, p.FieldValue(k.field));
      if (t.GetEqual() != st::kSuccess) continue;
      const QString text =
          QStringList{QStringLiteral("WARNUNG!"),
                      QString(),
                      QString::fromUtf8(k.word) + value + QStringLiteral(" schon vorhanden!"),
                      QStringLiteral("Projekt trotzdem kopieren und Angebot-,Auftrags-"),
                      QStringLiteral("und Rechnungsnummer für das neue Projekt zurücksetzen?"),
                      QStringLiteral("SONST ABBRUCH DER KOPIERFUNKTION!")}
              .join(u'\r');
      if (!questions->ResetNumbers(text)) return Outcome::Abort;
      options.resetNumbers = true;
      break;
    }
    t.SetIndexNumber(0);
  }

  // One transaction for the project's writes: the engine stores them at once instead of one by
  // one. It is committed however the project ends, so that what was written before a failure
  // stays written; without a transaction the records are stored one by one as they go.
  TVAccessTransaction transaction;
  transaction.Begin();
  Write();
  if (const int16_t committed = transaction.Commit(); committed != st::kSuccess) {
    Fail(QStringLiteral("Projekt %1: Bearbeitung nicht möglich (Code %2)!")
             .arg(QuotedProjectNumber(number))
             .arg(committed));
    written = false;
  }
  return Outcome::Next;
}

void ProjectTransfer::Impl::Write() {
  TVAccess& p = src[FKT];
  TVAccess& t = dst[FKT];
  const QString word = TransferKindWord(mode);
  targetNumber =
      mode == TransferMode::Copy && options.newNumber ? options.newNumberText.trimmed() : number;
  t.Clear();
  t.SetIndexNumber(kProjectKey);
  Set(t, "KEY", ProjectKey(targetNumber));
  if (t.GetEqual() == st::kSuccess) {
    Fail(QStringLiteral("Projekt: ") + number + QStringLiteral(" vorhanden! ") + word +
         (mode == TransferMode::Copy
              ? QStringLiteral(" nicht möglich, vorher löschen oder neue Projektnr. vergeben!")
              : QStringLiteral(" nicht möglich, vorher löschen!")));
    return;
  }
  if (mode == TransferMode::Copy && targetNumber.isEmpty()) {
    Fail(QStringLiteral("ACHTUNG! Projekt nicht kopiert! Projektnummer darf nicht leer sein! Zu "
                        "kopierendes Projekt = ") +
         number);
    return;
  }

  CopyRecord(p, t);
  SetInt(t, "Ausgeschrieben", 0);
  SetInt(t, "AufmassMobil", 0);
  Set(t, "AUSGELAGERT", QStringLiteral("False"));
  SetInt(t, "ShowExpImp", 0);
  SetInt(t, "ERSTEPOS", 0);
  if (mode == TransferMode::Copy) {
    Set(t, "KEY", ProjectKey(targetNumber));
    if (options.unitMultiplier)
      for (int n = 1; n <= 7; ++n)
        for (int k = 1; k <= 3; ++k)
          SetInt(t, QStringLiteral("MULTIPL%1%2").arg(n).arg(k).toLatin1(), 1);
    if (EuroActive()) EuroProject(t);
  }
  if (mode != TransferMode::Export && options.resetNumbers) {
    Set(t, "KENNZ", QStringLiteral("K"));
    for (const char* f : {"ANGEBOTSNR", "AUFTRAGSNR", "RECHNNR", "GUTSCHRNR"}) Set(t, f, QString());
    for (const char* f : {"RechDate", "AuftrDate"}) t.SetFieldValue(f, 0.0);
    SetInt(t, "TRECHNR", 1);
    Set(t, "SCHLUSSRECHN", QStringLiteral("False"));
  }

  // An export of a project without chain writes nothing.
  const uint32_t erstePos = uint32_t(Whole(p, "ERSTEPOS"));
  if (mode == TransferMode::Export && erstePos == 0) {
    Fail(QStringLiteral("FEHLER Projekt: ") + targetNumber +
         QStringLiteral(" Positionskettung nicht in Ordnung!"));
    return;
  }
  // The project record goes first in every run, an export's too: a record the target refuses (an
  // offer number taken) must not leave its chain and texts behind there, where they would stand
  // in the way of a later export of the project.
  t.SetIndexNumber(kProjectKey);
  if (const int16_t inserted = t.Insert(); inserted != st::kSuccess) {
    Fail(QStringLiteral("Projekt %1: Bearbeitung nicht möglich (Code %2)!")
             .arg(QuotedProjectNumber(number))
             .arg(inserted));
    return;
  }
  const uint32_t own = t.Position();

  if (mode == TransferMode::Copy && options.newPresets && services.ShowExplorer) {
    explorerMark = services.ShowExplorer(t);
    t.SetPosition(own);
    t.GetDirect();
    if (controll.Firm().Settings.EuroKonv) Set(t, "Euro_jn", QStringLiteral("True"));
    SetInt(t, "W_DBType", 1);
    SetInt(t, "W_AGB", 1);
  }

  if (erstePos == 0) {
    Fail(QStringLiteral("FEHLER Projekt: ") + targetNumber +
         QStringLiteral(" Positionskettung nicht in Ordnung!"));
    return;
  }
  FindCompanions(number);
  CopyChain(erstePos);
  CopyTerms();
  CopyGaeb();
  if (!options.resetNumbers) {
    CopyPaymentLines();
    CopyPayments();
    CopyMarkers();
  }

  t.SetPosition(own);
  const std::vector<uint8_t> kept(t.RecordBuffer(), t.RecordBuffer() + t.BufferSize());
  // The update goes to the new record, whatever the explorer or a lookup read meanwhile.
  if (t.GetDirect() == st::kSuccess) std::memcpy(t.RecordBuffer(), kept.data(), kept.size());
  if (const int16_t updated = t.Update(); updated != st::kSuccess)
    Fail(QStringLiteral("Projekt %1: Bearbeitung nicht möglich (Code %2)!")
             .arg(QuotedProjectNumber(number))
             .arg(updated));

  if (mode == TransferMode::Export && !error) {
    Set(p, "AUSGELAGERT", QStringLiteral("True"));
    SetInt(p, "ShowExpImp", 0);
    if (const int16_t updated = p.Update(); updated != st::kSuccess)
      Fail(QStringLiteral("Projekt %1: Bearbeitung nicht möglich (Code %2)!")
               .arg(QuotedProjectNumber(number))
               .arg(updated));
  }
  written = !error;
}

ProjectTransfer::ProjectTransfer(TForm_Controll& controll)
    : d_(std::make_unique<Impl>(controll, sink, services)) {}

ProjectTransfer::~ProjectTransfer() {
  d_->CloseTables();
}

ProjectTransferResult ProjectTransfer::Run(TransferMode mode, const QString& source,
                                           const QString& target, const QStringList& selection,
                                           const ProjectTransferOptions& options,
                                           ProjectTransferQuestions& questions) {
  Impl& d = *d_;
  ProjectTransferResult result;
  d.mode = mode;
  d.options = mode == TransferMode::Export ? ProjectTransferOptions{} : options;
  d.questions = &questions;
  result.refusal = CheckTransferDirectories(mode, source, target, d.options);
  if (!result.refusal.isEmpty()) return result;

  const QString word = TransferKindWord(mode);
  if (sink.ClearLog) sink.ClearLog();
  d.Log(word + QStringLiteral(" begonnen um: ") + ServiceLogStamp());
  if (!d.OpenTables(source, target)) {
    d.CloseTables();
    return result;
  }
  result.started = true;

  const int total = int(selection.size());
  if (sink.Progress) sink.Progress(0, total);
  for (int i = 0; i < total; ++i) {
    if (sink.Progress) sink.Progress(i + 1, total);
    const QString number = selection[i].trimmed();
    if (d.Process(number) == Impl::Outcome::Abort) {
      result.aborted = true;
      d.CloseTables();
      return result;
    }
    if (d.written) result.transferred << number;
  }
  d.Log(word + QStringLiteral(" beendet um: ") + ServiceLogStamp());
  d.CloseTables();
  return result;
}

}  // namespace projects
