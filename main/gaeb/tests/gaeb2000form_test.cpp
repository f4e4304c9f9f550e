// The GAEB DA 2000 window on engine files: its state after opening, the option rules of the
// import panel, the filter of "Import 86", and a p83 read into the tree with the status line.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTimer>

#include "ControllKeys.h"
#include "core/GaebFixture.h"
#include "gaeb/forms/Gaeb2000Form.h"

namespace {

const QString kNo = QStringLiteral("G2-1");

const char* const kP83 = R"(#begin[GAEB]
#begin[PrjInfo]
[Name]HALLE[end]
[Wae]EUR[end]
#end[PrjInfo]
#begin[Vergabe]
[DP]83[end]
#begin[LV]
#begin[LVInfo]
[KurzLang]1[end]
#begin[LVGlied]
[Typ]LVStufe[end]
[Laenge]2[end]
#end[LVGlied]
#begin[LVGlied]
[Typ]Position[end]
[Laenge]4[end]
#end[LVGlied]
#end[LVInfo]
#begin[LVBereich]
[OZ]01[end]
[Bez]Rohbau[end]
#begin[Position]
[OZ]010010[end]
[ME]m3[end]
[Menge]12,5[end]
[EP]10[end]
#begin[Beschreibung]
[Kurztext]Aushub Baugrube[end]
[Langtext]Boden lösen[end]
#end[Beschreibung]
#end[Position]
#end[LVBereich]
#end[LV]
#end[Vergabe]
#end[GAEB]6|9
)";

class Gaeb2000FormTest : public gaeb_test::GaebFixture {
 protected:
  void SetUp() override {
    GaebFixture::SetUp();
    SetFirmPath(10, QStringLiteral("GAEB/"));
    QDir().mkpath(Root() + QStringLiteral("GAEB"));
    TGaebFormServices s;
    s.Controll = &controll_;
    s.HeadData = [](QWidget*, TVAccess& fkt) {
      fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(kNo, 10).toStdString());
      fkt.SetFieldValue("BEZEICHN", std::string("Halle Nord"));
      return true;
    };
    s.RemoveProject = RemoveProject();
    s.Dialogs.Open = [this](QWidget*, const QString&, const QString& filter, const QString&) {
      filters_ << filter;
      return openFile_;
    };
    form_ = std::make_unique<TGaeb2000_Form>(std::move(s));
    ASSERT_TRUE(form_->InitTables()) << AllMessages().toStdString();
    form_->show();
  }
  void TearDown() override {
    form_.reset();
    GaebFixture::TearDown();
  }

  std::unique_ptr<TGaeb2000_Form> form_;
  QStringList filters_;
  QString openFile_;
};

TEST_F(Gaeb2000FormTest, OpensWithImportsAndOptionRules) {
  TGaeb2000_Form& f = *form_;
  EXPECT_EQ(f.windowTitle(), TGaeb2000_Form::kCaption);
  EXPECT_EQ(f.StatusText(), TGaeb2000_Form::kReady);
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
  EXPECT_FALSE(f.Button(QStringLiteral("TButtonExp83"))->isEnabled());
  EXPECT_FALSE(f.Button(QStringLiteral("TButtonExp84"))->isEnabled());
  EXPECT_EQ(f.Timer1()->interval(), 3000);
  EXPECT_FALSE(f.Timer1()->isActive());

  auto* amount = f.findChild<QLineEdit*>(QStringLiteral("EintragMenge"));
  EXPECT_FALSE(amount->isEnabled());
  f.Option(QStringLiteral("CB_Menge"))->setChecked(true);
  EXPECT_TRUE(amount->isEnabled());
  auto* shares = f.findChild<QRadioButton*>(QStringLiteral("rbutWREPs"));
  f.Option(QStringLiteral("CBPreis"))->setChecked(false);
  EXPECT_FALSE(shares->isEnabled());
  f.Option(QStringLiteral("CBPreis"))->setChecked(true);
  EXPECT_TRUE(shares->isEnabled());

  // "Import 86" offers the p86 files only; a cancelled dialog reads nothing.
  f.Button(QStringLiteral("TButtonImp86"))->click();
  f.findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"))->click();
  ASSERT_EQ(filters_.size(), 1);
  EXPECT_EQ(filters_[0], QStringLiteral("GAEB2000 - Dateien (*.p86;*.d86)|*.p86;*.d86"));
  EXPECT_TRUE(f.State().StopReading);
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
}

TEST_F(Gaeb2000FormTest, AP83IsReadIntoTheTree) {
  TGaeb2000_Form& f = *form_;
  f.Button(QStringLiteral("TButtonImp83"))->click();
  openFile_ = Root() + QStringLiteral("GAEB/halle.p83");
  QFile out(openFile_);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray(kP83).replace("\n", "\r\n"));
  out.close();
  f.findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"))->click();
  ASSERT_EQ(f.State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  EXPECT_EQ(f.StatusText(), QStringLiteral("Übernahme beendet."));
  EXPECT_EQ(filters_.value(0),
            QStringLiteral("GAEB2000 - Dateien (*.p81;*.p83;*.d81;*.d83)|*.p81;*.p83;*.d81;*.d83"));
  QStringList texts;
  for (QStandardItem* item : f.NodesInOrder()) texts << item->text();
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[1].startsWith(QStringLiteral("01 Rohbau")));
  EXPECT_TRUE(texts[2].startsWith(QStringLiteral("01.0010 Aushub Baugrube")));
  EXPECT_FALSE(f.Timer1()->isActive());
  EXPECT_TRUE(f.Button(QStringLiteral("TButtonImp83"))->isEnabled());
}

}  // namespace
