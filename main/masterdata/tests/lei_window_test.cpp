// The services window offscreen on real files: wage and time through the wage rate, the unit "%",
// the number test of a new service, copying a service with its parts and long text, saving and
// not saving a changed parts list, a duplicate insert, a parts list the engine does not store,
// and deleting a service with its parts and long text.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <memory>
#include <optional>

#include "FieldNumbers.h"
#include "VAccess.h"
#include "WKLangtextEdit.h"
#include "masterdata/core/WKLMA_RWK.h"
#include "masterdata/forms/LeistungNotebook.h"
#include "masterdata/tests/CatalogueWindowFixture.h"

namespace {

using masterdata::CatalogueButton;
using masterdata::FormState;
using masterdata::PartEntry;

// The price goes to the column of the kind: M fills Preis2_1, F fills Preis3_1, L fills Preis1_1.
// Other kinds leave these three as they are. GP is the plain product, so Part("M", "M-1", 2, 5)
// gives EP 5 and GP 10.
PartEntry Part(const char* kind, const char* number, double quantity, double price) {
  PartEntry e;
  e.ST_Art = kind;
  e.Konto = number;
  e.Bez1 = std::string("Teil ") + number;
  e.Menge1 = quantity;
  e.Fakt1 = 1;
  if (*kind == 'M') e.Preis2_1 = price;
  if (*kind == 'F') e.Preis3_1 = price;
  if (*kind == 'L') e.Preis1_1 = price;
  e.EP = price;
  e.GP = quantity * price;
  return e;
}

// Fixture with two services in real files: 100 has parts and a long text, 200 has the unit "%".
// The tests act through the window and then check the files through the fixture's own views, so
// what the window merely shows cannot pass for stored.
class LeiWindowTest
    : public masterdata_test::CatalogueWindowTest<TLei_Notebook, TLei_NotebookServices> {
 protected:
  LeiWindowTest() : CatalogueWindowTest({"L_Konto", "Bezeichn", "Key", QSize(900, 760)}) {}

  void SetUp() override {
    // The data files must be set up before a table is opened, and the service table before
    // AddService writes to it. OpenRecordFile is wrapped because a fatal failure inside a helper
    // ends only the helper, and SetUp would go on without the file.
    DataFilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenRecordFile(kTableService, "LEI_Table"));
    lma_ = Open(kTableServiceParts, "LMA_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    lxn_ = Open(kTableLongTextRich, "LTX_Neu_Table");
    AddService("100", "MAUER", "Mauerwerk", {{"Einheit", "m2"}, {"Netto1", "20"}});
    AddParts("100", {Part("M", "M-1", 2, 5), Part("F", "F-1", 1, 7), Part("L", "L-1", 30, 60)});
    SaveText("100", {QStringLiteral("Langtext der Mauer")});
    AddService("200", "PUTZ", "Putz", {{"Einheit", "%"}, {"Netto10", "1,5"}});
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    // The view is handed back even when the table did not open.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }
  void AddService(const char* number, const char* key, const char* text,
                  masterdata_test::RecordFields fields = {}) {
    // Key and Bezeichn go in front, so the fields of the caller follow them.
    fields.insert(fields.begin(), {{"Key", key}, {"Bezeichn", text}});
    Add(number, fields);
  }
  void AddParts(const char* number, const std::vector<PartEntry>& parts) {
    // The parts are written for the service in file_, so that service has to be stored first.
    ASSERT_FALSE(StoredBytes(number).empty()) << number;
    masterdata::TWKLMA_RWK engine;
    // The parts fill the slots from 0 on without gaps. The index is not checked here, so a test
    // must not pass more parts than Items() has slots.
    for (size_t i = 0; i < parts.size(); ++i) engine.Items()[i] = parts[i];
    ASSERT_TRUE(engine.Write_Parts(*lma_, *file_));
  }
  // The numbers of the stored parts of a service, in order.
  std::vector<std::string> StoredParts(const char* number) {
    std::vector<std::string> numbers;
    // Only the number is put into the cleared buffer and the service itself is not read, so the
    // parts can be asked for even after the service is gone. The delete tests depend on that.
    // Whatever file_ held before is lost.
    file_->Clear();
    file_->SetFieldValue("L_Konto", std::string(number));
    masterdata::TWKLMA_RWK engine;
    bool hasWage = false;
    engine.Read_Parts(hasWage, *lma_, *file_);
    for (const PartEntry& e : engine.Items())
      if (!e.ST_Art.empty()) numbers.push_back(e.Konto);
    return numbers;
  }
  void SaveText(const char* number, const QStringList& lines) {
    // A separate editor does the saving, so the window under test does not notice. The type "S"
    // must be the same here and in StoredText, or the text would not be found again.
    TLTX_Edit editor;
    editor.SetValue(lines);
    ASSERT_TRUE(editor.SaveLongText(ltx_.get(), lxn_.get(), QLatin1String(number), "S"));
  }
  QStringList StoredText(const char* number) {
    TLTX_Edit editor;
    // A text that cannot be loaded gives an empty list, the same as a text of blank lines only.
    // Trailing blank lines are dropped below, so tests compare just the lines they saved.
    if (!editor.LoadLongText(ltx_.get(), lxn_.get(), QLatin1String(number), "S")) return {};
    QStringList lines = editor.Value();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines;
  }
  QString StoredField(const char* number, const char* field) {
    return Stored(number, field).value_or(QStringLiteral("<none>"));
  }

  TLei_NotebookServices Services() override {
    // The callbacks capture the fixture and read rate_ and choice_ when they are called, so a test
    // may change both while the window is open. An empty choice_ means that no service was chosen.
    TLei_NotebookServices s;
    HookUp(s);
    s.UnitNames = {QStringLiteral("m2"), QStringLiteral("Std"), QStringLiteral("%")};
    s.BM_Lohn = [this] { return rate_; };
    s.ChooseService = [this](QWidget*) { return choice_; };
    s.ShowProfitRisk = [](TGW_Form&) {};
    return s;
  }
  // Types into a field and leaves it for next, as the user does.
  void TypeAndLeave(const char* name, const QString& text, const char* next = "Bezeichn") {
    Type(name, text);
    // The checks run when the focus leaves the field, so next has to name a field other than the
    // one typed into.
    Find(QLatin1String(next))->setFocus();
    QCoreApplication::processEvents();
  }
  // Reads the record buffer of the window, which is neither the text shown nor the record in the
  // file.
  double Buffer(const char* field) { return controll::NumberOf(W().Record(), field); }
  QStringList Shown(MessageKind kind) const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.kind == kind) texts << m.text;
    return texts;
  }
  // A new service with its number typed and tested.
  void NewService(const char* number) {
    // An answer to the message about a taken number must be queued before this call, because the
    // number is tested as soon as the focus moves to Key. The state is checked before that test,
    // which may end it.
    Press(CatalogueButton::NeuAnlegen);
    ASSERT_EQ(C().State(), FormState::New);
    TypeAndLeave("L_Konto", QLatin1String(number), "Key");
  }

  std::unique_ptr<TVAccess> lma_, ltx_, lxn_;
  // Wage per hour, while the time is in minutes: 45 / 54 * 60 = 50 and 30 * 54 / 60 = 27.
  double rate_ = 54;
  std::optional<TLeiChoice> choice_;
};

TEST_F(LeiWindowTest, WageAndTimeFollowEachOtherThroughTheWageRate) {
  // Each case types into one of the two fields and expects the other to follow. With rate 0 there
  // is nothing to divide by, so a typed wage leaves the time at 0, while a typed time gives the
  // wage 30 * 0 / 60 = 0.
  struct Case {
    const char* name;
    double rate;
    const char* field;
    const char* typed;
    double wage, time;
  };
  // The service starts with wage 20 and no time.
  const Case cases[] = {
      {"wage to time", 54, "Netto1", "45", 45, 50},
      {"time to wage", 54, "Zeit1", "30", 27, 0 + 30},
      {"rate 0 leaves the time", 0, "Netto1", "45", 45, 0},
      {"rate 0 makes the wage 0", 0, "Zeit1", "30", 0, 30},
  };
  OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rate_ = c.rate;
    Show("100");
    Press(CatalogueButton::Bearbeiten);
    ASSERT_EQ(C().State(), FormState::Edit);
    // Both values are set straight in the record, so every case starts from the same pair whatever
    // is stored. Sync then brings the window in line before anything is typed.
    W().Record().SetFieldValue("Zeit1", TFieldValue(0.0));
    W().Record().SetFieldValue("Netto1", TFieldValue(20.0));
    W().Sync();
    TypeAndLeave(c.field, QLatin1String(c.typed));
    EXPECT_NEAR(Buffer("Netto1"), c.wage, 1e-9);
    EXPECT_NEAR(Buffer("Zeit1"), c.time, 1e-9);
    // The unit price follows the wage.
    EXPECT_NEAR(Buffer("EP"),
                c.wage + Buffer("Netto2") + Buffer("Netto3") + Buffer("Netto4") + Buffer("Netto5"),
                1e-9);
    Press(CatalogueButton::NichtSpeichern);
  }
}

TEST_F(LeiWindowTest, AKeyPendingAtTheFirstShowIsShownWithItsPartsAndLongText) {
  // Has to be set before the window opens, since it is the first show that uses it.
  openAtKey_ = QStringLiteral("100");
  OpenWindow();
  EXPECT_EQ(Text("L_Konto"), QStringLiteral("100"));
  EXPECT_EQ(W().Engine().Items()[0].Konto, "M-1");
  // value(0) gives an empty string when the list is empty, so a missing text fails the comparison
  // instead of reading past the end.
  EXPECT_EQ(W().LongText()->Value().value(0).trimmed(), QStringLiteral("Langtext der Mauer"));
}

TEST_F(LeiWindowTest, TheUnitPercentShowsTheFactorInsteadOfTheSellingPrice) {
  OpenWindow();
  // Gives false both for a hidden label and for one that does not exist. Showing 200 and then 100
  // makes each label visible once, which proves that both texts are spelled as in the window.
  auto label = [this](const char* text) {
    for (QLabel* l : W().findChildren<QLabel*>())
      if (l->text() == QString::fromUtf8(text)) return l->isVisible();
    return false;
  };
  Show("200");
  EXPECT_TRUE(label("Faktor:"));
  EXPECT_FALSE(label("Verkaufspreis:"));
  Show("100");
  EXPECT_FALSE(label("Faktor:"));
  EXPECT_TRUE(label("Verkaufspreis:"));
}

TEST_F(LeiWindowTest, ATakenNumberIsRefusedWithOkOrAbbrechen) {
  OpenWindow();
  // OK: back to the number, the toolbar blocked until a free number is typed.
  messages_->QueueAnswer(MessageAnswer::Ok);
  // The answer is already queued, because the message comes up inside this call when the number
  // field is left.
  NewService("100");
  ASSERT_EQ(Shown(MessageKind::Error), QStringList{TLei_Notebook::kNumberTaken});
  EXPECT_FALSE(W().Toolbar()->isEnabled());
  EXPECT_EQ(C().State(), FormState::New);
  TypeAndLeave("L_Konto", QStringLiteral("300"), "Key");
  EXPECT_TRUE(W().Toolbar()->isEnabled());
  // Abbrechen: browsing again with an empty number.
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Cancel);
  TypeAndLeave("L_Konto", QStringLiteral("100"), "Key");
  // The messages were cleared before, so this counts the second refusal alone.
  EXPECT_EQ(Shown(MessageKind::Error).size(), 1);
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_TRUE(W().Toolbar()->isEnabled());
  EXPECT_TRUE(Find("L_Konto")->isReadOnly());
  EXPECT_EQ(Text("L_Konto"), QString());
}

TEST_F(LeiWindowTest, ACopyIsSavedUnderTheNewNumberWithItsPartsAndLongText) {
  // The choice is made up by hand. Bez2 and VK are not among the fields SetUp gives service 100,
  // so finding them later shows that the fields come from the choice, while the parts and the long
  // text come from the files under its number.
  TLeiChoice chosen;
  chosen.number = QStringLiteral("100");
  chosen.Key = QStringLiteral("MAUER");
  chosen.Bezeichn = QStringLiteral("Mauerwerk");
  chosen.Bez2 = QStringLiteral("zweite Zeile");
  chosen.Einheit = QStringLiteral("m2");
  chosen.Zeit1 = 12;
  chosen.Netto = {20, 10, 7, 0, 1};
  chosen.VK = 55;
  choice_ = chosen;
  OpenWindow();
  NewService("300");
  Press(CatalogueButton::Kopieren);
  // Up to Speichern the copied parts and text exist in the window only. Both flags must be set, as
  // they tell that there is something to write.
  EXPECT_TRUE(W().Grid()->PartsChanged());
  EXPECT_TRUE(W().LongTextPending());
  EXPECT_EQ(Text("L_Konto"), QStringLiteral("300"));
  EXPECT_EQ(Text("Bez2"), QStringLiteral("zweite Zeile"));
  // The sum of the five Netto values of the choice: 20 + 10 + 7 + 0 + 1 = 38.
  EXPECT_NEAR(Buffer("EP"), 38, 1e-9);
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(C().State(), FormState::Idle) << AllMessages().toStdString();
  EXPECT_EQ(StoredField("300", "Key"), QStringLiteral("MAUER"));
  EXPECT_EQ(StoredField("300", "VK").toDouble(), 55);
  // The test sets no MwSt, so this value is filled in on the way to the file.
  EXPECT_EQ(StoredField("300", "MwSt"), QStringLiteral("1"));
  EXPECT_EQ(StoredParts("300"), (std::vector<std::string>{"M-1", "F-1", "L-1"}));
  EXPECT_EQ(StoredText("300"), QStringList{QStringLiteral("Langtext der Mauer")});
  // The source keeps its own.
  EXPECT_EQ(StoredParts("100").size(), 3u);
  EXPECT_EQ(StoredText("100"), QStringList{QStringLiteral("Langtext der Mauer")});
}

TEST_F(LeiWindowTest, NichtSpeichernAfterAPartsChangeAsksAndNoWritesNothing) {
  OpenWindow();
  Show("100");
  Press(CatalogueButton::Bearbeiten);
  // The part is put straight into the engine, past the grid, so the changed flag has to be set by
  // hand. Without it the window would not ask.
  W().Engine().Items()[0] = Part("M", "M-9", 1, 3);
  W().Grid()->SetPartsChanged(true);
  messages_->QueueAnswer(MessageAnswer::No);
  Press(CatalogueButton::NichtSpeichern);
  EXPECT_EQ(Shown(MessageKind::Warning), QStringList{TLei_Notebook::kPartsChangedQuestion});
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(StoredParts("100"), (std::vector<std::string>{"M-1", "F-1", "L-1"}));
  // The stored list is shown again.
  EXPECT_EQ(W().Engine().Items()[0].Konto, "M-1");
  EXPECT_FALSE(W().Grid()->PartsChanged());
}

TEST_F(LeiWindowTest, AChangedPartsListIsSavedWithTheService) {
  OpenWindow();
  Show("100");
  Press(CatalogueButton::Bearbeiten);
  // Slots 0 to 2 hold the stored parts, so slot 3 is the first free one and M-9 comes last in the
  // saved order.
  W().Engine().Items()[3] = Part("M", "M-9", 1, 3);
  W().Grid()->SetPartsChanged(true);
  TypeAndLeave("Bezeichn", QStringLiteral("Neu"), "Key");
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(StoredField("100", "Bezeichn"), QStringLiteral("Neu"));
  EXPECT_EQ(StoredParts("100"), (std::vector<std::string>{"M-1", "F-1", "L-1", "M-9"}));
}

TEST_F(LeiWindowTest, ADuplicateInsertWritesNeitherPartsNorLongText) {
  OpenWindow();
  // 300 is still free at this point, so the number test passes and the clash shows up only at the
  // insert.
  NewService("300");
  TypeAndLeave("Key", QStringLiteral("DOPPELT"), "Bezeichn");
  W().Engine().Items()[0] = Part("M", "M-9", 1, 3);
  W().Grid()->SetPartsChanged(true);
  W().LongText()->SetValue({QStringLiteral("fremder Text")});
  // Another workstation takes the number meanwhile.
  AddService("300", "ANDERS", "Andere");
  SaveText("300", {QStringLiteral("eigener Text")});
  messages_->Clear();
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(Shown(MessageKind::Warning), QStringList{TLei_Notebook::kDuplicateOnInsert});
  EXPECT_EQ(C().State(), FormState::New);
  EXPECT_EQ(StoredField("300", "Key"), QStringLiteral("ANDERS"));
  // The other service was added without parts, so a single part found here would be M-9 from this
  // window. The long text below is checked the same way against "fremder Text".
  EXPECT_TRUE(StoredParts("300").empty());
  EXPECT_EQ(StoredText("300"), QStringList{QStringLiteral("eigener Text")});
}

// A parts list the engine refuses: the service is not reported as saved.
class LeiWindowRefusedPartsTest : public LeiWindowTest {
 protected:
  // Every insert into the parts file fails as a full disk would make it.
  std::unique_ptr<controll_test::EngineTap> RefuseParts() {
    // The tap sees each engine call: a status makes the call fail with it, nullopt lets it
    // through. The key may be null and is tested before its first letter is read.
    return std::make_unique<controll_test::EngineTap>(
        [](uint16_t operation, const char* key) -> std::optional<int16_t> {
          if (operation == 2 && key && key[0] == 'S') return int16_t(18);
          return std::nullopt;
        });
  }
};

TEST_F(LeiWindowRefusedPartsTest, InStateEditTheServiceStaysUnsavedWithWhatWasTyped) {
  OpenWindow();
  Show("100");
  Press(CatalogueButton::Bearbeiten);
  W().Engine().Items()[3] = Part("M", "M-9", 1, 3);
  W().Grid()->SetPartsChanged(true);
  TypeAndLeave("Bezeichn", QStringLiteral("Neu"), "Key");
  {
    // The tap lives only in this block, so the second Speichern below reaches the real engine.
    auto tap = RefuseParts();
    Press(CatalogueButton::Speichern);
  }
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(Text("Bezeichn"), QStringLiteral("Neu"));
  EXPECT_TRUE(W().Grid()->PartsChanged());
  // The service record keeps its old text too: the service and its parts are stored together or
  // not at all.
  EXPECT_EQ(StoredField("100", "Bezeichn"), QStringLiteral("Mauerwerk"));
  EXPECT_EQ(StoredParts("100").size(), 3u);
  // Saved again once the engine takes it.
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(StoredField("100", "Bezeichn"), QStringLiteral("Neu"));
  EXPECT_EQ(StoredParts("100").size(), 4u);
}

TEST_F(LeiWindowRefusedPartsTest, ANewServiceIsEditedAfterItsInsertSoThatItCanBeSavedAgain) {
  OpenWindow();
  NewService("300");
  TypeAndLeave("Key", QStringLiteral("NEU"), "Bezeichn");
  W().Engine().Items()[0] = Part("M", "M-9", 1, 3);
  W().Grid()->SetPartsChanged(true);
  {
    auto tap = RefuseParts();
    Press(CatalogueButton::Speichern);
  }
  // The service record is already in the file here, so a second insert would meet its own number
  // as a duplicate. In state Edit the next Speichern updates the record and writes the parts.
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(StoredField("300", "Key"), QStringLiteral("NEU"));
  EXPECT_TRUE(StoredParts("300").empty());
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(StoredParts("300"), std::vector<std::string>{"M-9"});
}

TEST_F(LeiWindowTest, DeletingAServiceRemovesItsPartsAndLongText) {
  OpenWindow();
  Show("100");
  Press(CatalogueButton::Bearbeiten);
  Press(CatalogueButton::Loeschen);
  Press(CatalogueButton::LoeschenOK);
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(StoredField("100", "Key"), QStringLiteral("<none>"));
  EXPECT_TRUE(StoredParts("100").empty());
  EXPECT_TRUE(StoredText("100").isEmpty());
  // The other service is untouched.
  EXPECT_EQ(StoredField("200", "Key"), QStringLiteral("PUTZ"));
}

TEST_F(LeiWindowTest, ARefusedStepOfTheDeleteKeepsServicePartsAndLongText) {
  OpenWindow();
  Show("100");
  Press(CatalogueButton::Bearbeiten);
  // Each round refuses one more delete: a part, the long text, the service record itself.
  int refused = 1;
  // The round number is the position of the delete that fails. The loop ends with the first round
  // that needs fewer deletes than that, which means nothing was refused and the service is gone.
  for (;; ++refused) {
    SCOPED_TRACE(refused);
    // Keeps a delete that never succeeds from looping forever.
    ASSERT_LT(refused, 20);
    messages_->Clear();
    int deletes = 0;
    {
      controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
        // The counter goes up for delete calls only, because the operation is compared first.
        if (operation == 4 && ++deletes == refused) return int16_t(18);
        return std::nullopt;
      });
      // Bearbeiten is not pressed again: after a refusal the window is still in state Edit.
      Press(CatalogueButton::Loeschen);
      Press(CatalogueButton::LoeschenOK);
    }
    if (deletes < refused) break;  // nothing left to refuse: deleted
    // A refused long text has said so itself first.
    ASSERT_FALSE(Shown(MessageKind::Error).isEmpty());
    EXPECT_EQ(Shown(MessageKind::Error).last(),
              QStringLiteral("Daten konnten nicht gelöscht werden (18)."));
    EXPECT_EQ(C().State(), FormState::Edit);
    EXPECT_EQ(StoredField("100", "Key"), QStringLiteral("MAUER"));
    // Parts deleted before the refused step are back as well. When the third delete fails, for
    // example, the two before it must have been undone.
    EXPECT_EQ(StoredParts("100"), (std::vector<std::string>{"M-1", "F-1", "L-1"}));
    EXPECT_EQ(StoredText("100"), QStringList{QStringLiteral("Langtext der Mauer")});
  }
  // At least 3 + 1 + 1 = 5 deletes are refused one by one, so the first round without a refusal is
  // the sixth or later.
  EXPECT_GT(refused, 5);  // three parts, the long text and the service were refused in turn
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(StoredField("100", "Key"), QStringLiteral("<none>"));
  EXPECT_TRUE(StoredParts("100").empty());
}

}  // namespace
