// The price-sheet bridge's entry point: the calculation editor hands over the project's sums; the
// bridge writes the exchange files from the project's chain and shows the sheets of the sheet
// library beside the program.
#include <QCoreApplication>
#include <type_traits>

#include "BTRVQtHooks.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "common/core/LibraryValues.h"
#include "pricesheets/core/PriceSheetBridge.h"

namespace {

libframe::TLibraryValues& Values() {
  static libframe::TLibraryValues values;
  return values;
}

QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void DisplayModalFormEFB(
    QWidget* appHandle, const TShortString* firm, const TShortString* mandant,
    const TShortString* callerCode, const TLongString* sums, const TLongString* kommNr,
    const TLongString* kommNrBez, int32_t erstePos, int32_t level) {
  static const bool hooks = (InstallBTRVQtHooks(), true);
  (void)hooks;
  pricesheets::TBridgeCall call;
  call.Firm = Text(firm->View());
  call.Mandant = Text(mandant->View());
  call.CallerCode = Text(callerCode->View());
  call.Sums = Text(sums->View());
  call.KommNr = Text(kommNr->View());
  call.KommNrBez = Text(kommNrBez->View());
  call.ErstePos = erstePos;
  call.Level = int16_t(level);
  const QString root = QCoreApplication::applicationDirPath() + u'/';
  pricesheets::TBridgeServices services;
  services.Messages = &CurrentMessageService();
  services.RootDir = root;
  services.SchemaDir = root + QStringLiteral("schema/");
  services.Files = pricesheets::ExchangeFileNames(QCoreApplication::applicationFilePath());
  services.ShowSheets = pricesheets::SheetLibraryCall(root, appHandle, call.CallerCode);
  pricesheets::RunPriceSheetBridge(call, services, Values());
}

static_assert(std::is_same_v<decltype(&DisplayModalFormEFB), TDisplayModalFormEFB>);
