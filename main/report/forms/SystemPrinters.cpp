#include "report/forms/SystemPrinters.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPrinterInfo>
#include <QUrl>
#include <algorithm>

#include "FormPosi.h"

namespace print {

namespace {

// The fax driver reads the number to dial from its registry value.
const QString kFaxPrinters[] = {QStringLiteral("FRITZfax Drucker"),
                                QStringLiteral("FRITZfax Color Drucker")};
const QString kFaxKey = QStringLiteral("SOFTWARE\\AVM\\FRITZ! 2.0\\");
const QString kFaxSection = QStringLiteral("FAX");
const QString kFaxValue = QStringLiteral("Rufnummer");

const QString kNoPrinterName = QStringLiteral("(Kann Drucker nicht ermitteln)");

}  // namespace

// ---- The system's printers

std::vector<TPrinterDevice> SystemPrinters() {
  std::vector<TPrinterDevice> devices;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    TPrinterDevice device;
    device.name = info.printerName();
    device.makeAndModel = info.makeAndModel();
    device.location = info.location();
    device.isDefault = info.isDefault();
    for (const QPageSize& size : info.supportedPageSizes())
      device.papers.push_back({size.name(), size.windowsId()});
    device.defaultPaper = info.defaultPageSize().name();
    devices.push_back(std::move(device));
  }
  return devices;
}

void ShowPrinterName(QLabel& label, const TPrinters& printers) {
  QString name = printers.current;
  const std::vector<TPrinterDevice> devices = printers.List();
  if (name.isEmpty()) {
    const auto def = std::find_if(devices.begin(), devices.end(),
                                  [](const TPrinterDevice& d) { return d.isDefault; });
    if (def != devices.end()) name = def->name;
  }
  const bool known = std::any_of(devices.begin(), devices.end(),
                                 [&name](const TPrinterDevice& d) { return d.name == name; });
  const QString text = !name.isEmpty() && known ? name : kNoPrinterName;
  label.setText(text);
  label.setToolTip(text);
  label.setToolTipDuration(-1);
}

bool ShowPrinterProperties(const QString& name, const TPrinters& printers) {
  const std::vector<TPrinterDevice> devices = printers.List();
  const auto found = std::find_if(devices.begin(), devices.end(), [&name](const TPrinterDevice& d) {
    return d.name.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (name.isEmpty() || found == devices.end()) return false;
  QUrl page(QStringLiteral("http://localhost:631/printers/"));
  page.setPath(page.path() + found->name);
  return QDesktopServices::openUrl(page);
}

bool StoreFaxNumber(const QString& printerName, const QString& fax) {
  if (std::find(std::begin(kFaxPrinters), std::end(kFaxPrinters), printerName) ==
      std::end(kFaxPrinters))
    return false;
  TFormPosition registry(nullptr);
  registry.SetSaveToINI(false);
  registry.SetREG_RootKey(kHKEY_CURRENT_USER);
  registry.SetRegPath(kFaxKey);
  registry.SetREG_CanCreate(true);
  registry.OpenStore();
  const bool exists = registry.ValueExists(kFaxSection, kFaxValue);
  if (exists) registry.WriteString(kFaxSection, kFaxValue, fax);
  registry.CloseStore();
  return exists;
}

}  // namespace print
