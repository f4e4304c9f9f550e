// Another till: sells one unit of an article count times into the files given, each sale saved
// as the cash register saves it, and prints how many sales were saved.
// Usage: cash_sale_seller <dictionary folder> <firm> <KSH> <KSP> <MAT> <LAG> <article> <count>.
#include <QCoreApplication>
#include <cstdio>
#include <memory>

#include "MessageService.h"
#include "VAccess.h"
#include "cash/core/CashSale.h"

namespace {

std::unique_ptr<TVAccess> Opened(const char* ddf, const char* table, const char* file) {
  auto view = std::make_unique<TVAccess>(table);
  view->SetTableName(table);
  view->SetDdfPath(ddf);
  view->SetRefreshLocations(false);
  view->SetLocation(file);
  if (view->Open() != 0) return nullptr;
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 9) return 2;
  auto firm = Opened(argv[1], "FIR_Table", argv[2]);
  auto heads = Opened(argv[1], "KSH_Table", argv[3]);
  auto positions = Opened(argv[1], "KSP_Table", argv[4]);
  auto materials = Opened(argv[1], "MAT_Table", argv[5]);
  auto stock = Opened(argv[1], "LAG_Table", argv[6]);
  if (!firm || !heads || !positions || !materials || !stock) return 1;
  cash::SaleFirm saleFirm;
  if (cash::ReadSaleFirm(*firm, saleFirm) != 0) return 1;
  cash::SaleRow row;
  row.kind = cash::kArticle;
  row.number = QString::fromLocal8Bit(argv[7]);
  row.text = row.number;
  row.quantity = 1;
  row.price = 1;
  cash::ComputeRow(row, saleFirm.rates);
  // The other till's drawing holds the firm record for a moment: such a sale is refused.
  ErrorStreamMessageService messages;
  cash::SaleViews views{*firm, *heads, *positions, *materials, [&] { return stock.get(); }};
  const int count = std::atoi(argv[8]);
  int saved = 0;
  for (int i = 0; i < count; ++i) {
    const cash::SaveResult result = cash::SaveSale(views, {row}, nullptr, {}, saleFirm, messages);
    if (result.saved)
      ++saved;
    else if (result.headStored)
      return 3;
  }
  std::printf("%d\n", saved);
  return 0;
}
