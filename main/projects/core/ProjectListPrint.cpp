/*
 * Selects and sums the projects of a printed project list. FirstProject() sets the sort key and
 * finds the first project that passes the selection; each NextProject() then supplies one row,
 * with the customer record positioned and the project's total computed. lastStatus_ carries the
 * end of the file from one call to the next, and firstRow_ keeps the project already found from
 * being skipped. ResetTotals() is separate from FirstProject(), so the running total goes on
 * growing until the caller resets it.
 */
#include "projects/core/ProjectListPrint.h"

#include <cmath>
#include <exception>

#include "VAccess.h"
#include "WKConvertDate.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace projects {

namespace {

using fields::Flag;
using fields::Text;
using fields::Trimmed;
using fields::Whole;

// The key of the project file by sort entry.
constexpr int kSortKeys[] = {6, 1, 2, 3, 5, 7};

// Exactly one character must match: an empty mark and the two-letter text "KA" both fail.
bool OneOf(const QString& kennz, QStringView letters) {
  return kennz.size() == 1 && letters.contains(kennz.front());
}

// Ordinal, character by character, as the bounds are compared.
bool Below(const QString& value, const QString& bound) {
  return QString::compare(value, bound, Qt::CaseSensitive) < 0;
}

// Both bounds are included and a blank one is open. The comparison is by text, not by number: with
// the range "10" to "20" the value "9" is refused, because it sorts after "20".
bool PassesRange(const QString& value, const QString& from, const QString& to) {
  const QString low = from.trimmed();
  const QString high = to.trimmed();
  if (!low.isEmpty() && Below(value, low)) return false;
  if (!high.isEmpty() && Below(high, value)) return false;
  return true;
}

// AddPositions() in ProjectEvaluation.cpp tests for the same five values; change both together or
// the lists will count different positions.
bool PricedStatus(int64_t status) {
  return status == 0 || status == 2 || status == 4 || status == 5 || status == 6;
}

}  // namespace

// The order is tied to kSortKeys: "Kundensuchbegriff" at index 4 sorts by key 5.
const QStringList& ProjectListSortNames() {
  static const QStringList names = {
      QStringLiteral("Projektnummer"),     QStringLiteral("Angebotsnummer"),
      QStringLiteral("Auftragsnummer"),    QStringLiteral("Rechnungsnummer"),
      QStringLiteral("Kundensuchbegriff"), QStringLiteral("Baustelle")};
  return names;
}

int ProjectListKey(int sortIndex) {
  if (sortIndex < 0 || sortIndex >= int(std::size(kSortKeys))) return kSortKeys[0];
  return kSortKeys[sortIndex];
}

int32_t ProjectCreationDay(const QString& datum) {
  const QString text = datum.trimmed();
  // The length decides which of the two parsers below is used; any other length counts as no date.
  if (text.size() != 8 && text.size() != 10) return 0;
  try {
    TWKConvertDate date;
    if (text.size() == 8)
      date.SetAsShortString(text);
    else
      date.SetAsString(text);
    return int32_t(std::floor(date.AsDate()));
  } catch (const std::exception&) {
    // A text of the right length that is no date is no date either.
    return 0;
  }
}

bool PassesSelection(const TVAccess& project, const ProjectListSelection& s) {
  // The restriction takes effect only when sorting by offer or order number; with other sort
  // entries it is ignored.
  const bool offers = s.restricted && s.sort == kSortByOffer;
  const bool orders = s.restricted && s.sort == kSortByOrder;
  if (offers || orders) {
    const int64_t partial = Whole(project, "TRECHNR");
    const QString kennz = Trimmed(project, "KENNZ");
    if (!Trimmed(project, "RECHNNR").isEmpty()) return false;
    if (partial != 0 && partial != 1) return false;
    if (offers && (!Trimmed(project, "AUFTRAGSNR").isEmpty() || !OneOf(kennz, u"KA"))) return false;
    if (orders && !OneOf(kennz, u"KUA")) return false;
  }

  if (s.dateFrom != 0 || s.dateTo != 0) {
    // As soon as either bound is set, a project without a readable creation date is left out.
    const int32_t created = ProjectCreationDay(Text(project, "DATUM"));
    if (created == 0) return false;
    if (s.dateFrom != 0 && s.dateFrom > created) return false;
    if (s.dateTo != 0 && s.dateTo < created) return false;
  }

  return PassesRange(Trimmed(project, "KONTO"), s.customerFrom, s.customerTo) &&
         PassesRange(Trimmed(project, "KEY"), s.projectFrom, s.projectTo);
}

// ---- The run

ProjectListRun::ProjectListRun(const ProjectListViews& views, TPos_Kalk& engine)
    : views_(views), engine_(engine) {}

void ProjectListRun::ResetTotals() {
  projectTotal_ = 0;
  runningTotal_ = 0;
}

bool ProjectListRun::Advance(bool first) {
  TVAccess& projects = *views_.projects;
  for (lastStatus_ = first ? projects.GetFirst() : projects.GetNext(); lastStatus_ == 0;
       lastStatus_ = projects.GetNext()) {
    if (PassesSelection(projects, selection_)) return true;
  }
  return false;
}

bool ProjectListRun::FirstProject() {
  firstRow_ = false;
  views_.projects->Clear();
  if (views_.positions) views_.positions->Clear();
  // Must come before the first read, since the key decides which record is first and the order of
  // all that follow.
  views_.projects->SetIndexNumber(ProjectListKey(selection_.sort));
  const bool found = Advance(true);
  if (found) PositionCustomer();
  firstRow_ = true;
  return found;
}

void ProjectListRun::NextProject(bool& moreData) {
  // Also covers a FirstProject() that found nothing.
  if (lastStatus_ != 0) {
    moreData = false;
    return;
  }
  // The first row was already found and its customer positioned, so only the sum is missing.
  // moreData is left as it came in here, so the caller must pass it in as true.
  if (firstRow_) {
    firstRow_ = false;
  } else {
    moreData = Advance(false);
    if (!moreData) return;
    PositionCustomer();
  }
  SumProject();
}

void ProjectListRun::PositionCustomer() {
  if (!views_.customers) return;
  TVAccess& customers = *views_.customers;
  // Emptied first, so that a failed lookup does not leave the previous project's customer on the
  // row.
  customers.Clear();
  customers.SetFieldValue("Konto", Trimmed(*views_.projects, "KONTO").toStdString());
  customers.SetFieldValue("KZ", std::string("D"));
  customers.SetIndexNumber(0);
  // A customer that is not there leaves only the number on the row.
  customers.GetEqual();
}

// Each call also adds to the running total, so call it once per project: totals of 1000 and 250
// leave 1250. Without a position view the project counts as 0.
double ProjectListRun::SumProject() {
  projectTotal_ = 0;
  TVAccess& project = *views_.projects;
  if (views_.positions) {
    TVAccess& pos = *views_.positions;
    int level = int(Whole(project, "AUFEBENE"));
    // A project saved before its level was set calculates on the first.
    if (level < 1 || level > 3) level = 1;
    VAccessChainSource source(pos);
    ChainWalker walk(source, uint32_t(Whole(project, "ERSTEPOS")));
    while (walk.Next()) {
      if (walk.Current().head.kz != 'P') continue;
      if (!PricedStatus(Whole(pos, "STATDR")) || Flag(pos, "NACHTRAG")) continue;
      // The percentage calculation has to come before the total that is read from ErgGesamt.
      if (Text(pos, "EM").startsWith(u'%')) engine_.CalcPercentPosition(project, pos, level, false);
      engine_.CalcPosTotal(project, pos, level);
      projectTotal_ += engine_.ErgGesamt;
    }
  }
  runningTotal_ += projectTotal_;
  return projectTotal_;
}

}  // namespace projects
