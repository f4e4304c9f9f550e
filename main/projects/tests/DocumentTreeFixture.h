// The document chooser's data on real engine files made from the schemas: a project record in
// the editor's view, its invoice lines, markers and positions in the chain file, firm record 1
// with its counters and the invoice journal, and a recording message service.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MessageService.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/DocumentTree.h"

// SetUp prepares empty files and the firm record; a test then adds the project, lines and chain it
// needs. Apart from AddProject, the helpers that name a project work on kNumber only, so records
// under another number are not seen by Stored or the counters.
class DocumentTreeFixture : public ::testing::Test {
 protected:
  using Fields = std::map<std::string, TFieldValue>;
  static constexpr const char* kNumber = "4711";

  // journalLayout: the table whose layout makes the journal file.
  // Each call starts on empty files (made anew, the dictionary kept).
  void SetUpFiles(const char* journalLayout = "JOU_TableNeu") {
    // The views go before the files are made anew, so that none stays open on a file being
    // replaced. On the first call they are all null and this does nothing.
    project_.reset(), projectTest_.reset(), lines_.reset(), text_.reset(), positions_.reset();
    firm_.reset(), journal_.reset(), journalOld_.reset();
    if (!dir_) dir_ = std::make_unique<VAccessTestDir>(std::vector<std::string>{});
    // Four files serve eight views: the invoice lines and markers lie in the chain file made from
    // POS_Table, and both journal views open on the one journal file, whichever layout made it.
    for (const char* table : {"FKT_Table", "POS_Table", "FIR_Table", journalLayout}) {
      const TableSchema& schema = dir_->Schema(table);
      CreateDataFile(schema, dir_->Path() + schema.location, true);
    }
    project_ = View("FKT_Table");
    projectTest_ = View("FKT_Table");
    lines_ = View("ZAHL_Table");
    text_ = View("POS_TXT_Table");
    positions_ = View("POS_Table");
    firm_ = View("FIR_Table");
    journal_ = View("JOU_TableNeu");
    journalOld_ = View("JOU_Table");
    firm_->Clear();
    firm_->SetFieldValue("FirNr", int64_t(1));
    firm_->SetFieldValue("AuftrNr", std::string("26/0100"));
    firm_->SetFieldValue("RechnNr", std::string("26/0500"));
    firm_->SetFieldValue("AngebNr", std::string("26/0010"));
    firm_->SetFieldValue("GutschrNr", std::string("26/0900"));
    firm_->SetFieldValue("EUROKonv", true);
    ASSERT_EQ(firm_->Insert(), 0);
  }

  void SetUp() override { SetUpFiles(); }

  // A fatal gtest assertion needs a void function, so a failed open is only recorded here and the
  // view is returned all the same.
  std::unique_ptr<TVAccess> View(const std::string& table) {
    auto view = std::make_unique<TVAccess>("VA_" + table);
    view->SetDdfPath(dir_->Path());
    view->SetTableName(table);
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }

  // The pointers are borrowed from the fixture, and a further SetUpFiles leaves them dangling.
  // positions and ownPositions are the same view, so moving one moves the other.
  projects::DocumentViews Views() {
    projects::DocumentViews v;
    v.project = project_.get();
    v.positions = positions_.get();
    v.lines = lines_.get();
    v.text = text_.get();
    v.firm = firm_.get();
    v.ownPositions = positions_.get();
    v.projectTest = projectTest_.get();
    v.journal = journal_.get();
    v.journalOld = journalOld_.get();
    return v;
  }

  // Inserts a project and leaves it current in the editor's view.
  void AddProject(const Fields& fields, const char* number = kNumber) {
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    project_->SetFieldValue("TRECHNR", int64_t(1));
    // Applied last, so a test can override the TRECHNR set above.
    for (const auto& [name, value] : fields) project_->SetFieldValue(name, value);
    ASSERT_EQ(project_->Insert(), 0) << number;
    ASSERT_EQ(projects::ReadProject(*project_, number), 0);
  }

  // The stored project record, read again.
  TVAccess& Stored() {
    // Read through projectTest_, so the record current in project_ stays untouched. The reference
    // is to that shared view, and the next call reads over it.
    EXPECT_EQ(projects::ReadProject(*projectTest_, kNumber), 0);
    return *projectTest_;
  }

  void AddLine(const char* losnr, const char* art, const char* rechnnr, double amount = 119,
               double mwst = 19, const char* redatum = "03.03.26") {
    lines_->Clear();
    lines_->SetFieldValue("KOMMNR", projects::ProjectKey(kNumber).toStdString());
    lines_->SetFieldValue("KZ", std::string("Z"));
    lines_->SetFieldValue("LOSNR", std::string(losnr));
    lines_->SetFieldValue("TITELNR", std::string(art));  // keeps key 0 unique per kind
    lines_->SetFieldValue("R_ART", std::string(art));
    lines_->SetFieldValue("RECHNNR", std::string(rechnnr));
    lines_->SetFieldValue("TEILBETRAG", amount);
    lines_->SetFieldValue("MWSTBETRAG", mwst);
    lines_->SetFieldValue("REDATUM", std::string(redatum));
    ASSERT_EQ(lines_->Insert(), 0) << losnr << art;
  }

  int CountLines() {
    int n = 0;
    // After the increment n is at least 1, so the callback answers true for each line and never
    // ends the walk early.
    projects::ForEachInvoiceLine(*lines_, kNumber, [&](TVAccess&) { return ++n > 0; });
    return n;
  }

  int CountMarkers() {
    int n = 0;
    // Asks for the numbers 1 to 41 one by one and adds 1 for each found; a marker outside that
    // range is not counted.
    for (int i = 1; i < 42; ++i) n += projects::FindDownPaymentMarker(*text_, kNumber, i).found;
    return n;
  }

  // Inserts positions (kind, MENGE01.. values) chained in this order; answers the first position.
  uint32_t AddChain(const std::vector<std::pair<char, std::vector<double>>>& records) {
    std::vector<uint32_t> at;
    for (size_t i = 0; i < records.size(); ++i) {
      positions_->Clear();
      positions_->SetFieldValue("KZ", std::string(1, records[i].first));
      positions_->SetFieldValue("KOMMNR", projects::ProjectKey(kNumber).toStdString());
      positions_->SetFieldValue("POSNR", std::to_string(i + 1));
      const auto& q = records[i].second;
      // The first value goes to MENGE01: {2, 5} sets MENGE01 to 2 and MENGE02 to 5, and the other
      // quantities stay as Clear left them.
      for (size_t k = 0; k < q.size(); ++k) positions_->SetFieldValue(Menge(int(k) + 1), q[k]);
      EXPECT_EQ(positions_->Insert(), 0);
      at.push_back(positions_->Position());
    }
    // A second pass, because a record's position is known only after its insert. For positions a,
    // b, c the links become VOR 0, a, b, SELBST a, b, c and NAECHST b, c, 0.
    for (size_t i = 0; i < at.size(); ++i) {
      positions_->SetPosition(at[i]);
      EXPECT_EQ(positions_->GetDirect(), 0);
      positions_->SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      positions_->SetFieldValue("SELBST", int64_t(at[i]));
      positions_->SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
      EXPECT_EQ(positions_->Update(), 0);
    }
    // Replaces the list of an earlier chain, so Quantity then reaches the latest one only.
    positions_at_ = at;
    return at.empty() ? 0 : at[0];
  }

  // The record counts from 0 in AddChain's order, the column from 1: Quantity(0, 1) is MENGE01 of
  // the first position. The index is not checked, so AddChain must have stored that record.
  double Quantity(size_t record, int column) {
    positions_->SetPosition(positions_at_[record]);
    EXPECT_EQ(positions_->GetDirect(), 0);
    return std::get<double>(positions_->FieldValue(Menge(column)));
  }

  // Pads to two digits: 3 gives MENGE03, 12 gives MENGE12.
  static std::string Menge(int column) {
    return QStringLiteral("MENGE%1").arg(column, 2, 10, QChar('0')).toStdString();
  }

  std::string Field(TVAccess& view, const char* field) {
    return QString::fromStdString(view.FieldText(field)).trimmed().toStdString();
  }

  // SetUpFiles does not clear messages_, so texts recorded before a repeated call are still
  // listed.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages_.Messages()) out.push_back(m.text.toStdString());
    return out;
  }

  // Declared ahead of the views: members are destroyed in reverse order, so the views go before
  // the directory holding their files.
  std::unique_ptr<VAccessTestDir> dir_;
  std::unique_ptr<TVAccess> project_, projectTest_, lines_, text_, positions_, firm_, journal_,
      journalOld_;
  std::vector<uint32_t> positions_at_;
  RecordingMessageService messages_;
};
