// What the printer-per-layout rows need to know of the workstation's printers: the printer list
// in the print system's order, the default printer, and per printer its papers (Windows paper
// codes), its current paper and its trays. Trays carry codes numbered from 1 in the printer's
// order, which is what the printer table stores as bin codes. Tests hand in a fixed set.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace masterdata {

struct TPrinterTrayInfo {
  int code = 0;  // 1.. in the printer's order
  QString name;
};

struct TPrinterCapabilitySet {
  // Windows paper codes in the printer's order.
  std::vector<int> paperCodes;
  // The Windows code of the printer's current paper; 0 when unknown.
  int currentPaperCode = 0;
  std::vector<TPrinterTrayInfo> trays;
};

class TPrinterCapabilities {
 public:
  virtual ~TPrinterCapabilities() = default;
  // The printer names in the print system's order.
  virtual QStringList Printers() const = 0;
  // The default printer's name; empty when there is none.
  virtual QString DefaultPrinter() const = 0;
  // The capabilities of a printer of Printers(); empty for any other name.
  virtual TPrinterCapabilitySet Capabilities(const QString& printer) const = 0;
};

// A workstation's stored printer for a layout kind (the form-printer table's entry): printer by
// name, engine paper index, tray codes 1.. of the printer's order (0: none), copies.
struct TPrinterAssignment {
  QString printer;
  int paper = 0;
  int bin1 = 0;
  int bin2 = 0;
  int copies = 0;
};
// The assignment for a layout kind ("Mahnung"); none when the workstation has no entry for it.
using TPrinterAssignmentSource =
    std::function<std::optional<TPrinterAssignment>(const QString& formName)>;

}  // namespace masterdata
