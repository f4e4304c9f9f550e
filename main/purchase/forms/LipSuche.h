// TLipSuche ("Bestellnummer suchen"): the supplier prices of LIP by article number, supplier
// number or order number, a page of at most 500 rows read by the core
// (purchase/core/SupplierPriceSearch.h), and the chosen row handed back. Read-only. Main thread
// only.
#pragma once

#include <QDialog>
#include <optional>

#include "VAccess.h"
#include "purchase/core/SupplierPriceSearch.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TForm_Controll;

class TLipSuche : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Bestellnummer suchen");
  inline static const QString kPlacementSection = QStringLiteral("LipSuche");

  TLipSuche(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TLipSuche() override;

  // The row taken over; an empty article when none was.
  const purchase::TSupplierPriceRow& Result() const { return result_; }

  // Return in a search field.
  void SearchArticle();
  void SearchSupplier();
  void SearchOrder();
  // "&Übernehmen" or a double click: the active row into the result, then closed.
  void TakeOver();

  QLineEdit* EdArt() const { return article_; }
  QLineEdit* EdLif() const { return supplier_; }
  QLineEdit* EdBest() const { return order_; }
  QTableWidget* LiefTable() const { return table_; }
  QPushButton* CancelSearch() const { return cancel_; }
  purchase::TSupplierPriceSearch* Search() { return search_ ? &*search_ : nullptr; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();

  TVAccess lip_{"LIP_Kpr"};
  std::optional<purchase::TSupplierPriceSearch> search_;
  purchase::TSupplierPriceRow result_;
  QLineEdit* article_ = nullptr;
  QLineEdit* supplier_ = nullptr;
  QLineEdit* order_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTableWidget* table_ = nullptr;
  QProgressBar* progress_ = nullptr;
};
