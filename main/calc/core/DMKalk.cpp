#include "calc/core/DMKalk.h"

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "BTRVDatabase.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RunViewSpec.h"
#include "ThreadComp.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "calc/core/DMKalkRules.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalkRules.h"

namespace calc {

namespace {

const QString kIndexCaption = QStringLiteral("Information");
const QString kIndexText = QStringLiteral("Index außerhalb des zulässigen Bereichs.");

constexpr auto kProgressInterval = std::chrono::milliseconds(20);
// Old records may hold this stray value as a factor; it stands for "no factor given".
constexpr double kTinyFactor = 1.46937E-39;

void ShowIndexMessage(MessageService& messages) {
  messages.Show(MessageKind::Information, kIndexCaption, kIndexText);
}

// A pass's own view of a view given to Init, under client's engine client; nullptr when it does
// not open.
std::unique_ptr<TVAccess> OpenOwn(const TRunViewSpec& spec, const char* prefix,
                                  const TBTRVDatabase& client) {
  if (!spec.valid) return nullptr;
  int16_t status = 0;
  auto view = spec.Open(client, prefix, status);
  if (status != 0) return nullptr;
  return view;
}

bool ReadAt(TVAccess& view, uint32_t position) {
  view.SetPosition(position);
  return view.GetDirect() == 0;
}

void SetFloat(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, vaccess_text::FormatValue(value, TFieldType::ftFloat));
}

// Writes a position row's prices into its chain record through view and updates the record;
// false when it cannot be read or stored (the record then stays as it was).
bool WriteRecord(TVAccess& view, const TKalkZeile& row) {
  if (row.Art != 'P' || row.Satz <= 0) return false;
  if (!ReadAt(view, uint32_t(row.Satz))) return false;
  SetFloat(view, "EPREIS", row.EPreis);
  SetFloat(view, "GESAMT", row.Gesamt);
  for (int l = 1; l <= kCalcLevels; ++l) {
    for (int k = 1; k <= kTotalsRows; ++k)
      SetFloat(view, KindField("NETTO", k, l), row.Netto[k][l]);
    for (int k = 1; k <= kCostKinds; ++k)
      SetFloat(view, KindField("FAKTOR", k, l), row.Faktor[k][l]);
    SetFloat(view, KindField("ZEIT", 1, l), row.Zeit1[l]);
    SetFloat(view, LevelField("PREIS", l), row.Preis[l]);
    SetFloat(view, LevelField("STDLOHN", l), row.StdLohn[l]);
  }
  return view.Update() == 0;
}

// The fields of a chain record that make a row, found by name once per pass.
class ChainFields {
 public:
  explicit ChainFields(const TVAccess& view) : view_(view) {
    kz_ = Index("KZ");
    naechst_ = Index("NAECHST");
    kommNr_ = Index("KOMMNR");
    losNr_ = Index("LOSNR");
    titelNr_ = Index("TITELNR");
    posNr_ = Index("POSNR");
    gruppe_ = Index("GRUPPE");
    posBez1_ = Index("POSBEZ1");
    konto_ = Index("POS_KONTO");
    kennung_ = Index("KENNUNG");
    em_ = Index("EM");
    ePreis_ = Index("EPREIS");
    gesamt_ = Index("GESAMT");
    mwst_ = Index("MWST");
    nachtrag_ = Index("NACHTRAG");
    statDr_ = Index("STATDR");
    for (int l = 1; l <= kCalcLevels; ++l) {
      for (int k = 1; k <= kTotalsRows; ++k) netto_[k][l] = Index(KindField("NETTO", k, l));
      for (int k = 1; k <= kCostKinds; ++k) {
        faktorName_[k][l] = KindField("FAKTOR", k, l);
        faktor_[k][l] = Index(faktorName_[k][l]);
      }
      zeit1_[l] = Index(KindField("ZEIT", 1, l));
      kalkOn_[l] = Index(LevelField("KALKON", l));
      festOn_[l] = Index(LevelField("FESTON", l));
      vkOn_[l] = Index(LevelField("VKON", l));
      preis_[l] = Index(LevelField("PREIS", l));
      stdLohn_[l] = Index(LevelField("STDLOHN", l));
    }
  }

  QString Kind() const { return Text(kz_); }
  QString KommNr() const { return Text(kommNr_).trimmed(); }
  uint32_t Naechst() const { return uint32_t(int64_t(Number(naechst_, "NAECHST"))); }

  // The row of the record in the view's buffer, unpriced; lots and titles without their text.
  TKalkZeile Row(uint32_t position, char kind) const {
    TKalkZeile row;
    row.Satz = int32_t(position);
    row.Art = kind;
    row.LosNr = Text(losNr_);
    row.TitelNr = Text(titelNr_);
    row.PosNr = Text(posNr_);
    row.Gruppe = Text(gruppe_);
    if (kind != 'P') return row;
    row.Bez = Text(posBez1_);
    row.Konto = Text(konto_);
    const QString kennung = Text(kennung_);
    row.Kennung = kennung.isEmpty() ? ' ' : kennung.front().toLatin1();
    const QString unit = Text(em_);
    row.Einheit = unit.isEmpty() ? QStringLiteral(" ") : unit;
    row.Menge = TControllKeys::RoundQuantity(
        controll::FormattedNumberOf(view_, "MENGE01", kQuantityMask), row.Einheit);
    row.EPreis = Number(ePreis_, "EPREIS");
    row.Gesamt = Number(gesamt_, "GESAMT");
    for (int l = 1; l <= kCalcLevels; ++l) {
      for (int k = 1; k <= kTotalsRows; ++k) row.Netto[k][l] = Number(netto_[k][l], "NETTO");
      for (int k = 1; k <= kCostKinds; ++k) row.Faktor[k][l] = Factor(k, l);
      row.Zeit1[l] = Number(zeit1_[l], "ZEIT1");
      row.KalkOn[l] = Flag(kalkOn_[l]);
      row.FestOn[l] = Flag(festOn_[l]);
      row.VKOn[l] = Flag(vkOn_[l]);
      row.Preis[l] = Number(preis_[l], "PREIS");
      row.StdLohn[l] = Number(stdLohn_[l], "STDLOHN");
    }
    row.MwSt = uint8_t(Number(mwst_, "MWST"));
    row.Nachtrag = Flag(nachtrag_);
    row.StatDr = uint8_t(Number(statDr_, "STATDR"));
    return row;
  }

 private:
  int Index(const std::string& name) const { return view_.FieldIndex(name); }
  QString Text(int index) const { return QString::fromStdString(view_.FieldText(index)); }
  double Number(int index, const char* name) const {
    return controll::NumberOf(view_, view_.FieldValue(index), name);
  }
  bool Flag(int index) const { return view_.FieldText(index) == "True"; }
  // As the position engine counts it: the tiny marker and values out of range count 1.
  double Factor(int k, int l) const {
    const double raw = Number(faktor_[k][l], "FAKTOR");
    if (raw != 0 && std::abs(raw / kTinyFactor - 1) < 1e-5) return 1;
    return CountedFactor(controll::FormattedNumberOf(view_, faktorName_[k][l], kFactorMask));
  }

  const TVAccess& view_;
  int kz_, naechst_, kommNr_, losNr_, titelNr_, posNr_, gruppe_, posBez1_, konto_, kennung_, em_;
  int ePreis_, gesamt_, mwst_, nachtrag_, statDr_;
  int netto_[kTotalsRows + 1][kCalcLevels + 1] = {};
  int faktor_[kCostKinds + 1][kCalcLevels + 1] = {};
  std::string faktorName_[kCostKinds + 1][kCalcLevels + 1];
  int zeit1_[kCalcLevels + 1] = {}, kalkOn_[kCalcLevels + 1] = {}, festOn_[kCalcLevels + 1] = {};
  int vkOn_[kCalcLevels + 1] = {}, preis_[kCalcLevels + 1] = {}, stdLohn_[kCalcLevels + 1] = {};
};

}  // namespace

struct TDMKalk::State {
  // A request for the totals pass: the level in use when it was made and its flags.
  struct TotalsRequest {
    int level = 1;
    bool recalcRows = false;
    bool writeBack = false;
  };

  // What a pass works with, fixed on the caller's thread before its worker starts; the worker
  // reads nothing else of the module but the shared part below.
  struct PassInput {
    uint64_t generation = 0;
    uint64_t list = 0;  // the list a totals pass works on
    KalkPricing pricing;
    int titleDepth = 1;
    TRunViewSpec chain, lots, titles;
    // Loading pass.
    QString kommNr;
    uint32_t startPos = 0;
    uint32_t currentPos = 0;
    // Totals pass.
    bool recalcRows = false;
    bool writeBack = false;
    KalkVatRates vat = {};
  };

  State(TDMKalk* owner, const TFirmSettings& firm) : owner(owner), firm(firm) {
    // Until Init reads the project's: every row priced as it is.
    for (auto& kind : multipl)
      for (double& m : kind) m = 1;
  }

  TDMKalk* const owner;
  const TFirmSettings& firm;

  // ---- Shared with the passes, under mutex.
  mutable std::mutex mutex;
  std::vector<TKalkZeile> rows;
  // Per row: a number new with every store, so that a pass does not store over a row changed
  // since it copied it.
  std::vector<uint64_t> stamps;
  uint64_t lastStamp = 0;
  uint64_t list = 0;  // counts the lists: a new load starts a new one
  std::unordered_map<int32_t, PercentRange> ranges;  // of the percentage rows, by `Satz`
  TKalkTotals totals = {};
  int currentIndex = -1;
  bool loaded = false;

  // ---- The caller's thread only.
  int level = 1;
  KalkMultipliers multipl = {};
  double gemKosten = 0, gemKostenDM = 0;
  int titleDepth = 1;
  QString kommNr;
  uint32_t startPos = 0, currentPos = 0;
  TVAccess* fkt = nullptr;
  TVAccess* chain = nullptr;
  TRunViewSpec chainSpec, lotSpec, titleSpec;
  uint64_t generation = 0;  // events of an earlier generation are dropped
  bool stopping = false;
  bool loadPending = false;
  std::deque<TotalsRequest> totalsPending;
  std::unique_ptr<TThreadComp> loader, totaller;
  PassInput loadIn, totalsIn;
  std::atomic<bool> loadCompleted{false};

  // ---- Rows under the lock.
  void Stored(int index) { stamps[size_t(index)] = ++lastStamp; }
  bool Has(int index) const { return index >= 0 && size_t(index) < rows.size(); }
  std::optional<PercentRange> RangeOf(const TKalkZeile& row) const {
    if (!row.IsPercent()) return std::nullopt;
    const auto at = ranges.find(row.Satz);
    if (at == ranges.end()) return std::nullopt;
    return at->second;
  }

  // The list as the percentage bases walk it: the rows copied out a few at a time, each walk
  // from the rows as they are when it begins.
  class LockedRows : public KalkRowSource {
   public:
    explicit LockedRows(const State& s) : s_(s) {}
    const TKalkZeile* Row(int index) const override {
      if (index <= last_ || index >= first_ + count_) Fill(index);
      last_ = index;
      return index - first_ < count_ ? &batch_[size_t(index - first_)] : nullptr;
    }

   private:
    static constexpr int kBatch = 64;

    void Fill(int index) const {
      if (batch_.empty()) batch_.resize(kBatch);
      first_ = index;
      count_ = 0;
      std::lock_guard lock(s_.mutex);
      for (; count_ < kBatch && s_.Has(index + count_); ++count_)
        CopyForBase(batch_[size_t(count_)], s_.rows[size_t(index + count_)]);
    }

    // What a percentage base reads of a row.
    static void CopyForBase(TKalkZeile& to, const TKalkZeile& from) {
      to.Satz = from.Satz;
      to.Art = from.Art;
      to.LosNr = from.LosNr;
      to.TitelNr = from.TitelNr;
      to.PosNr = from.PosNr;
      to.Einheit = from.Einheit;
      to.Menge = from.Menge;
      to.Gesamt = from.Gesamt;
      to.StatDr = from.StatDr;
      to.Nachtrag = from.Nachtrag;
      std::memcpy(to.Preis, from.Preis, sizeof to.Preis);
      std::memcpy(to.Netto, from.Netto, sizeof to.Netto);
      std::memcpy(to.Faktor, from.Faktor, sizeof to.Faktor);
    }

    const State& s_;
    mutable std::vector<TKalkZeile> batch_;
    mutable int first_ = 0, count_ = 0, last_ = -1;
  };

  KalkPricing Pricing(int atLevel) const {
    KalkPricing p;
    p.level = atLevel;
    p.gemKosten = gemKosten;
    p.gemKostenDM = gemKostenDM;
    for (int k = 1; k <= kTotalsRows; ++k)
      for (int l = 1; l <= kCalcLevels; ++l) p.multipl[k][l] = multipl[k][l];
    return p;
  }

  void ReadMultipliers(int l) {
    for (int k = 1; k <= kCostKinds; ++k)
      multipl[k][l] = CountedMultiplier(
          controll::FormattedNumberOf(*fkt, KindField("MULTIPL", k, l), kFactorMask));
    multipl[6][l] = multipl[7][l] = 1;
  }

  // ---- Events: kept in order here and delivered on the caller's thread, dropped when the
  // module was set up anew since. The hand-off carries no data of its own: what the passes
  // report passes through this queue under its lock.
  struct Event {
    uint64_t generation;
    char kind;  // 'P' Progress, 'C' CurrentRow, 'L' LoadDone, 'T' TotalsDone
    int a, b;
  };
  mutable std::mutex eventsMutex;
  mutable std::deque<Event> events;
  mutable bool wakePosted = false;

  void Post(uint64_t gen, char kind, int a = 0, int b = 0) const {
    bool wake = false;
    {
      std::lock_guard lock(eventsMutex);
      events.push_back({gen, kind, a, b});
      wake = !wakePosted;
      wakePosted = true;
    }
    if (wake) QMetaObject::invokeMethod(owner, "DeliverEvents", Qt::QueuedConnection);
  }

  // One event at a time, so that a handler that serves the event loop keeps the order.
  std::optional<Event> NextEvent() {
    std::lock_guard lock(eventsMutex);
    if (events.empty()) {
      wakePosted = false;
      return std::nullopt;
    }
    const Event e = events.front();
    events.pop_front();
    return e;
  }

  // Progress of a pass: at most one per interval, the end always.
  class ProgressPost {
   public:
    ProgressPost(const State& s, uint64_t gen) : s_(s), gen_(gen) {}
    void Report(int count, int position) {
      const auto now = std::chrono::steady_clock::now();
      if (sent_ && now - last_ < kProgressInterval) return;
      sent_ = true;
      last_ = now;
      Send(count, position);
    }
    void End() { Send(0, 0); }

   private:
    void Send(int count, int position) { s_.Post(gen_, 'P', count, position); }
    const State& s_;
    const uint64_t gen_;
    bool sent_ = false;
    std::chrono::steady_clock::time_point last_;
  };

  // ---- The workers.
  void MakeWorkers() {
    loader = std::make_unique<TThreadComp>(owner->messages_);
    loader->OnExecute = [this](TThreadComp* comp) { RunLoad(*comp); };
    loader->OnTerminating = [this](TThreadComp*) { LoadEnded(); };
    totaller = std::make_unique<TThreadComp>(owner->messages_);
    totaller->OnExecute = [this](TThreadComp* comp) { RunTotals(*comp); };
    totaller->OnTerminating = [this](TThreadComp*) { TotalsEnded(); };
  }

  // Stops both passes and waits for them; their events still queued are dropped.
  void StopWorkers() {
    stopping = true;
    loader.reset();
    totaller.reset();
    stopping = false;
    loadPending = false;
    totalsPending.clear();
    ++generation;
  }

  bool LoadRunning() const {
    return loadPending || (loader && loader->State() != TThreadState::tsStop);
  }
  bool TotalsRunning() const {
    return !totalsPending.empty() || (totaller && totaller->State() != TThreadState::tsStop);
  }

  void StartLoadNow() {
    {
      std::lock_guard lock(mutex);
      rows.clear();
      stamps.clear();
      ranges.clear();
      ++list;
      currentIndex = -1;
      loaded = false;
    }
    loadIn = PassInput{};
    loadIn.generation = generation;
    loadIn.pricing = Pricing(level);
    loadIn.titleDepth = titleDepth;
    loadIn.chain = chainSpec;
    loadIn.lots = lotSpec;
    loadIn.titles = titleSpec;
    loadIn.kommNr = kommNr;
    loadIn.startPos = startPos;
    loadIn.currentPos = currentPos;
    loadCompleted = false;
    loader->SetState(TThreadState::tsRun);
  }

  void LoadEnded() {
    if (stopping) return;
    loader->SetState(TThreadState::tsStop);
    if (loadPending) {
      loadPending = false;
      StartLoadNow();
      return;
    }
    // Announced before the totals pass of the new list reports anything.
    Post(generation, 'L');
    if (loadCompleted) RequestTotals(false, false);
  }

  void RequestTotals(bool recalcRows, bool writeBack) {
    if (!TotalsRunning()) {
      StartTotalsNow({level, recalcRows, writeBack});
      return;
    }
    // Kept for the rerun; requests of one level are run once, with every row recalculated or
    // written back that any of them asked for.
    if (!totalsPending.empty() && totalsPending.back().level == level) {
      totalsPending.back().recalcRows |= recalcRows;
      totalsPending.back().writeBack |= writeBack;
    } else {
      totalsPending.push_back({level, recalcRows, writeBack});
    }
  }

  void StartTotalsNow(const TotalsRequest& request) {
    totalsIn = PassInput{};
    totalsIn.generation = generation;
    {
      std::lock_guard lock(mutex);
      totalsIn.list = list;
    }
    totalsIn.pricing = Pricing(request.level);
    totalsIn.titleDepth = titleDepth;
    totalsIn.chain = chainSpec;
    totalsIn.recalcRows = request.recalcRows;
    totalsIn.writeBack = request.writeBack;
    for (int key = 1; key <= 5; ++key) totalsIn.vat[size_t(key)] = firm.MwStS[size_t(key - 1)];
    totaller->SetState(TThreadState::tsRun);
  }

  void TotalsEnded() {
    if (stopping) return;
    totaller->SetState(TThreadState::tsStop);
    if (!totalsPending.empty()) {
      const TotalsRequest next = totalsPending.front();
      totalsPending.pop_front();
      StartTotalsNow(next);
      return;
    }
    Post(generation, 'T');
  }

  // ---- The loading pass, on the loader's worker.
  void RunLoad(TThreadComp& comp) {
    const PassInput& in = loadIn;
    ProgressPost progress(*this, in.generation);
    const TBTRVDatabase client("DMKalkLoad");
    const auto chainView = OpenOwn(in.chain, "DMKalkLoad_", client);
    const auto lotView = OpenOwn(in.lots, "DMKalkLoad_", client);
    const auto titleView = OpenOwn(in.titles, "DMKalkLoad_", client);
    if (chainView) Load(comp, in, *chainView, lotView.get(), titleView.get(), progress);
    const bool completed = !comp.Terminated();
    if (completed) {
      std::lock_guard lock(mutex);
      loaded = true;
    }
    loadCompleted = completed;
    progress.End();
  }

  void Load(TThreadComp& comp, const PassInput& in, TVAccess& view, TVAccess* lots,
            TVAccess* titles, ProgressPost& progress) {
    const ChainFields fields(view);
    const LockedRows source(*this);
    KalkParents parents(in.titleDepth);
    std::unordered_set<uint32_t> passed;
    // A link back to a record already passed (a cycle) ends the walk like a failed read.
    for (uint32_t at = in.startPos; at != 0 && !comp.Terminated() && passed.insert(at).second;
         at = fields.Naechst()) {
      if (!ReadAt(view, at)) break;
      const QString kz = fields.Kind();
      const QString number = fields.KommNr();
      if (number != in.kommNr && !(number.isEmpty() && kz == QLatin1String("B"))) break;
      const char kind = kz.isEmpty() ? ' ' : kz.front().toLatin1();
      if (kind != 'L' && kind != 'T' && kind != 'P') continue;

      TKalkZeile row = fields.Row(at, kind);
      std::optional<PercentRange> range;
      if (kind == 'L' && lots && ReadAt(*lots, at))
        row.Bez = QString::fromStdString(lots->FieldText("L_BEZ1"));
      if (kind == 'T' && titles && ReadAt(*titles, at))
        row.Bez = QString::fromStdString(titles->FieldText("T_BEZ1"));
      if (kind == 'P') {
        if (row.IsPercent()) range = PercentRange::Read(view);
        PriceRow(row, in.pricing, range ? &*range : nullptr, source);
      }

      int index = -1;
      bool current = false;
      {
        std::lock_guard lock(mutex);
        rows.push_back(row);
        stamps.push_back(0);
        index = int(rows.size()) - 1;
        Stored(index);
        if (range) ranges[row.Satz] = *range;
        if (currentIndex < 0 && in.currentPos != 0 && at == in.currentPos) {
          currentIndex = index;
          current = true;
        }
        if (kind == 'P')
          for (const int parent : parents.Targets())
            if (Has(parent)) {
              AddToParent(rows[size_t(parent)], row);
              Stored(parent);
            }
      }
      progress.Report(0, index);
      if (current) Post(in.generation, 'C', index);
      parents.Enter(index, row);
    }
  }

  // ---- The totals pass, on the totaller's worker.
  void RunTotals(TThreadComp& comp) {
    const PassInput& in = totalsIn;
    ProgressPost progress(*this, in.generation);
    // The write-back goes under an engine client of its own: a transaction the caller's thread
    // begins or aborts meanwhile neither takes it in nor undoes it.
    const TBTRVDatabase client("DMKalkTotals");
    const auto chainView = in.writeBack ? OpenOwn(in.chain, "DMKalkTotals_", client) : nullptr;
    const LockedRows source(*this);
    KalkParents parents(in.titleDepth);
    TKalkTotals sums = {};
    bool whole = true;
    for (int i = 0;; ++i) {
      if (comp.Terminated()) {
        whole = false;
        break;
      }
      TKalkZeile row;
      uint64_t stamp = 0;
      int count = 0;
      std::optional<PercentRange> range;
      {
        std::lock_guard lock(mutex);
        // A new load replaced the list: these totals are of no list any more.
        if (list != in.list) {
          whole = false;
          break;
        }
        if (!Has(i)) break;
        row = rows[size_t(i)];
        stamp = stamps[size_t(i)];
        count = int(rows.size());
        range = RangeOf(row);
      }
      progress.Report(count, i + 1);
      if (row.Art == 'L' || row.Art == 'T') {
        parents.Enter(i, row);
        std::lock_guard lock(mutex);
        if (list == in.list && Has(i)) {
          ClearSums(rows[size_t(i)]);
          Stored(i);
        }
        continue;
      }
      if (!CountsInTotals(row)) continue;
      bool changed = false;
      if (in.recalcRows || row.IsPercent()) {
        PriceRow(row, in.pricing, range ? &*range : nullptr, source);
        changed = true;
      }
      if (chainView && WriteRecord(*chainView, row)) {
        row.Geaendert = false;
        changed = true;
      }
      AddToTotals(sums, row, in.pricing, in.vat);
      std::lock_guard lock(mutex);
      if (list != in.list) continue;
      if (changed && Has(i) && stamps[size_t(i)] == stamp) {
        rows[size_t(i)] = row;
        Stored(i);
      }
      for (const int parent : parents.Targets())
        if (Has(parent)) {
          AddToParent(rows[size_t(parent)], row);
          Stored(parent);
        }
    }
    if (whole) {
      std::lock_guard lock(mutex);
      totals = sums;
    }
    progress.End();
  }
};

TDMKalk::TDMKalk(const TFirmSettings& firm, MessageService& messages, QObject* parent)
    : QObject(parent), messages_(messages), d_(std::make_unique<State>(this, firm)) {
  d_->MakeWorkers();
}

TDMKalk::~TDMKalk() {
  d_->StopWorkers();
}

void TDMKalk::DeliverEvents() {
  const QPointer<TDMKalk> alive(this);
  while (alive) {
    const std::optional<State::Event> e = d_->NextEvent();
    if (!e) return;
    if (e->generation != d_->generation) continue;
    switch (e->kind) {
      case 'P':
        emit Progress(e->a, e->b);
        break;
      case 'C':
        emit CurrentRow(e->a);
        break;
      case 'L':
        emit LoadDone();
        break;
      default:
        emit TotalsDone();
        break;
    }
  }
}

void TDMKalk::Init(int level, TVAccess& fkt, TVAccess& lots, TVAccess& titles, TVAccess& chain,
                   const QString& kommNr, uint32_t startPos) {
  CheckLevel(level);
  State& s = *d_;
  s.StopWorkers();
  s.MakeWorkers();
  {
    std::lock_guard lock(s.mutex);
    s.rows.clear();
    s.stamps.clear();
    s.ranges.clear();
    ++s.list;
    s.totals = {};
    s.currentIndex = -1;
    s.loaded = false;
  }
  s.level = level;
  s.fkt = &fkt;
  s.chain = &chain;
  s.chainSpec = TRunViewSpec::Of(&chain);
  s.lotSpec = TRunViewSpec::Of(&lots);
  s.titleSpec = TRunViewSpec::Of(&titles);
  s.kommNr = kommNr.trimmed();
  s.startPos = startPos;
  s.currentPos = chain.Position();
  for (int l = 1; l <= kCalcLevels; ++l) s.ReadMultipliers(l);
  s.gemKosten = controll::NumberOf(fkt, "GEMKOSTEN");
  s.gemKostenDM = controll::NumberOf(fkt, "GEMKOSTENDM");
  s.titleDepth = TitleDepthOf(QString::fromStdString(fkt.FieldText("GAEB_OS")));
}

void TDMKalk::StartLoad() {
  State& s = *d_;
  if (!s.chain) return;
  if (s.LoadRunning()) {
    s.loadPending = true;
    return;
  }
  s.StartLoadNow();
}

int TDMKalk::RowCount() const {
  std::lock_guard lock(d_->mutex);
  return int(d_->rows.size());
}

bool TDMKalk::GetRow(int index, TKalkZeile& row) const {
  {
    std::lock_guard lock(d_->mutex);
    if (d_->Has(index)) {
      row = d_->rows[size_t(index)];
      return true;
    }
  }
  ShowIndexMessage(messages_);
  return false;
}

bool TDMKalk::SetRow(int index, const TKalkZeile& row) {
  {
    std::lock_guard lock(d_->mutex);
    if (d_->Has(index)) {
      d_->rows[size_t(index)] = row;
      d_->Stored(index);
      return true;
    }
  }
  ShowIndexMessage(messages_);
  return false;
}

int TDMKalk::AddRow(const TKalkZeile& row) {
  std::lock_guard lock(d_->mutex);
  d_->rows.push_back(row);
  d_->stamps.push_back(0);
  const int index = int(d_->rows.size()) - 1;
  d_->Stored(index);
  return index;
}

int TDMKalk::FindRow(char kind, const TKalkZeile& row) const {
  const QString losNr = row.LosNr.trimmed();
  const QString titelNr = row.TitelNr.trimmed();
  const QString posNr = row.PosNr.trimmed();
  std::lock_guard lock(d_->mutex);
  for (size_t i = 0; i < d_->rows.size(); ++i) {
    const TKalkZeile& r = d_->rows[i];
    if (r.Art != kind || r.LosNr.trimmed() != losNr) continue;
    if ((kind == 'T' || kind == 'P') && !titelNr.isEmpty() && r.TitelNr.trimmed() != titelNr)
      continue;
    if (kind == 'P' && !posNr.isEmpty() && r.PosNr.trimmed() != posNr) continue;
    return int(i);
  }
  return 0;
}

void TDMKalk::CalcRow(TKalkZeile& row, int index, bool startTotals) {
  State& s = *d_;
  if (index >= RowCount()) {
    ShowIndexMessage(messages_);
    return;
  }
  if (row.Art == 'P') {
    std::optional<PercentRange> range;
    {
      std::lock_guard lock(s.mutex);
      range = s.RangeOf(row);
    }
    PriceRow(row, s.Pricing(s.level), range ? &*range : nullptr, State::LockedRows(s));
  }
  if (index < 0) return;
  bool changed = false;
  {
    std::lock_guard lock(s.mutex);
    if (!s.Has(index)) return;
    TKalkZeile& stored = s.rows[size_t(index)];
    TKalkZeile compared = row;
    compared.Geaendert = stored.Geaendert;
    changed = !(compared == stored);
    if (changed) {
      row.Geaendert = true;
      stored = row;
      s.Stored(index);
    }
  }
  if (changed && startTotals) s.RequestTotals(false, false);
}

void TDMKalk::WriteRow(int index) {
  State& s = *d_;
  TKalkZeile row;
  uint64_t stamp = 0;
  {
    std::lock_guard lock(s.mutex);
    if (s.Has(index)) {
      row = s.rows[size_t(index)];
      stamp = s.stamps[size_t(index)];
    } else {
      index = -1;
    }
  }
  if (index < 0) {
    ShowIndexMessage(messages_);
    return;
  }
  if (!s.chain || !WriteRecord(*s.chain, row)) return;
  std::lock_guard lock(s.mutex);
  // A row changed since it was copied keeps its mark: what was written is not its state.
  if (s.Has(index) && s.stamps[size_t(index)] == stamp) {
    s.rows[size_t(index)].Geaendert = false;
    s.Stored(index);
  }
}

void TDMKalk::StartTotals(bool recalcRows, bool writeBack) {
  d_->RequestTotals(recalcRows, writeBack);
}

void TDMKalk::SetLevel(int level) {
  CheckLevel(level);
  State& s = *d_;
  s.level = level;
  if (s.fkt) s.ReadMultipliers(level);
  s.RequestTotals(true, false);
}

int TDMKalk::Level() const {
  return d_->level;
}

TKalkTotals TDMKalk::Totals() const {
  std::lock_guard lock(d_->mutex);
  return d_->totals;
}

double TDMKalk::Multipl(int kind, int level) const {
  if (kind < 1 || kind > kTotalsRows || level < 1 || level > kCalcLevels) return 0;
  return d_->multipl[kind][level];
}

void TDMKalk::SetMultipl(int kind, int level, double value) {
  // Rows 6 and 7 always count 1.
  if (kind < 1 || kind > kCostKinds || level < 1 || level > kCalcLevels) return;
  d_->multipl[kind][level] = CountedMultiplier(value);
}

int TDMKalk::LastIndex() const {
  return RowCount() - 1;
}

int TDMKalk::CurrentIndex() const {
  std::lock_guard lock(d_->mutex);
  return d_->currentIndex;
}

void TDMKalk::SetCurrentIndex(int index) {
  std::lock_guard lock(d_->mutex);
  d_->currentIndex = index;
}

bool TDMKalk::Loaded() const {
  std::lock_guard lock(d_->mutex);
  return d_->loaded;
}

bool TDMKalk::LoadRunning() const {
  return d_->LoadRunning();
}

bool TDMKalk::TotalsRunning() const {
  return d_->TotalsRunning();
}

int TDMKalk::TitleDepth() const {
  return d_->titleDepth;
}

double TDMKalk::GemKosten() const {
  return d_->gemKosten;
}

double TDMKalk::GemKostenDM() const {
  return d_->gemKostenDM;
}

}  // namespace calc
