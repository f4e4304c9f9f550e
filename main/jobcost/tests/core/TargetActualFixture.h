// The fixture project of the target/actual tests on real files: a title, a calculated material
// position with copper, a fixed-price position, a percentage position over the first, and an
// alternative, a contingent and a supplement position that must not count; bookings, payment
// lines and the project record as each case wants them.
#pragma once

#include <gtest/gtest.h>

#include "ControllSettings.h"
#include "JobcostFiles.h"
#include "calc/core/PosKalk.h"
#include "jobcost/core/TargetActual.h"
#include "masterdata/core/CostRecord.h"

namespace jobcost_test {

using namespace jobcost;

// Amounts as the fields store them (six-byte reals) against their decimal.
#define EXPECT_MONEY(got, want) EXPECT_NEAR((got), (want), 1e-6)

// One field assignment for Add: the field's name in the record view and the value to store. A
// numeric literal in the lists has to match a type that TFieldValue holds, hence 5.0 for
// quantities and int64_t(3) for STATDR.
struct Field {
  const char* name;
  TFieldValue value;
};

// SetUp lays down the positions and the copper material. A case then calls Project for the project
// record, adds Book and PaymentLine as it needs them, and ends with Run. The helpers write through
// the same views that Run hands to the calculation.
class TargetActualTest : public JobcostFiles {
 protected:
  void SetUp() override {
    JobcostFiles::SetUp();
    zahl_ = Opened(kTableInvoiceLine, "ZAHL_Table");
    const auto text = [](const char* s) { return TFieldValue(std::string(s)); };
    // A braced list is evaluated from left to right, so the records are inserted in the order
    // written and chain_ keeps that order. Position 1 gives wage 10 x 1.5 = 15 and material 20 x
    // 1.2 = 24 a unit, and 30 x 5 = 150 minutes, the 2.5 hours of kOffered.
    chain_ = {
        Add({{"KZ", text("T")}}),
        Add({{"POSNR", text("1")},
             {"KENNUNG", text("M")},
             {"POS_KONTO", text("CU1")},
             {"EM", text("Stk")},
             {"MENGE01", 5.0},
             {"MENGE02", 1.0},
             {"MENGE03", 2.0},
             {"MENGE04", 3.0},
             {"NETTO12", 10.0},
             {"FAKTOR12", 1.5},
             {"NETTO22", 20.0},
             {"FAKTOR22", 1.2},
             {"ZEIT12", 30.0}}),
        Add({{"POSNR", text("2")},
             {"KENNUNG", text("F")},
             {"EM", text("Stk")},
             {"MENGE01", 2.0},
             {"MENGE02", 1.0},
             {"MENGE04", 1.0},
             {"FESTON2", text("True")},
             {"PREIS2", 100.0},
             {"NETTO32", 40.0},
             {"FAKTOR32", 1.25}}),
        Add({{"POSNR", text("3")},
             {"EM", text("%")},
             {"MENGE01", 10.0},
             {"MENGE04", 10.0},
             {"VP_TITELNR", text("1")},
             {"VP_POSNR", text("1")},
             {"BP_TITELNR", text("1")},
             {"BP_POSNR", text("1")}}),
        Add({{"POSNR", text("4")}, {"STATDR", int64_t(3)}, {"MENGE01", 1.0}, {"NETTO12", 999.0}}),
        Add({{"POSNR", text("5")}, {"STATDR", int64_t(7)}, {"MENGE01", 1.0}, {"NETTO12", 999.0}}),
        Add({{"POSNR", text("6")},
             {"NACHTRAG", text("True")},
             {"MENGE01", 1.0},
             {"NETTO12", 999.0}}),
    };
    Link(chain_);
    // The article has the number CU1 that position 1 names in POS_KONTO, so the copper of that
    // position can be looked up.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string("CU1"));
    mat_->SetFieldValue("Werks_Gewicht2", 1.0);
    mat_->SetFieldValue("Werks_Basis2", 100.0);
    ASSERT_EQ(mat_->Insert(), 0);
    // These firm settings are separate from the kupferinkl argument of Run, which goes into the
    // project's parameters. A case can change firm_ before it calls Run.
    firm_.Kupferinkl = false;
    firm_.Mit_PreisEinh = false;
    firm_.DEL1 = 0;
  }
  // The view opened last is released first, before the base fixture takes down what it was opened
  // on.
  void TearDown() override {
    zahl_.reset();
    JobcostFiles::TearDown();
  }

  // Returns the physical position of the new record, which Link and the ERSTEPOS field work with.
  uint32_t Add(std::vector<Field> fields) {
    pos_->Clear();
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("KOMMNR", std::string("P100"));
    pos_->SetFieldValue("TITELNR", std::string("1"));
    pos_->SetFieldValue("STATDR", int64_t(0));
    pos_->SetFieldValue("FESTON2", std::string("False"));
    // The case's fields come after the defaults and so replace them: the title turns KZ from "P"
    // into "T", the alternative turns STATDR from 0 into 3.
    for (const Field& f : fields) pos_->SetFieldValue(f.name, f.value);
    EXPECT_EQ(pos_->Insert(), 0);
    return pos_->Position();
  }
  // The key P100 equals the KOMMNR that Add gives the positions. An ASSERT in a helper like this
  // one leaves only the helper, so the calling test runs on after a failure.
  void Project(int trechnr, bool cumulative, uint32_t first, double discount = 0) {
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", std::string("P100"));
    fkt_->SetFieldValue("TRECHNR", int64_t(trechnr));
    fkt_->SetFieldValue("VOB_RECHN", cumulative);
    fkt_->SetFieldValue("AUFEBENE", int64_t(2));
    fkt_->SetFieldValue("ERSTEPOS", int64_t(first));
    fkt_->SetFieldValue("KUPFERWERT", 300.0);
    // The discount field takes text, so 5 is stored as "5". With 0 the field stays as Clear left
    // it.
    if (discount != 0) fkt_->SetFieldValue("GRRABATT1", QString::number(discount).toStdString());
    ASSERT_EQ(fkt_->Insert(), 0);
  }
  void Book(const char* kennung, const char* project, const char* posNr, double amount,
            double hours = 0, const char* kost = "", const char* beleg = "") {
    masterdata::TCostRecord r;
    r.Datum = QDate(2026, 2, 1);
    r.Kennung = QString::fromLatin1(kennung);
    r.ProjektNr = QString::fromLatin1(project);
    r.PositionsNr = QString::fromLatin1(posNr);
    r.GesamtPreis = amount;
    r.Zeit = hours;
    r.Kostenstelle = QString::fromLatin1(kost);
    r.BelegNr = QString::fromLatin1(beleg);
    ASSERT_EQ(masterdata::WriteCostRecord(*bel_, r), 0);
  }
  void PaymentLine(int n, double teil, double mwst, double netto) {
    zahl_->Clear();
    // The number is padded with blanks to ten characters here, unlike the plain "P100" of the
    // positions.
    zahl_->SetFieldValue("KOMMNR", std::string("P100      "));
    zahl_->SetFieldValue("KZ", std::string("Z"));
    zahl_->SetFieldValue("LOSNR", std::string("1"));
    // The running number n goes into the title number as text, which tells the lines of one
    // project apart.
    zahl_->SetFieldValue("TITELNR", std::to_string(n));
    zahl_->SetFieldValue("TEILBETRAG", teil);
    zahl_->SetFieldValue("MWSTBETRAG", mwst);
    zahl_->SetFieldValue("ZAHLNETTO", netto);
    ASSERT_EQ(zahl_->Insert(), 0);
  }
  // Project must have been called before, since the run's parameters are taken from fkt_. The
  // calculation engine is built anew in each call, so two runs in one test share no engine state.
  TRunResult Run(bool mitCU, bool kupferinkl, bool box) {
    TPos_Kalk engine{calc::KalkSettings{}};
    const TRunProject p = RunProjectOf(*fkt_, mitCU, kupferinkl, box, false);
    return RunTargetActual({*fkt_, *pos_, *mat_, *pma_}, engine, firm_, p);
  }

  std::unique_ptr<TVAccess> zahl_;
  // Index 0 is the title and index 1 to 6 are the positions with the same POSNR, so chain_[1] is
  // the calculated position.
  std::vector<uint32_t> chain_;
  TControllFirmSettings firm_;
};

// Offered: position 1 wage 15 and material 24 a unit for 5, cost 10 and 20; the fixed price 2 x
// 100 with external cost 40 a unit; the percentage 10 % of position 1's 195.
const TValueSet kOffered{{75, 120, 0, 0, 0}, {50, 100, 80, 0, 0}, 2.5, 200, 19.5, 80, 0};

}  // namespace jobcost_test
