// The reference file of the Datanorm import on real REF and LMA files: building it from the
// services' parts lists, the questions of the option, re-keying the parts lists with the entered
// new numbers (also through the run's end-step pass), parts edited since, and refused writes.
#include <gtest/gtest.h>

#include <deque>

#include "ControllKeys.h"
#include "DatanormChangeFiles.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormReference.h"

namespace dnorm {
namespace {

using datanorm_test::LockHolder;

QString PartPlace(const QString& service, int naechst) {
  return TControllKeys::LeftJustify(service, 15) +
         TControllKeys::RightJustify(QString::number(naechst), 5);
}

class FakeHost : public TReferenceHost {
 public:
  bool Ask(const QString& text) override {
    questions << text;
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowPanel(const QString& caption) override { panels << caption; }
  void Progress(int value) override { last = value; }
  void ProcessEvents() override {}

  std::deque<bool> answers;
  QStringList questions, panels;
  int last = -1;
};

class DatanormReferenceTest : public datanorm_test::DatanormChangeFiles {
 protected:
  void SetUp() override {
    DatanormChangeFiles::SetUp();
    // S1: the same material twice and a service inside it; S2: another material.
    Part("S1", 1, "M", "4711");
    Part("S1", 2, "S", "S2");
    Part("S1", 3, "M", "4711");
    Part("S2", 1, "M", "0816");
    reference_ = std::make_unique<TDatanormReference>(*ref_, *lma_, host_);
  }

  void Part(const char* service, int naechst, const char* kind, const char* konto) {
    Put(*lma_, {{"Kennung", "S"},
                {"Pos_konto", service},
                {"Naechst", QString::number(naechst)},
                {"ST_Art", kind},
                {"Konto", konto}});
  }
  // What a number change of the run enters: KeyNeu beside every entry of the old number.
  void Enter(const char* from, const char* to) {
    ref_->SetIndexNumber(0);
    for (int16_t s = ref_->GetFirst(); s == 0; s = ref_->GetNext()) {
      if (QString::fromStdString(ref_->FieldText("KeyAlt")).trimmed() != QLatin1String(from))
        continue;
      ref_->SetFieldValue("KeyNeu", std::string(to));
      ASSERT_EQ(ref_->Update(), 0);
    }
  }
  void Edit(const char* service, int naechst, const char* konto) {
    lma_->SetIndexNumber(0);
    lma_->Clear();
    lma_->SetFieldValue("Kennung", std::string("S"));
    lma_->SetFieldValue("Pos_konto", std::string(service));
    lma_->SetFieldValue("Naechst", int64_t(naechst));
    ASSERT_EQ(lma_->GetEqual(), 0);
    lma_->SetFieldValue("Konto", std::string(konto));
    ASSERT_EQ(lma_->Update(), 0);
  }
  QStringList Parts() { return Rows(*lma_, {"Pos_konto", "Naechst", "Konto"}); }
  QStringList Entries() { return Rows(*ref_, {"KeyAlt", "KeyNeu", "KeyLei"}, 2); }

  FakeHost host_;
  std::unique_ptr<TDatanormReference> reference_;
};

TEST_F(DatanormReferenceTest, BuildingEntersEveryMaterialPartWithItsPlace) {
  host_.answers = {true};
  const TReferencePass pass = reference_->CBStkAendernClick(true);
  EXPECT_EQ(host_.questions, QStringList({TDatanormReference::kErstellen}));
  EXPECT_TRUE(reference_->ReferenzAktiv);
  EXPECT_EQ(pass.written, 3);
  EXPECT_TRUE(pass.notices.isEmpty());
  EXPECT_EQ(Entries(), QStringList({"4711||" + PartPlace("S1", 1), "4711||" + PartPlace("S1", 3),
                                    "0816||" + PartPlace("S2", 1)}));
  EXPECT_EQ(host_.panels, QStringList({TDatanormReference::kWirdErstellt, QString()}));
  EXPECT_EQ(host_.last, 0);
}

TEST_F(DatanormReferenceTest, TheQuestionsOfTheOption) {
  host_.answers = {true};
  reference_->CBStkAendernClick(true);
  Enter("4711", "0815");
  // An existing file: No keeps it with its new numbers.
  host_.questions.clear();
  host_.answers = {true, false};
  reference_->CBStkAendernClick(true);
  EXPECT_EQ(host_.questions,
            QStringList({TDatanormReference::kErstellen, TDatanormReference::kNeuErstellen}));
  EXPECT_TRUE(reference_->ReferenzAktiv);
  EXPECT_EQ(Entries().first(), "4711|0815|" + PartPlace("S1", 1));
  // Unchecked: nothing asked, the reference file not in use.
  host_.questions.clear();
  reference_->StuecklistenAenderung = true;
  reference_->CBStkAendernClick(false);
  EXPECT_TRUE(host_.questions.isEmpty());
  EXPECT_FALSE(reference_->ReferenzAktiv);
  EXPECT_FALSE(reference_->StuecklistenAenderung);
  // Yes rebuilds it empty of new numbers.
  host_.answers = {true, true};
  reference_->CBStkAendernClick(true);
  EXPECT_EQ(Entries().first(), "4711||" + PartPlace("S1", 1));
}

TEST_F(DatanormReferenceTest, ReKeyingRenumbersThePartsOnceAndLeavesEditedOnes) {
  host_.answers = {true};
  reference_->CBStkAendernClick(true);
  Enter("4711", "0815");
  Enter("0816", "0817");
  // Edited before the re-keying: the user's number stays.
  Edit("S2", 1, "X1");
  TReferencePass pass = reference_->Stueckliste_Umschluesseln();
  EXPECT_EQ(pass.written, 2);
  EXPECT_EQ(Parts(), QStringList({"S1|1|0815", "S1|2|S2", "S1|3|0815", "S2|1|X1"}));
  // Entries written are done and follow the parts under their new numbers.
  EXPECT_EQ(Entries(), QStringList({"0815||" + PartPlace("S1", 1), "0815||" + PartPlace("S1", 3),
                                    "0816|0817|" + PartPlace("S2", 1)}));
  // Edited after the run: the next run's re-keying leaves the part as the user made it.
  Edit("S1", 1, "X2");
  pass = reference_->Stueckliste_Umschluesseln();
  EXPECT_EQ(pass.written, 0);
  EXPECT_EQ(Parts(), QStringList({"S1|1|X2", "S1|2|S2", "S1|3|0815", "S2|1|X1"}));
}

TEST_F(DatanormReferenceTest, TheRunsEndStepPassReKeysAndNamesARefusedWrite) {
  host_.answers = {true};
  reference_->CBStkAendernClick(true);
  Enter("4711", "0815");
  // A part whose list is gone is passed over.
  Put(*ref_, {{"KeyAlt", "4711"}, {"KeyNeu", "0815"}, {"KeyLei", PartPlace("S3", 1)}});
  LockHolder holder(*ref_, "4711", "KeyAlt", 0);
  ASSERT_EQ(holder.status, 0);
  TDatanormRunOptions options;
  TDatanormRunFiles files;
  files.ref = ref_.get();
  files.lma = lma_.get();
  const QString supplier = QStringLiteral("70001");
  QStringList notices;
  std::vector<int> progress;
  ReferenceEndPass()({options, files, supplier, [&](const QString& l) { notices << l; },
                      [&](int v) { progress.push_back(v); }});
  EXPECT_EQ(Parts(), QStringList({"S1|1|0815", "S1|2|S2", "S1|3|0815", "S2|1|0816"}));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0], "Referenzdatei: Eintrag " + PartPlace("S1", 1).trimmed() +
                            " (0815) konnte nicht gespeichert werden (Status 84).");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 0);
}

}  // namespace
}  // namespace dnorm
