// What the Datanorm benchmarks share: the header line of a synthetic file, the window's stand-in
// that hands the run its file and answers Yes, the catalogue views opened by their numbers, and
// one run of the take-over timed from its start to its end.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

#include "Controll.h"
#include "ControllTables.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_common.h"
#include "import/core/datanorm/DatanormRun.h"

namespace bench {

// The header line of a Datanorm 4.0 file in euro.
inline QByteArray DatanormHeader() {
  QByteArray line = "V 281226";
  line += QByteArray("Grosshandel Muster").leftJustified(40, ' ');
  line += QByteArray("Info zwei").leftJustified(40, ' ');
  line += QByteArray("Info drei").leftJustified(35, ' ');
  return line + "04EUR\r\n";
}

// The window: every question answered Yes, the file chosen; a message or a notice ends the
// benchmark, since a faultless run gives none.
class DatanormHost : public dnorm::TDatanormRunHost {
 public:
  bool Ask(MessageKind, const QString&) override { return true; }
  void Show(MessageKind, const QString& text) override { Fail("message: " + text.toStdString()); }
  bool ChooseSupplier() override { return true; }
  QString ChooseFile(const QString&) override { return file; }
  void ShowPresets(bool) override {}
  void EnableButtons(bool) override {}
  void ShowGroupPage(QChar) override {}
  void ShowNotices(const QString&, const QStringList& lines) override {
    Fail("notices: " + lines.join(u'|').left(500).toStdString());
  }
  QString file;
};

// The catalogue table opened into view; fatal when it does not open.
inline void OpenCatalogueView(TForm_Controll& controll, TableId table, TVAccess& view) {
  const TTableDef* def = TControllTables::TableDef(table);
  if (!def) Fail("no table " + std::to_string(int(table)));
  view.SetTableName(def->DdfTable);
  if (!controll.OpenTable(table, view)) Fail("cannot open table " + std::to_string(int(table)));
}

// The run started as the window starts it and waited for, in seconds; fatal when it does not
// start or end.
inline double TimeDatanormRun(dnorm::TDatanormRun& run) {
  QEventLoop loop;
  bool ended = false;
  QObject::connect(&run, &dnorm::TDatanormRun::RunEnded, &loop, [&] {
    ended = true;
    loop.quit();
  });
  const auto t0 = Clock::now();
  run.SBUebernahmeClick();
  if (!run.UebernahmeAktiv()) Fail("the run did not start");
  loop.exec();
  const double seconds = Since(t0);
  if (!ended) Fail("the run did not end");
  return seconds;
}

}  // namespace bench
