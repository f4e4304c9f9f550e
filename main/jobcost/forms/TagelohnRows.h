// The order editor's panels: TFaktController, the white stack of one day-wage document's rows in
// a scroll area, over the document's logic (TDayWageOrder); tPositionPanel, one row: a date row
// with its date, or a position with account, quantity, unit, two texts, price and total.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "jobcost/core/DayWageOrder.h"

class QLineEdit;
class QVBoxLayout;
class TWKEdit;
class TWKNumEdit;

namespace jobcost {

class TFaktController;

class tPositionPanel : public QWidget {
  Q_OBJECT

 public:
  tPositionPanel(TFaktController& owner, int index, bool editable);

  void Load(const daywage::TDayWageRow& row);
  void SetIndex(int index) { index_ = index; }
  int Index() const { return index_; }
  void SetCurrent(bool current);

  TWKNumEdit* Quantity() const { return quantity_; }
  TWKNumEdit* Price() const { return price_; }
  TWKNumEdit* Total() const { return total_; }
  TWKEdit* Unit() const { return unit_; }
  TWKEdit* Account() const { return account_; }
  TWKEdit* Text1() const { return text1_; }
  TWKEdit* Text2() const { return text2_; }
  QLineEdit* DateField() const { return date_; }
  bool IsDateRow() const { return date_ != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Edited();
  void UpdatePicture();

  TFaktController& owner_;
  int index_;
  QColor normal_;
  QLineEdit* date_ = nullptr;
  TWKEdit *account_ = nullptr, *unit_ = nullptr, *text1_ = nullptr, *text2_ = nullptr;
  TWKNumEdit *quantity_ = nullptr, *price_ = nullptr, *total_ = nullptr;
  bool computing_ = false;
};

class TFaktController : public QWidget {
  Q_OBJECT

 public:
  TFaktController(TVAccess& head, TVAccess& rows, MessageService& messages, bool editable,
                  QWidget* parent = nullptr);
  ~TFaktController() override;

  daywage::TDayWageOrder& Order() { return order_; }
  void SetUnits(const std::array<QString, 10>& units) { units_ = units; }
  const std::array<QString, 10>& Units() const { return units_; }

  double Gemeinkosten = 0;  // flat overhead per hour
  double Lohnkosten = 0;    // wage overhead in percent
  // Every key-down of the rows' fields.
  std::function<void(QWidget* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;

  void Clear();
  int OpenOrder(const daywage::TCustomerAddress& customer, bool noRows);
  int SaveOrder(bool headOnly);
  void ShowDocument(const QString& kundenNr, const QString& belegNr);
  void AddRow(const QString& date, QChar kind, const QString& account, const QString& unit,
              const QString& text1, const QString& text2, double price);
  void DeleteCurrentRow();
  // Rebuilds the panels from the document and focuses the current row's quantity.
  void ArrangeRows();

  const std::vector<tPositionPanel*>& Panels() const { return panels_; }
  bool Editable() const { return editable_; }

 private:
  friend class tPositionPanel;
  // The panel's values into the document.
  void RowEdited(int index);
  void RowEntered(int index);
  void RowLeft(int index);

  daywage::TDayWageOrder order_;
  bool editable_;
  std::array<QString, 10> units_;
  QVBoxLayout* layout_;
  std::vector<tPositionPanel*> panels_;
};

}  // namespace jobcost
