/*
 * Sums a project's chain on a background thread and hands the totals back through a queued call.
 * Setup and SetMultiplier change only input_; Restart copies it into a new thread, which runs the
 * static Pass on a view of its own, with stop_ as the flag both threads use. generation_ covers
 * results already queued when their pass is given up: Deliver drops them. Pass skips the records
 * that Counted rejects and adds the others level by level, either by cost kind or as a fixed
 * price.
 */
#include "projectdata/core/WKSummaryController.h"

#include <QMetaObject>
#include <string_view>
#include <variant>

#include "ControllKeys.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"

namespace editor {
namespace {

// Field indexes of the chain view, looked up once per pass.
struct Fields {
  explicit Fields(TVAccess& view) {
    kz = Index(view, "KZ");
    losNr = Index(view, "LOSNR");
    titelNr = Index(view, "TITELNR");
    em = Index(view, "EM");
    statDr = Index(view, "STATDR");
    nachtrag = Index(view, "NACHTRAG");
    menge = Index(view, "MENGE01");
    for (int l = 0; l < kSummaryLevels; ++l) {
      const std::string level = std::to_string(l + 1);
      zeit[l] = Index(view, "ZEIT1" + level);
      preis[l] = Index(view, "PREIS" + level);
      festOn[l] = Index(view, "FESTON" + level);
      for (int k = 0; k < 5; ++k) {
        const std::string kind = std::to_string(k + 1);
        // The cost kind comes before the level: k = 2 and l = 1 look up "NETTO32" and "FAKTOR32".
        netto[k][l] = Index(view, "NETTO" + kind + level);
        faktor[k][l] = Index(view, "FAKTOR" + kind + level);
      }
    }
  }

  static int Index(TVAccess& view, const std::string& name) {
    view.SetFieldName(name);
    return view.FieldIndex();
  }

  int kz, losNr, titelNr, em, statDr, nachtrag, menge;
  std::array<int, kSummaryLevels> zeit{}, preis{}, festOn{};
  std::array<std::array<int, kSummaryLevels>, 5> netto{}, faktor{};
};

// Integers are widened; a value of any other type counts as 0 and so adds nothing to the sums.
double Real(const TVAccess& view, int index) {
  const TFieldValue value = view.FieldValue(index);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

bool Flag(const TVAccess& view, int index) {
  const TFieldValue value = view.FieldValue(index);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i != 0;
  return view.FieldText(index) == "True";
}

QString Text(const TVAccess& view, int index) {
  return QString::fromStdString(view.FieldText(index));
}

// Only records of kind "P" with one of the listed STATDR values and no NACHTRAG flag enter the
// totals. A STATDR that holds no number reads as 0 and is therefore accepted.
bool Counted(const TVAccess& view, const Fields& f) {
  if (!Text(view, f.kz).startsWith(u'P')) return false;
  switch (int64_t(Real(view, f.statDr))) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
      return !Flag(view, f.nachtrag);
    default:
      return false;
  }
}

}  // namespace

TWKSummaryController::TWKSummaryController(QObject* parent) : QObject(parent) {
  // Lets queued connections to Completed carry the totals as an argument.
  qRegisterMetaType<editor::TWKSummaryTotals>();
}

TWKSummaryController::~TWKSummaryController() {
  // The thread uses stop_ and this, so it must have ended before the members are destroyed.
  Stop();
}

void TWKSummaryController::Setup(const TVAccess& table, uint32_t startPosition,
                                 const QString& ownLot, const QString& ownTitle) {
  input_.ddfPath = table.DdfPath();
  input_.tableName = table.TableName();
  input_.location = table.Location();
  input_.startPosition = startPosition;
  input_.ownLot = ownLot;
  input_.ownTitle = ownTitle;
}

void TWKSummaryController::SetMultiplier(int k, int level, double value) {
  if (k < 1 || k > kSummaryRows || level < 1 || level > kSummaryLevels) return;
  input_.M[k - 1][level - 1] = value;
}

double TWKSummaryController::Multiplier(int k, int level) const {
  if (k < 1 || k > kSummaryRows || level < 1 || level > kSummaryLevels) return 0;
  return input_.M[k - 1][level - 1];
}

void TWKSummaryController::Restart() {
  // The old thread has to be gone before stop_ is cleared, or it would miss the request and carry
  // on.
  Stop();
  stop_.store(false);
  const uint64_t generation = generation_;
  // The thread gets its own copy of the input; the controller's may change during the pass.
  thread_.reset(QThread::create([this, input = input_, generation] {
    const TWKSummaryTotals totals = Pass(input, stop_);
    // A stopped pass holds partial sums, which must not be reported.
    if (stop_.load()) return;
    // Queued, so Deliver runs in the controller's thread, where generation_ may be read without a
    // lock.
    QMetaObject::invokeMethod(
        this, [this, generation, totals] { Deliver(generation, totals); }, Qt::QueuedConnection);
  }));
  thread_->start(QThread::IdlePriority);
}

void TWKSummaryController::Stop() {
  // A result already on its way belongs to the pass being given up.
  ++generation_;
  // A thread that has already finished is still held here; waiting for it returns at once.
  if (!thread_) return;
  stop_.store(true);
  thread_->wait();
  thread_.reset();
}

bool TWKSummaryController::Running() const {
  return thread_ && thread_->isRunning();
}

void TWKSummaryController::Deliver(uint64_t generation, const TWKSummaryTotals& totals) {
  // If the result of pass 1 is still queued when Restart begins pass 2, it arrives with generation
  // 1 against 2 and is dropped.
  if (generation != generation_) return;
  emit Completed(totals);
}

TWKSummaryTotals TWKSummaryController::Pass(const Input& input, const std::atomic<bool>& stop) {
  TWKSummaryTotals r;
  TVAccess view("SummaryPOS");
  view.SetDdfPath(input.ddfPath);
  view.SetTableName(input.tableName);
  view.SetLocation(input.location);
  view.SetRefreshLocations(input.location.empty());
  // A view that cannot be opened yields totals of zero, which are still delivered through
  // Completed.
  if (view.Open() != 0) return r;
  const Fields f(view);
  const QString ownLot = input.ownLot.trimmed();
  const QString ownTitle = input.ownTitle.trimmed();
  // The costs of the percentage fixed-price positions so far, against which row 7's margin runs.
  TWKLevelSums percentCost{};

  projects::VAccessChainSource source(view);
  projects::ChainWalker walker(source, input.startPosition);
  while (!stop.load() && walker.Next()) {
    if (!Counted(view, f)) continue;
    QString unit = Text(view, f.em);
    if (unit.isEmpty()) unit = QStringLiteral(" ");
    const bool percent = unit.startsWith(u'%');
    // The quantity is rounded to three places first and then by the rule for its unit; every sum
    // below uses this rounded value.
    const double q =
        TControllKeys::RoundQuantity(TControllKeys::RoundReal(Real(view, f.menge), 3), unit);
    const bool inLot = Text(view, f.losNr).trimmed() == ownLot;
    // A title counts only within the own lot, so the same title number in another lot is left out.
    const bool inTitle = inLot && Text(view, f.titelNr).trimmed() == ownTitle;

    for (int l = 0; l < kSummaryLevels; ++l) {
      r.T[l] += Real(view, f.zeit[l]) * q;
      const double price = Real(view, f.preis[l]);
      if (!Flag(view, f.festOn[l])) {
        for (int k = 0; k < 5; ++k) {
          const double n = Real(view, f.netto[k][l]);
          const double factor = TControllKeys::RoundReal(Real(view, f.faktor[k][l]), 6);
          if (n == 0 && price == 0) continue;
          r.A[k][l] += n * q;
          // Rounds the unit amount before multiplying by the quantity: 1.234 at factor 1.1 becomes
          // 1.36, and ten units add 13.60, not 13.57.
          r.C[k][l] += TControllKeys::Round2(n * factor) * q;
          // Starts from the unrounded product, so rounding happens once, after the multiplier. A
          // multiplier that was not set is 0 and makes the selling value 0.
          const double s = TControllKeys::Round2(n * factor * input.M[k][l]);
          r.B[k][l] += s * q;
          r.D[k][l] = r.B[k][l] - r.A[k][l];
          if (inLot) {
            r.lotCost[l] += n * q;
            r.lotSelling[l] += s * q;
          }
          if (inTitle) {
            r.titleCost[l] += n * q;
            r.titleSelling[l] += s * q;
          }
        }
        // Ends this level only; the same position can have a fixed price on another level.
        continue;
      }
      // A fixed price: its cost kinds count only towards the margin and the lot and title costs.
      double c = 0;
      for (int k = 0; k < 5; ++k) {
        const double n = Real(view, f.netto[k][l]);
        c += n;
        if (inLot) r.lotCost[l] += n * q;
        if (inTitle) r.titleCost[l] += n * q;
      }
      double v = 0;
      if (percent) {
        // The price is a percentage of the quantity: 5 with a quantity of 200 gives 10.
        v = price * 0.01 * q;
        percentCost[l] += c * q;
        r.C[6][l] += v;
        r.B[6][l] += v;
        // Row 7 of A stays 0, so the margin is taken against the separately kept costs.
        r.D[6][l] = r.B[6][l] - percentCost[l];
      } else {
        v = price * q;
        r.C[5][l] += v;
        r.B[5][l] = r.C[5][l];
        // The margin grows only when costs are known: price 100, cost 80 and quantity 2 add 40.
        // With no costs the 200 count as selling value but not as margin.
        if (c != 0) r.D[5][l] += v - c * q;
      }
      if (inLot) r.lotSelling[l] += v;
      if (inTitle) r.titleSelling[l] += v;
    }
  }
  return r;
}

}  // namespace editor
