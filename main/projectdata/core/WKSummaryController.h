#pragma once
// The totals worker of the position calculation form: it walks a project's chain in a thread of
// its own (idle priority) and sums the counted positions by calculation level and cost kind, so
// that the form shows the document's costs, selling values and margins, and those of the lot and
// title of the position it calculates, without waiting for the walk.
//
// Rows k = 1..7, levels L = 1..3 (stored 0-based): rows 1-5 are the cost kinds of a position
// (`Netto`<k><L>, `Faktor`<k><L>), row 6 the fixed-price positions, row 7 the fixed-price
// positions whose unit is a percentage.
//
// What a caller may rely on:
// - The worker reads through a record view of its own, opened in its thread from the dictionary
//   folder, table name and location of the view given to Setup; the caller's view is never
//   touched by the thread.
// - Restart stops a running pass (and waits for it) before it starts a new one with the setup and
//   the multipliers as they are then; a pass that was stopped reports nothing. Stop and the
//   destructor stop a running pass and wait for it. The worker never releases itself.
// - Completed is raised on the main thread (the thread the controller lives in) once per pass
//   that ran to its end, with the pass's totals as a value. A walk ended by a record that cannot
//   be read or by a link back to a record passed before (a cycle) ends the pass: the sums so far
//   are its result.
// - Setup, SetMultiplier, Restart and Stop are called on the controller's thread.

#include <QObject>
#include <QString>
#include <QThread>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class TVAccess;

namespace editor {

inline constexpr int kSummaryRows = 7;
inline constexpr int kSummaryLevels = 3;

using TWKSummaryTable = std::array<std::array<double, kSummaryLevels>, kSummaryRows>;
using TWKLevelSums = std::array<double, kSummaryLevels>;

// One pass's result; [k - 1][L - 1] for row k and level L.
struct TWKSummaryTotals {
  TWKSummaryTable A{};  // cost sums
  TWKSummaryTable B{};  // selling values
  TWKSummaryTable C{};  // factored costs
  TWKSummaryTable D{};  // margins
  TWKLevelSums T{};     // labour times
  TWKLevelSums lotCost{}, titleCost{}, lotSelling{}, titleSelling{};
};

class TWKSummaryController : public QObject {
  Q_OBJECT

 public:
  explicit TWKSummaryController(QObject* parent = nullptr);
  // Stops a running pass and waits for it.
  ~TWKSummaryController() override;

  // The chain of `table`'s file from startPosition (the project's first chain record, 0 for
  // none); ownLot and ownTitle are the lot and title of the position being calculated.
  void Setup(const TVAccess& table, uint32_t startPosition, const QString& ownLot,
             const QString& ownTitle);
  // M[k][L] for k = 1..7, L = 1..3 (others are ignored); kept over passes, 0 until set.
  void SetMultiplier(int k, int level, double value);
  double Multiplier(int k, int level) const;

  // Starts a pass; a running one is stopped first.
  void Restart();
  // Stops a running pass and waits for it; it reports nothing.
  void Stop();
  bool Running() const;

 signals:
  void Completed(const editor::TWKSummaryTotals& totals);

 private:
  struct Input {
    std::string ddfPath, tableName, location;
    uint32_t startPosition = 0;
    QString ownLot, ownTitle;
    TWKSummaryTable M{};
  };
  static TWKSummaryTotals Pass(const Input& input, const std::atomic<bool>& stop);
  void Deliver(uint64_t generation, const TWKSummaryTotals& totals);

  Input input_;
  std::unique_ptr<QThread> thread_;
  std::atomic<bool> stop_{false};
  uint64_t generation_ = 0;  // main thread only: the pass whose result counts
};

}  // namespace editor

Q_DECLARE_METATYPE(editor::TWKSummaryTotals)
