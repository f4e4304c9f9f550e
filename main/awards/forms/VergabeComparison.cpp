#include "awards/forms/VergabeComparison.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <algorithm>

#include "BTRVTables.h"
#include "awards/core/AwardTables.h"
#include "awards/core/Comparison.h"

namespace awards {

namespace {

constexpr int kPreviewLines = 4;

// The image list's pictures: the best bidder's and the awarded one's.
QPixmap Icon(int image) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (image == kBestImage) {
    p.setBrush(QColor(255, 200, 0));
    p.setPen(QColor(160, 110, 0));
    const QPointF star[] = {{8, 1},    {10, 6},   {15, 6},  {11, 9.5}, {12.5, 15},
                            {8, 11.5}, {3.5, 15}, {5, 9.5}, {1, 6},    {6, 6}};
    p.drawPolygon(star, 10);
  } else {
    p.setBrush(QColor(0, 150, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2));
    p.drawPolyline(QPolygonF({{4, 8}, {7, 11}, {12, 5}}));
  }
  return pixmap;
}

}  // namespace

TBidderComparisonModel::TBidderComparisonModel(QObject* parent) : QStandardItemModel(parent) {
  setHorizontalHeaderLabels(
      {QStringLiteral("Lieferant"), QStringLiteral("Gesamt"), QStringLiteral("Anteil"),
       QStringLiteral("Rang"), QStringLiteral("Lohn"), QStringLiteral("Material"),
       QStringLiteral("Fremdleistung"), QStringLiteral("Geräte"), QStringLiteral("Sonstiges")});
}

void TBidderComparisonModel::Load(TBTRVTable& bidders, const QStringList& best,
                                  const QString& awarded) {
  struct Read {
    BidderRow row;
    int rank = kNoRank;
    double values[kColumns] = {};
  };
  std::vector<Read> reads;
  for (bidders.First(); !bidders.Eof(); bidders.Next()) {
    Read r;
    r.row.account = Text(bidders, "LKonto");
    r.row.address = {Text(bidders, "Name1"),   Text(bidders, "Name2"), Text(bidders, "Name3"),
                     Text(bidders, "Strasse"), Text(bidders, "PLZ"),   Text(bidders, "Ort")};
    r.rank = Integer(bidders, "Rang");
    r.row.share = Real(bidders, "ProzAnteil");
    r.row.best = best.contains(r.row.account);
    r.row.awarded = !awarded.isEmpty() && r.row.account == awarded;
    r.values[int(BidderColumn::Gesamt)] = Real(bidders, "Netto");
    r.values[int(BidderColumn::Anteil)] = r.row.share;
    r.values[int(BidderColumn::Rang)] = r.rank;
    const char* shares[] = {"Lohn", "Material", "Fremdlei", "Geraet", "Sonstiges"};
    for (int k = 0; k < 5; ++k) r.values[int(BidderColumn::Lohn) + k] = Real(bidders, shares[k]);
    reads.push_back(std::move(r));
  }
  std::stable_sort(reads.begin(), reads.end(),
                   [](const Read& a, const Read& b) { return a.rank < b.rank; });
  removeRows(0, rowCount());
  rows_.clear();
  for (const Read& r : reads) {
    QList<QStandardItem*> items;
    for (int c = 0; c < kColumns; ++c) {
      auto* item =
          new QStandardItem(c == 0 ? r.row.account : BidderCellText(BidderColumn(c), r.values[c]));
      item->setEditable(false);
      if (c != int(BidderColumn::Lieferant)) item->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
      items << item;
    }
    appendRow(items);
    rows_.push_back(r.row);
  }
}

class TBidderComparisonView::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TBidderComparisonView& view) : QStyledItemDelegate(&view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    QStyleOptionViewItem cell = option;
    cell.rect.setHeight(view_.CellHeight());
    QStyledItemDelegate::paint(painter, cell, index);
    // The row's preview across every column; each cell copies its part.
    const int last = view_.model()->columnCount() - 1;
    QRect row = view_.visualRect(view_.model()->index(index.row(), 0));
    row = row.united(view_.visualRect(view_.model()->index(index.row(), last)));
    // Across the whole grid, also where its columns end before its right edge.
    const QRect preview(row.left(), option.rect.top() + view_.CellHeight(),
                        std::max(row.width(), view_.viewport()->width() - row.left()),
                        view_.PreviewHeight());
    const QRect part(option.rect.left(), preview.top(), option.rect.width(), preview.height());
    const QPixmap pixmap = view_.Preview(index.row(), preview.size(), selected);
    painter->drawPixmap(part.topLeft(), pixmap, part.translated(-preview.left(), -preview.top()));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(view_.CellHeight() + view_.PreviewHeight());
    return s;
  }

 private:
  TBidderComparisonView& view_;
};

TBidderComparisonView::TBidderComparisonView(QWidget* parent)
    : QTableView(parent), model_(new TBidderComparisonModel(this)) {
  setModel(model_);
  setItemDelegate(new Delegate(*this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setShowGrid(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(CellHeight() + PreviewHeight());
  horizontalHeader()->setStretchLastSection(true);
  setColumnWidth(int(BidderColumn::Lieferant), 300);
  for (int c = int(BidderColumn::Gesamt); c < TBidderComparisonModel::kColumns; ++c)
    setColumnWidth(c, 110);
  ShowShares(false);
}

int TBidderComparisonView::CellHeight() const {
  return fontMetrics().height() + 6;
}

int TBidderComparisonView::PreviewHeight() const {
  return fontMetrics().lineSpacing() * kPreviewLines + 4;
}

void TBidderComparisonView::ShowShares(bool on) {
  for (int c = int(BidderColumn::Lohn); c < TBidderComparisonModel::kColumns; ++c)
    setColumnHidden(c, !on);
}

QPixmap TBidderComparisonView::Preview(int row, QSize size, bool selected) const {
  QPixmap pixmap(size.expandedTo(QSize(1, 1)));
  const QPalette& pal = palette();
  pixmap.fill(selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
  if (row < 0 || row >= model_->Rows()) return pixmap;
  const BidderRow& b = model_->Row(row);
  QPainter p(&pixmap);
  p.setFont(font());
  p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
  const QRect text(kPreviewTextOrigin, QPoint(size.width() - 1, size.height() - 1));
  const QString shown = fontMetrics().elidedText(
      PreviewScreenText(b.address).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
      Qt::ElideNone, text.width());
  p.drawText(text, Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop, shown);
  const ComparisonBar bar = BarFor(size, maxShare, b.share);
  if (bar.frame.width() > 4) {
    p.fillRect(bar.frame, QColor(238, 238, 238));
    if (bar.blueWidth > 0)
      p.fillRect(QRect(bar.inner.left(), bar.inner.top(), bar.blueWidth, bar.inner.height()),
                 QColor(0, 0, 255));
    if (bar.redX) p.fillRect(QRect(*bar.redX, bar.inner.top(), 1, bar.inner.height()), Qt::red);
  }
  for (const PreviewIcon& icon : PreviewIcons(b.best, b.awarded))
    p.drawPixmap(icon.x + 2, 2, Icon(icon.image));
  return pixmap;
}

}  // namespace awards
