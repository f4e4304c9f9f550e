/*
 * Finds a free number for a new title and carries a changed title number over to the records that
 * follow the title. Renumbering takes two stages: the plan walks the chain and collects old and
 * new numbers without writing, then the second stage reads each planned record again by position
 * and stores it. Because the plan is complete before the first store, a position number that is
 * too long is known while all records are still unchanged.
 */
#include "editor/core/TitleNumbers.h"

#include <QSet>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/WKPositionContr.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Werkora");
constexpr int16_t kNoRecord = 43;
constexpr int kKeyWidth = 10;

using projects::fields::Text;
using projects::fields::Trimmed;

void Put(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

int16_t ReadAt(TVAccess& view, uint32_t position) {
  // Position 0 means no record; it is answered as a failed read without touching the view.
  if (position == 0) return kNoRecord;
  view.SetPosition(position);
  return view.GetDirect();
}

// What follows the first "." (all of it without one).
QString AfterDot(const QString& s) {
  // indexOf answers -1 without a dot, so mid starts at 0. "1.02.03" gives "02.03", and a second
  // call gives "03".
  return s.mid(s.indexOf(u'.') + 1);
}

}  // namespace

ProposedTitle ProposeTitleNumber(TVAccess& view, uint32_t anchor) {
  ProposedTitle proposed;
  if (ReadAt(view, anchor) != 0) return proposed;
  const QString kind = Trimmed(view, "KZ");
  if (kind == u"L") {
    proposed.lot = Trimmed(view, "LOSNR");
    // Lot "2" proposes "2.00". This is a base to count on from: NextFreeTitleNumber steps once
    // before it tests.
    if (!proposed.lot.isEmpty()) proposed.number = proposed.lot + QStringLiteral(".00");
  } else if (kind == u"P" || kind == u"X") {
    proposed.lot = Trimmed(view, "LOSNR");
    proposed.number = Trimmed(view, "TITELNR");
  }
  return proposed;
}

QString NextFreeTitleNumber(TVAccess& view, const QString& proposed, const QString& kommNr,
                            MessageService& messages) {
  const int index = view.IndexNumber();
  view.SetIndexNumber(0);
  // A number is taken when any record of the project carries it, so one pass over the project's
  // records answers every candidate.
  QSet<QString> taken;
  const QString project = kommNr.trimmed();
  view.Clear();
  Put(view, "KOMMNR", kommNr);
  for (int16_t status = view.GetGreaterOrEqual(); status == 0; status = view.GetNext()) {
    // The records come in key order with the project number in front, so the first one of another
    // project ends the pass.
    if (Trimmed(view, "KOMMNR") != project) break;
    taken.insert(Trimmed(view, "TITELNR"));
  }
  // Put back before the search, so the return with "?" leaves the caller's key number in place
  // too.
  view.SetIndexNumber(index);

  QString number = proposed.trimmed();
  // The proposed number itself is never returned unless the search comes back to it. The length
  // test also ends the loop when all numbers tried are taken.
  do {
    QString next = ChainEdit::StepNumber(kStepUp, number, QString(), 1, 1);
    // A number without digits does not step: the search starts over from the first title.
    if (next == number) next = ChainEdit::StepNumber(kStepUp, QString(), QString(), 1, 1);
    number = next;
  } while (taken.contains(number) && number.size() <= kTitleNumberLimit);
  if (number.size() > kTitleNumberLimit) {
    messages.Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die automatische Titelnummer belegt zu viele Stellen\r\nund ist somit "
                       "nicht erlaubt. Der Titel kann nicht gespeichert werden."));
    return QStringLiteral("?");
  }
  return number;
}

TitleText SplitTitleText(const QString& line1, const QString& line2) {
  TitleText text;
  const QString first = line1.trimmed();
  QString carried;
  if (!first.isEmpty()) {
    if (first.size() > kTitleTextLine) carried = first.mid(kTitleTextLine) + u' ';
    text.bez1 = first.left(kTitleTextLine);
  }
  text.bez2 = carried + line2.trimmed();
  return text;
}

TitleRenumberPlan PlanTitleRenumbering(TVAccess& view, uint32_t first, const QString& newTitle,
                                       MessageService& messages) {
  TitleRenumberPlan plan;
  plan.newTitle = newTitle.trimmed();
  if (first == 0) return plan;
  // Only the part behind the lot is taken from the new title, "05" from "1.05"; the lot comes from
  // each record's own `LosNr`.
  const QString group = AfterDot(plan.newTitle).trimmed();
  projects::VAccessChainSource source(view);
  projects::ChainWalker walker(source, first);
  QString oldTitle, previousKind;
  bool firstRecord = true;
  while (walker.Next()) {
    const QString kind = Trimmed(view, "KZ");
    // The first record is judged by its own kind: a title, lot or closing text right behind the
    // title is not the title's.
    if (firstRecord) {
      oldTitle = Trimmed(view, "TITELNR");
      previousKind = kind;
      firstRecord = false;
    }
    // From the second record on, previousKind is the kind of the record before. A closing text "A"
    // in the run is therefore still planned, and the record after it ends the walk.
    if (Trimmed(view, "TITELNR") != oldTitle || previousKind == u"T" || previousKind == u"L" ||
        previousKind == u"A")
      break;
    TitleRenumberStep step;
    step.position = uint32_t(source.Head().selbst);
    step.kennung = Trimmed(view, "KENNUNG");
    // The old numbers are kept untrimmed, as MoveAllDependents gets them once the record itself
    // holds the new ones.
    step.oldTitelNr = Text(view, "TITELNR");
    step.oldPosNr = Text(view, "POSNR");
    step.losNr = Text(view, "LOSNR");
    oldTitle = step.oldTitelNr.trimmed();
    previousKind = kind;

    // Subtotals, closing texts and texts of kind "T" keep this number and change only their title.
    step.newPosNr = step.oldPosNr.trimmed();
    const bool positionText = kind == u"X" && step.kennung == u"T";
    if (step.kennung != u"Z" && !positionText && kind != u"A" && !plan.tooLong) {
      // Old position "1.02.03", lot "1" and new title "1.05" give running "03" and candidate
      // "1.05.03"; without a lot it is "05.03".
      const QString running = AfterDot(AfterDot(step.oldPosNr)).trimmed();
      const QString lot = step.losNr.trimmed();
      const QString candidate = (lot.isEmpty() ? QString() : lot + u'.') + group + u'.' + running;
      if (candidate.size() > kKeyWidth && kind == u"P") {
        // Also stops further candidates, so the message appears once. The walk goes on collecting
        // steps, but ApplyTitleRenumbering writes none of them.
        plan.tooLong = true;
        messages.Show(
            MessageKind::Error, kCaption,
            QStringLiteral(
                "Positionsnummer kann nicht automatisch vergeben werden!\rPositionsnummer "
                "zu lang! Andere Nummer vergeben!\r\rBitte zuerst Los- o. Positionsnr. "
                "verkleinern!"));
      } else {
        step.newPosNr = candidate;
      }
    }
    plan.steps.push_back(step);
  }
  return plan;
}

TitleRenumbering ApplyTitleRenumbering(TVAccess& view, const TitleRenumberPlan& plan,
                                       TWKPositionContr* dependents,
                                       const std::function<void(int records)>& progress) {
  TitleRenumbering result;
  if (plan.tooLong) return result;
  const QString title = TControllKeys::JustifyKey(plan.newTitle, kKeyWidth);
  for (const TitleRenumberStep& step : plan.steps) {
    // Gets the number of the record about to be stored. A record that fails does not raise the
    // count, so the same number can come twice.
    if (progress) progress(result.records + 1);
    if (ReadAt(view, step.position) != 0) {
      // One failed record does not stop the others, and nothing stored before is taken back.
      result.allOk = false;
      continue;
    }
    Put(view, "TITELNR", title);
    Put(view, "POSNR", TControllKeys::JustifyKey(step.newPosNr, kKeyWidth));
    int16_t status = view.Update();
    if (status != 0) {
      // Stays false even when the second store with "?" succeeds, since that number still needs
      // the user.
      result.allOk = false;
      // A number taken already: the "?" shows the user which one to mend.
      Put(view, "POSNR", TControllKeys::JustifyKey(step.newPosNr + u'?', kKeyWidth));
      status = view.Update();
    }
    if (status != 0) continue;
    ++result.records;
    // Runs only after a successful store, and also for a number stored with "?", so the dependents
    // follow the number the record really has. The view holds the new numbers by now; the old ones
    // come from the plan.
    if (dependents && step.kennung != u"Z")
      dependents->MoveAllDependents(view, TWKPositionContr::kDirect, step.oldPosNr, step.oldTitelNr,
                                    step.losNr);
  }
  return result;
}

}  // namespace editor
