// Draws the booking presets dialog over a temporary firm folder with two cost centres: a user
// with job costing per position, and one with stock booking and the price option, and saves each
// as a PNG into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QTemporaryDir>

#include "MessageService.h"
#include "Shots.h"
#include "masterdata/core/CostCentreFile.h"
#include "purchase/core/BookingPresets.h"
#include "purchase/forms/BESVorEin.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetMessageService(std::make_unique<RecordingMessageService>());
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir dir;
  masterdata::TCostCentreFile costCentres;
  costCentres.Load(dir.filePath(masterdata::TCostCentreFile::FileName(true)));
  costCentres.Insert({QStringLiteral("100"), QStringLiteral("LAGER"), QStringLiteral("Lager"), {}});
  costCentres.Insert({QStringLiteral("200"), {}, QStringLiteral("Baustelle"), {}});
  costCentres.Save();

  purchase::TBookingPresets positions;
  positions.user = QStringLiteral("anna");
  positions.jobCosting = purchase::TBookingPresets::Positions;
  positions.serialNumbers = true;
  positions.openItems = true;
  positions.costCentreNumber = QStringLiteral("100");
  positions.costCentreName = QStringLiteral("Lager");
  purchase::TBookingPresets stock;
  stock.user = QStringLiteral("bert");
  stock.stockBooking = true;
  stock.changePurchasePrice = true;
  stock.costCentreNumber = QStringLiteral("200");
  stock.costCentreName = QStringLiteral("Baustelle");
  QFile file(purchase::TBookingPresetsFile::FilePath(dir.path(), {}, true));
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(purchase::TBookingPresetsFile::Encode(positions) +
             purchase::TBookingPresetsFile::Encode(stock));
  file.close();

  bool ok = true;
  for (const char* user : {"anna", "bert"}) {
    TBESVorEinServices services;
    services.FirmPath1 = dir.path();
    services.LoginName = QString::fromLatin1(user);
    TBESVorEinForm form(services);
    ok = SaveShot(form, out + QStringLiteral("besvorein_%1.png").arg(QLatin1String(user))) && ok;
  }
  return ok ? 0 : 1;
}
