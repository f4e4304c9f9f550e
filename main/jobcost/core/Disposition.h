// The disposition list of a project: every material, external service or device its positions
// call for, one row per kind and account, with the ordered, invoiced and booked quantities, the
// calculated price and the supplier. Built by walking the project's chain (catalogue positions,
// and the parts lists of service positions with the services inside them); the booked quantity
// of a new account is one key range of the cost journal. The rows have no upper limit.
#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "jobcost/core/Panels.h"

class TVAccess;

namespace jobcost {

struct TDispoRow {
  QString kind;  // "M", "F", "G"
  QString account;
  QString text1, text2;
  QString unit;
  double ordered = 0;
  double invoiced = 0;
  double booked = 0;
  double price = 0;
  QString supplier;
};

// The views a build reads: the project (table 17) positioned on the project, its chain's position
// view (20), the position parts (22), the service parts (12) and the journal (43).
struct TDispoViews {
  TVAccess& project;
  TVAccess& chain;
  TVAccess& positionParts;
  TVAccess& serviceParts;
  TVAccess& journal;
};

inline const QString kBrokenChain =
    QStringLiteral("Die Verkettung des Projekts ist fehlerhaft. Bitte prüfen Sie das Projekt.");

class TDispositionList {
 public:
  // filter 'M', 'F', 'G', or 0 for material and external services. cumulativeOff: the firm
  // settings switch cumulative settlement off. step is called once per position (a progress bar).
  struct Options {
    QChar filter;
    bool cumulativeOff = false;
    std::function<void()> step;
  };
  struct Result {
    bool rebuilt = false;
    QString error;  // the chain came back to a position: the rows read so far stay
  };
  // The same project with the same filter as the last build leaves the list as it is.
  Result Build(const TDispoViews& views, const Options& options);
  // The next build builds (a page of the side bar was chosen).
  void Forget() { last_.reset(); }

  const std::vector<TDispoRow>& Rows() const { return rows_; }

 private:
  struct Built {
    uint32_t project;
    QChar filter;
    bool operator==(const Built&) const = default;
  };
  TDispoRow* Row(const QString& kind, const QString& account);
  void Add(const TDispoViews& views, TDispoRow row, const QString& projectKey);

  std::vector<TDispoRow> rows_;
  QHash<QString, size_t> index_;
  std::optional<Built> last_;
  std::optional<QHash<QString, double>> booked_;
};

// The sums of `Menge` of the journal's records booked to the project, by kind + account.
QHash<QString, double> ProjectBookings(TVAccess& journal, const QString& projectKey);

// A row taken over into the panel of its kind; false (nothing changed) when the kind does not
// fit. The material's catalogue record is looked up by number so that a stock booking applies.
bool TakeDispoRow(TMaterialPanel& panel, const TDispoRow& row, TVAccess& materials);
bool TakeDispoRowExternal(TExternalPanel& panel, const TDispoRow& row);
bool TakeDispoRow(TDevicePanel& panel, const TDispoRow& row);

}  // namespace jobcost
