// The outside-services window offscreen on real files: the window's member row, the currency
// display, the search list's Enter, Kopieren, the number test, the range of the revenue account,
// saving and deleting, typing into a shown record, the keys, and the read-only right.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "masterdata/forms/FRM_Notebook.h"
#include "masterdata/tests/CatalogueWindowFixture.h"
#include "masterdata/tests/QStringPrinting.h"

namespace {

using masterdata::CatalogueButton;
using masterdata::FormState;
using masterdata::ToolbarMode;

using Fields = masterdata_test::RecordFields;

// Drives the real window against record files: SetUp fills the table, OpenWindow builds the window
// from what Services() returns, and the tests then act through key clicks, typing and toolbar
// buttons. Results are read in three places: the form's texts, the window's record buffer and the
// stored file, because a value may be right in one and not yet written to another. Firm values go
// into the services when these are built, so a test changes firm_ before OpenWindow. The copy
// choice is read at the moment it is asked for and may change while the window is open.
class FrmWindowTest
    : public masterdata_test::CatalogueWindowTest<TFRM_Notebook, TFRM_NotebookServices> {
 protected:
  // Names the number, search term and name fields plus a window size, which the shared fixture
  // needs to work with this table. The order differs from the devices fixture only in the field
  // names given here.
  FrmWindowTest() : CatalogueWindowTest({"F_KONTO", "KEY", "BEZEICHN", QSize(800, 600)}) {}

  void SetUp() override {
    DataFilesTest::SetUp();
    // The assertion macro returns from SetUp when the file cannot be opened, so no record is added
    // to a table that is not there.
    ASSERT_NO_FATAL_FAILURE(OpenRecordFile(kTableOutsideService, "FRM_Table"));
    firm_.EuroKonv = true;
    firm_.UnitNames = {QStringLiteral("Std"), QStringLiteral("m²"), QStringLiteral("psch")};
    // The numbers leave gaps on purpose of the tests below: F-2 and F-4 are free for new records
    // and for searches that match nothing exactly. The search terms ascend in the same order as
    // the numbers, so the rows run F-1, F-3, F-5 under either order. Tests count on exactly three
    // records, on the price 120 in F-3 and on the group in F-5.
    Add("F-1", {{"KEY", "ANSTRICH"}, {"BEZEICHN", "Malerarbeiten"}, {"EINHEIT", "m²"}});
    Add("F-3", {{"KEY", "BAGGER"}, {"BEZEICHN", "Baggerarbeiten"}, {"PREIS", "120"}});
    Add("F-5", {{"KEY", "DACH"}, {"BEZEICHN", "Dachdecker"}, {"GRUPPE", "BAU"}});
  }

  TFRM_NotebookServices Services() override {
    TFRM_NotebookServices s;
    HookUp(s);
    s.Firm = firm_;
    // Captures the fixture and not a value, so each call returns what chosen_ holds at that
    // moment; nullopt stands for a cancelled choice.
    s.ChooseOutsideService = [this](QWidget*) {
      ++choices_;
      return chosen_;
    };
    return s;
  }

  // Collects the button texts in toolbar order, with the ampersand that marks the shortcut letter.
  // Actions without a text are left out, so separators do not disturb the comparison. Visible does
  // not mean enabled: a greyed button is listed too.
  QStringList VisibleButtons() {
    QStringList texts;
    for (QAction* a : W().Toolbar()->actions())
      if (a->isVisible() && !a->text().isEmpty()) texts << a->text();
    return texts;
  }

  TFRM_FirmValues firm_;
  std::optional<TFRM_CopySource> chosen_;
  // Counts how often the window asked, so that a Kopieren that asks twice or not at all is
  // noticed.
  int choices_ = 0;
};

TEST_F(FrmWindowTest, TheWindowFollowsTheOutsideServicesRowOfThePattern) {
  OpenWindow();
  EXPECT_EQ(W().windowTitle(), QStringLiteral("Fremdleistungsverwaltung"));
  EXPECT_EQ(W().objectName(), QStringLiteral("FRM_Notebook"));
  EXPECT_EQ(W().minimumSize(), QSize(570, 390));
  EXPECT_EQ(W().Toolbar()->windowTitle(), QStringLiteral("Steuerung Fremdleistungen"));
  EXPECT_EQ(W().Action(CatalogueButton::Loeschen)->objectName(),
            QStringLiteral("T_Button_Loeschen"));
  // The list print is not there.
  EXPECT_FALSE(W().Action(CatalogueButton::Ausgabe)->isEnabled());
  // The limits belong to the edits themselves, so longer input is cut while typing and not first
  // at saving. The first and the last of the long text lines stand for the whole row.
  const std::pair<const char*, int> lengths[] = {
      {"F_KONTO", 15}, {"KEY", 30},     {"BEZEICHN", 40},
      {"BEZ2", 40},    {"LTEXT01", 40}, {"LTEXT10", 40},
  };
  for (const auto& [name, length] : lengths)
    EXPECT_EQ(Find(QLatin1String(name))->maxLength(), length) << name;
  auto* unit = Find<QComboBox>(QStringLiteral("EINHEIT"));
  QStringList units;
  for (int i = 0; i < unit->count(); ++i) units << unit->itemText(i);
  // The box must offer the firm's units in the order of firm_.UnitNames, with nothing put before
  // or after them.
  EXPECT_EQ(units, (QStringList{"Std", "m²", "psch"}));

  // A shown record: its unit in the box, the number read-only, the other fields editable.
  Show("F-1");
  EXPECT_EQ(unit->currentText(), QStringLiteral("m²"));
  EXPECT_TRUE(Find(QStringLiteral("F_KONTO"))->isReadOnly());
  EXPECT_FALSE(Find(QStringLiteral("BEZEICHN"))->isReadOnly());
  EXPECT_FALSE(Find(QStringLiteral("LTEXT05"))->isReadOnly());
}

TEST_F(FrmWindowTest, ThePriceIsShownInTheChosenCurrencyAndTogglingNeverWrites) {
  // A rate of 2 keeps every conversion exact: 120 DM are 60 EUR, and 45 EUR are 90 DM.
  firm_.EuroKurs = 2;
  // The stored price is 120 in all three rows. With EuroKonv set it is shown as it is and there is
  // nothing to toggle; without it the amount counts as DM, and Euro decides which currency is seen
  // first.
  const struct {
    const char* name;
    bool euroKonv, euro;
    const char* label;    // at the start
    const char* price;    // shown at the start
    const char* toggled;  // shown after a click, nullptr: no button
  } cases[] = {
      {"data in euro", true, false, "EUR", "120,00", nullptr},
      {"DM shown first", false, false, "DM", "120,00", "60,00"},
      {"euro shown first", false, true, "EUR", "60,00", "120,00"},
  };
  for (const auto& c : cases) {
    firm_.EuroKonv = c.euroKonv;
    firm_.Euro = c.euro;
    // Taken before the window opens, so that a write made while opening or showing the record
    // would be found as well.
    const std::string stored = StoredBytes("F-3");
    ASSERT_FALSE(stored.empty()) << c.name;
    OpenWindow();
    Show("F-3");
    auto* euro = Find<QToolButton>(QStringLiteral("EUROButton"));
    auto* dm = Find<QToolButton>(QStringLiteral("DMButton"));
    auto* label = Find<QLabel>(QStringLiteral("Waehrung"));
    EXPECT_EQ(label->text(), QLatin1String(c.label)) << c.name;
    EXPECT_EQ(Text("PREIS"), QLatin1String(c.price)) << c.name;
    if (!c.toggled) {
      EXPECT_FALSE(euro->isVisible() || dm->isVisible()) << c.name;
      continue;
    }
    // Copies the window's buffer with its length given, since a binary record may contain zero
    // bytes that would end a plain C string. Together with the stored bytes it shows that toggling
    // changes only the text on the form, neither the record in memory nor the file.
    const std::string buffer(reinterpret_cast<const char*>(W().Record().RecordBuffer()),
                             W().Record().RecordLength());
    // Only the button for the other currency is offered: with euro shown it is the DM button, with
    // DM shown the euro button. After the click the two change roles, which is why the way back
    // uses the opposite one.
    QToolButton* shownButton = c.euro ? dm : euro;
    ASSERT_TRUE(shownButton->isVisible()) << c.name;
    EXPECT_FALSE((c.euro ? euro : dm)->isVisible()) << c.name;
    shownButton->click();
    EXPECT_EQ(Text("PREIS"), QLatin1String(c.toggled)) << c.name;
    EXPECT_EQ(label->text(), QLatin1String(c.euro ? "DM" : "EUR")) << c.name;
    (c.euro ? euro : dm)->click();
    EXPECT_EQ(Text("PREIS"), QLatin1String(c.price)) << c.name;
    // Moving on keeps the display.
    QTest::keyClick(W().Toolbar(), Qt::Key_PageDown);
    // Page Up returns from F-5 to F-3, so the price and the buffer compared next belong to the
    // record seen before.
    QTest::keyClick(W().Toolbar(), Qt::Key_PageUp);
    EXPECT_EQ(Text("PREIS"), QLatin1String(c.price)) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(W().Record().RecordBuffer()),
                          W().Record().RecordLength()),
              buffer)
        << c.name;
    EXPECT_EQ(StoredBytes("F-3"), stored) << c.name;
  }
  // What is typed in euro is stored in DM.
  firm_.EuroKonv = false;
  firm_.Euro = true;
  OpenWindow();
  Show("F-3");
  Press(CatalogueButton::Bearbeiten);
  TypeAndLeave("PREIS", QStringLiteral("45"));
  Press(CatalogueButton::Speichern);
  // 45 typed in euro times the rate 2 gives 90 in the file; a missing conversion would leave 45
  // there.
  EXPECT_EQ(StoredNumber("F-3", "PREIS"), 90);
}

TEST_F(FrmWindowTest, EnterInTheSearchOpensTheRowUnderTheListCursor) {
  // Neither text exists as a whole, so Enter has to take the next row at or after it. F-2 falls
  // between F-1 and F-3 and leads to F-3; the term c falls between BAGGER and DACH and leads to
  // F-5, which also shows that small letters find capital ones.
  const struct {
    const char* field;
    const char* typed;  // matches no record exactly
    const char* opened;
  } cases[] = {
      {"SuchNummer", "F-2", "F-3"},
      {"SuchBegriff", "c", "F-5"},
  };
  OpenWindow();
  for (const auto& c : cases) {
    Press(CatalogueButton::Suchen);
    ASSERT_TRUE(W().SearchPanel()->isVisible());
    Type(c.field, QLatin1String(c.typed));
    // Typing alone moves the search on to its own state, before Enter is pressed. Enter then goes
    // straight to Edit: the record is locked, the search panel closes and the list is disabled, so
    // the row cannot change under the edit.
    EXPECT_EQ(C().State(), FormState::TypedSearch) << c.field;
    QTest::keyClick(Find(QLatin1String(c.field)), Qt::Key_Return);
    EXPECT_EQ(C().State(), FormState::Edit) << c.field;
    EXPECT_EQ(Text("F_KONTO"), QLatin1String(c.opened)) << c.field;
    EXPECT_TRUE(C().LockHeld()) << c.field;
    EXPECT_FALSE(W().SearchPanel()->isVisible()) << c.field;
    EXPECT_FALSE(W().List()->isEnabled()) << c.field;
    EXPECT_TRUE(Find(QStringLiteral("BEZEICHN"))->hasFocus()) << c.field;
    // Ends the edit that Enter has opened, so that the next round can start a search again.
    Press(CatalogueButton::NichtSpeichern);
  }

  // Enter in the list opens its current row; Esc there ends the search with an empty form.
  Press(CatalogueButton::Suchen);
  W().List()->SetFocus();
  // One step down has to reach F-3, the second row, which means the list cursor starts on F-1
  // although F-5 was the record opened last.
  QTest::keyClick(W().List()->ListBox(), Qt::Key_Down);
  QTest::keyClick(W().List()->ListBox(), Qt::Key_Return);
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(Text("F_KONTO"), QStringLiteral("F-3"));
  Press(CatalogueButton::NichtSpeichern);
  Press(CatalogueButton::Suchen);
  // Escape is sent to the number search field here, and no record stays on the form, not even the
  // one opened before.
  QTest::keyClick(Find(QStringLiteral("SuchNummer")), Qt::Key_Escape);
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_EQ(C().Mode(), ToolbarMode::Browse);
  EXPECT_FALSE(W().SearchPanel()->isVisible());
  EXPECT_EQ(Text("F_KONTO"), QString());
}

TEST_F(FrmWindowTest, F2OpensTheListInBrowseModeAndTheFragmentSearchWhileSearching) {
  OpenWindow();
  Show("F-1");
  QTest::keyClick(W().Toolbar(), Qt::Key_F2);
  EXPECT_TRUE(W().List()->isEnabled());
  EXPECT_EQ(W().List()->Lines().size(), 3);
  // Looks up F-5 through the fixture's own file handle to get its position, which the fragment
  // search then hands to the window. GetEqual returns 0 when the record was found. F-5 differs
  // from the shown F-1, so the text seen afterwards can only come from that choice.
  file_->SetIndexNumber(0);
  file_->SetFieldValue("F_KONTO", std::string("F-5"));
  ASSERT_EQ(file_->GetEqual(), 0);
  fragment_ = file_->Position();
  // The same key has a second meaning now: the first F2 started the search, and F2 during a search
  // asks for a fragment and opens the chosen record for editing.
  QTest::keyClick(Find(QStringLiteral("SuchNummer")), Qt::Key_F2);
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(Text("F_KONTO"), QStringLiteral("F-5"));
  // Nothing happens in state edit.
  QTest::keyClick(Find(QStringLiteral("BEZEICHN")), Qt::Key_PageDown);
  // Neither key may leave a record in Edit: Page Down would lose what was typed, and Escape is not
  // a silent Nicht speichern.
  QTest::keyClick(Find(QStringLiteral("BEZEICHN")), Qt::Key_Escape);
  EXPECT_EQ(C().State(), FormState::Edit);
  EXPECT_EQ(Text("F_KONTO"), QStringLiteral("F-5"));
}

TEST_F(FrmWindowTest, KopierenTakesThirteenTextsOrEndsTheNewRecord) {
  TFRM_CopySource source;
  source.KEY = QStringLiteral("GERUEST");
  source.BEZEICHN = QStringLiteral("Gerüstbau");
  source.BEZ2 = QStringLiteral("Fassade");
  // The array counts from 0 and the fields from 1, so LTEXT[9] holds "Zeile 10" and must arrive in
  // LTEXT10. With the search term and the two names this makes 3 + 10 = 13 texts.
  for (int n = 0; n < 10; ++n) source.LTEXT[size_t(n)] = QStringLiteral("Zeile %1").arg(n + 1);
  TFRM_CopySource emptyTerm = source;
  // Two blanks are not an empty string, yet they must count as no search term. The other twelve
  // texts are still filled, so one blank term is enough to turn the whole choice down.
  emptyTerm.KEY = QStringLiteral("  ");
  const struct {
    const char* name;
    std::optional<TFRM_CopySource> chosen;
  } nothing[] = {{"cancelled", std::nullopt}, {"empty search term", emptyTerm}};
  OpenWindow();
  for (const auto& c : nothing) {
    chosen_ = c.chosen;
    Press(CatalogueButton::NeuAnlegen);
    Press(CatalogueButton::Kopieren);
    EXPECT_EQ(C().State(), FormState::Idle) << c.name;
    EXPECT_EQ(C().Mode(), ToolbarMode::Browse) << c.name;
    EXPECT_EQ(Text("KEY"), QString()) << c.name;
  }
  // Two rounds with one question each; a cancelled choice is not asked for again.
  EXPECT_EQ(choices_, 2);

  chosen_ = source;
  Press(CatalogueButton::NeuAnlegen);
  Press(CatalogueButton::Kopieren);
  EXPECT_EQ(C().State(), FormState::New);
  EXPECT_EQ(Text("KEY"), QStringLiteral("GERUEST"));
  EXPECT_EQ(Text("LTEXT10"), QStringLiteral("Zeile 10"));
  // The source above sets no MWST, so the 1 belongs to the new record and has to survive the
  // copying and, further down, the save.
  EXPECT_EQ(Text("MWST"), QStringLiteral("1"));
  TypeAndLeave("F_KONTO", QStringLiteral("F-9"));
  Press(CatalogueButton::Speichern);
  EXPECT_EQ(Stored("F-9", "BEZEICHN"), QStringLiteral("Gerüstbau"));
  EXPECT_EQ(Stored("F-9", "BEZ2"), QStringLiteral("Fassade"));
  // The field name is padded to two digits, so 1 gives LTEXT01 and 10 gives LTEXT10, while the
  // text itself is not padded.
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(Stored("F-9", QStringLiteral("LTEXT%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1()),
              QStringLiteral("Zeile %1").arg(n))
        << n;
  EXPECT_EQ(StoredNumber("F-9", "MWST"), 1);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(FrmWindowTest, AnExistingNumberTypedIntoANewRecordIsEmptiedAndKeepsTheFocus) {
  OpenWindow();
  Press(CatalogueButton::NeuAnlegen);
  // Small letters on purpose: f-3 must be recognised as the existing F-3.
  TypeAndLeave("F_KONTO", QStringLiteral("f-3"));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Die Fremdleistungsnummer ist bereits vergeben.\r\nBitte "
                                       "einen andere Nummer eintragen!")});
  EXPECT_EQ(Text("F_KONTO"), QString());
  // The record behind the edit must be emptied too; otherwise the refused number would no longer
  // be seen but could still go into a save.
  EXPECT_EQ(QString::fromStdString(W().Record().FieldText("F_KONTO")).trimmed(), QString());
  EXPECT_TRUE(Find(QStringLiteral("F_KONTO"))->hasFocus());
  EXPECT_EQ(C().State(), FormState::New);
  messages_->Clear();
  // F-4 is free, which shows that the field goes on working after a refusal and that the test does
  // not refuse every number.
  TypeAndLeave("F_KONTO", QStringLiteral("F-4"));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_EQ(Text("F_KONTO"), QStringLiteral("F-4"));
}

TEST_F(FrmWindowTest, TheRevenueAccountTakesOnlyValuesOfItsFourByteField) {
  Add("F-7", {{"KEY", "KONTO"}, {"ERLOESKTO", "8400"}});
  // The rounds build on each other through the one record F-7. The first stores 2147483647, the
  // largest signed four-byte value; the next two are refused and must leave it there; the last
  // replaces it with 8410. 9999999999 has ten digits like the largest legal value, so counting
  // digits would not be enough to refuse it.
  const struct {
    const char* typed;
    bool leaveFirst;  // else Speichern while the field still has the focus
    double stored;    // afterwards
    bool refused;
  } cases[] = {
      {"2147483647", true, 2147483647.0, false},
      {"2147483648", true, 2147483647.0, true},
      {"9999999999", false, 2147483647.0, true},
      {"8410", false, 8410, false},
  };
  OpenWindow();
  for (const auto& c : cases) {
    messages_->Clear();
    Show("F-7");
    Press(CatalogueButton::Bearbeiten);
    Type("ERLOESKTO", QLatin1String(c.typed));
    // The range is tested on two ways out of the field: on leaving it, and on Speichern while the
    // cursor is still in it.
    if (c.leaveFirst) Leave();
    if (c.refused) {
      if (!c.leaveFirst) Press(CatalogueButton::Speichern);
      EXPECT_EQ(
          Texts(MessageKind::Error),
          QStringList{QStringLiteral("Ihre Eingabe liegt nicht im zugelassenen Wertebereich!")})
          << c.typed;
      EXPECT_TRUE(Find(QStringLiteral("ERLOESKTO"))->hasFocus()) << c.typed;
      // A refused input is replaced by the stored value. The cast to a whole number is needed for
      // the comparison, since QString::number on a double would write 2147483647 as 2.14748e+09.
      EXPECT_EQ(Text("ERLOESKTO"), QString::number(qint64(c.stored))) << c.typed;
      EXPECT_EQ(C().State(), FormState::Edit) << c.typed;
    }
    // After a refusal the field holds the old value again, so this save goes through and ends the
    // edit with the file's value unchanged.
    Press(CatalogueButton::Speichern);
    EXPECT_EQ(StoredNumber("F-7", "ERLOESKTO"), c.stored) << c.typed;
    EXPECT_EQ(C().State(), FormState::Idle) << c.typed;
  }
}

TEST_F(FrmWindowTest, SavingNeedsNumberAndSearchTermAndMovesOnAfterAnInsert) {
  // The empty number is reported first and as an error, the missing search term only as an
  // information. F-2 is used twice: the refused round must not have taken the number.
  const struct {
    const char* number;
    const char* term;
    MessageKind kind;
    const char* message;  // nullptr: stored
  } cases[] = {
      {"", "NEU", MessageKind::Error, "Tragen Sie Konto und Suchbegriff ein!"},
      {"F-2", "", MessageKind::Information, "Suchbegriff bitte eintragen!"},
      {"F-2", "NEU", MessageKind::Information, nullptr},
  };
  OpenWindow();
  for (const auto& c : cases) {
    messages_->Clear();
    Press(CatalogueButton::NeuAnlegen);
    TypeAndLeave("F_KONTO", QLatin1String(c.number));
    TypeAndLeave("KEY", QLatin1String(c.term));
    TypeAndLeave("LTEXT03", QStringLiteral("dritte Zeile"));
    Press(CatalogueButton::Speichern);
    if (c.message) {
      EXPECT_EQ(Texts(c.kind), QStringList{QLatin1String(c.message)}) << c.number;
      EXPECT_EQ(C().State(), FormState::New) << c.number;
      EXPECT_EQ(file_->RecordCount(), 3) << c.number;
      // Drops the refused record; the number field is then locked again, as it can be written only
      // in a new record.
      Press(CatalogueButton::NichtSpeichern);
      EXPECT_TRUE(Find(QStringLiteral("F_KONTO"))->isReadOnly()) << c.number;
      continue;
    }
    EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
    EXPECT_EQ(Stored("F-2", "LTEXT03"), QStringLiteral("dritte Zeile"));
    // F-2 sorts directly before F-3, so moving on from the inserted record ends there.
    EXPECT_EQ(Text("F_KONTO"), QStringLiteral("F-3"));  // the next record
    EXPECT_EQ(C().State(), FormState::Idle);
  }
}

TEST_F(FrmWindowTest, DeletingNeedsANumberAndMovesToThePreviousRecord) {
  // The order matters: F-3 goes first, while F-1 still stands before it. Deleting F-1 then leaves
  // nothing before it, and the form must stay empty instead of moving forward to F-5.
  const struct {
    const char* deleted;
    const char* shown;  // afterwards
  } cases[] = {
      {"F-3", "F-1"}, {"F-1", ""},  // none before it: the form is empty
  };
  OpenWindow();
  // A new record without a number offers no first-stage Löschen.
  Press(CatalogueButton::NeuAnlegen);
  W().Action(CatalogueButton::Loeschen)->trigger();
  EXPECT_EQ(C().State(), FormState::New);
  Press(CatalogueButton::NichtSpeichern);
  for (const auto& c : cases) {
    Show(c.deleted);
    Press(CatalogueButton::Bearbeiten);
    Press(CatalogueButton::Loeschen);
    EXPECT_EQ(C().Mode(), ToolbarMode::DeleteConfirmation) << c.deleted;
    Press(CatalogueButton::LoeschenOK);
    // No value means that the record is gone, which is different from a record whose search term
    // is empty.
    EXPECT_FALSE(Stored(c.deleted, "KEY").has_value()) << c.deleted;
    EXPECT_EQ(Text("F_KONTO"), QLatin1String(c.shown)) << c.deleted;
    EXPECT_EQ(C().State(), FormState::Idle) << c.deleted;
    // Bearbeiten needs a shown record: it is enabled after the first round, with F-1 on the form,
    // and disabled after the second, with none.
    EXPECT_EQ(W().Action(CatalogueButton::Bearbeiten)->isEnabled(), *c.shown != '\0') << c.deleted;
  }
  EXPECT_EQ(file_->RecordCount(), 1);
}

TEST_F(FrmWindowTest, TypingIntoAShownRecordEditsItSoThatItCanBeSaved) {
  const struct {
    const char* name;
    bool byQuestion;  // else Speichern
  } cases[] = {{"Speichern", false}, {"pending-edit question", true}};
  for (const auto& c : cases) {
    OpenWindow();
    Show("F-3");
    ASSERT_EQ(C().State(), FormState::Idle);
    // Bearbeiten is not pressed; the typing itself has to turn the browsed record into an edit.
    Type("LTEXT02", QStringLiteral("mit Fahrer"));
    EXPECT_EQ(C().State(), FormState::Edit) << c.name;
    Type("PREIS", QStringLiteral("95"));
    // The first text must outlast the change from Idle to Edit and the typing in a second field;
    // fetching the record again at that point would wipe it out.
    EXPECT_EQ(Text("LTEXT02"), QStringLiteral("mit Fahrer")) << c.name;
    if (c.byQuestion) {
      // The answer has to be queued first, because the question is asked inside FormDeactivate.
      messages_->QueueAnswer(MessageAnswer::Yes);
      W().FormDeactivate();
    } else {
      Press(CatalogueButton::Speichern);
    }
    EXPECT_EQ(Stored("F-3", "LTEXT02"), QStringLiteral("mit Fahrer")) << c.name;
    EXPECT_EQ(StoredNumber("F-3", "PREIS"), 95) << c.name;
    EXPECT_EQ(C().State(), FormState::Idle) << c.name;
  }
}

TEST_F(FrmWindowTest, TheReadOnlyRightLeavesSuchenAusgabeAndBeendenOnly) {
  // Set before OpenWindow, so the window is built with the right already in force.
  readOnly_ = true;
  OpenWindow();
  Show("F-5");
  EXPECT_EQ(VisibleButtons(), (QStringList{"&Ausgabe", "Be&enden", "&Suchen"}));
  for (const char* name : {"F_KONTO", "KEY", "BEZEICHN", "LTEXT01", "PREIS", "ERLOESKTO"})
    EXPECT_TRUE(Find(QLatin1String(name))->isReadOnly()) << name;
  // Without the right to write, the two boxes give way to plain text fields that show the same
  // values.
  EXPECT_FALSE(Find<QComboBox>(QStringLiteral("GRUPPE"))->isVisible());
  EXPECT_FALSE(Find<QComboBox>(QStringLiteral("EINHEIT"))->isVisible());
  EXPECT_EQ(Text("GruppeText"), QStringLiteral("BAU"));
  EXPECT_TRUE(Find(QStringLiteral("GruppeText"))->isVisible());
  EXPECT_TRUE(Find(QStringLiteral("EinheitText"))->isVisible());

  // A row chosen in the list is only shown.
  Press(CatalogueButton::Suchen);
  EXPECT_EQ(VisibleButtons(), (QStringList{"&Ausgabe", "Be&enden", "&Suchen"}));
  Type("SuchNummer", QStringLiteral("F-1"));
  // With full rights Enter here would open the record in Edit; now it only shows the record and
  // the state stays Idle.
  QTest::keyClick(Find(QStringLiteral("SuchNummer")), Qt::Key_Return);
  EXPECT_EQ(Text("F_KONTO"), QStringLiteral("F-1"));
  EXPECT_EQ(Text("EinheitText"), QStringLiteral("m²"));
  EXPECT_EQ(C().State(), FormState::Idle);
  EXPECT_FALSE(W().SearchPanel()->isVisible());
  EXPECT_EQ(VisibleButtons(), (QStringList{"&Ausgabe", "Be&enden", "&Suchen"}));
}

}  // namespace
