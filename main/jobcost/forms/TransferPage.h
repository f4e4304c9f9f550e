// The page "Fibuübergabe" of the post-calculation window: the cost vouchers of a month, of all
// time or those still open, their marks, and their hand-over to the accounting program through
// the accounting link (AccountingTransfer.h). The link is made on the first hand-over and kept
// until the window closes.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "jobcost/core/AccountingTransfer.h"
#include "jobcost/core/CostFilters.h"

class QLabel;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TBTRVTable;
class TForm_Controll;
class TVAccess;

namespace jobcost {

struct TTransferPageServices {
  TForm_Controll* Controll = nullptr;
  TBTRVTable* Journal = nullptr;  // the transfer's own view of the journal (`FibuDB`), open
  TVAccess* Bel = nullptr;        // the marks are written through it
  QString RootDir;                // where the accounting library lies
  std::function<int32_t()> RevenueAccount;
  std::function<void(const QString& text)> Hint;
};

class TTransferPage : public QWidget {
  Q_OBJECT

 public:
  explicit TTransferPage(TTransferPageServices services, QWidget* parent = nullptr);
  ~TTransferPage() override;

  // Entering the page: this month and year, the list filtered.
  void Enter(const QDate& today);
  void ApplyFilter();
  // "markieren".
  void Mark();
  // "LEDGRA" after its confirmation.
  void Transfer();

  TTransferList List() const;
  const std::vector<TCostRow>& Rows() const { return rows_; }
  QTableWidget* Grid() const { return grid_; }
  QSpinBox* MonthField() const { return month_; }
  QSpinBox* YearField() const { return year_; }
  QToolButton* Button(const char* name) const;
  QLabel* ClientLabel() const { return client_; }

 private:
  void ShowRows();

  TTransferPageServices services_;
  std::vector<TCostRow> rows_;
  bool markNext_ = true;
  bool entering_ = false;
  std::unique_ptr<receivables::TWK_OFCK> link_;
  TTransferRun run_;
  QSpinBox *month_ = nullptr, *year_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLabel* client_ = nullptr;
};

}  // namespace jobcost
