/*
 * Takes one bidder's unit prices into the project positions behind a tender and notes the bidder
 * as contractor in the head's buffer. AcceptOffer walks the tender's rows, finds the bidder's line
 * and the project position for each, and passes the calculation fields through a PositionCalc:
 * read, changed in memory by WriteAwardPrice, written back, recalculated and posted. The project's
 * totals follow after the last row, because they are summed from the stored positions. The price
 * rules touch no table, so they can be followed on the struct alone.
 */
#include "awards/core/AwardTakeOver.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <stdexcept>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "awards/core/Comparison.h"
#include "awards/core/TenderWalk.h"
#include "btrieve_api.h"
#include "calc/core/PosKalkBtrv.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "projectdata/core/WKSummaryController.h"

namespace awards {

namespace {

constexpr char kLineByNumbers[] = "1";  // LiefNr, AusNr, KZ, LosNr, TitelNr, PosNr
constexpr char kProjectPositionByEntry[] = "KOMMNR_SELBST";  // key 4
// How long the totals pass may take before the project's totals are left as they were.
constexpr int kTotalsPassLimitMs = 60000;

double R2(double v) {
  return TControllKeys::Round2(v);
}

std::string F(const char* stem, int kind, int level) {
  // Builds the numbered field names: "NETTO", 3, 1 gives "NETTO31".
  return stem + std::to_string(kind) + std::to_string(level);
}
std::string F(const char* stem, int level) {
  return stem + std::to_string(level);
}

// The old position price of level L: the cost of each kind times its factor.
double FactoredSum(const PositionCalc& c, int level) {
  double sum = 0;
  for (int k = 1; k <= 5; ++k) sum += R2(c.netto[k][level] * c.faktor[k][level]);
  return sum;
}

// Reads all three levels, even when the choice writes only one of them.
PositionCalc ReadCalc(const TBTRVTable& pos) {
  PositionCalc c;
  for (int l = 1; l <= 3; ++l) {
    for (int k = 1; k <= 5; ++k) {
      c.netto[k][l] = Real(pos, F("NETTO", k, l).c_str());
      c.faktor[k][l] = Real(pos, F("FAKTOR", k, l).c_str());
    }
    c.zeit1[l] = Real(pos, F("ZEIT1", l).c_str());
    const TField* on = pos.FindField(F("FESTON", l));
    // A missing or null flag counts as not set.
    c.feston[l] = on && !on->IsNull() && on->AsBoolean();
  }
  return c;
}

// Touches only the given levels, so the others keep their stored values.
void WriteCalc(TBTRVTable& pos, const PositionCalc& c, const std::vector<int>& levels) {
  for (int l : levels) {
    for (int k = 1; k <= 5; ++k) {
      SetReal(pos, F("NETTO", k, l).c_str(), c.netto[k][l]);
      SetReal(pos, F("FAKTOR", k, l).c_str(), c.faktor[k][l]);
    }
    SetReal(pos, F("ZEIT1", l).c_str(), c.zeit1[l]);
    pos.FieldByName(F("FESTON", l))->SetAsBoolean(c.feston[l]);
  }
}

QString NotInProject(const TenderPosition& p) {
  return QStringLiteral("Änderung konnte nicht im Projekt eingetragen werden.\r\nLos: ") +
         p.lotKey.trimmed() + QStringLiteral("\r\nTitel: ") + p.titleKey.trimmed() +
         QStringLiteral("\r\nPosition: ") + p.posNr.trimmed();
}

QString OverwriteQuestion(const QString& posNr) {
  return QStringLiteral("Die Position ") + posNr.trimmed() +
         QStringLiteral(
             " enthält bereits Preisangaben,\r\n"
             "die aus einer anderen Ausschreibung hervorgegangen sind.\r\n"
             "Sollen diese Angaben überschrieben werden?");
}

}  // namespace

// calcLevel is not checked here, and the result indexes arrays that have room for levels 1 to 3;
// AcceptOffer brings it into that range first.
std::vector<int> AwardLevels(const AwardChoice& choice, int calcLevel) {
  if (choice.allLevels) return {1, 2, 3};
  return {calcLevel};
}

// External service puts the price into kind 3 and clears the other kinds; material puts it into
// kind 2 and keeps them. EndPrice leaves the factors alone, so the position price moves: 50 at a
// factor of 1.2 gives 60. Factor changes the factors instead, so that the old position price is
// held.
void WriteAwardPrice(PositionCalc& c, const AwardChoice& choice, double p, int level) {
  const int L = level;
  const std::vector<int> levels = AwardLevels(choice, L);
  const bool material = choice.share == AwardShare::Material;
  if (choice.pricing == AwardPricing::EndPrice) {
    for (int e : levels) {
      if (!material) {
        for (int k : {1, 2, 4, 5}) c.netto[k][e] = 0;
        c.zeit1[e] = 0;
        c.netto[3][e] = p;
      } else {
        c.netto[2][e] = p;
      }
      c.feston[e] = false;
    }
    return;
  }
  if (material) {
    // The old cost and factor are taken before the loops below overwrite them.
    const double m = c.netto[2][L], f = c.faktor[2][L];
    const double v = R2(m * f);
    // With neither a cost nor a factor there is nothing to hold, so only the price is entered and
    // the factor stays 0.
    if (m == 0 && f == 0) {
      for (int e : levels) c.netto[2][e] = p;
    } else if (m == 0) {
      // The new cost would raise the sum, so all factors shrink by the same ratio. Kind 1 at 100 x
      // 1.5 and kind 2 at 0 x 1 give 150 before; a price of 50 gives 200 after. The ratio 0.75
      // turns the factors into 1.125 and 0.75, and 112.5 + 37.5 is 150 again. An old sum of 0
      // gives the ratio 0, which is skipped because it would wipe out the factors.
      const double before = FactoredSum(c, L);
      for (int e : levels) c.netto[2][e] = p;
      const double after = FactoredSum(c, L);
      // Without a new sum the ratio has no value: the factors stay.
      const double r = after == 0 ? 0 : before / after;
      if (r != 0)
        for (int e : levels)
          for (int k = 1; k <= 5; ++k)
            if (c.faktor[k][e] != 0)
              c.faktor[k][e] = TControllKeys::RoundReal(c.faktor[k][e] * r, 3);
    } else {
      // Only the material factor has to give way: 100 x 1.5 is 150, so a price of 120 gets the
      // factor 1.25. The values come from the calculation level for all levels written; with a
      // price of 0 each of them receives that level's old factor.
      for (int e : levels) {
        c.netto[2][e] = p;
        c.faktor[2][e] = p != 0 ? v / p : f;
      }
    }
    return;
  }
  // Must be summed before the loop clears the costs. An old price of 120 and a bidder price of 80
  // give kind 3 the factor 1.5. The sum of this one level serves all levels written.
  const double old = FactoredSum(c, L);
  for (int e : levels) {
    for (int k = 1; k <= 5; ++k) c.netto[k][e] = 0;
    c.zeit1[e] = 0;
    c.netto[3][e] = p;
    // Without an old price or a bidder price there is no factor to keep it: it stays.
    if (old != 0 && p != 0) c.faktor[3][e] = old / p;
  }
}

QString AwardQuestion(const QString& a, const QString& b) {
  // The equal case has to be tested first, since the next test accepts any contractor already
  // entered. An empty one falls through to the plain question.
  if (!a.isEmpty() && a == b)
    return QStringLiteral("Der gewählte Lieferant (") + a +
           QStringLiteral(
               ") ist bereits als Auftragnehmer eingetragen. Sollen die Preisangaben "
               "im Projekt jetzt aktualisiert werden?");
  if (!a.isEmpty())
    return QStringLiteral("Es hat bereits ein Lieferant (") + a +
           QStringLiteral(") den Zuschlag erhalten. Trotzdem das Angebot von Lieferant ") + b +
           QStringLiteral(" annehmen und die alten Angaben überschreiben?");
  return QStringLiteral("Das Angebot von Lieferant ") + b +
         QStringLiteral(
             " annehmen und die Preisangaben im Projekt mit denen des Lieferanten "
             "synchronisieren?");
}

QString AwardExplanation(const AwardChoice& choice) {
  const QString after = choice.pricing == AwardPricing::EndPrice
                            ? QStringLiteral("Der Positionspreis wird anschließend neu berechnet.")
                            : QStringLiteral(
                                  "Anschließend wird der Kalkulationsfaktor der Positionen neu "
                                  "berechnet, so dass die Positionspreise nicht geändert werden.");
  if (choice.share == AwardShare::ExternalService)
    return QStringLiteral(
               "Die Preise der Ausschreibung werden in den Anteil Fremdleistung je "
               "Projektposition übertragen. Alle anderen Preisanteile werden "
               "überschrieben. ") +
           after;
  return QStringLiteral(
             "Die Preise der Ausschreibung werden in den Anteil Material je "
             "Projektposition übertragen. Die anderen Preisanteile werden nicht "
             "verändert. ") +
         after;
}

// Expects heads to stand on the tender's head, whose AusNrID and ErstePos steer the whole run.
// Problems with single rows go to questions and do not end the run.
AwardOutcome AcceptOffer(const AwardTables& t, const QString& tender, const QString& bidder,
                         const AwardChoice& choice, int calcLevel, AwardQuestions& questions) {
  AwardOutcome out;
  // The two views for the totals are not required here; without them only the totals are left out.
  if (!t.heads || !t.positions || !t.lines || !t.project || !t.projectPositions) return out;
  // A level outside 1 to 3 falls back to 1, because it indexes the arrays of PositionCalc.
  const int L = calcLevel >= 1 && calcLevel <= 3 ? calcLevel : 1;
  TBTRVTable& head = *t.heads;
  TBTRVTable& lines = *t.lines;
  TBTRVTable& pos = *t.projectPositions;
  const int32_t tenderId = Integer(head, "AusNrID");
  const std::vector<int> levels = AwardLevels(choice, L);
  bool yesToAll = false, noToAll = false;
  TPos_Kalk_Btrv kalk;

  const TenderWalk walk = WalkTender(*t.positions, uint32_t(Integer(head, "ErstePos")));
  for (const TenderPosition& p : walk.rows) {
    // Set before any row is skipped, so the message about a stopped walk names the last row
    // reached, even one without an offer.
    out.lastPosition = p.posNr.trimmed();
    try {
      lines.SetIndexName(kLineByNumbers);
      // A row the bidder has no line for is passed over without a message.
      if (!lines.FindKey({bidder.toStdString(), tender.toStdString(), p.kz.toStdString(),
                          p.lotKey.toStdString(), p.titleKey.toStdString(), p.posNr.toStdString()}))
        continue;
      const QString unit = Text(lines, "Einheit");
      const double price = Real(lines, "EP");
      if (p.kommNr.isEmpty() || p.kz != u"P") continue;
      pos.SetIndexName(kProjectPositionByEntry);
      if (!pos.FindKey({projects::ProjectKey(p.kommNr).toStdString(), int64_t(p.posSelbst)})) {
        questions.Error(NotInProject(p));
        continue;
      }
      const int32_t id = Integer(pos, "AusNrID");
      // Asks only when the position carries the number of another tender. With 0 or this tender's
      // own number it is overwritten at once, so repeating an award raises no questions.
      if (id > 0 && id != tenderId && !yesToAll) {
        // No to all skips only such conflicts; rows without one are still written.
        if (noToAll) continue;
        const AwardQuestions::Answer a = questions.Overwrite(OverwriteQuestion(p.posNr));
        if (a == AwardQuestions::Answer::No) continue;
        if (a == AwardQuestions::Answer::NoToAll) {
          noToAll = true;
          continue;
        }
        if (a == AwardQuestions::Answer::YesToAll) yesToAll = true;
      }
      // Set before the percent test, so a percent row counts towards the award although its price
      // is not written into the project.
      out.anyTaken = true;
      if (IsPercentUnit(unit)) continue;
      pos.Edit();
      PositionCalc calc = ReadCalc(pos);
      WriteAwardPrice(calc, choice, price, L);
      WriteCalc(pos, calc, levels);
      if (choice.pricing == AwardPricing::EndPrice)
        for (int e : levels) kalk.CalcPosTotal(*t.project, pos, e);
      // Runs in both modes, so the calculation level comes last. With EndPrice, all levels and
      // level 2 the order is 1, 2, 3, 2; with Factor only level 2 is calculated.
      kalk.CalcPosTotal(*t.project, pos, L);
      // Marks the position as priced from this tender, which is what the overwrite test above
      // looks at. It is posted together with the prices.
      SetInteger(pos, "AusNrID", tenderId);
      pos.Post();
      ++out.written;
    } catch (const std::exception& e) {
      // The exception may have come before Edit or in the middle of it. An open edit is dropped so
      // that the next row starts from a browsing table and no half-written position is stored.
      if (pos.State() != TDataSetState::dsBrowse) pos.Cancel();
      questions.Error(QStringLiteral("Fehler bei Angebotannahme! \r\n") +
                      QString::fromUtf8(e.what()));
    }
  }
  out.stopped = walk.Stopped();
  if (out.stopped)
    questions.Error(
        QStringLiteral("Die Positionen der Ausschreibung konnten nach Position %1 nicht weiter "
                       "gelesen werden (Status %2).\r\nDie Preise bis dahin wurden ins Projekt "
                       "eingetragen.")
            .arg(out.lastPosition.isEmpty() ? QStringLiteral("-") : out.lastPosition)
            .arg(walk.status));

  // Needs the positions posted above. A failure shows only in totalsWritten and does not hold back
  // the award.
  if (out.written > 0 && t.projectView && t.chainView)
    out.totalsWritten = RecalculateProjectTotals(*t.projectView, *t.chainView) == 0;

  if (out.anyTaken) {
    // The caller may already be editing the head, and that edit is then used as it is. Nothing is
    // posted here.
    if (head.State() == TDataSetState::dsBrowse) head.Edit();
    SetText(head, "Zuschlag", bidder);
    out.awarded = true;
    questions.Inform(QStringLiteral("Die Information, dass Lieferant ") + bidder +
                     QStringLiteral(" den Zuschlag\r\nerhalten hat, wurde in die Datenbank "
                                    "eingetragen."));
  } else {
    questions.Inform(
        QStringLiteral("Da keine Preisangaben ins Projekt eingetragen wurden,\r\nwird die "
                       "Zuschlagsvergabe an Lieferant ") +
        bidder + QStringLiteral(" ignoriert."));
  }
  return out;
}

// Turns the controller's totals pass, which reports by signal, into a plain call. Returns -1 when
// the pass did not complete in time, otherwise the status of the update.
int16_t RecalculateProjectTotals(TVAccess& project, const TVAccess& chain) {
  namespace fr = projects::fields;
  editor::TWKSummaryController worker;
  worker.Setup(chain, uint32_t(fr::Whole(project, "ERSTEPOS")), {}, {});
  for (int k = 1; k <= 7; ++k)
    for (int l = 1; l <= 3; ++l) {
      // As the calculation reads them: a multiplier of (almost) 0 counts 1.
      const double m = fr::Real(project, F("MULTIPL", k, l));
      worker.SetMultiplier(k, l, m <= 0.00001 ? 1 : m);
    }
  editor::TWKSummaryTotals totals;
  bool done = false;
  QEventLoop loop;
  // Connected before Restart, so that the result cannot be missed. The lambda writes into locals,
  // which stay alive because the function waits in loop.exec.
  QObject::connect(&worker, &editor::TWKSummaryController::Completed, &loop,
                   [&](const editor::TWKSummaryTotals& result) {
                     totals = result;
                     done = true;
                     loop.quit();
                   });
  QTimer limit;
  limit.setSingleShot(true);
  // The timer ends the same loop but leaves done false, which is how a timeout is told from a
  // result.
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  worker.Restart();
  limit.start(kTotalsPassLimitMs);
  loop.exec();
  worker.Stop();
  // No field has been set up to here, so the project record keeps its old totals.
  if (!done) return -1;
  for (int r = 1; r <= 7; ++r)
    for (int l = 1; l <= 3; ++l) {
      // The arrays count from 0 and the fields from 1: NETTO11 comes from A[0][0], NETTO73 from
      // A[6][2].
      project.SetFieldValue(F("NETTO", r, l), R2(totals.A[size_t(r - 1)][size_t(l - 1)]));
      project.SetFieldValue(F("BRUTTO", r, l), R2(totals.B[size_t(r - 1)][size_t(l - 1)]));
    }
  // Times are stored as summed, without the rounding applied to the amounts.
  for (int l = 1; l <= 3; ++l) project.SetFieldValue(F("ZEIT", l), totals.T[size_t(l - 1)]);
  const int16_t status = project.Update();
  // The write ends the window's lock on the project: take it again.
  if (status == 0) project.GetDirect(btrieve::op::kBiasSingleNoWait);
  return status;
}

}  // namespace awards
