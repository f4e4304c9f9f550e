// The material handler joined to the take-over run: a hand-written file through the real run
// into an empty catalogue stores the material, its supplier's price row and its long text; the
// same article as change records updates it and keeps what the take-over does not set.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>

#include "Controll.h"
#include "FieldNumbers.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/datanorm/DatanormArticleHandler.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/tests/core/DatanormRunFixture.h"

namespace {

using dnorm::TDatanormRun;
using namespace std::chrono_literals;

using datanorm_test::kSupplier;

struct QuietHost : dnorm::TDatanormRunHost {
  QStringList shown, notices;
  QString file;
  bool Ask(MessageKind, const QString&) override { return true; }
  void Show(MessageKind, const QString& text) override { shown << text; }
  bool ChooseSupplier() override { return false; }
  QString ChooseFile(const QString&) override { return file; }
  void ShowPresets(bool) override {}
  void EnableButtons(bool) override {}
  void ShowGroupPage(QChar) override {}
  void ShowNotices(const QString&, const QStringList& lines) override { notices = lines; }
};

class DatanormJoinTest : public datanorm_test::DatanormRunFiles {
 protected:
  void SetUp() override {
    DatanormRunFiles::SetUp();
    settings_.firm = datanorm_test::PrepareFirm(controll_);
    settings_.LiefAnrede = QStringLiteral("Großhandel Nord");
    settings_.LiefBezeichn = QStringLiteral("Filiale Hafen");
    settings_.today = QStringLiteral("28.12.26");
    settings_.openedOn = QStringLiteral("28.12.26");

    MakeRun(host_);
    run_->HandlerFactory = dnorm::MaterialHandlerFactory(settings_, controll_, *messages_);
  }

  // The lines as a file, through the run, waiting for its end.
  bool Run(const QByteArray& lines) {
    host_.file = WriteLines(lines);
    ended_ = 0;
    run_->SBUebernahmeClick();
    return WaitForEnd();
  }

  // The supplier's main groups 101 and 102, only 101 assigned (the product-group filter's list).
  static void AssignOnlyGroup101(dnorm::TDatanormGroups& groups) {
    for (const char* group : {"101", "102"})
      ASSERT_EQ(groups.StoreProductGroupRecord({group, "", "Gruppe", ""}).outcome,
                dnorm::TGroupRecordWrite::Inserted);
    for (dnorm::TProductGroupRow& row : groups.LoadProductGroups()) {
      row.zugew = row.hauptGr.trimmed() == u"101";
      ASSERT_EQ(groups.StoreProductRow(row, false), dnorm::TRowResult::Done);
    }
  }

  bool ReadMaterial(const std::string& number) {
    mat_->SetIndexNumber(0);
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", number);
    return mat_->GetEqual() == 0;
  }
  std::string T(TVAccess& view, const char* field) {
    return QString::fromStdString(view.FieldText(field)).trimmed().toStdString();
  }
  double N(TVAccess& view, const char* field) { return controll::NumberOf(view, field); }

  // The supplier's price rows of the article: order number, VK and EK.
  std::vector<std::string> Rows(const std::string& number) {
    std::vector<std::string> rows;
    lip_->SetIndexNumber(0);
    for (int16_t s = lip_->GetFirst(); s == 0; s = lip_->GetNext()) {
      if (T(*lip_, "P_Konto") != number) continue;
      rows.push_back(T(*lip_, "LifNr") + " " + T(*lip_, "Bestell") + " " +
                     controll::FixedText(N(*lip_, "VK"), 2) + " " +
                     controll::FixedText(N(*lip_, "EK"), 2));
    }
    return rows;
  }
  QStringList LongText(const std::string& number) {
    QStringList lines;
    ltx_->SetIndexNumber(0);
    for (int16_t s = ltx_->GetFirst(); s == 0; s = ltx_->GetNext()) {
      if (T(*ltx_, "Pos_konto") != number) continue;
      for (int i = 1; i <= 11; ++i) {
        const QString line = QString::fromStdString(T(*ltx_, ("Line" + std::to_string(i)).c_str()));
        if (!line.isEmpty()) lines << line;
      }
    }
    return lines;
  }

  QuietHost host_;
  dnorm::DatanormMaterialSettings settings_;
};

TEST_F(DatanormJoinTest, NewArticleStoredThenChangedKeepingStock) {
  ASSERT_TRUE(
      Run("T;N;500;;1;;Gemeinsam eins;;;Gemeinsam zwei\r\n"
          "A;N;2001;00;Leitung NYM;Ring 50 m;1;0;m;4550;RG1;101;500\r\n"
          "B;N;2001;LEITUNG;;;;;;4001234567891;;;\r\n"
          "D;N;2001;00;F;;Zeile eins;00;F;;Zeile zwei\r\n"
          "D;N;2001;00;F;;Zeile drei;00;;;\r\n"
          "Z;N;2001;00;4;CU;150;;1250;\r\n"));
  EXPECT_TRUE(host_.notices.isEmpty()) << host_.notices.join('\n').toStdString();
  ASSERT_TRUE(ReadMaterial("2001"));
  EXPECT_EQ(T(*mat_, "Bezeichn"), "Leitung NYM");
  EXPECT_EQ(T(*mat_, "EAN"), "4001234567891");
  EXPECT_NEAR(N(*mat_, "Verkauf"), 45.50, 1e-9);
  EXPECT_NEAR(N(*mat_, "Werks_Basis2"), 150, 1e-9);
  EXPECT_NEAR(N(*mat_, "Werks_Gewicht2"), 12.5, 1e-9);
  EXPECT_EQ(Rows("2001"), std::vector<std::string>{"70001 2001 45,50 45,50"});
  const QStringList text = LongText("2001");
  for (const char* line : {"Zeile eins", "Zeile zwei", "Zeile drei"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line)))
        << line << ": " << text.join('|').toStdString();

  // Stock the take-over never sets.
  ASSERT_TRUE(ReadMaterial("2001"));
  mat_->SetFieldValue("Lagermenge", 7.0);
  ASSERT_EQ(mat_->Update(), 0);

  ASSERT_TRUE(
      Run("A;A;2001;00;Leitung NYM-J;Ring 100 m;1;0;m;8990;RG1;101;\r\n"
          "B;A;2001;LEITUNG;;;0;150;1250;4001234567892;;;\r\n"
          "Z;A;2001;00;4;CU;160;;1250;\r\n"));
  EXPECT_TRUE(host_.notices.isEmpty()) << host_.notices.join('\n').toStdString();
  ASSERT_TRUE(ReadMaterial("2001"));
  EXPECT_EQ(T(*mat_, "Bezeichn"), "Leitung NYM-J");
  EXPECT_EQ(T(*mat_, "EAN"), "4001234567892");
  EXPECT_NEAR(N(*mat_, "Verkauf"), 89.90, 1e-9);
  EXPECT_NEAR(N(*mat_, "Werks_Basis2"), 160, 1e-9);
  EXPECT_NEAR(N(*mat_, "Lagermenge"), 7, 1e-9);
  // Without a discount the stored purchase price stays, the list price is the new one.
  EXPECT_EQ(Rows("2001"), std::vector<std::string>{"70001 2001 89,90 45,50"});
}

// The discount group and the product-group filter come from the worker's own group views; the
// records of the article the filter skipped change nothing, its Z change record included.
TEST_F(DatanormJoinTest, GroupsFromTheWorkersViews) {
  dnorm::TDatanormGroups groups(*war_, *rab_, *messages_);
  groups.SetSupplier(kSupplier);
  ASSERT_EQ(groups.StoreDiscountGroupRecord({"RG1", "1", "2500", "Kabel"}).outcome,
            dnorm::TGroupRecordWrite::Inserted);
  AssignOnlyGroup101(groups);
  mat_->Clear();
  mat_->SetFieldValue("M_Konto", std::string("3002"));
  mat_->SetFieldValue("LiefNr", kSupplier.toStdString());
  mat_->SetFieldValue("Bezeichn", std::string("Bleibt"));
  ASSERT_EQ(mat_->Insert(), 0);
  settings_.CBRab = true;
  settings_.CBWar = true;
  run_->HandlerFactory = dnorm::MaterialHandlerFactory(settings_, controll_, *messages_);

  ASSERT_TRUE(
      Run("A;N;3001;00;Rohr;;1;0;m;10000;RG1;101;\r\n"
          "A;N;3002;00;Muffe;;1;0;St;500;RG1;102;\r\n"
          "B;N;3002;MUFFE;;;;;;4001234567899;;;\r\n"
          "D;N;3002;00;F;;Nicht nehmen;00;;;\r\n"
          "Z;A;3002;00;4;CU;150;;1250;\r\n"));
  EXPECT_TRUE(host_.notices.isEmpty()) << host_.notices.join('\n').toStdString();
  ASSERT_TRUE(ReadMaterial("3001"));
  EXPECT_NEAR(N(*mat_, "Verkauf"), 100, 1e-9);
  EXPECT_EQ(Rows("3001"), std::vector<std::string>{"70001 3001 100,00 75,00"});
  ASSERT_TRUE(ReadMaterial("3002"));
  EXPECT_EQ(T(*mat_, "Bezeichn"), "Bleibt");
  EXPECT_EQ(T(*mat_, "EAN"), "");
  EXPECT_NEAR(N(*mat_, "Werks_Basis2"), 0, 1e-9);
  EXPECT_TRUE(LongText("3002").isEmpty());
  EXPECT_TRUE(Rows("3002").empty());
}

// "nur Langtext neu übernehmen": the stored long text is replaced, the material keeps the rest.
TEST_F(DatanormJoinTest, OnlyTheLongTextRenewed) {
  ASSERT_TRUE(
      Run("A;N;4001;00;Dose;;1;0;St;250;;;\r\n"
          "D;N;4001;00;F;;Alte Zeile;00;;;\r\n"));
  ASSERT_EQ(LongText("4001"), QStringList{"Alte Zeile"});
  run_->Options.CB_nurLT = true;
  ASSERT_TRUE(
      Run("A;N;4001;00;Andere Dose;;1;0;St;990;;;\r\n"
          "B;N;4001;DOSE;;;;;;4001234567800;;;\r\n"
          "D;N;4001;00;F;;Neue Zeile;00;;;\r\n"));
  EXPECT_TRUE(host_.notices.isEmpty()) << host_.notices.join('\n').toStdString();
  EXPECT_EQ(LongText("4001"), QStringList{"Neue Zeile"});
  ASSERT_TRUE(ReadMaterial("4001"));
  EXPECT_EQ(T(*mat_, "Bezeichn"), "Dose");
  EXPECT_NEAR(N(*mat_, "Verkauf"), 2.50, 1e-9);
  EXPECT_EQ(T(*mat_, "EAN"), "");
}

// With the product-group filter on, an article it skips keeps its long text also when only long
// texts are renewed.
TEST_F(DatanormJoinTest, OnlyTheLongTextKeepsASkippedArticlesText) {
  ASSERT_TRUE(
      Run("A;N;5001;00;Schalter;;1;0;St;250;;102;\r\n"
          "D;N;5001;00;F;;Bleibt stehen;00;;;\r\n"));
  ASSERT_EQ(LongText("5001"), QStringList{"Bleibt stehen"});
  dnorm::TDatanormGroups groups(*war_, *rab_, *messages_);
  groups.SetSupplier(kSupplier);
  AssignOnlyGroup101(groups);
  settings_.CBWar = true;
  run_->HandlerFactory = dnorm::MaterialHandlerFactory(settings_, controll_, *messages_);
  run_->Options.CB_nurLT = true;
  ASSERT_TRUE(
      Run("A;N;5001;00;Schalter;;1;0;St;250;;102;\r\n"
          "D;N;5001;00;F;;Neue Zeile;00;;;\r\n"));
  EXPECT_EQ(LongText("5001"), QStringList{"Bleibt stehen"});
}

TEST_F(DatanormJoinTest, TheCounterShowsTheArticlesWritten) {
  QStringList counters;
  QObject::connect(run_.get(), &TDatanormRun::Progress, run_.get(),
                   [&](const QString& counter, int) { counters << counter; });
  QByteArray lines;
  for (int i = 1; i <= 251; ++i)
    lines += "A;N;" + QByteArray::number(6000 + i) + ";00;Artikel;;1;0;St;100;;101;\r\n";
  ASSERT_TRUE(Run(lines));
  // Shown at the start and when 250 are written; after the end step's write of the last one the
  // counter shows all, then the bar is reset.
  EXPECT_EQ(counters, (QStringList{TDatanormRun::kEinlesen, QStringLiteral("0"),
                                   QStringLiteral("250"), QStringLiteral("251"), QString()}));
  EXPECT_TRUE(ReadMaterial("6251"));
}

}  // namespace
