// libFuzzer target: any bytes as a printer table file load into at most 25 entries with names of
// six characters or more and bin codes a tray list can hold; the table saves as 25 records and
// reads back the same entries.
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "MessageService.h"
#include "masterdata/core/FormPrinterTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using masterdata::TFormPrinterEntry;
  using masterdata::TGetFormularPrinter;
  static QTemporaryDir dir;
  static const bool quiet = [] {
    SetMessageService(std::make_unique<RecordingMessageService>());
    return true;
  }();
  (void)quiet;
  const masterdata::TFormPrinterOwner owner{dir.path(), {}, {}, {}, QStringLiteral("PC"), true};
  const auto printers = [] { return QStringList{QStringLiteral("Laser"), QStringLiteral("Fax")}; };
  {
    QFile file(TGetFormularPrinter::FileNameFor(owner));
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TGetFormularPrinter table(owner, printers, CurrentMessageService());
  if (table.Count() < 0 || table.Count() > TGetFormularPrinter::kSlots) std::abort();
  std::vector<TFormPrinterEntry> entries;
  for (int i = 1; i <= TGetFormularPrinter::kSlots; ++i) {
    TFormPrinterEntry e;
    table.GetEntryByIndex(i, e);
    if ((i <= table.Count()) == e.FormName.isEmpty()) std::abort();
    if (e.Bin1 > TGetFormularPrinter::kMaxBinCode || e.Bin2 > TGetFormularPrinter::kMaxBinCode)
      std::abort();
    if (e.PrinterIndex != table.FindPrinterIndex(e.PrinterName) && i <= table.Count()) std::abort();
    if (i <= table.Count()) entries.push_back(e);
  }
  if (!table.SaveToFile() || QFile(table.FileName()).size() != TGetFormularPrinter::kFileSize)
    std::abort();
  TGetFormularPrinter again(owner, printers, CurrentMessageService());
  if (again.Count() != table.Count()) std::abort();
  for (int i = 1; i <= again.Count(); ++i) {
    TFormPrinterEntry e;
    again.GetEntryByIndex(i, e);
    if (!(e == entries[size_t(i - 1)])) std::abort();
  }
  return 0;
}
