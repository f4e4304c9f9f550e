// What the Datanorm benchmarks share: the header line of a synthetic file, the window's stand-in
// that hands the run its file and answers Yes, the catalogue views opened by their numbers, one
// run of the take-over timed from its start to its end, and the fixture both sides start from.
#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllTables.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "ShotRoot.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "import/core/datanorm/DatanormArticleHandler.h"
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

// A firm's data root in a temporary folder with its material settings read, the run's file
// written into it and the peer's database beside it with its schema.
class DatanormFixture {
 public:
  DatanormFixture(const std::string& prefix, const QString& fileName, const QByteArray& bytes,
                  const char* peerSchema)
      : dir_(prefix), bytes_(bytes) {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root_);
    TGetFir_Para firm(controll_);
    if (!firm.ReadSettings()) Fail("cannot read the firm settings");
    settings_.firm = dnorm::ReadMaterialFirm(firm, controll_.Firm().Settings);
    settings_.today = settings_.openedOn = QStringLiteral("28.12.26");
    host_.file = root_ + fileName;
    QFile out(host_.file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes_) != bytes_.size())
      Fail("cannot write the file");
    if (sqlite3_open(dir_.File("peer.db").c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    Exec(db_, peerSchema);
  }
  ~DatanormFixture() { sqlite3_close(db_); }

 protected:
  void OpenView(TableId table, TVAccess& view) { OpenCatalogueView(controll_, table, view); }

  // The views closed and the tables' files without records (untimed).
  void RemoveFiles(std::initializer_list<TableId> tables) {
    views_.clear();
    for (const TableId table : tables) {
      TVAccess view("BENCH");
      OpenView(table, view);
      const QString path = QString::fromStdString(view.Location());
      view.Close();
      controll_test::RemoveDataFile(path);
    }
  }

  // The seven files of a run opened into views_, in the run's order.
  void OpenRunViews() {
    for (const TableId table : {kTableMaterial, kTableSupplierPrice, kTableLongText,
                                kTableLongTextRich, kTableDatanormText, kTableWar, kTableRab}) {
      views_.push_back(std::make_unique<TVAccess>("BENCH"));
      OpenView(table, *views_.back());
    }
  }

  // The material take-over of the supplier's file into the opened views, in seconds.
  double TimeMaterialRun(const QString& supplier) {
    RecordingMessageService messages;
    dnorm::TDatanormRun run(host_, messages);
    run.Files = {views_[0].get(), views_[1].get(), views_[2].get(), views_[3].get(),
                 views_[4].get(), views_[5].get(), views_[6].get()};
    run.LieferantGewaehlt = true;
    run.LiefNr = supplier;
    run.Options.CBDiskKennung = true;
    run.Options.CBDataRead = true;
    run.HandlerFactory = dnorm::MaterialHandlerFactory(settings_, controll_, messages);
    return TimeDatanormRun(run);
  }

  TempDir dir_;
  QString root_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  DatanormHost host_;
  dnorm::DatanormMaterialSettings settings_;
  QByteArray bytes_;
  std::vector<std::unique_ptr<TVAccess>> views_;
  sqlite3* db_ = nullptr;
};

}  // namespace bench
