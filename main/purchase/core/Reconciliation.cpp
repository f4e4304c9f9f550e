/*
 * Writes the unit prices of order rows back into the project positions they came from, after the
 * user has agreed. The rows pass in order through a run object that holds one project at a time: a
 * change of project number commits and unlocks the previous project, then locks the next and
 * begins its transaction. For each row the position is calculated, its net material price replaced
 * directly or through its parts list, the factor adjusted if asked, and the position calculated
 * again and stored. A failure aborts the current project's transaction, and its following rows are
 * skipped until the project number changes. The record buffers of the three views are shared by
 * these steps, so their order matters.
 */
#include "purchase/core/Reconciliation.h"

#include <QSet>
#include <exception>
#include <memory>
#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/PosKalk.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace st = btrieve::status;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMaterial = 2;  // the material cost kind of the engine

QString Caption() {
  return QString::fromLatin1(kReconcileCaption);
}

std::string Text(const QString& text) {
  return text.toStdString();
}

// "NETTO2" + level, "Preis2_" + level ...
std::string Leveled(const char* stem, int level) {
  // Level 3 turns "NETTO2" into "NETTO23" and "Preis2_" into "Preis2_3"; the digit 2 before the
  // level belongs to the stem.
  return stem + std::to_string(level);
}

QString NotReconciled(const QString& lead) {
  return lead + kCrLf + QStringLiteral("Die Daten können nicht abgeglichen werden!");
}

// One run: the project being worked, its lock and its transaction.
class ReconcileRun {
 public:
  ReconcileRun(const TReconcileViews& views, TPos_Kalk& kalk, MessageService& messages,
               TReconcileMode mode, const TReconcileOptions& options, TReconcileResult& result)
      : views_(views),
        kalk_(kalk),
        messages_(messages),
        mode_(mode),
        options_(options),
        result_(result) {}
  // Finish can run twice without harm, because the first call clears open_ and locked_.
  ~ReconcileRun() { Finish(); }

  void Row(const TOrderRow& row) {
    const QString project = row.KommNr.trimmed();
    // Only neighbouring rows share a transaction. With rows of projects A, B, A, project A is
    // opened and committed twice, so grouped rows mean fewer commits.
    if (!started_ || project != project_) {
      Finish();
      Start(project);
    }
    // Start left the project closed, or an earlier row failed; the remaining rows of this stretch
    // do nothing.
    if (!open_) return;
    // An exception from the calculation must not leave a half-worked project open, so it takes the
    // same path as a refused write, with its own text in the message.
    try {
      if (const TOrderWriteFault fault = Position(row); fault.Failed()) Fail(fault);
    } catch (const std::exception& error) {
      Fail({QStringLiteral("LTP"), 0}, QString::fromUtf8(error.what()));
    }
  }

  // Commits the project's writes and releases its lock.
  void Finish() {
    // Commit comes before Unlock, so no other workstation can lock the project while its writes
    // are still pending. Positions are counted only after a successful commit; when it fails, Fail
    // has set written_ to 0 and nothing is added.
    if (open_) {
      if (const int16_t s = transaction_->Commit(); s != st::kSuccess)
        Fail({QStringLiteral("LTP"), s});
      else
        result_.positions += written_;
    }
    transaction_.reset();
    open_ = false;
    // Outside the block above, because a project can be locked without being open: after a failed
    // Begin or after Fail the lock is still held and is released here.
    if (locked_) views_.projects.Unlock();
    locked_ = false;
  }

 private:
  // Leaves open_ true only when the record was read and the transaction has begun. Every other way
  // out reports the project and leaves open_ false, which makes Row skip its rows.
  void Start(const QString& project) {
    started_ = true;
    project_ = project;
    written_ = 0;
    TVAccess& fkt = views_.projects;
    fkt.SetIndexNumber(6);
    fkt.Clear();
    fkt.SetFieldValue("KEY", Text(TControllKeys::LeftJustify(project, 10)));
    // Locked whether or not the firm asks for record locking: the writes of a run must not be
    // lost to another workstation's.
    const uint16_t lock = options_.lockBias;
    const int16_t status = fkt.GetEqual(lock);
    if (status != st::kSuccess) {
      if (status == st::kRecordLocked || status == st::kFileLocked)
        Report(NotReconciled(QStringLiteral("Das Projekt ") + project +
                             QStringLiteral(" wird bearbeitet!!!")));
      else if (status == st::kKeyNotFound)
        Report(NotReconciled(QStringLiteral("Projekt ") + project +
                             QStringLiteral(" nicht gefunden!!!")));
      else
        Report(
            NotReconciled(QStringLiteral("Das Projekt %1 konnte nicht gelesen werden (Status %2).")
                              .arg(project)
                              .arg(status)));
      return;
    }
    // A lockBias of 0 reads without a lock, and then there is nothing for Finish to release.
    locked_ = lock != 0;
    // Each project on its own level: one without a level is not priced on the previous one's.
    const int level = int(controll::NumberOf(fkt, "AUFEBENE"));
    // Levels 1 to 3 are taken as they are; 0, 4 or a negative number becomes 1. The value ends up
    // in field names such as "NETTO21", so it must stay in this range.
    level_ = level >= 1 && level <= 3 ? level : 1;
    transaction_ = std::make_unique<TVAccessTransaction>();
    if (const int16_t s = transaction_->Begin(); s != st::kSuccess) {
      transaction_.reset();
      Report(OrderWriteFaultText(NotReconciled(QStringLiteral("Projekt ") + project),
                                 {QStringLiteral("LTP"), s}));
      return;
    }
    open_ = true;
  }

  // The project position of the row, priced anew. A position or parts-list record not found is
  // passed over.
  TOrderWriteFault Position(const TOrderRow& row) {
    TVAccess& pos = views_.positions;
    pos.SetIndexNumber(0);
    pos.Clear();
    pos.SetFieldValue("KZ", Text(row.KZ));
    pos.SetFieldValue("KOMMNR", Text(TControllKeys::LeftJustify(project_, 10)));
    pos.SetFieldValue("LOSNR", Text(TControllKeys::LeftJustify(row.LosNr, 2)));
    pos.SetFieldValue("TITELNR", Text(TControllKeys::JustifyKey(row.TitelNr, 10)));
    pos.SetFieldValue("POSNR", Text(TControllKeys::JustifyKey(row.PosNr, 10)));
    pos.SetFieldValue("ART", int64_t(0));
    if (pos.GetEqual() != st::kSuccess) return {};

    // The first calculation runs on the old price. Its material value has to be copied now,
    // because the net value changes below and the second calculation uses the same kalk_.
    kalk_.CalcPosTotal(views_.projects, pos, level_);
    const double sellingValue = kalk_.ErgWert[kMaterial];
    const double price = ReconcilePrice(row);
    const std::string net = Leveled("NETTO2", level_);
    const QString article = row.ArtikelNr.trimmed();
    // The row's article is either the position's own, whose net value is then the price itself, or
    // a material in its parts list. An article found in neither place changes no price, yet the
    // position is still recalculated, stored and counted.
    if (FieldString(pos, "POS_KONTO") == article) {
      pos.SetFieldValue(net, price);
    } else if (const TOrderWriteFault fault = Parts(row, article, price); fault.Failed()) {
      return fault;
    }
    // Keeps the material selling value by moving the factor: with a selling value of 150 and a new
    // net of 120 the factor becomes 1.25, and 120 * 1.25 is 150 again. If either number is zero
    // the stored factor stays, which also avoids a division by zero.
    if (mode_ == TReconcileMode::Factors) {
      const double newNet = controll::NumberOf(pos, net);
      if (sellingValue != 0 && newNet != 0)
        pos.SetFieldValue(Leveled("FAKTOR2", level_), sellingValue / newNet);
    }
    // Has to follow the price and factor changes and precede Update, so that the record is stored
    // in its recalculated state.
    kalk_.CalcPosTotal(views_.projects, pos, level_);
    if (const int16_t s = pos.Update(); s != st::kSuccess) return {QStringLiteral("LTP"), s};
    ++written_;
    return {};
  }

  // Every material record of the article in the position's parts list gets the price; the
  // position's net material value follows by the difference.
  TOrderWriteFault Parts(const TOrderRow& row, const QString& article, double price) {
    TVAccess& pma = views_.parts;
    const std::string priceField = Leveled("Preis2_", level_);
    // The parts are numbered from 1 without gaps; the first number that cannot be read ends the
    // list. The key is rebuilt on each round because the previous read has filled the same buffer.
    // One article may occur several times, so a match does not end the search.
    for (int64_t k = 1;; ++k) {
      pma.SetIndexNumber(0);
      pma.Clear();
      pma.SetFieldValue("KommNr", Text(TControllKeys::LeftJustify(project_, 10)));
      pma.SetFieldValue("LosNr", Text(TControllKeys::LeftJustify(row.LosNr, 2)));
      pma.SetFieldValue("Titel", Text(TControllKeys::JustifyKey(row.TitelNr, 10)));
      pma.SetFieldValue("PosNr", Text(TControllKeys::JustifyKey(row.PosNr, 10)));
      pma.SetFieldValue("Naechst", k);
      if (pma.GetEqual() != st::kSuccess) return {};
      if (FieldString(pma, "Art1") != QLatin1String("M") || FieldString(pma, "Konto") != article)
        continue;
      // The order is fixed: the old value is taken off while the old price is still in the record,
      // then the new one is added. With quantity 3, factor 1 and a price going from 10 to 12, 30
      // leaves and 36 enters, so a net of 100 becomes 106.
      AdjustNet(-1);
      pma.SetFieldValue(priceField, price);
      AdjustNet(+1);
      // The parts record is stored at once, while the position is changed only in its buffer until
      // Position updates it. If a later write fails, the abort takes back the parts already
      // stored.
      if (const int16_t s = pma.Update(); s != st::kSuccess) return {QStringLiteral("PMA"), s};
    }
  }

  // Adds (sign +1) or takes away (-1) the current parts-list material's value from the
  // position's net material value.
  void AdjustNet(int sign) {
    TVAccess& pos = views_.positions;
    const TVAccess& pma = views_.parts;
    const std::string net = Leveled("NETTO2", level_);
    // Each material is rounded to two places by itself, for removal and addition alike, so the
    // difference matches a net value summed from rounded amounts. A price of 0.333 times 3 counts
    // as 1.00, not 0.999.
    const double value =
        TControllKeys::RoundReal(controll::NumberOf(pma, Leveled("Preis2_", level_)) *
                                     controll::NumberOf(pma, Leveled("Menge", level_)) *
                                     controll::NumberOf(pma, Leveled("Fakt", level_)),
                                 2);
    pos.SetFieldValue(net, controll::NumberOf(pos, net) + sign * value);
  }

  // A refused write or a failed calculation: the project's writes are taken back, its further
  // rows skipped.
  void Fail(const TOrderWriteFault& fault, const QString& why = {}) {
    // Called from Finish too, when the commit is refused. The lock is not touched here; it stays
    // until Finish, so the project is not freed while the message is on screen.
    if (transaction_) transaction_->Abort();
    transaction_.reset();
    open_ = false;
    // Positions written earlier in this transaction are undone with it: after three good rows and
    // a refused fourth, none of the four is counted.
    written_ = 0;
    const QString lead = NotReconciled(QStringLiteral("Projekt ") + project_);
    Report(why.isEmpty() ? OrderWriteFaultText(lead, fault) : lead + kCrLf + why);
  }

  // One message and one entry in skipped per project and run, even when its rows are scattered and
  // it fails again later.
  void Report(const QString& text) {
    if (reported_.contains(project_)) return;
    reported_.insert(project_);
    result_.skipped << project_;
    messages_.Show(MessageKind::Information, Caption(), text);
  }

  // The references point into the TReconcile object and the caller's arguments, which must outlive
  // the run; the run object is a local of Run.
  const TReconcileViews& views_;
  TPos_Kalk& kalk_;
  MessageService& messages_;
  TReconcileMode mode_;
  const TReconcileOptions& options_;
  TReconcileResult& result_;

  // Tells "no project yet" apart from a project_ that is merely empty, so the first row always
  // opens its project.
  bool started_ = false;
  QString project_;
  int level_ = 1;
  // Kept apart from open_: locked_ says the project record must be released, open_ that a
  // transaction is running and rows may be written.
  bool locked_ = false;
  bool open_ = false;
  int written_ = 0;
  std::unique_ptr<TVAccessTransaction> transaction_;
  QSet<QString> reported_;
};

}  // namespace

TReconcileMode ReconcileModeOf(const QString& caption) {
  QString plain = caption;
  // Menu captions can carry the "&" that marks a shortcut key, so "&Preise" and "Preise" give the
  // same mode. The comparison is exact, including upper and lower case.
  plain.remove(QLatin1Char('&'));
  return plain == QLatin1String("Preise") ? TReconcileMode::Prices : TReconcileMode::Factors;
}

QString ReconcileQuestion(TReconcileMode mode, bool recordLocking) {
  QString text =
      QStringLiteral("HINWEIS") + kCrLf + kCrLf + QStringLiteral("Die ") +
      (mode == TReconcileMode::Prices ? QStringLiteral("Preise") : QStringLiteral("Faktoren")) +
      QStringLiteral(" werden beim Abgleich neu berechnet!") + kCrLf + kCrLf;
  if (recordLocking)
    text += QStringLiteral("Beachten Sie daß kein anderer Arbeitsplatz die Projekte bearbeitet!") +
            kCrLf + kCrLf;
  return text + QStringLiteral("Soll der Abgleich nun durchgeführt werden?");
}

double ReconcilePrice(const TOrderRow& row) {
  // A total of 250 for a quantity of 20 gives 12.5 per unit. The test on BMenge prevents a
  // division by zero; the resulting 0 is a price like any other to the caller and is written as
  // such.
  return row.GPreis != 0 && row.BMenge != 0 ? row.GPreis / row.BMenge : 0;
}

bool ReconcileRowUsed(const TOrderRow& row) {
  return !row.ArtikelNr.trimmed().isEmpty() || !row.LieferantNr.trimmed().isEmpty() ||
         row.Kennung.trimmed() == QLatin1String("T");
}

TReconcile::TReconcile(TReconcileViews views, TPos_Kalk& kalk, MessageService& messages)
    : views_(views), kalk_(kalk), messages_(messages) {}

TReconcileResult TReconcile::Run(const std::vector<TOrderRow>& rows, TReconcileMode mode,
                                 const TReconcileOptions& options) {
  TReconcileResult result;
  // Any answer but Yes returns before a view is touched, with confirmed still false and no counts.
  if (messages_.Ask(MessageKind::Question, Caption(),
                    ReconcileQuestion(mode, options.recordLocking), MessageButtons::YesNo,
                    MessageAnswer::Yes) != MessageAnswer::Yes)
    return result;
  result.confirmed = true;
  ReconcileRun run(views_, kalk_, messages_, mode, options, result);
  for (const TOrderRow& row : rows) {
    // An unused row ends the run, whereas a used row without a project is merely passed over:
    // later rows may still belong to one.
    if (!ReconcileRowUsed(row)) break;
    // A row that came from no project has nothing to carry back.
    if (row.KommNr.trimmed().isEmpty()) continue;
    run.Row(row);
  }
  // Needed although the destructor would do the same: the last project's commit must have updated
  // result before it is returned.
  run.Finish();
  return result;
}

TReconcileResult ReconcileOrderPrices(const QString& caption, const std::vector<TOrderRow>& rows,
                                      TReconcileViews views, TPos_Kalk& kalk,
                                      MessageService& messages, const TReconcileOptions& options) {
  return TReconcile(views, kalk, messages).Run(rows, ReconcileModeOf(caption), options);
}

}  // namespace purchase
