// Draws the payment list of one invoice on a fresh data directory with three payments, one with
// discount, and a new payment started. Saves zahlliste.png into the folder given as the first
// argument (for looking at it).
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "receivables/core/PaymentList.h"
#include "receivables/forms/Zahlliste.h"

// Draws the picture in a strict order: the firm's paths and the test dictionary come first, then
// the table is opened and filled, and only then is the dialog built and prepared, so that Prepare
// finds the three payments. The exit code is 1 when the table cannot be opened, Prepare fails or
// the picture is not saved, otherwise 0.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  const QString data = root + QStringLiteral("DATA/BASE/");
  QDir().mkpath(data);
  SetMessageService(std::make_unique<RecordingMessageService>());
  CurrentMessages currentMessages;
  TForm_Controll controll(currentMessages);
  TControllEnvironment environment;
  environment.RootDir = root;
  environment.UserSettingsDir = root;
  controll.SetEnvironment(environment);
  controll.Firm().DDF.DataPath = data;
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll_test::WriteTestDictionary(data);

  TVAccess payments;
  payments.SetTableName("ZAD_Table");
  if (!controll.OpenTable(kTablePaymentReceived, payments)) return 1;
  const struct {
    const char* date;
    double paid, percent, discount;
  } rows[] = {
      {"02.04.2026", 5000, 0, 0}, {"20.04.2026", 3920, 2, 80}, {"05.05.2026", 1234.56, 0, 0}};
  int n = 0;
  for (const auto& r : rows) {
    // ++n numbers the payments 1 to 3 in the order of the rows. The last value is the gross
    // amount, paid plus discount: 3920 + 80 = 4000, of which 80 is the 2 percent.
    receivables::TPayment p{++n,    "2100004",  "R2026-031", r.date,
                            r.paid, r.discount, r.percent,   r.paid + r.discount};
    receivables::InsertPayment(payments, p);
  }

  TZahlliste dialog(TZahllisteServices{&controll});
  dialog.SetProjectNo(QStringLiteral("2100004"));
  dialog.SetInvoiceNo(QStringLiteral("R2026-031"));
  dialog.SetInvoiceDateText(QStringLiteral("15.03.2026"));
  dialog.SetDefaultDiscountPercent(2);
  dialog.SetInvoiceValues(10000, 1900, 19, 11900, 500);
  if (!dialog.Prepare()) return 1;
  dialog.show();
  // Started after Prepare and show, so the picture holds a fresh row below the three stored ones.
  dialog.NewPayment();
  return SaveShot(dialog, out + QStringLiteral("zahlliste.png")) ? 0 : 1;
}
