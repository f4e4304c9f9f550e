// Projects for the overview's evaluation and accrual on real engine files made from the schemas:
// project records, their chains of positions, their invoice lines and their cost vouchers, with
// the views and the engine the overview hands its result pages.
//
// Every position of Position() prices on level 1 at 40 a unit: wage 20 (30 minutes at 40 an
// hour), material 12 (10 at factor 1,2), outside service 5, device 2, other 1.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/OverviewEvaluation.h"

namespace projects_test {

using Fields = std::vector<std::pair<std::string, TFieldValue>>;

// Builds projects whose costs are known beforehand. Position and PercentPosition only make lists
// of fields; AddChain stores them and links the records by their positions in the file, and
// AddProject then stores the project that points to the first one. AddLine and AddBooking add
// invoice lines and cost vouchers under the same number. Writers and evaluation share one set of
// views, so each write moves the record that Views() shows. Dates given as numbers count days from
// 30.12.1899, so Day(1900, 1, 1) is 2.
inline int32_t Day(int y, int m, int d) {
  return int32_t(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// In the order of the first digit in the NETTO and FAKTOR names; together 40, so a position with
// menge01 of 3 costs 120, of which 60 is wage.
inline constexpr double kUnitCosts[5] = {20, 12, 5, 2, 1};

// PREIS1, NETTO11, NETTO61 and ZEIT21 hold values that are no part of the 40, so a calculation
// that picks up one of them by mistake gives a different sum.
inline Fields Position(double menge01, const Fields& over = {}) {
  Fields f = {{"EM", std::string("Stk")},
              {"MENGE01", menge01},
              {"STATDR", int64_t(0)},
              {"PREIS1", 99.0},
              {"STDLOHN1", 40.0},
              {"ZEIT11", 30.0},
              {"KALKON1", std::string("True")},
              {"NETTO11", 7.0},
              {"NETTO21", 10.0},
              {"NETTO31", 5.0},
              {"NETTO41", 2.0},
              {"NETTO51", 1.0},
              {"NETTO61", 7.0},
              {"ZEIT21", 3.0}};
  // The first digit is the kind of cost, the second the level: FAKTOR21 is 1.2 and turns the 10 of
  // NETTO21 into 12, the other four leave their amounts as they are.
  for (int k = 1; k <= 5; ++k)
    f.push_back({"FAKTOR" + std::to_string(k) + "1", k == 2 ? 1.2 : 1.0});
  // Has to stay at the end: Insert sets the fields in list order, so a name that occurs twice
  // keeps the later value.
  f.insert(f.end(), over.begin(), over.end());
  return f;
}

// A percentage position of percent % over the positions numbered from..to of its chain.
inline Fields PercentPosition(double percent, const char* from, const char* to,
                              const Fields& over = {}) {
  // MENGE01 holds the percentage here, not a quantity. The range refers to the POSNR values
  // AddChain gives out from 1: as third in a chain, "1" to "2" covers the two positions before it.
  Fields f = {{"EM", std::string("%")},
              {"MENGE01", percent},
              {"STATDR", int64_t(0)},
              {"VP_POSNR", std::string(from)},
              {"BP_POSNR", std::string(to)}};
  f.insert(f.end(), over.begin(), over.end());
  return f;
}

class OverviewEvalTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it must be asked for here
    // before the files are used.
    if (HasFatalFailure()) return;
    for (auto [table, ddf] : {std::pair{kTableProject, "FKT_Table"},
                              {kTablePosition, "POS_Table"},
                              {kTableInvoiceLine, "ZAHL_Table"}}) {
      auto view = View(ddf);
      ASSERT_TRUE(controll_.OpenTable(table, *view)) << ddf;
      // Kept under the schema name, by which V() finds it; a view gets in only once its table is
      // open.
      views_[ddf] = std::move(view);
    }
    bookings_ = Table("BEL_Table", "WR_BEL_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableCostBooking, *bookings_)) << AllMessages().toStdString();
    // The project walk reads in project-number order.
    V("FKT_Table").SetIndexNumber(6);
  }

  void TearDown() override {
    // Also runs when SetUp broke off half-way; resetting empty pointers and clearing a partly
    // filled map does no harm.
    engine_.reset();
    bookings_.reset();
    views_.clear();
    DataModuleTest::TearDown();
  }

  // at() throws for a name SetUp did not open, instead of adding an empty entry.
  TVAccess& V(const char* ddf) { return *views_.at(ddf); }

  // Plain pointers to what the fixture owns, valid until TearDown.
  projects::OverviewViews Views() {
    return {&V("FKT_Table"), &V("POS_Table"), &V("ZAHL_Table"), bookings_.get(), {}};
  }

  // Each call destroys the engine before it, so a reference from an earlier call must no longer be
  // used.
  TPos_Kalk& Engine() {
    engine_ = std::make_unique<TPos_Kalk>(settings_);
    return *engine_;
  }

  // Every record of the files gone, for the next case of a table.
  void ClearFiles() {
    for (auto& [ddf, view] : views_) {
      // Remembered because the walk below switches to key 0, while the project view has to return
      // to key 6 for the evaluation.
      const int key = view->IndexNumber();
      // Deleting starts over at the first record until none is found. The assertion also ends the
      // loop: a record that cannot be deleted would otherwise come up again for ever.
      view->SetIndexNumber(0);
      while (view->GetFirst() == 0) ASSERT_EQ(view->Delete(), 0) << ddf;
      view->SetIndexNumber(key);
    }
    TBTRVTable& t = *bookings_;
    // A filter still set would hide bookings from First(), and they would remain for the next
    // case.
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.First()) t.Delete();
  }

  void Insert(const char* ddf, const Fields& fields) {
    TVAccess& v = V(ddf);
    // Without this, fields the list does not name would keep the values of the record before.
    v.Clear();
    for (const auto& [name, value] : fields) v.SetFieldValue(name, value);
    ASSERT_EQ(v.Insert(), 0) << ddf;
  }

  // A project with its chain (linked in this order); defaults: an offer number, construction
  // begun 01.06.05, ordered 15.06.2025, level 1, no partial invoice. Answers the chain's
  // positions.
  std::vector<uint32_t> AddProject(const std::string& number, const Fields& fields,
                                   const std::vector<Fields>& chain = {}) {
    // The chain goes first, since ERSTEPOS needs the file position of its first record; without a
    // chain it is 0.
    const std::vector<uint32_t> at = AddChain(number, chain);
    // Two forms of date meet here: BAUBEGIN is text, AuftrDate a day number, 45823 for 15.06.2025.
    Fields f = {{"KEY", projects::ProjectKey(QString::fromStdString(number)).toStdString()},
                {"ANGEBOTSNR", std::string("A-") + number},
                {"BAUBEGIN", std::string("01.06.05")},
                {"AuftrDate", double(Day(2025, 6, 15))},
                {"AUFEBENE", int64_t(1)},
                {"TRECHNR", int64_t(0)},
                {"ERSTEPOS", int64_t(at.empty() ? 0 : at.front())}};
    for (int k = 1; k <= 5; ++k) f.push_back({"MULTIPL" + std::to_string(k) + "1", 0.0});
    f.insert(f.end(), fields.begin(), fields.end());
    Insert("FKT_Table", f);
    return at;
  }

  std::vector<uint32_t> AddChain(const std::string& number, const std::vector<Fields>& chain) {
    TVAccess& pos = V("POS_Table");
    std::vector<uint32_t> at;
    // Two passes, because a record's successor has no file position until it is stored. For
    // records at a, b and c the second pass gives a the neighbours 0 and b, b the neighbours a and
    // c, and c the neighbours b and 0.
    for (size_t i = 0; i < chain.size(); ++i) {
      Fields f = {{"KZ", std::string("P")},
                  {"KOMMNR", projects::ProjectKey(QString::fromStdString(number)).toStdString()},
                  {"POSNR", std::to_string(i + 1)}};
      f.insert(f.end(), chain[i].begin(), chain[i].end());
      Insert("POS_Table", f);
      // Must be read right after the insert, while the view still stands on the new record.
      at.push_back(pos.Position());
    }
    for (size_t i = 0; i < at.size(); ++i)
      Link(at[i], i == 0 ? 0 : at[i - 1], i + 1 < at.size() ? at[i + 1] : 0);
    return at;
  }

  void Link(uint32_t self, uint32_t vor, uint32_t naechst) {
    TVAccess& pos = V("POS_Table");
    // The record is read back in full before the three links are set, so the update keeps its
    // other fields.
    pos.SetPosition(self);
    ASSERT_EQ(pos.GetDirect(), 0);
    pos.SetFieldValue("VOR", int64_t(vor));
    pos.SetFieldValue("SELBST", int64_t(self));
    pos.SetFieldValue("NAECHST", int64_t(naechst));
    ASSERT_EQ(pos.Update(), 0);
  }

  void AddLine(const std::string& number, const std::string& losnr, const char* art,
               const std::string& date, double amount, double vat) {
    Insert("ZAHL_Table",
           {{"KOMMNR", projects::ProjectKey(QString::fromStdString(number)).toStdString()},
            {"KZ", std::string("Z")},
            {"LOSNR", losnr},
            {"R_ART", std::string(art)},
            {"REDATUM", date},
            {"TEILBETRAG", amount},
            {"MWSTBETRAG", vat}});
  }

  // day 0: no date; a negative amount: none.
  void AddBooking(const std::string& number, const char* kennung, int32_t day, double amount) {
    TBTRVTable& t = *bookings_;
    t.Append();
    // Stored as given, while the project, its positions and its invoice lines carry the number in
    // the form ProjectKey makes.
    t.FieldByName("ProjektNr")->SetAsString(number);
    t.FieldByName("Kennung")->SetAsString(kennung);
    if (day != 0) t.FieldByName("Datum")->SetAsDateTime(day);
    // An amount of 0 is written as a real zero; only a value such as -1 leaves the field unset.
    if (amount >= 0) t.FieldByName("GesamtPreis")->SetAsFloat(amount);
    t.Post();
  }

  // The order range runs from 45658 to 46022, so the default order date of AddProject, 45823, lies
  // inside it; a test that wants a project left out has to give another AuftrDate.
  static projects::AccrualInputs Accrual2025(bool considerInvoiceDate = false) {
    projects::AccrualInputs in;
    in.orderFrom = Day(2025, 1, 1);
    in.orderTo = Day(2025, 12, 31);
    in.cutOff = Day(2025, 12, 31);
    in.considerInvoiceDate = considerInvoiceDate;
    return in;
  }

  std::map<std::string, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<TBTRVTable> bookings_;
  // Declared before engine_, which is built on it, and therefore destroyed after it.
  calc::KalkSettings settings_;
  std::unique_ptr<TPos_Kalk> engine_;
};

}  // namespace projects_test
