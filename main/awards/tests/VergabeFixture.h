// The tender window offscreen on data files made from the schemas: its services on the test's data
// module and the project position tree, a project of a lot, a title and two positions, and a
// tender created through the head's edits.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>

#include "DataModuleFixture.h"
#include "awards/core/AwardTables.h"
#include "awards/forms/Vergabe.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/PositionTreePane.h"

namespace vergabe_test {

using Form = TVergabe_Form;

// Runs a tender window against table files and lets a test drive it through its own edits, then
// read the outcome back from the tables. A test usually stores a project with AddProject first,
// then calls Open, whose window takes its tables through Services from the same controll_ and dm_
// the fixture uses. Create and Choose act on that window; Heads, Marked and LastMessage show what
// it left behind. SetUp has to open project_, chain_ and heads_ before any of these helpers run.
class VergabeTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    project_ = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *project_)) << AllMessages().toStdString();
    chain_ = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *chain_)) << AllMessages().toStdString();
    heads_ = Table("FVK_Table", "WR_FVK_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableAwardHead, *heads_));
    // Drops whatever the opening reported, so that LastMessage speaks of the test's own steps.
    messages_->Clear();
  }
  void TearDown() override {
    // The window goes first because its services keep a pointer to controll_ and a reference to
    // this fixture; the tables follow before the base class tears down what they were opened on.
    window_.reset();
    heads_.reset();
    chain_.reset();
    project_.reset();
    DataModuleTest::TearDown();
  }

  TVergabeServices Services() {
    TVergabeServices s;
    s.Controll = &controll_;
    s.OpenTable = [this](int number, const std::string& schema, TBTRVTable& table) {
      // The table needs its fields defined before the data module opens it, so the two steps
      // cannot be swapped.
      DefineTable(Schema(schema.c_str()), table);
      return dm_.OpenTable(number, table);
    };
    s.ProjectTree = [](QWidget* window, std::function<void()> addSelected,
                       std::function<int()> toolbarHeight) {
      return projects::MakePositionTreeHandle(projects::PositionTreeOptions::Tender(), window,
                                              QStringLiteral("Ausschreibung"),
                                              std::move(addSelected), std::move(toolbarHeight));
    };
    return s;
  }
  // The project tree with only the rows of these IDs chosen, and what the selection rule adds.
  static projects::PositionTreePane& Choose(Form& w, const std::vector<int>& ids) {
    auto* pane = dynamic_cast<projects::PositionTreePane*>(w.ProjectTree);
    EXPECT_NE(pane, nullptr);
    // Rows from an earlier call would otherwise stay selected beside the new IDs.
    pane->View()->clearSelection();
    pane->SelectIds(ids);
    return *pane;
  }
  Form& Open() {
    // A second call builds the new window before the old one is destroyed, so both exist for a
    // moment; references from the earlier call are then dead.
    window_ = std::make_unique<Form>(Services());
    EXPECT_TRUE(window_->Start()) << AllMessages().toStdString();
    return *window_;
  }

  // A project with a lot, a title and two positions chained in this order.
  void AddProject(const char* number, const char* ort) {
    std::vector<uint32_t> at;
    const struct {
      const char* kz;
      const char* los;
      const char* titel;
      const char* pos;
      const char* text;
    } records[] = {{"L", "01", "", "", "Rohbau"},
                   {"T", "01", "01.01", "", "Mauerwerk"},
                   {"P", "01", "01.01", "01.01.0010", "Wand 24 cm"},
                   {"P", "01", "01.01", "01.01.0020", "Wand 11,5 cm"}};
    for (const auto& r : records) {
      chain_->Clear();
      chain_->SetFieldValue("KOMMNR", projects::ProjectKey(number).toStdString());
      chain_->SetFieldValue("KZ", std::string(r.kz));
      chain_->SetFieldValue("LOSNR", std::string(r.los));
      chain_->SetFieldValue("TITELNR", std::string(r.titel));
      chain_->SetFieldValue("POSNR", std::string(r.pos));
      chain_->SetFieldValue("POSBEZ1", std::string(r.text));
      chain_->SetFieldValue("MENGE01", 2.0);
      chain_->SetFieldValue("EM", std::string("m²"));
      ASSERT_EQ(chain_->Insert(), 0);
      at.push_back(chain_->Position());
    }
    // A second pass is needed because a record's successor has no position until it is inserted
    // too. With positions a, b, c, d the second record gets VOR a, SELBST b and NAECHST c; 0 ends
    // the chain on either side.
    for (size_t i = 0; i < at.size(); ++i) {
      chain_->SetPosition(at[i]);
      ASSERT_EQ(chain_->GetDirect(), 0);
      chain_->SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      chain_->SetFieldValue("SELBST", int64_t(at[i]));
      chain_->SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
      ASSERT_EQ(chain_->Update(), 0);
    }
    entries_ = at;
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    project_->SetFieldValue("BEZEICHN", std::string("Neubau Muster"));
    project_->SetFieldValue("ORT", std::string(ort));
    // The project enters the chain here, so it is inserted last, once the first position is known.
    project_->SetFieldValue("ErstePos", int64_t(at.front()));
    ASSERT_EQ(project_->Insert(), 0);
  }
  // Writes a head straight into the table, past the window's edits and its questions.
  void AddHead(const char* number, const char* project) {
    heads_->Append();
    heads_->FieldByName("AusNr")->SetAsString(number);
    heads_->FieldByName("KommNr")->SetAsString(project);
    heads_->Post();
  }
  int Heads() {
    int n = 0;
    // The walk moves heads_ to the end, so a record that was current before the call is not
    // current afterwards.
    heads_->SetIndexName("2");
    for (heads_->First(); !heads_->Eof(); heads_->Next()) ++n;
    return n;
  }
  int64_t Marked(uint32_t position) {
    chain_->SetPosition(position);
    EXPECT_EQ(chain_->GetDirect(), 0);
    // Moves chain_ to the asked record, and std::get throws if the field does not hold an int64_t.
    return std::get<int64_t>(chain_->FieldValue("Ausgeschrieben"));
  }
  // Creates tender number for the project through the head's edits.
  void Create(Form& w, const char* number, const char* project) {
    w.SetProject(QString::fromLatin1(project));
    w.DBEdit14->setText(QString::fromLatin1(number));
    // The answer has to wait in the queue before the click, since the question comes up inside it.
    messages_->QueueAnswer(MessageAnswer::Yes);
    w.tbutNeuOkClick();
  }
  QString LastMessage() const {
    return messages_->Messages().empty() ? QString() : messages_->Messages().back().text;
  }

  std::unique_ptr<TVAccess> project_, chain_;
  std::unique_ptr<TBTRVTable> heads_;
  std::unique_ptr<Form> window_;
  std::vector<uint32_t> entries_;
};

}  // namespace vergabe_test
