// TForm_Festpreis ("Festpreise"): shows the ten fixed prices, the sale price and (for a material)
// the special purchase price of the catalogue article behind a position and lets the user take one
// of them. The position band creates it, calls SetKind, places it (PlaceAt), shows it modally and
// reads Price() and ResultKind(); a price of 0 means nothing was taken.
//
// What a caller may rely on:
// - The dialog reads the material or service catalogue through views of its own and writes
//   nothing. An article the catalogue does not hold shows zeros, and taking any of them gives 0.
// - Material prices come per price unit (PerPriceUnit); a service's prices undivided.
// - Return or a double click in the list takes the selected fixed price (kind 0), V in the list
//   or a double click on the sale price the sale price (1), S in the list or a double click on
//   the special purchase price that price (2; a service has none: 0); "&Beenden" gives 0 and
//   kind 0.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPoint;
class QPushButton;
class QWidget;
class TForm_Controll;
class TVAccess;

namespace editor {

class TForm_Festpreis : public QDialog {
  Q_OBJECT

 public:
  enum ResultKind : uint8_t { kFixedPrice = 0, kSalePrice = 1, kSpecialPrice = 2 };

  // Opens the material and service tables through controll's catalogue; closed with the dialog.
  explicit TForm_Festpreis(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TForm_Festpreis() override;

  // kind 'M' material or 'S' service, and the article's catalogue number. Call before showing.
  void SetKind(QChar kind, const QString& number);
  // Moves the dialog so that its lower right corner meets corner (screen coordinates: the upper
  // left corner of the band's price field), at least 10 pixels from the top and left edges.
  void PlaceAt(const QPoint& corner);

  double Price() const { return price_; }
  uint8_t ResultKind() const { return resultKind_; }

  // A material price per its price unit: divided by PreisEinheit (0 counts as 1) when prices are
  // per price unit and the price is not 0.
  static double PerPriceUnit(double price, double priceUnit, bool perPriceUnit);

  // Reads the article and fills the fields (also done when the dialog is shown).
  void LoadPrices();
  // Takes the fixed price of list row row (0..9), the sale price or the special purchase price,
  // and closes.
  void TakeFixedPrice(int row);
  void TakeSalePrice();
  void TakeSpecialPrice();

  QListWidget* PriceList() const { return list_; }
  QLineEdit* SalePriceField() const { return vk_; }
  QLineEdit* SpecialPriceField() const { return sek_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Take(double price, uint8_t kind);

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> material_;
  std::unique_ptr<TVAccess> service_;
  QChar kind_ = u'M';
  QString number_;
  std::array<double, 10> prices_{};
  double salePrice_ = 0;     // as read, undivided
  double specialPrice_ = 0;  // as read, undivided
  double priceUnit_ = 1;
  double price_ = 0;
  uint8_t resultKind_ = kFixedPrice;
  QLabel* title_;
  QListWidget* list_;
  QLineEdit* vk_;
  QLabel* sekLabel_;
  QLineEdit* sek_;
  QWidget* lowerPanel_;
  QPushButton* beenden_;
};

}  // namespace editor
