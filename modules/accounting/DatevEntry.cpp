// The accounting export library's entry point: the receipts book hands over the chosen invoices
// and the period; the library checks that the carrier writer and its format description are
// installed beside the program, connects to the firm's database and runs the export.
#include <QCoreApplication>

#include "BTRVQtHooks.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "accounting/core/DatevExport.h"
#include "accounting/core/WKDatenbank.h"
#include "accounting/forms/DatevDialogs.h"
#include "accounting/forms/Datev_Einstellungen.h"

namespace {

// One set of library-wide values for the whole library, as the frame asks.
libframe::TLibraryValues& Values() {
  static libframe::TLibraryValues values;
  return values;
}

bool hooksInstalled = false;

QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void ShowPlain(const QString& text) {
  CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Information"), text);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void startDatevExport(
    QWidget* wnd, const TShortString* firm, const TShortString* mandant, const TLongString*,
    const TLongString*, const TLongString* entryList, double dateFrom, double dateTo) {
  if (!hooksInstalled) {
    InstallBTRVQtHooks();
    hooksInstalled = true;
  }
  const QString programFolder = QCoreApplication::applicationDirPath() + u'/';
  const QString missing = accounting::InstallationError(programFolder);
  if (!missing.isEmpty()) {
    ShowPlain(missing);
    return;
  }
  const QString datevIni = programFolder + QStringLiteral("Datev.ini");
  accounting::TQtDatevDialogs dialogs;
  accounting::TDatevServices services;
  services.Messages = &CurrentMessageService();
  services.ShowSettings = [wnd, &dialogs](accounting::TWerkoraDatenbank& database,
                                          accounting::TDatevSettings& settings) {
    return accounting::ShowDatevSettings(wnd, database, dialogs, settings);
  };
  services.ChooseFolder = [wnd, &dialogs](const QString& start) {
    return dialogs.ChooseFolder(wnd, start);
  };
  services.ConnectWriter = [programFolder]() -> std::unique_ptr<accounting::TDatevWriter> {
    return accounting::TSelf32Writer::Connect(programFolder + QStringLiteral("libSelf32.so"));
  };
  services.PasswordKey = accounting::DatevPasswordKey();
  accounting::TDatev datev(std::move(services));
  bool ok = false;
  accounting::TWerkoraDatenbank database(
      Values(), CurrentMessageService(), programFolder + QStringLiteral("schema/"), programFolder,
      Text(firm->View()), Text(mandant->View()), QStringLiteral("Datev"), ok);
  if (!ok) {
    ShowPlain(QStringLiteral("Fehler: Datenbank konnte nicht geladen werden!"));
    return;
  }
  datev.Run(Text(entryList->View()), datevIni, accounting::DateOfDayNumber(dateFrom),
            accounting::DateOfDayNumber(dateTo), database);
}
