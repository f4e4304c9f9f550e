// The section "Kassenbuch" of the cash register window: the paid receipts in a grid, the sort
// buttons "Datum", "Beleg-Nr", "Konto-Nr" and "Namen", and "markieren" and "LEDGRA" for the
// hand-over to the accounting program. Entf twice deletes a receipt (the first colours the row
// red); a click on "gebucht" marks or unmarks one row.
//
// InstallCashBook fills the window's hooks with it; the window makes it on first use, reloads it
// each time it is shown and opens the print (TKassenbuch) from "Aus&gabe". Its views and its
// accounting link live as long as the section.
#pragma once

#include <QWidget>
#include <memory>

#include "cash/core/CashBook.h"

class QButtonGroup;
class QPushButton;
class QTableView;
class TForm_Controll;
class TVAccess;
struct TWKCashBoxServices;

namespace receivables {
class TWK_OFCK;
}

namespace cash {

class TCashBookFile;
class TCashBookModel;

class TCashBookSection : public QWidget {
  Q_OBJECT
 public:
  TCashBookSection(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TCashBookSection() override;

  // Entering the section: the list in the pressed sort, the next "markieren" marks.
  void Enter();
  void LoadCashBook(int key);
  void Markieren();
  void Ledgra();

  TCashBook* Book() const { return book_.get(); }
  QTableView* Grid() const { return grid_; }
  QButtonGroup* Sorts() const { return sorts_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CashBookAccounts ReadAccounts(bool* nameFromFirstLine) const;

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> firm_, heads_, positions_;
  std::unique_ptr<TCashBookFile> file_;
  std::unique_ptr<TCashBook> book_;
  std::unique_ptr<receivables::TWK_OFCK> link_;
  int32_t batch_ = 0;
  TCashBookModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QButtonGroup* sorts_ = nullptr;
};

// The window's cash book hooks: the section, its reload and the print.
void InstallCashBook(TWKCashBoxServices& services, TForm_Controll& controll);

}  // namespace cash
