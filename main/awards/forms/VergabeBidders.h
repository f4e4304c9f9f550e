// The bidder page of the tender window (modes "Drucken", "Gaeb-Export", "Gaeb-Import"): the
// tender's bidders with their contact line, adding and deleting them, the reference "Ihr
// Zeichen", and the exchange of the tender with one bidder through a GAEB window in award mode.
//
// What a caller may rely on:
// - The page opens its own views of the bidders (FVA), their price lines (FVL) and the supplier
//   addresses when Open is called, and fills the window's deletion hooks with its own.
// - The GAEB windows come through the hooks TVergabeBiddersServices::OpenGaeb90 and OpenGaeb2000;
//   a kind without its hook has its interface section disabled. While a window runs the host is
//   busy and cannot be closed; its close records the date of the exchange or names the failure.
// - Messages go through the message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "awards/core/AwardExchange.h"
#include "awards/core/AwardServices.h"
#include "awards/core/Bidders.h"
#include "awards/forms/PreviewRows.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class TBTRVTable;
class TForm_Controll;
class TVAccess;

namespace awards {

// The GAEB windows in award mode as the tender window asks for them.
struct TVergabeBiddersServices {
  TForm_Controll* Controll = nullptr;
  OpenAwardTable OpenTable;
  // The supplier search; the chosen account, empty when none was chosen.
  std::function<QString(QWidget* parent)> ChooseSupplier;
  // Opens the GAEB 90 / DA 2000 window for the request; empty: that kind is not offered.
  std::function<GaebOpening(const GaebRequest& request)> OpenGaeb90;
  std::function<GaebOpening(const GaebRequest& request)> OpenGaeb2000;
};

// What the page asks of the tender window around it.
struct TVergabeBiddersHost {
  std::function<int()> Mode;
  std::function<QString()> Tender;
  std::function<QString()> Project;
  std::function<QString()> AwardedBidder;
  // `ErstePos` of the tender's project record.
  std::function<uint32_t()> ProjectFirstPosition;
  // "Zwischenspeichern" of the head; false when the tender is gone.
  std::function<bool()> SaveHeadInterim;
  std::function<void(bool on)> ShowBusy;
  std::function<void(const QString& text)> ShowStatusText;
  // "Beenden" of the window.
  std::function<void(bool enabled)> EnableClose;
  std::function<void()> UpdateSideBar;
  // The comparison is to be rebuilt before it is shown again (a bidder added, prices imported).
  std::function<void()> MarkComparisonStale;
  // The window's award hooks: the page fills the deletions and calls the comparison's.
  AwardServices* Award = nullptr;
};

// The bidders as the grid shows them, with the contact line below each.
class TBidderModel : public QAbstractTableModel {
 public:
  enum Col { Account, Name1, Name2, Name3, Name4, Street, Postcode, Town, Reference, kColumns };
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<BidderRow> rows, const QString& awarded);
  const std::vector<BidderRow>& Rows() const { return rows_; }
  const QString& Awarded() const { return awarded_; }
  QString PreviewText(int row) const;
  int PreviewLines() const { return previewLines_; }
  void SetPreviewLines(int lines);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  std::vector<BidderRow> rows_;
  QString awarded_;
  int previewLines_ = 2;
};

// Row colours, the cells' share of a row and its contact line, drawn off screen.
class TBidderDelegate : public TPreviewRowDelegate {
 public:
  explicit TBidderDelegate(const TBidderModel& model, QObject* parent = nullptr);
  // Grey by row: RGB(221, 221, 221) odd, RGB(238, 238, 238) even.
  static QColor Background(int row);
  int PreviewHeight(const QFont& font) const override;
  // The contact line of row as the grid copies it below the row's cells.
  QPixmap Preview(const QSize& size, const QFont& font, int row, bool selected,
                  const QPalette& palette) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  const TBidderModel& model_;
  QPixmap cheapest_, award_;
};

class TBidderGrid : public QTreeView {
 public:
  using QTreeView::QTreeView;
  TBidderDelegate* rowDelegate = nullptr;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace awards

class TVergabeBidders : public QWidget {
  Q_OBJECT

 public:
  TVergabeBidders(awards::TVergabeBiddersServices services, awards::TVergabeBiddersHost host,
                  QWidget* parent = nullptr);
  ~TVergabeBidders() override;

  // Opens the views; false when one did not open (the page then stays empty).
  bool Open();
  bool Opened() const { return opened_; }
  awards::TBidders* Bidders() { return bidders_.get(); }

  // Enters mode "Drucken" (3), "Gaeb-Export" (4) or "Gaeb-Import" (5): the grid re-read, the
  // matching exchange panel shown.
  void ShowMode(int mode);
  // Re-reads the open tender's bidders (FVAGridClick after it).
  void Reload();
  int Count() const;
  QString CountText() const;
  // The focused bidder's account; empty without a focused row.
  QString FocusedAccount() const;
  void Focus(const QString& account);
  // "Kompaktansicht": the contact lines off (down) or on.
  void SetCompact(bool down);

  // ---- The operations
  void tbutLieferantNeuClick();
  void tbutLieferantLoeschenClick();
  void FVAGridClick();
  void edIZFVAExit();
  void tbutExportStartenClick();
  void tbutImportStartenClick();
  void RecordExchangeResult(uint8_t result);
  awards::ExchangeKind RunningExchange() const { return exchangeKind_; }
  bool Waiting() const { return waiting_; }

  // Interface sections: 0 "Gaeb 1990", 1 "Gaeb 2000"; phase sections 0 d81, 1 d83, 2 d86.
  void SelectExportInterface(int section);
  void SelectImportInterface(int section);
  void SelectPhase(int section);
  int ExportInterface() const;
  int ImportInterface() const;
  int Phase() const;

  awards::TBidderGrid* FVAGrid = nullptr;
  awards::TBidderModel* Model = nullptr;
  QLabel* CountLabel = nullptr;
  QLabel* Label64 = nullptr;
  QLineEdit* edIZFVA = nullptr;
  QWidget* panModExport = nullptr;
  QWidget* panModImport = nullptr;
  QLabel* PhaseInfo = nullptr;
  QButtonGroup* bhExpSchnittstelle = nullptr;
  QButtonGroup* bhExportAustauschphase = nullptr;
  QButtonGroup* bhImpSchnittstelle = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Views;
  // The export or import panel beside the grid.
  QWidget* BuildPanel(bool import);
  void ShowPhases();
  // Starts the exchange of kind with the focused bidder.
  void StartExchange(awards::ExchangeKind kind, const QString& account, const QString& phase,
                     int setup);
  void WaitForExchange();

  awards::TVergabeBiddersServices services_;
  awards::TVergabeBiddersHost host_;
  std::unique_ptr<Views> views_;
  std::unique_ptr<awards::TBidders> bidders_;
  std::unique_ptr<awards::TTenderExchange> exchange_;
  awards::ExchangeKind exchangeKind_ = awards::ExchangeKind::None;
  QString exchangeBidder_;
  bool opened_ = false;
  bool waiting_ = false;
};
