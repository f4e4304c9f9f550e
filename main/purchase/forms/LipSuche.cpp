/*
 * Shows supplier prices in a table, searches them by one of three fields and keeps the chosen row
 * for the caller. The searching is done by search_, which exists only if the price table could be
 * opened; without it the window still shows, but searches and takeover do nothing. Return in a
 * field is caught by the event filter, runs the matching search and ends in Fill, which rebuilds
 * the table from the rows found. Table row and result row share one index, and TakeOver relies on
 * that.
 */
#include "purchase/forms/LipSuche.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Controll.h"
#include "TableIds.h"

namespace {

QLineEdit* SearchField(const QString& hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(15);
  edit->setToolTip(hint);
  return edit;
}

// German notation with two decimals and no thousands separator: 1234.5 becomes "1234,50".
QString Number(double value) {
  QLocale locale(QLocale::German, QLocale::Germany);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 2);
}

}  // namespace

TLipSuche::TLipSuche(TForm_Controll& controll, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LipSuche"));
  setWindowTitle(kCaption);
  setMinimumSize(700, 250);
  resize(1100, 520);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  article_ = SearchField(QStringLiteral("Bitte die Artikelnummer angeben!"), this);
  supplier_ = SearchField(QStringLiteral("Bitte die Lieferantennummer angeben!"), this);
  order_ = SearchField(QStringLiteral("Bitte die Bestellnummer angeben!"), this);
  for (const auto& [caption, edit] : {std::pair{QStringLiteral("Artikelnr.:"), article_},
                                      std::pair{QStringLiteral("Lieferantennr.:"), supplier_},
                                      std::pair{QStringLiteral("Bestellnr.:"), order_}}) {
    bar->addWidget(new QLabel(caption, this));
    bar->addWidget(edit);
    // The filter sees Return before the field does, which is how a search starts from there.
    edit->installEventFilter(this);
  }
  cancel_ = new QPushButton(QStringLiteral("Suche abbrechen"), this);
  bar->addWidget(cancel_);
  bar->addStretch();
  layout->addLayout(bar);

  // Twelve columns, in the same order as the widths below and the cells in Fill; a new column has
  // to be added in all three places. The first has no heading because it holds the running row
  // number.
  const QStringList headers{QString(),
                            QStringLiteral("Nummer"),
                            QStringLiteral("Materialbezeichnung"),
                            QStringLiteral("Lief.Nr."),
                            QStringLiteral("Verkauf"),
                            QStringLiteral("Rabatt 1"),
                            QStringLiteral("Rabatt 2"),
                            QStringLiteral("Einkauf"),
                            QStringLiteral("Bestellnummer"),
                            QStringLiteral("Warengr."),
                            QStringLiteral("Rabattgr."),
                            QStringLiteral("Änderung")};
  table_ = new QTableWidget(0, int(headers.size()), this);
  table_->setHorizontalHeaderLabels(headers);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setToolTip(QStringLiteral("Shift+ Bild hoch/runter = in Datei blättern"));
  const int widths[] = {27, 105, 200, 70, 150, 60, 60, 70, 112, 50, 50, 97};
  for (int i = 0; i < int(std::size(widths)); ++i) table_->setColumnWidth(i, widths[i]);
  table_->installEventFilter(this);
  layout->addWidget(table_, 1);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  layout->addWidget(progress_);
  auto* buttons = new QHBoxLayout;
  auto* take = new QPushButton(QStringLiteral("&Übernehmen"), this);
  take->setToolTip(QStringLiteral("Lieferant übernehmen!"));
  auto* quit = new QPushButton(QStringLiteral("B&eenden"), this);
  quit->setToolTip(QStringLiteral("Lieferantenpreise beenden!"));
  buttons->addWidget(take);
  buttons->addStretch();
  buttons->addWidget(quit);
  layout->addLayout(buttons);

  connect(take, &QPushButton::clicked, this, [this] { TakeOver(); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { TakeOver(); });
  connect(quit, &QPushButton::clicked, this, [this] {
    if (search_) search_->SetSupplierText({});
    reject();
  });
  // The filter consumes Return in this field, so this fires when the field loses the focus. The
  // search thus knows the supplier text even if no supplier search was run.
  connect(supplier_, &QLineEdit::editingFinished, this, [this] {
    if (search_) search_->SetSupplierText(supplier_->text());
  });

  lip_.SetTableName("LIP_Table");
  // If the table can't be opened, search_ stays empty and the cancel button unconnected. The other
  // handlers therefore test search_ before using it.
  if (controll.OpenTable(kTableSupplierPrice, lip_)) {
    search_.emplace(lip_);
    search_->onStep = [this] {
      // The bar shows activity, not a share of the work: it counts from 0 to 100 and then starts
      // again, as (100 + 1) % 101 is 0.
      progress_->setValue((progress_->value() + 1) % 101);
      // Lets waiting events through during a search; without it a click on the cancel button would
      // be delivered only after the search had ended.
      QCoreApplication::processEvents();
    };
    connect(cancel_, &QPushButton::clicked, this, [this] { search_->Cancel(); });
  }
}

// lip_ is declared before search_, so the view object itself is destroyed after the search built
// on it.
TLipSuche::~TLipSuche() {
  lip_.Close();
}

void TLipSuche::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window shown again must not hand back the row of its previous use.
  result_ = {};
  if (!search_) return;
  search_->Open();
  Fill();
  // Has to follow Fill, which puts the focus on the table. On opening, typing should go to the
  // order number.
  order_->setFocus();
}

// Rebuilds the whole table from the current result. A smaller row count drops surplus rows, and
// setItem replaces and deletes the old cells, so nothing of an earlier search remains.
void TLipSuche::Fill() {
  progress_->setValue(0);
  const std::vector<purchase::TSupplierPriceRow>& rows = search_->Rows();
  table_->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    const purchase::TSupplierPriceRow& row = rows[size_t(r)];
    const QStringList cells{QString::number(r + 1), row.article,       row.description,
                            row.supplier,           Number(row.vk),    Number(row.rab1),
                            Number(row.rab2),       Number(row.ek),    row.order,
                            row.goodsGroup,         row.discountGroup, row.changed};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Columns 4 to 7 hold the two prices and the two discounts, aligned right so that the
      // decimals line up.
      if (c >= 4 && c <= 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c, item);
    }
  }
  // Makes the first hit the current row, ready for takeover. With no rows the table has no current
  // cell, and currentRow gives -1.
  if (!rows.empty()) table_->setCurrentCell(0, 1);
  table_->setFocus();
}

void TLipSuche::SearchArticle() {
  if (!search_) return;
  search_->SearchArticle(article_->text());
  Fill();
}

void TLipSuche::SearchSupplier() {
  if (!search_) return;
  search_->SearchSupplier(supplier_->text());
  Fill();
}

void TLipSuche::SearchOrder() {
  if (!search_) return;
  // The supplier field goes along with the order number here, unlike in the other two searches,
  // which pass only their own field.
  search_->SearchOrder(order_->text(), supplier_->text());
  Fill();
}

void TLipSuche::TakeOver() {
  if (!search_) return;
  // Must run before accept, so that the result is in place when the caller's exec returns.
  result_ = search_->TakeOver(table_->currentRow());
  accept();
}

// Escape leaves like the quit button: the search's supplier text is emptied and the dialog
// rejected, with the result cleared as well. Return stops here because QDialog would otherwise
// click its default button.
void TLipSuche::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (search_) search_->SetSupplierText({});
    result_ = {};
    reject();
    return;
  }
  // Return takes nothing over.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

bool TLipSuche::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (watched == table_ && key->modifiers() & Qt::ShiftModifier &&
      (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
    if (key->key() == Qt::Key_PageDown && table_->rowCount() > 0)
      table_->setCurrentCell(0, table_->currentColumn());
    return true;
  }
  if (!enter) return QDialog::eventFilter(watched, event);
  // A handled Return is consumed and never reaches the dialog. From the table it is passed on, and
  // keyPressEvent drops it if it gets that far.
  if (watched == article_)
    SearchArticle();
  else if (watched == supplier_)
    SearchSupplier();
  else if (watched == order_)
    SearchOrder();
  else
    return QDialog::eventFilter(watched, event);
  return true;
}
