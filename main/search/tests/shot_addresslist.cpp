// Draws the three address list prints on a fresh data directory with the default list layouts:
// the customer dialog as it opens, the supplier dialog sorted by town and the staff dialog. Saves
// addresslist_kunden.png, addresslist_lieferanten.png and addresslist_personal.png into the folder
// given as the first argument (for looking at them).
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QTemporaryDir>

#include "Controll.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "report/core/DefaultLayouts.h"
#include "search/forms/AddressListPrints.h"
#include "search/tests/ShotDataDir.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  TShotDataDir shotData;
  const QString& root = shotData.Root();
  TForm_Controll& controll = shotData.Controll();
  TControllFirmSettings firm;
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  if (!print::WriteDefaultLayouts(root + QStringLiteral("SYSTEM/FORM")).Ok()) return 1;

  bool saved = true;
  {
    TKdAusgabe customers(controll);
    saved &= SaveShot(customers, out + QStringLiteral("addresslist_kunden.png"));
  }
  {
    TKreAusgabe suppliers(controll);
    suppliers.show();
    suppliers.RadioGroup1()->button(3)->click();
    saved &= SaveShot(suppliers, out + QStringLiteral("addresslist_lieferanten.png"));
  }
  {
    TPerAusgabe staff(controll);
    saved &= SaveShot(staff, out + QStringLiteral("addresslist_personal.png"));
  }
  return saved ? 0 : 1;
}
