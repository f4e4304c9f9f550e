// A main window for the tests: a real widget, entries that are usable unless a test says not,
// the open module windows as a set, and the values of a logged-in user of firm 2 of client
// "Filiale" in a fresh root folder.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <set>

#include "MainWindowHost.h"

class TTestHost : public TMainWindowHost {
 public:
  explicit TTestHost(const QString& rootDir) {
    values.RootDir = rootDir;
    values.ProgramDir = rootDir;
    values.FirmNo = QStringLiteral("2");
    values.ClientName = QStringLiteral("Filiale");
    values.HelpFile = QStringLiteral("/opt/werkora/SYSTEM/HELP/werkora.qch");
    values.KopfForm = QStringLiteral("Kopf Firma");
    values.FussForm = QStringLiteral("Fuss Firma");
    values.DataPath = QStringLiteral("/srv/werkora/DATA/BASE/");
    values.UserName = QStringLiteral("Meier");
    values.UserSign = QStringLiteral("ME");
    values.LoginTime = QDateTime(QDate(2025, 3, 7), QTime(8, 15, 30));
  }

  QWidget* MainWindow() override { return &window; }
  bool EntryUsable(TMainEntry entry) const override {
    const auto it = enabled.find(entry);
    return it == enabled.end() || it->second;
  }
  void SetEntryEnabled(TMainEntry entry, bool on) override { enabled[entry] = on; }
  bool IsModuleOpen(int moduleNo) const override { return openModules.count(moduleNo) > 0; }
  QString PendingUGLOrders() const override { return pendingOrders; }
  void SetPendingUGLOrders(const QString& orders) override { pendingOrders = orders; }
  TMainWindowValues Values() const override { return values; }

  QWidget window;
  std::map<TMainEntry, bool> enabled;
  std::set<int> openModules;
  QString pendingOrders;
  TMainWindowValues values;
};
