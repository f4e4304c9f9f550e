// The wholesaler exchange library's entry point: the main program hands over the firm, the client
// and the orders to send (one a line). The library finds the firm's database from its own folder,
// runs the orders and, unless the run ended on its own, shows the exchange window modally.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include "BTRVQtHooks.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "common/core/LibHelpers.h"
#include "common/forms/InfoWindow.h"
#include "wholesale/core/FtpHistory.h"
#include "wholesale/core/UGLDatabase.h"
#include "wholesale/core/UGLSettings.h"
#include "wholesale/forms/FtpMessage.h"
#include "wholesale/forms/FtpSettings.h"
#include "wholesale/forms/UGLMainGUI.h"

namespace {

libframe::TLibraryValues& Values() {
  static libframe::TLibraryValues values;
  return values;
}

// The orders still to process; kept while the library is loaded.
QStringList& OrderList() {
  static QStringList list;
  return list;
}

bool hooksInstalled = false;

QString Text(const TShortString* s) {
  if (!s) return {};
  const std::string_view v = s->View();
  return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void DisplayModalFormUGL(
    QWidget* appHandle, const TShortString* firm, const TShortString* mandant,
    const TShortString* helpFile, const TShortString*, const TShortString* orderList) {
  using namespace wholesale;
  if (!hooksInstalled) {
    InstallBTRVQtHooks();
    hooksInstalled = true;
  }
  const QString programFolder = QCoreApplication::applicationDirPath() + u'/';
  TUGLDatabase database(Values(), CurrentMessageService(),
                        programFolder + QStringLiteral("schema/"));
  if (!database.Initialise(programFolder, Text(firm), Text(mandant))) return;

  OrderList().clear();
  for (const QString& line : Text(orderList).split(u'\n'))
    if (!line.trimmed().isEmpty()) OrderList() << line.trimmed();

  const QString help = Text(helpFile);
  const QString phrase = UGLPassPhrase();
  TUGLWindowServices services;
  services.Database = &database;
  services.HelpFile = help;
  services.Run.UGLFolder = database.UGLFolder;
  services.Run.PassPhrase = phrase;
  services.Run.OpenDatabase = [&database] {
    return std::make_unique<TDatenbank>(database.OrderServices());
  };
  // The transfer over FTP in its window, and the record of what was fetched.
  services.Run.History = FtpHistory();
  services.Run.ShowTransfer = FtpTransferWindow([] { return QApplication::activeWindow(); }, help);
  const QString ugl = database.UGLFolder;
  services.EditFtpSettings = [ugl, phrase, help](QWidget* owner, const QString& group) {
    TFTP_set(owner, ugl, phrase, help).Edit(group);
  };
  services.ShowInfoWindow = [](QWidget* owner) {
    libframe::TForm_Info_GUI(owner, libframe::TInfoTexts::WholesalerExchange()).exec();
  };
  const QString settings = libframe::ShellFolder(5) + QStringLiteral("Werkora/");
  if (libframe::ForceFolder(settings)) services.StateFile = settings + QStringLiteral("WKUGL.ini");

  TForm_UGL_MainGUI window(appHandle, std::move(services));
  window.setProperty("helpFile", help);
  window.Run().OrderList = OrderList();
  window.Run().ProcessNextOrder();
  if (!window.Run().Closing) window.exec();
  OrderList() = window.Run().OrderList;
}
