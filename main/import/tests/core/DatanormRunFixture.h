// The files a Datanorm run works on in a test's data directory (the window's seven views), the run
// made over them for the supplier kSupplier, and the wait for its end.
#pragma once

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>

#include "Controll.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/datanorm/DatanormMaterials.h"
#include "import/core/datanorm/DatanormRun.h"

namespace datanorm_test {

inline const QString kSupplier = QStringLiteral("70001");
// The header line of a Datanorm 4.0 file in euro.
inline const QByteArray kHeader =
    "V 281226Grosshandel Muster                      Info zwei                               "
    "Info drei                          04EUR\r\n";

// The firm's record and settings as the program has them after its login (no copper surcharge,
// prices not per price unit); answers the firm's values the material take-over reads.
inline dnorm::DatanormMaterialFirm PrepareFirm(TForm_Controll& controll) {
  TControllFirmSettings firm = controll.FirmSettings();
  firm.Kupferinkl = false;
  firm.Mit_PreisEinh = false;
  controll.SetFirmSettings(firm);
  TGetFir_Para para(controll);
  EXPECT_TRUE(para.ReadSettings());
  return dnorm::ReadMaterialFirm(para, controll.Firm().Settings);
}

class DatanormRunFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    mat_ = Open(kTableMaterial, "MAT_Table");
    lip_ = Open(kTableSupplierPrice, "LIP_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    lxn_ = Open(kTableLongTextRich, "LTX_Neu_Table");
    dtx_ = Open(kTableDatanormText, "DTX_Table");
    war_ = Open(kTableWar, "WAR_Table");
    rab_ = Open(kTableRab, "RAB_Table");
  }
  void TearDown() override {
    run_.reset();
    mat_.reset();
    lip_.reset();
    ltx_.reset();
    lxn_.reset();
    dtx_.reset();
    war_.reset();
    rab_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // The run over the views, for kSupplier, without the header question; ended_ counts its ends.
  void MakeRun(dnorm::TDatanormRunHost& host) {
    run_ = std::make_unique<dnorm::TDatanormRun>(host, *messages_);
    run_->Files = {mat_.get(), lip_.get(), ltx_.get(), lxn_.get(),
                   dtx_.get(), war_.get(), rab_.get()};
    run_->RootFolder = Root();
    run_->LieferantGewaehlt = true;
    run_->LiefNr = kSupplier;
    run_->Options.CBDiskKennung = true;
    QObject::connect(run_.get(), &dnorm::TDatanormRun::RunEnded, [this] { ++ended_; });
  }

  // The header and the lines as a new file in the root folder.
  QString WriteLines(const QByteArray& lines) {
    const QString name = Root() + QStringLiteral("zeilen%1.001").arg(files_++);
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kHeader + lines) >= 0);
    return name;
  }

  // True once the run has ended, at most 20 s after the call. The end reaches the main thread
  // through its event loop, so none is missed.
  bool WaitForEnd() {
    if (ended_ > 0 || run_->Worker().State() == TThreadState::tsStop) return true;
    using namespace std::chrono_literals;
    QEventLoop loop;
    QObject::connect(run_.get(), &dnorm::TDatanormRun::RunEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    loop.exec();
    return ended_ > 0;
  }

  std::unique_ptr<TVAccess> mat_, lip_, ltx_, lxn_, dtx_, war_, rab_;
  std::unique_ptr<dnorm::TDatanormRun> run_;
  int ended_ = 0;
  int files_ = 0;
};

}  // namespace datanorm_test
