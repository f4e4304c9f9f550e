#pragma once
// The close of a sale ("&Kassieren"): the payment dialog "Zahlung" for the sale's totals, and on
// its confirmation the save and the print of the receipt ("Kassenbon") or invoice
// ("Kassenrechnung") on the layout chosen in the dialog, with the printer and copies the
// workstation assigns to that name.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "cash/forms/KassenBon.h"

class QWidget;
class TVAccess;

namespace masterdata {
class TGetFormularPrinter;
}
namespace print {
class TWKGetReport;
}

namespace cash {

struct TSaleCheckoutServices {
  const TControllSettings* Settings = nullptr;
  // Where the print goes; unset: nothing is printed.
  print::TReportOutput* Output = nullptr;
  // The workstation's printer per layout name; unset: the program's printer and one copy.
  masterdata::TGetFormularPrinter* FormPrinters = nullptr;
  TVAccess* Heads = nullptr;      // KSH
  TVAccess* Positions = nullptr;  // KSP
  QString TaxNumber;              // the firm's Steuernummer
  // Saves the sale with the dialog's values: the stored head's position, or none when nothing
  // was saved (the save said why).
  std::function<std::optional<uint32_t>(const TKassenBonResult&)> Save;
  // Shows the dialog modally; unset: its exec().
  std::function<int(TKassenBon&)> Exec;
};

// The name the printer assignment knows the print by.
QString SaleFormName(bool invoiceMode);

// Opens "Zahlung"; confirmed, saves the sale and prints it. The dialog's values either way; the
// caller starts a new sale after it.
TKassenBonResult CheckOutSale(const TSaleCheckoutServices& services, bool invoiceMode,
                              const TKassenBonValues& values, QWidget* parent = nullptr);

// Prints the head stored at headPosition on the layout loaded in chooser (its band store holds
// the run's bands). formName picks the printer assignment; copies as chosen in the dialog.
// False when nothing was printed (no layout, no output, or the sale could not be read).
bool PrintSaleDocument(print::TWKGetReport& chooser, const TSaleCheckoutServices& services,
                       const QString& formName, int copies, uint32_t headPosition,
                       const std::function<void(int step)>& progress = {});

}  // namespace cash
