// The tender window's price pages: the price grid ("Preisspiegel", one row per price line, grouped
// by supplier or by position, where the bidders' prices are typed in) and the bidder comparison
// ("Lieferantenvergleich"), their list prints, the award ("Angebot annehmen") and the contractor.
//
// What a caller may rely on:
// - The pages open their own tables of the bidders, price lines, project and project positions
//   through the window's table opener; the tender's head and positions are the window's.
// - Every view that shows totals rebuilds the comparison first when it is stale.
// - A typed cell goes through the price-entry rules before its line is stored; a line the rules
//   refuse is not stored.
// - List prints go to the report output's preview; without an output nothing is printed.
#pragma once

#include <QObject>
#include <QStandardItemModel>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "MessageService.h"
#include "awards/core/AwardTakeOver.h"
#include "awards/core/Comparison.h"
#include "awards/core/ComparisonTexts.h"

class QLabel;
class QMenu;
class QAction;
class QStackedWidget;
class QTreeView;
class QWidget;
class TBTRVTable;
class TVAccess;

namespace print {
class TReportOutput;
struct TReportPages;
}  // namespace print

namespace awards {

class TBidderComparisonView;

struct PriceGridOptions {
  bool showTexts = false;      // "Bezeichnung anzeigen"
  bool showQuantity = false;   // "Menge und Einheit anzeigen"
  bool fixedPrices = false;    // "Festpreise statt EP-Anteile zeigen"
  bool onlyPositions = false;  // "Nur Positionen anzeigen"
  bool byPosition = false;     // "Gruppierung" down
};

// A question that can repeat for many records (Yes, No, No to all, Yes to all), as a message box.
TakeOverQuestions::Answer AskForAll(MessageKind kind, const QString& caption, const QString& text);

// Whether the grid hides the column under the options.
bool PriceColumnHidden(PriceGridColumn column, const PriceGridOptions& options);

// The price lines as the grid shows them: group rows (supplier or position) holding the lines.
class TPriceGridModel : public QStandardItemModel {
 public:
  enum Role { kLineRole = Qt::UserRole + 1, kEditableRole };
  explicit TPriceGridModel(QObject* parent = nullptr);
  // The lines of the table as it is filtered; bidder answers a bidder's address.
  void Load(TBTRVTable& lines, const PriceGridOptions& options, const QString& awarded,
            const std::function<std::optional<BidderAddress>(const QString&)>& bidder);
  // The column's sum over the shown positions ("" for a column without sum).
  QString FooterText(int column) const;
  bool IsGroup(const QModelIndex& index) const {
    return index.isValid() && !index.parent().isValid();
  }

 private:
  std::array<double, int(PriceGridColumn::kCount)> sums_{};
};

// What the pages take from the window.
struct PricePagesContext {
  std::function<bool(int number, const std::string& schema, TBTRVTable& table)> OpenTable;
  TBTRVTable* heads = nullptr;      // FVK on the open tender's head
  TBTRVTable* positions = nullptr;  // FVP, read by record position
  TVAccess* project = nullptr;      // the project record the window holds locked
  TVAccess* chain = nullptr;        // a view of the project chain
  print::TReportOutput* output = nullptr;
  std::function<void(bool on)> busy;
  std::function<void(const QString& text)> status;
  // Stores the head's pending fields; false when it could not.
  std::function<bool()> storeHead;
};

class TVergabePricePages : public QObject {
 public:
  TVergabePricePages(QWidget* window, PricePagesContext context);
  ~TVergabePricePages() override;

  // Opens the tables; false when one could not be opened (the pages then stay disabled).
  bool Open();
  bool Opened() const { return opened_; }

  // Follows the window's tender (empty: none open); a change makes the comparison stale.
  void Follow(const QString& tender);
  Comparison& Data() { return *comparison_; }

  // ---- The views
  QWidget* PricePage = nullptr;  // price grid with its footer
  QWidget* ComparisonPage = nullptr;
  QTreeView* FVLGrid = nullptr;
  TBidderComparisonView* LVglGrid = nullptr;
  QLabel* LVglBand = nullptr;
  QLabel* labZuschlag = nullptr;
  QMenu* ViewMenu = nullptr;
  TPriceGridModel* Prices = nullptr;
  PriceGridOptions Options;
  bool ComparisonShown = false;
  QString AwardedBidder;

  // Entering the price-grid mode: rebuilt, laid out, the price rules on.
  void EnterPriceGrid();
  // "Gesamtvergleich" down (comparison) or up (price grid).
  void tbutVergleichClick(bool down);
  void ConfigurePriceGrid();
  void tbutMitEPAnteilenClick(bool down);
  // The list print of the view shown, into the output's preview.
  void tbutDruckFromGridClick();
  print::TReportPages ListPages() const;
  // "Angebot annehmen" on the focused row of the view shown.
  void tbutAngebotAnnehmenClick();
  // The award with the dialog's choice already made (the dialog and the question are the
  // window's); false when nothing was asked for.
  AwardOutcome AcceptOffer(const QString& bidder, const AwardChoice& choice,
                           AwardQuestions& questions);
  // The contractor from the head (clear: none).
  void ShowAwardInfo(bool clear = false);
  int CalcLevel() const;

 private:
  void ReloadPrices();
  void ReloadComparison();
  void CellEdited(QStandardItem* item);
  QString FocusedBidder() const;

  QWidget* window_;
  PricePagesContext c_;
  std::unique_ptr<TBTRVTable> bidders_, lines_, projectTable_, projectPositions_, addresses_;
  std::unique_ptr<Comparison> comparison_;
  QLabel* footer_ = nullptr;
  QString tender_;
  bool opened_ = false;
  bool loading_ = false;
};

}  // namespace awards
