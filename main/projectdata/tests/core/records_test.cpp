// The shared access paths to a project's records on real engine files made from the schemas:
// the project by number, the invoice lines in LOSNR order, the down-payment markers and the
// payment terms, each among records of other projects and other kinds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "ExactFilter.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "projectdata/core/ProjectRecords.h"

namespace {

using projects::ProjectKey;

// Takes off the blanks around a field's text, so that the tests compare the bare value.
std::string Trimmed(const std::string& s) {
  return QString::fromStdString(s).trimmed().toStdString();
}

// Gives each test fresh data files and one open view per record description.
class RecordsTest : public ::testing::Test {
 protected:
  // Three files serve five views. ZAHL_Table and POS_TXT_Table describe records in the file of
  // POS_Table, so what lines_ inserts lies in the same file that text_ searches.
  void SetUp() override {
    for (const char* table : {"FKT_Table", "POS_Table", "ZBD_Table"}) dir_.CreateDataFile(table);
    project_ = View("FKT_Table");
    lines_ = View("ZAHL_Table");
    text_ = View("POS_TXT_Table");
    chain_ = View("POS_Table");
    terms_ = View("ZBD_Table");
  }

  // Uses EXPECT because ASSERT can't stand in a function that returns a value. After a failed open
  // the view is still returned and the test goes on with it.
  std::unique_ptr<TVAccess> View(const std::string& table) {
    auto view = std::make_unique<TVAccess>("VA_" + table);
    view->SetDdfPath(dir_.Path());
    view->SetTableName(table);
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }

  // The key is written in the form ProjectKey makes, the form in which the tests' records hold a
  // project number.
  void AddProject(const QString& number, int erstePos) {
    project_->Clear();
    project_->SetFieldValue("KEY", ProjectKey(number).toStdString());
    project_->SetFieldValue("ERSTEPOS", int64_t(erstePos));
    ASSERT_EQ(project_->Insert(), 0) << number.toStdString();
  }

  // Writes a record of any kind through the invoice line view. KZ sets the kind: "Z" an invoice
  // line, "P" a position, "R" a marker.
  void AddChainRecord(const char* number, const char* kz, const char* losnr,
                      const char* rechnnr = "") {
    lines_->Clear();
    lines_->SetFieldValue("KOMMNR", ProjectKey(number).toStdString());
    lines_->SetFieldValue("KZ", std::string(kz));
    lines_->SetFieldValue("LOSNR", std::string(losnr));
    lines_->SetFieldValue("RECHNNR", std::string(rechnnr));
    ASSERT_EQ(lines_->Insert(), 0) << number << kz << losnr;
  }

  // Declared ahead of the views: members are destroyed in reverse order, so the views go before
  // the directory with their files.
  VAccessTestDir dir_{{}};
  std::unique_ptr<TVAccess> project_, lines_, text_, chain_, terms_;
};

TEST_F(RecordsTest, ReadsAProjectByItsNumberOnKey6) {
  AddProject("4711", 11);
  AddProject("47", 12);
  AddProject("A-1", 13);
  struct Case {
    const char* number;
    int16_t status;
    int erstePos;
  };
  // Blanks around the number don't matter, but the rest must match in full: "471" and "47110" miss
  // "4711", and "a-1" misses "A-1". Status 4 is the engine's "key not found".
  const Case cases[] = {
      {"4711", 0, 11}, {" 4711", 0, 11}, {"4711 ", 0, 11}, {"47", 0, 12}, {"A-1", 0, 13},
      {"471", 4, 0},   {"47110", 4, 0},  {"a-1", 4, 0},    {"", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(projects::ReadProject(*project_, c.number), c.status);
    if (c.status == 0) {
      EXPECT_EQ(project_->FieldText("ERSTEPOS"), std::to_string(c.erstePos));
    }
    // Checked after misses too: the key stays set whatever the read returned.
    EXPECT_EQ(project_->IndexNumber(), 6);
  }
}

TEST_F(RecordsTest, ListsTheInvoiceLinesOfAProjectInLosnrOrder) {
  // Inserted out of order, among a position, a marker and lines of neighbouring projects.
  AddChainRecord("4711", "Z", "2", "R-2");
  AddChainRecord("4711", "P", "1");
  AddChainRecord("4711", "Z", "10", "R-10");
  AddChainRecord("4710", "Z", "1", "X");
  AddChainRecord("4711", "R", "1");
  AddChainRecord("4711", "Z", "1", "R-1");
  // "47111" begins with "4711". A search that compared the start of the number alone would list
  // its line "Y" under "4711".
  AddChainRecord("47111", "Z", "1", "Y");
  struct Case {
    const char* number;
    size_t stopAfter;  // each answers false at this line
    std::vector<std::string> invoices;
  };
  // LOSNR sorts as text, so "10" comes before "2" and the invoices follow as R-1, R-10, R-2. The
  // 99 lies above the number of lines, so those walks run to the end.
  const Case cases[] = {
      {"4711", 99, {"R-1", "R-10", "R-2"}},
      {"4711", 1, {"R-1"}},
      {"4710", 99, {"X"}},
      {"4712", 99, {}},
      {"47111", 99, {"Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::vector<std::string> invoices;
    const int16_t status = projects::ForEachInvoiceLine(*lines_, c.number, [&](TVAccess& line) {
      invoices.push_back(Trimmed(line.FieldText("RECHNNR")));
      // The line is recorded before the answer, so with stopAfter 1 the first line is still in the
      // result.
      return invoices.size() < c.stopAfter;
    });
    // A walk stopped early and a project without lines both count as success.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(invoices, c.invoices);
  }
}

TEST_F(RecordsTest, FindsAndWritesDownPaymentMarkers) {
  // Key neighbours of the markers looked for: a position of the project and an invoice line.
  AddChainRecord("4711", "P", "2");
  AddChainRecord("4711", "Z", "2");
  ASSERT_EQ(projects::WriteDownPaymentMarker(*text_, "4711", 1, 1234.57), 0);
  ASSERT_EQ(projects::WriteDownPaymentMarker(*text_, "4711", 3, 50), 0);
  ASSERT_EQ(projects::WriteDownPaymentMarker(*text_, "4712", 2, 70), 0);
  // A second marker for the same partial invoice is refused by key 0.
  EXPECT_EQ(projects::WriteDownPaymentMarker(*text_, "4711", 3, 60), 5);

  struct Case {
    const char* number;
    int n;
    bool found;
    double wert;
  };
  // Number 2 of "4711" exists as a position and as an invoice line but not as a marker, and 30
  // merely begins with the 3 that exists. Neither may be found.
  const Case cases[] = {
      {"4711", 1, true, 1234.57}, {"4711", 3, true, 50}, {"4711", 2, false, 0},
      {"4711", 30, false, 0},     {"4712", 2, true, 70}, {"4712", 1, false, 0},
      {"4712", 3, false, 0},      {"4710", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + "/" + std::to_string(c.n));
    const auto lookup = projects::FindDownPaymentMarker(*text_, c.number, c.n);
    // A missing marker is no error: status stays 0 and found carries the answer.
    EXPECT_EQ(lookup.status, 0);
    EXPECT_EQ(lookup.found, c.found);
    if (!c.found) continue;
    // The lookup leaves the view on the marker it found, so its fields can be read from there.
    EXPECT_NEAR(std::get<double>(text_->FieldValue("Wert")), c.wert, 1e-9);
    EXPECT_EQ(Trimmed(text_->FieldText("TITELNR")), "00000");
    // All three chain links are 0: the marker is not linked to other records.
    for (const char* link : {"VOR", "SELBST", "NAECHST"}) EXPECT_EQ(text_->FieldText(link), "0");
  }
}

TEST_F(RecordsTest, ReadsPaymentTermsByProjectAndPartialInvoice) {
  struct Terms {
    const char* number;
    int tr;
    // -1 stands for a lookup that has to end with "key not found".
    int days;
  };
  for (const Terms& t : {Terms{"4711", 0, 10}, Terms{"4711", 2, 14}, Terms{"4712", 0, 30}}) {
    terms_->Clear();
    terms_->SetFieldValue("KommNr", ProjectKey(t.number).toStdString());
    terms_->SetFieldValue("TRNummer", int64_t(t.tr));
    terms_->SetFieldValue("SkontoTage", int64_t(t.days));
    ASSERT_EQ(terms_->Insert(), 0);
  }
  // "4711" has terms for 0 and 2. Asking for 1 must not fall back to those of 0, and "471" must
  // not reach "4711".
  const Terms cases[] = {{"4711", 0, 10}, {"4711", 2, 14}, {"4712", 0, 30},
                         {"4711", 1, -1}, {"4712", 2, -1}, {"471", 0, -1}};
  for (const Terms& c : cases) {
    SCOPED_TRACE(std::string(c.number) + "/" + std::to_string(c.tr));
    const int16_t status = projects::ReadPaymentTerms(*terms_, c.number, c.tr);
    if (c.days < 0) {
      EXPECT_EQ(status, 4);
    } else {
      ASSERT_EQ(status, 0);
      EXPECT_EQ(terms_->FieldText("SkontoTage"), std::to_string(c.days));
    }
  }
}

TEST_F(RecordsTest, ExactFilterMatchesTheValueAsItIsStored) {
  // The values hold the characters that a filter could take for its own: the wildcards * and ? and
  // the quote that ends a text.
  const char* numbers[] = {"A*", "AB", "A?", "A", "a", "O'Neil", "O'", "'OR'1'='1"};
  for (const char* n : numbers) AddChainRecord(n, "P", "1");
  // Opens the same file a second time through a TBTRVTable, the class that the filter is applied
  // to.
  TBTRVTable table;
  DefineTable(dir_.Schema("POS_Table"), table);
  table.SetTableName(dir_.Path() + "WR_LTP_1.DAT");
  table.Open();
  struct Case {
    const char* value;
    std::vector<std::string> found;
  };
  // "A*" must not find "AB", "A" must not find "a", and a quote inside the value must not end it
  // early. "*" and the empty text match nothing, as no record has such a number.
  const Case cases[] = {
      {"A*", {"A*"}}, {"A?", {"A?"}},
      {"A", {"A"}},   {"O'Neil", {"O'Neil"}},
      {"O'", {"O'"}}, {"'OR'1'='1", {"'OR'1'='1"}},
      {"*", {}},      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Stored project numbers are compared in their stored form.
    ApplyExactFilter(table, ExactFilter("KOMMNR", ProjectKey(c.value).toStdString()));
    std::vector<std::string> found;
    // One open table serves the whole loop, so a new filter has to take the place of the one
    // before.
    for (table.First(); !table.Eof(); table.Next())
      found.push_back(Trimmed(table.FieldByName("KOMMNR")->AsString()));
    EXPECT_EQ(found, c.found);
  }
}

}  // namespace
