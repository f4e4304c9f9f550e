// The chain check window offscreen on real engine files: walks that end (last record, a link back
// or to itself, with and without the link check), the row tests, the project entry, edits written
// into the record a row was read from, stores that fail, the first position changed, "Abbruch"
// during a long walk, and the listing by key.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "projects/forms/DebugBox.h"

namespace {

using Col = TDebugForm::Column;

// The key as the files hold it, brought to ten characters. The window is given the plain "4711"
// and has to do this itself before a lookup.
const std::string kProject = TControllKeys::LeftJustify(QStringLiteral("4711"), 10).toStdString();

// Serves the events while a message is shown, as a modal message box does.
class ModalMessages : public RecordingMessageService {
 public:
  void Show(MessageKind kind, const QString& caption, const QString& text) override {
    // Recorded before the events are served, so whatever runs meanwhile already finds this message
    // in the list.
    RecordingMessageService::Show(kind, caption, text);
    Serve();
  }
  MessageAnswer Ask(MessageKind kind, const QString& caption, const QString& text,
                    MessageButtons buttons, MessageAnswer preset) override {
    // The answer is fetched first. A further question raised while events are served can then not
    // take the answer queued for this one.
    const MessageAnswer answer = RecordingMessageService::Ask(kind, caption, text, buttons, preset);
    Serve();
    return answer;
  }

 private:
  static void Serve() {
    // Several passes, because handling one event may post the next.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

struct Rec {
  const char* kz;
  int art = 0;
};

// The window works on positions_ and project_, the test on writer_, a second access to the same
// position file. Its own position and buffer let a test read and change records behind the
// window's back without moving the window's access.
class DebugFormTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    auto messages = std::make_unique<ModalMessages>();
    // The service takes ownership, so a plain pointer is kept for the checks. The base class has
    // to be set up first, or its own set-up would come after this service is put in place.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    positions_.SetTableName("POS_Table");
    project_.SetTableName("FKT_Table");
    writer_.SetTableName("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, positions_)) << AllMessages().toStdString();
    ASSERT_TRUE(controll_.OpenTable(kTableProject, project_)) << AllMessages().toStdString();
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, writer_)) << AllMessages().toStdString();
  }
  void TearDown() override {
    // The window holds on to positions_ and project_, so it has to be gone before the base class
    // tears down.
    form_.reset();
    DataFilesTest::TearDown();
  }

  // Records of project key, linked in the given order; their positions.
  std::vector<uint32_t> AddChain(const std::vector<Rec>& records,
                                 const std::string& key = kProject) {
    // Two passes are needed: a record's position is known once it is inserted, yet each record
    // must name its successor. With positions a, b, c the second pass writes Vor/Naechst as 0/b,
    // a/c and b/0, where 0 means no neighbour.
    std::vector<uint32_t> at;
    for (const Rec& r : records) {
      writer_.Clear();
      writer_.SetFieldValue("KZ", std::string(r.kz));
      writer_.SetFieldValue("KOMMNR", key);
      // The counter runs on across calls, so records of several chains in one test get different
      // POSNR values.
      writer_.SetFieldValue("POSNR", std::to_string(counter_++));
      writer_.SetFieldValue("ART", int64_t(r.art));
      EXPECT_EQ(writer_.Insert(), 0);
      at.push_back(writer_.Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      Set(at[i], "VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      Set(at[i], "SELBST", int64_t(at[i]));
      Set(at[i], "NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
    }
    return at;
  }
  void Set(uint32_t position, const char* field, const TFieldValue& value) {
    writer_.SetPosition(position);
    // The record is read before the field is set, since Update writes the whole buffer; without
    // this the other fields would be overwritten with those of the record read last.
    ASSERT_EQ(writer_.GetDirect(), 0);
    writer_.SetFieldValue(field, value);
    ASSERT_EQ(writer_.Update(), 0);
  }
  // Reads from the file and not from the grid, so a check shows what was really written. It moves
  // writer_ to this position.
  std::string Stored(uint32_t position, const char* field) {
    writer_.SetPosition(position);
    EXPECT_EQ(writer_.GetDirect(), 0);
    return writer_.FieldText(field);
  }
  void AddProject(uint32_t first) {
    project_.Clear();
    project_.SetFieldValue("KEY", kProject);
    project_.SetFieldValue("ERSTEPOS", int64_t(first));
    ASSERT_EQ(project_.Insert(), 0);
  }
  std::string StoredFirst() {
    // A fresh access leaves the buffer and position of project_ alone, which the window is still
    // using. Index and key value must be set before GetEqual, which searches by them.
    TVAccess view;
    view.SetTableName("FKT_Table");
    EXPECT_TRUE(controll_.OpenTable(kTableProject, view));
    view.SetIndexNumber(6);
    view.SetFieldValue("KEY", kProject);
    EXPECT_EQ(view.GetEqual(), 0);
    return view.FieldText("ERSTEPOS");
  }

  // The window as the measurement window opens it (number given: walks at once) or as the
  // reorganisation does (no number).
  TDebugForm& Open(bool withNumber, bool checkLinks = false) {
    // The first position comes from the buffer of project_, so AddProject must run before a walk
    // with a number. Tests that enter the number by hand clear project_ first, so that a value
    // left there cannot stand in for the lookup.
    form_ = std::make_unique<TDebugForm>(positions_, project_,
                                         QString::fromStdString(project_.FieldText("ERSTEPOS")),
                                         withNumber ? QStringLiteral("4711") : QString());
    // Set before any event is served, so that the first walk already runs with the wanted setting.
    Child<QCheckBox>("CheckChain")->setChecked(checkLinks);
    form_->show();
    Finish();
    return *form_;
  }
  void Finish() {
    // The walk goes on from the event loop, so waiting has to serve events. The limit turns a walk
    // that does not end into a failed test instead of a hanging one.
    EXPECT_TRUE(ServeEventsUntil([this] { return !form_->Walking(); }, 10000, 5));
  }
  void EnterProject(const QString& number) {
    auto* edit = Child<QLineEdit>("ProjectEdit");
    // Entering the field resets the grid, so the focus event is served before the number is typed;
    // Return then starts the lookup.
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->setText(number);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  void Click(const char* button) { Child<QPushButton>(button)->click(); }

  template <class T>
  T* Child(const char* name) {
    // Widgets are found by object name, which makes these names part of what the tests rely on.
    // ASSERT is not possible in a function that returns a value.
    T* child = form_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QTableWidget* Grid() { return Child<QTableWidget>("Grid"); }
  QString Cell(int row, int column) { return Grid()->item(row, column)->text(); }
  QStringList Column(int column) {
    QStringList texts;
    for (int row = 0; row < Grid()->rowCount(); ++row) texts << Cell(row, column);
    return texts;
  }
  // Types text into the cell as a user does and takes it over with Enter.
  void Edit(int row, int column, const QString& text) {
    // Goes through a real cell editor, because setting the item's text directly would skip the
    // path a user's input takes. An editor has to open in every column edited by the tests, ART
    // included, where the input is then dropped.
    QTableWidgetItem* item = Grid()->item(row, column);
    Grid()->setCurrentItem(item);
    Grid()->editItem(item);
    auto* editor = qobject_cast<QLineEdit*>(Grid()->viewport()->focusWidget());
    if (!editor) editor = Grid()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the text over from its queue.
    QCoreApplication::processEvents();
  }

  TVAccess positions_{"VA_POS"};
  TVAccess project_{"VA_FKT"};
  TVAccess writer_{"VA_Writer"};
  // Declared after the accesses, so it is destroyed before them even without TearDown.
  std::unique_ptr<TDebugForm> form_;
  int counter_ = 1;
};

TEST_F(DebugFormTest, ChainEndsSilentlyAfterTheLastRecord) {
  const std::vector<uint32_t> at = AddChain({{"L"}, {"T"}, {"P"}});
  // A further record of the project outside the chain is never met.
  AddChain({{"P"}});
  AddProject(at[0]);
  Open(true);
  // With a number given there is nothing to enter, so the panel stays hidden and the walk starts
  // by itself.
  EXPECT_FALSE(Child<QWidget>("EntryPanel")->isVisible());
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("DebugForm"));
  ASSERT_EQ(Grid()->columnCount(), 10);
  QStringList header;
  for (int c = 0; c < 10; ++c) header << Grid()->horizontalHeaderItem(c)->text();
  EXPECT_EQ(header,
            QString("KZ Vor Selbst Naechst KommNr LOSNR TITELNR POSNR ART INFO").split(' '));
  EXPECT_EQ(Column(Col::kKZ), QStringList({"L", "T", "P"}));
  EXPECT_EQ(Cell(1, Col::kSelbst), QString::number(at[1]));
  EXPECT_EQ(Cell(1, Col::kVor), QString::number(at[0]));
  EXPECT_EQ(Cell(2, Col::kNaechst), QStringLiteral("0"));
  EXPECT_EQ(Column(Col::kInfo), QStringList({"", "", ""}));
  EXPECT_EQ(Child<QLabel>("FirstPositionShown")->text(), QString::number(at[0]));
  EXPECT_EQ(Child<QLineEdit>("FirstPositionEdit")->text(), QString::number(at[0]));
  // A link of 0 is the normal end and must not be reported.
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(DebugFormTest, LinksIntoTheShownChainEndTheWalk) {
  struct Case {
    const char* what;
    // An index into the chain of three, whose last record is relinked: 2 makes it point to itself,
    // 0 back to the first.
    int target;  // the record the last one's Naechst leads to
    bool check;
    QStringList info;
  };
  const Case cases[] = {
      {"self link, checked", 2, true, {"", "", "Kettung!"}},
      {"self link, unchecked", 2, false, {"", "", ""}},
      {"link back, checked", 0, true, {"Kettung!", "", ""}},
      {"link back, unchecked", 0, false, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> at = AddChain({{"L"}, {"T"}, {"P"}});
    Set(at[2], "NAECHST", int64_t(at[size_t(c.target)]));
    project_.Clear();
    AddProject(at[0]);
    messages_->Clear();
    Open(true, c.check);
    // Comparing the whole column also fixes the number of rows at three, so a walk that went round
    // once more would fail. The mark belongs to the row the link leads to: row 2 for the self
    // link, row 0 for the link back.
    EXPECT_EQ(Column(Col::kInfo), c.info);
    if (c.check) {
      ASSERT_EQ(messages_->Messages().size(), 1u);
      EXPECT_EQ(messages_->Messages()[0].text,
                QStringLiteral("\"Naechst\" zeigt auf bestehende \"Selbst\"!"));
      // The cursor, unlike the mark, goes to the cell with the offending link, which is the last
      // row in both cases.
      EXPECT_EQ(Grid()->currentRow(), 2);
      EXPECT_EQ(Grid()->currentColumn(), int(Col::kNaechst));
    } else {
      EXPECT_TRUE(messages_->Messages().empty());
    }
    form_.reset();
    // Each case adds the project again, so the record is removed to keep one per key. The old
    // position records may stay, as no link of the next chain leads to them.
    ASSERT_EQ(project_.Delete(), 0);
  }
}

TEST_F(DebugFormTest, MarksProblemsAndWalksOn) {
  // Row 1 is marked for its ART 1, row 2 for its blank KZ and row 3 for its ART 128. The unmarked
  // last row shows that the walk follows the links past a problem.
  const std::vector<uint32_t> at = AddChain({{"L"}, {"T", 1}, {" "}, {"P", 128}, {"P"}});
  AddProject(at[0]);
  Open(true);
  EXPECT_EQ(Column(Col::kInfo), QStringList({"", "Problem!", "Problem!", "Problem!", ""}));
  EXPECT_EQ(Cell(1, Col::kArt), QStringLiteral("1"));
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(DebugFormTest, ReadFailuresAtTheStart) {
  struct Case {
    const char* what;
    int64_t first;
    QString message;
  };
  // A first position of 0 is recognised as an empty project, whereas 4242 is really read and
  // brings back the store's status 43, because no record lies there.
  const Case cases[] = {
      {"no positions", 0, QStringLiteral("Das Projekt enthält keine Positionen.")},
      {"no record there", 4242, QStringLiteral("Es ist ein Fehler aufgetreten!\nStatus: 43")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddProject(uint32_t(c.first));
    messages_->Clear();
    Open(true);
    EXPECT_EQ(Grid()->rowCount(), 0);
    EXPECT_EQ(AllMessages(), c.message);
    form_.reset();
    ASSERT_EQ(project_.Delete(), 0);
  }
}

TEST_F(DebugFormTest, TypedProjectIsLookedUp) {
  const std::vector<uint32_t> at = AddChain({{"L"}, {"P"}});
  AddProject(at[0]);
  project_.Clear();
  Open(false);
  EXPECT_TRUE(Child<QWidget>("EntryPanel")->isVisible());
  EXPECT_EQ(Grid()->rowCount(), 0);
  // The leading blank has to be stripped: the message names "999". Status 4 is the engine's answer
  // for a key that was not found.
  EnterProject(QStringLiteral(" 999"));
  Finish();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Information);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Projekt nicht gefunden!\n\nProjekt: 999\nStatus: 4"));
  EXPECT_EQ(Grid()->rowCount(), 0);
  EnterProject(QStringLiteral("4711"));
  Finish();
  EXPECT_EQ(Column(Col::kKZ), QStringList({"L", "P"}));
  EXPECT_EQ(Child<QLineEdit>("FirstPositionEdit")->text(), QString::number(at[0]));
  // Still the one message from the failed lookup, as the list was not cleared in between: the
  // successful one stays silent.
  EXPECT_EQ(messages_->Messages().size(), 1u);
}

TEST_F(DebugFormTest, EnteringTheProjectFieldResetsTheGrid) {
  const std::vector<uint32_t> at = AddChain({{"L"}, {"P"}});
  AddProject(at[0]);
  project_.Clear();
  Open(false);
  EnterProject(QStringLiteral("4711"));
  Finish();
  ASSERT_EQ(Grid()->rowCount(), 2);
  // The focus coming back after a message box is no entering.
  QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  // The event is sent directly, because the reason it carries is what decides here and a real
  // change of focus would not let the test choose it.
  QCoreApplication::sendEvent(Child<QLineEdit>("ProjectEdit"), &back);
  EXPECT_EQ(Grid()->rowCount(), 2);
  QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(Child<QLineEdit>("ProjectEdit"), &click);
  EXPECT_EQ(Grid()->rowCount(), 0);
}

TEST_F(DebugFormTest, EditsAreWrittenIntoTheRecordOfTheRow) {
  // The stored value is compared as text, so POSNR "0099" has to keep its leading zeros.
  struct Case {
    const char* what;
    Col column;
    const char* field;
    QString text;
    std::string stored;
  };
  const Case cases[] = {
      {"Naechst", Col::kNaechst, "NAECHST", "0", "0"},
      // The row was read at its position, whatever its "Selbst" said or says now.
      {"Selbst", Col::kSelbst, "SELBST", "987654", "987654"},
      {"Vor", Col::kVor, "VOR", "17", "17"},
      {"KZ", Col::kKZ, "KZ", "X", "X"},
      {"POSNR", Col::kPosNr, "POSNR", "0099", "0099"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> at = AddChain({{"L"}, {"T"}, {"P"}});
    AddProject(at[0]);
    Open(true);
    // A wrong "Selbst" in the middle, as a damaged chain shows it.
    Set(at[1], "SELBST", int64_t(at[2] + 1000));
    const std::string otherBefore = Stored(at[2], c.field);
    messages_->Clear();
    // Queued before the edit, since the question comes up while the edit is being taken over.
    messages_->QueueAnswer(MessageAnswer::Yes);
    Edit(1, c.column, c.text);
    ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
    EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Änderung speichern?!"));
    EXPECT_EQ(Stored(at[1], c.field), c.stored);
    // The neighbour must stay as it was, which shows that the write went to the row's own record
    // and not to the next one.
    EXPECT_EQ(Stored(at[2], c.field), otherBefore);
    EXPECT_EQ(Cell(1, c.column), QString::fromStdString(c.stored));
    // The row shows the file: the "Selbst" written behind the window's back too.
    if (c.column != Col::kSelbst) {
      EXPECT_EQ(Cell(1, Col::kSelbst), QString::number(at[2] + 1000));
    }
    form_.reset();
    ASSERT_EQ(project_.Delete(), 0);
  }
}

TEST_F(DebugFormTest, EditsThatWriteNothing) {
  struct Case {
    const char* what;
    Col column;
    QString text;
    MessageAnswer answer;
    int questions;
  };
  // An empty cell cannot be filled, unchanged text is no edit, and ART is not changed from here;
  // none of them may even ask. The empty text in the second row means "type what the cell already
  // shows".
  const Case cases[] = {
      {"empty cell", Col::kLosNr, "01", MessageAnswer::Yes, 0},
      {"unchanged", Col::kNaechst, "", MessageAnswer::Yes, 0},
      {"answered No", Col::kNaechst, "0", MessageAnswer::No, 1},
      {"ART", Col::kArt, "5", MessageAnswer::Yes, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> at = AddChain({{"L"}, {"P"}});
    AddProject(at[0]);
    Open(true);
    writer_.SetPosition(at[0]);
    ASSERT_EQ(writer_.GetDirect(), 0);
    // The whole buffer is kept, so a write to any field would show, not just one to the edited
    // column.
    const std::vector<uint8_t> before(writer_.RecordBuffer(),
                                      writer_.RecordBuffer() + writer_.BufferSize());
    messages_->Clear();
    messages_->QueueAnswer(c.answer);
    Edit(0, c.column, c.text.isEmpty() ? Cell(0, c.column) : c.text);
    EXPECT_EQ(int(messages_->Messages().size()), c.questions) << AllMessages().toStdString();
    // writer_ still stands on the first record, but its buffer is the old one; it must be read
    // again to see the file.
    ASSERT_EQ(writer_.GetDirect(), 0);
    EXPECT_EQ(
        std::vector<uint8_t>(writer_.RecordBuffer(), writer_.RecordBuffer() + writer_.BufferSize()),
        before);
    form_.reset();
    ASSERT_EQ(project_.Delete(), 0);
  }
}

TEST_F(DebugFormTest, FailingStoreSaysSoAndShowsTheStoredValues) {
  const std::vector<uint32_t> at = AddChain({{"L"}, {"T"}, {"P"}});
  AddProject(at[0]);
  Open(true);
  struct Case {
    const char* what;
    int row;
    Col column;
    QString text;
    QString message;
    QString shown;
  };
  // Both inputs pass the question and fail afterwards. The position of record 2 as "Selbst" of
  // record 1 is refused by the store with status 5, a duplicate key, whereas "abc" is turned down
  // without a status. The cell then returns to the stored link.
  const Case cases[] = {
      // Key 4 holds each "Selbst" of a project once.
      {"duplicate Selbst", 1, Col::kSelbst, QString::number(at[2]),
       "Daten konnten nicht gespeichert werden (5).", QString::number(at[1])},
      {"no number", 1, Col::kNaechst, "abc", "\"abc\" ist keine Satzposition.",
       QString::number(at[2])},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before =
        Stored(at[size_t(c.row)], "SELBST") + "/" + Stored(at[size_t(c.row)], "NAECHST");
    messages_->Clear();
    messages_->QueueAnswer(MessageAnswer::Yes);
    Edit(c.row, c.column, c.text);
    // The question comes first and the failure second, hence the index 1 below.
    ASSERT_EQ(messages_->Messages().size(), 2u) << AllMessages().toStdString();
    EXPECT_EQ(messages_->Messages()[1].text, c.message);
    EXPECT_EQ(Cell(c.row, c.column), c.shown);
    EXPECT_EQ(Stored(at[size_t(c.row)], "SELBST") + "/" + Stored(at[size_t(c.row)], "NAECHST"),
              before);
  }
  // The record went away after it was shown: the row keeps what it showed.
  writer_.SetPosition(at[2]);
  ASSERT_EQ(writer_.GetDirect(), 0);
  ASSERT_EQ(writer_.Delete(), 0);
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  Edit(2, Col::kPosNr, QStringLiteral("7"));
  ASSERT_EQ(messages_->Messages().size(), 2u) << AllMessages().toStdString();
  EXPECT_EQ(messages_->Messages()[1].text,
            QStringLiteral("Daten konnten nicht gespeichert werden (43)."));
  // The deleted record cannot be read again, so the row falls back to what it had: POSNR 3, the
  // counter's value for the third record.
  EXPECT_EQ(Cell(2, Col::kPosNr), QStringLiteral("3"));
}

TEST_F(DebugFormTest, FirstPositionChanged) {
  const std::vector<uint32_t> at = AddChain({{"L"}, {"P"}});
  AddProject(at[0]);
  Open(true);
  Child<QLineEdit>("FirstPositionEdit")->setText(QStringLiteral("0"));
  Click("ChangeFirstButton");
  // The button writes at once and without a question; the file is checked, not the field.
  EXPECT_EQ(StoredFirst(), "0");
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  // Starts a new walk, which has to use the changed position: 0 now means a project without
  // positions, although both records still exist.
  Click("KettungButton");
  Finish();
  EXPECT_EQ(Grid()->rowCount(), 0);
  EXPECT_EQ(AllMessages(), QStringLiteral("Das Projekt enthält keine Positionen."));
}

TEST_F(DebugFormTest, FirstPositionThatCannotBeStored) {
  const std::vector<uint32_t> at = AddChain({{"L"}, {"P"}});
  AddProject(at[0]);
  Open(true);
  // Another workstation holds the project record.
  controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
    // Updates alone get the status 84, the rest passes through to the engine. The tap is set after
    // the chain is built, because AddChain needs working updates.
    if (operation == btrieve::op::kUpdate) return int16_t(84);
    return std::nullopt;
  });
  Child<QLineEdit>("FirstPositionEdit")->setText(QStringLiteral("0"));
  Click("ChangeFirstButton");
  EXPECT_EQ(AllMessages(), QStringLiteral("Daten konnten nicht gespeichert werden (84)."));
  // The field goes back to the stored position, so it does not show a value that was refused.
  EXPECT_EQ(Child<QLineEdit>("FirstPositionEdit")->text(), QString::number(at[0]));
  EXPECT_EQ(StoredFirst(), std::to_string(at[0]));
}

TEST_F(DebugFormTest, AbbruchStopsALongWalk) {
  const std::vector<uint32_t> at = AddChain(std::vector<Rec>(300, Rec{"P"}));
  AddProject(at[0]);
  project_.Clear();
  // Opened without a number on purpose: Open waits for the walk to end, so with a number there
  // would be nothing left to stop.
  Open(false);
  EnterProject(QStringLiteral("4711"));
  ASSERT_TRUE(form_->Walking());
  // Waits for the first rows, so the stop meets a walk under way; the limits below then allow any
  // count from 1 to 299.
  ASSERT_TRUE(ServeEventsUntil([this] { return Grid()->rowCount() > 0; }, 10000, 1));
  Click("AbbruchButton");
  Finish();
  EXPECT_GT(Grid()->rowCount(), 0);
  EXPECT_LT(Grid()->rowCount(), 300);
  // The stop request is spent: the next walk runs to the end.
  Click("KettungButton");
  Finish();
  EXPECT_EQ(Grid()->rowCount(), 300);
}

TEST_F(DebugFormTest, PosKeyListsTheProjectsRecordsInKeyOrder) {
  // Chain and insertion order are both T, P, L and differ from the key order L, P, T, so the
  // listing cannot pass by following the links. The projects 4710 and 4712 lie directly on either
  // side of 4711: one row too many at the start or end would show up as "A" or a second "L".
  const std::vector<uint32_t> at = AddChain({{"T"}, {"P"}, {"L"}});
  AddChain({{"L"}}, TControllKeys::LeftJustify(QStringLiteral("4712"), 10).toStdString());
  AddChain({{"A"}}, TControllKeys::LeftJustify(QStringLiteral("4710"), 10).toStdString());
  AddProject(at[0]);
  Open(true);
  Click("PosKeyButton");
  Finish();
  // The walk from opening the window had already filled the grid, so three rows also mean that the
  // listing replaces them.
  EXPECT_EQ(Column(Col::kKZ), QStringList({"L", "P", "T"}));
}

}  // namespace
