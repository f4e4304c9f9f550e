/*
 * Keeps a reference row in REF for each material part of the parts lists and uses these rows to
 * exchange article numbers. Build empties REF, walks LMA and enters a part's number as KeyAlt and
 * its place as KeyLei; a KeyNeu has to be filled in before re-keying has anything to do. Rekey
 * walks REF by place, finds the part in LMA and writes KeyNeu into it. The window's
 * Stueckliste_Umschluesseln and the run's ReferenceEndPass both go through Rekey, so the same
 * rules hold for either way.
 */
#include "import/core/datanorm/DatanormReference.h"

#include <QCoreApplication>
#include <functional>

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormTransactions.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;

constexpr int kPlaceLength = 15;  // the service's part of KeyLei
constexpr int kRunningLength = 5;
constexpr int kPlaceKey = 2;  // REF key 2: KeyLei

QString Text(const TVAccess& a, const char* name) {
  return QString::fromStdString(a.FieldText(name)).trimmed();
}

void SetText(TVAccess& a, const char* name, const QString& text) {
  a.SetFieldValue(name, text.toStdString());
}

// The progress value 0 to 100 and round again.
class Progress {
 public:
  explicit Progress(std::function<void(int)> show) : show_(std::move(show)) {}
  // Sets the bar back to 0 on whichever way the owning scope is left.
  ~Progress() { show_(0); }
  void Step() {
    value_ = value_ >= 100 ? 0 : value_ + 1;
    show_(value_);
  }

 private:
  std::function<void(int)> show_;
  int value_ = 0;
};

QString Refused(const QString& what, int16_t status) {
  return QStringLiteral("Referenzdatei: %1 konnte nicht gespeichert werden (Status %2).")
      .arg(what)
      .arg(status);
}

// Stueckliste_Umschluesseln over the views.
TReferencePass Rekey(TVAccess& ref, TVAccess& lma, const std::function<void(int)>& progress,
                     const std::function<void()>& events) {
  TReferencePass pass;
  TBatchedWrites batch(ref, events, [&](int16_t status) {
    pass.notices << Refused(QStringLiteral("Transaktion"), status);
  });
  Progress bar(progress);
  // The walk follows KeyLei, which the update below leaves alone: changing KeyAlt and KeyNeu does
  // not move the entry within the order being walked.
  ref.SetIndexNumber(kPlaceKey);
  int16_t status = ref.GetFirst();
  for (; status == 0; status = ref.GetNext()) {
    bar.Step();
    batch.Events();
    // Read without trimming, because the cut below goes by column.
    const QString place = QString::fromStdString(ref.FieldText("KeyLei"));
    const QString keyNeu = Text(ref, "KeyNeu");
    const QString keyAlt = Text(ref, "KeyAlt");
    // An empty KeyNeu means that no new number was entered or that an earlier pass has already
    // done this entry.
    if (place.trimmed().isEmpty() || keyNeu.isEmpty()) continue;
    // For "4711", eleven blanks and "    3" the first 15 characters give service "4711" and the
    // rest gives part "3", which goes into Naechst as the number 3.
    const QString service = place.left(kPlaceLength).trimmed();
    const QString running = place.mid(kPlaceLength).trimmed();
    lma.SetIndexNumber(0);
    lma.Clear();
    SetText(lma, "Kennung", QStringLiteral("S"));
    SetText(lma, "Pos_konto", service);
    lma.SetFieldValue("Naechst", int64_t(running.toLongLong()));
    const int16_t found = lma.GetEqual();
    if (found != 0) {
      // A part that is gone is passed over silently; other statuses are named.
      if (found != st::kKeyNotFound)
        pass.notices << Refused(QStringLiteral("Stückliste %1 Teil %2").arg(service, running),
                                found);
      continue;
    }
    // A part edited since the reference was taken keeps what the user gave it.
    if (Text(lma, "Konto").compare(keyAlt, Qt::CaseInsensitive) != 0) continue;
    SetText(lma, "Konto", keyNeu);
    if (const int16_t s = lma.Update(); s != 0) {
      pass.notices << Refused(
          QStringLiteral("Stückliste %1 Teil %2 (%3)").arg(service, running, keyNeu), s);
      // The entry keeps its KeyNeu, so a later pass tries this part again.
      continue;
    }
    // Done: the entry follows the part under its new number.
    SetText(ref, "KeyAlt", keyNeu);
    SetText(ref, "KeyNeu", QString());
    // The part already has its number here, so it is counted even when the entry's update is
    // refused. A later pass then finds Konto different from KeyAlt and leaves the part alone.
    if (const int16_t s = ref.Update(); s != 0)
      pass.notices << Refused(QStringLiteral("Eintrag %1 (%2)").arg(place.trimmed(), keyNeu), s);
    ++pass.written;
    batch.Step();
  }
  if (status != st::kEndOfFile && status != st::kKeyNotFound)
    pass.notices << QStringLiteral("Referenzdatei: Lesefehler (Status %1).").arg(status);
  // Committed before the return, so that a refused commit still gets its notice into pass.
  batch.Commit();
  return pass;
}

}  // namespace

TDatanormReference::TDatanormReference(TVAccess& ref, TVAccess& lma, TReferenceHost& host)
    : ref_(ref), lma_(lma), host_(host) {}

TReferencePass TDatanormReference::CBStkAendernClick(bool checked) {
  ReferenzAktiv = false;
  StuecklistenAenderung = false;
  if (!checked || !host_.Ask(kErstellen)) return {};
  ReferenzAktiv = true;
  ref_.SetIndexNumber(0);
  const int16_t first = ref_.GetFirst();
  // With No the existing rows stay and ReferenzAktiv remains true: the old reference file goes on
  // being used.
  if (first == 0 && !host_.Ask(kNeuErstellen)) return {};
  return Build();
}

TReferencePass TDatanormReference::CBStkAendernMouseDown(bool rightButton, bool shift) {
  if (!rightButton || !shift || !host_.Ask(kDurchfuehren)) return {};
  return Stueckliste_Umschluesseln();
}

TReferencePass TDatanormReference::Build() {
  TReferencePass pass;
  host_.ShowPanel(kWirdErstellt);
  host_.ProcessEvents();
  {
    TBatchedWrites batch(
        ref_, [this] { host_.ProcessEvents(); },
        [&](int16_t status) { pass.notices << Refused(QStringLiteral("Transaktion"), status); });
    Progress bar([this](int v) { host_.Progress(v); });
    ref_.SetIndexNumber(0);
    // Each deletion makes the next row the first one. After a refused deletion GetFirst would
    // return the same row again without end, hence the break.
    for (int16_t s = ref_.GetFirst(); s == 0; s = ref_.GetFirst()) {
      if (const int16_t d = ref_.Delete(); d != 0) {
        pass.notices << Refused(QStringLiteral("Löschen"), d);
        break;
      }
      batch.Step();
    }
    lma_.SetIndexNumber(0);
    lma_.Clear();
    SetText(lma_, "Kennung", QStringLiteral("S"));
    for (int16_t s = lma_.GetGreaterOrEqual(); s == 0; s = lma_.GetNext()) {
      bar.Step();
      batch.Events();
      if (Text(lma_, "ST_Art") != u"M") continue;
      ref_.Clear();
      SetText(ref_, "KeyAlt", Text(lma_, "Konto"));
      // These two widths must match the column at which Rekey cuts KeyLei.
      SetText(ref_, "KeyLei",
              TControllKeys::LeftJustify(Text(lma_, "Pos_konto"), kPlaceLength) +
                  TControllKeys::RightJustify(Text(lma_, "Naechst"), kRunningLength));
      if (const int16_t i = ref_.Insert(); i != 0) {
        pass.notices << Refused(Text(lma_, "Pos_konto") + u' ' + Text(lma_, "Konto"), i);
        continue;
      }
      ++pass.written;
      batch.Step();
    }
  }
  host_.ShowPanel({});
  return pass;
}

TReferencePass TDatanormReference::Stueckliste_Umschluesseln() {
  host_.ShowPanel(kWirdDurchgefuehrt);
  host_.ProcessEvents();
  TReferencePass pass = Rekey(
      ref_, lma_, [this](int v) { host_.Progress(v); }, [this] { host_.ProcessEvents(); });
  host_.ShowPanel({});
  return pass;
}

TDatanormEndPass ReferenceEndPass() {
  // Captures nothing: views, progress and notices all come from the step, so the pass needs no
  // TDatanormReference and asks no question.
  return [](const TDatanormEndStep& step) {
    if (!step.Files.ref || !step.Files.lma) {
      step.Notice(QStringLiteral(
          "Stücklisten: ohne Referenz- oder Stücklistendatei wurde keine Nummer geändert."));
      return;
    }
    const TReferencePass pass = Rekey(*step.Files.ref, *step.Files.lma, step.Progress,
                                      [] { QCoreApplication::processEvents(); });
    for (const QString& line : pass.notices) step.Notice(line);
  };
}

}  // namespace dnorm
