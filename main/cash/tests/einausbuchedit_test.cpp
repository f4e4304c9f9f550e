// The receipts book's entry editor as the user works it: the window of each direction (captions,
// colours, the post-calculation group only for a new incoming entry), the number drawn when it is
// shown and given back by Shift+Esc, keys typed into the amount fields and the fields' checks when
// left, the address search on F2, F9, Shift+Alt+F12 on the number of a stored entry and the save
// by Shift+Enter.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "Controll.h"
#include "IniFile.h"
#include "cash/forms/EinAusBuchEdit.h"
#include "cash/tests/core/ReceiptsBookFiles.h"

namespace {

using cash::TEinAusBuchEdit_Form;
using cash::TInputMode;
using cash_test::Day;
using cash_test::Entry;
using receivables::ReceiptNumberCounters;
using receivables::ReceiptsBookEntry;

// Far from the start date on purpose: a new entry must open with 01.03.2024, and its number must
// be counted in 2024 and not in the year of today.
const QDate kToday(2026, 12, 29);
const int64_t kStart = Day(2024, 3, 1);

// Runs the editor on a real book with its counters. The address search and the number prompt are
// replaced by functions that record what they were asked and answer from the test.
class EinAusBuchEditTest : public cash_test::ReceiptsBookFiles {
 protected:
  void SetUp() override {
    ReceiptsBookFiles::SetUp();
    // The source of the 19,00 that a new entry shows as its VAT rate.
    controll_.Firm().Settings.MwStS[0] = 19;
    // The settings folder is moved to the test's own directory, because the editor stores the
    // post-calculation choice there and would otherwise write into the user's settings.
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
  }

  QString SettingsFile() const { return Root() + QStringLiteral("_Werkora.ini"); }

  // The form works on book_ and counters_ and has to go before the base class closes the book.
  // Events still waiting are handled in between, while everything they may need exists.
  void TearDown() override {
    form_.reset();
    QApplication::processEvents();
    ReceiptsBookFiles::TearDown();
  }

  TEinAusBuchEdit_Form& Open(bool isNew, bool outgoing) {
    cash::TReceiptsEditorServices services;
    services.Controll = &controll_;
    services.Today = [] { return kToday; };
    // Stands for the search window: it fills the key of index 0 and looks the account up, 10002
    // for customers ('D') and 70001 for the rest. The result says whether the record was found,
    // and the table is then left on it.
    services.ChooseAddress = [this](QWidget*, char kind, TVAccess& target, const QString&) {
      searched_ = kind;
      target.SetIndexNumber(0);
      target.Clear();
      target.SetFieldValue("KZ", std::string(1, kind));
      target.SetFieldValue("Konto", std::string(kind == 'D' ? "10002" : "70001"));
      target.SetFieldValue("Extension", int64_t(0));
      return target.GetEqual() == 0;
    };
    // Each call adds three texts to the list, in the order caption, prompt, preset. An empty
    // optional stands for a prompt the user cancelled.
    services.InputText = [this](QWidget*, const QString& caption, const QString& prompt,
                                const QString& preset) -> std::optional<QString> {
      prompts_ << caption << prompt << preset;
      return typedNumber_;
    };
    form_ = std::make_unique<TEinAusBuchEdit_Form>(
        services, book_, counters_, cash::TReceiptsEditorRequest{isNew, outgoing, kStart});
    // A new entry draws its number when the form is shown. Keys and focus checks need the window
    // to be active, hence the wait; it is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return *form_;
  }

  QLineEdit* Field(const char* name) { return form_->Field(QString::fromLatin1(name)); }

  // Types text into the field as keys, replacing what it held, and leaves it for the next one.
  void Type(const char* name, const QString& text) {
    // Real key events are sent rather than setText, since the fields react to typing. Return
    // leaves the field and so starts its check.
    QLineEdit* field = Field(name);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    // A refused value gets its field's focus back once the focus change is over.
    QApplication::processEvents();
  }

  ReceiptNumberCounters counters_;
  std::unique_ptr<TEinAusBuchEdit_Form> form_;
  char searched_ = 0;
  QStringList prompts_;
  std::optional<QString> typedNumber_;
};

TEST_F(EinAusBuchEditTest, EachDirectionShowsItsOwnWindow) {
  // The one stored entry is incoming number 4. A new incoming entry therefore shows 5 and leaves
  // the counter at 4 when cancelled, a new outgoing one shows 1 and goes back to 0, and the stored
  // entry shows its own 4 without touching the counter.
  struct Case {
    bool isNew, outgoing;
    const char *caption, *process, *group, *label, *save;
    QColor fill;
    bool postCalculation;
    int counterAfter;  // the number given back
  } cases[] = {
      {true, true, "Neue Ausgangsrechnung", "Ausgangsrechnung erstellen", "Kundendaten - F6",
       "Kunde:", "Neuen Datensatz speichern (Shift + Enter)", QColor(204, 255, 204), false, 0},
      {true, false, "Neue Eingangsrechnung", "Eingangsrechnung erstellen", "Lieferantendaten - F6",
       "Lieferant:", "Neuen Datensatz speichern (Shift + Enter)", QColor(255, 204, 204), true, 4},
      {false, false, "Eingangsrechnung bearbeiten", "Eingangsrechnung bearbeiten",
       "Lieferantendaten - F6", "Lieferant:", "Änderungen speichern (Shift + Enter)",
       QColor(255, 204, 204), false, 4},
  };
  Add({Entry("E", kStart, 4, "L4")});
  // The counters are read from the book, so this has to follow the entries and precede the first
  // form.
  counters_.Build(book_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TEinAusBuchEdit_Form& form = Open(c.isNew, c.outgoing);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(form.ProcessLabel()->text(), QString::fromUtf8(c.process));
    EXPECT_EQ(form.AccountGroup()->title(), QString::fromUtf8(c.group));
    EXPECT_EQ(form.SaveButton()->text(), QString::fromUtf8(c.save));
    // The colour is searched for by its hex name in the style sheet, for example #ccffcc for the
    // green of the outgoing side.
    EXPECT_TRUE(form.Shape()->styleSheet().contains(c.fill.name()));
    EXPECT_EQ(form.PostCalculationGroup()->isVisible(), c.postCalculation);
    EXPECT_EQ(form.height(), TEinAusBuchEdit_Form::kHeight);
    EXPECT_TRUE(form.SaveButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Field("Datum"));
    EXPECT_EQ(form.NumberField()->text(), c.isNew ? QString::number(c.counterAfter + 1) : "4");
    QTest::keyClick(Field("Datum"), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(form.isVisible());
    // Cancelled: the new entry's number is free again.
    EXPECT_EQ(counters_.Counter(2024, c.outgoing ? QStringLiteral("A") : QStringLiteral("E")),
              c.counterAfter);
  }
  // Three forms were opened and cancelled, and none of them may have left an entry behind.
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(EinAusBuchEditTest, NewOutgoingEntryTypedAndSavedByKeys) {
  Add({Entry("A", kStart, 1, "R-100")});
  counters_.Build(book_);
  TEinAusBuchEdit_Form& form = Open(true, true);
  EXPECT_EQ(Field("Datum")->text(), "01.03.2024");
  EXPECT_EQ(Field("MwStProz")->text(), "19,00");
  EXPECT_EQ(form.NumberField()->text(), "2");

  // A date outside the start date's year, and an invoice number in use, are refused.
  Type("Datum", QStringLiteral("05.01.2025"));
  EXPECT_EQ(QApplication::focusWidget(), Field("Datum"));
  EXPECT_TRUE(messages_->Messages().back().text.startsWith(
      "Das Datum muss innerhalb des aktuellen Zeitraums liegen."));
  // Escape puts back the last accepted value, here the start date.
  QTest::keyClick(Field("Datum"), Qt::Key_Escape);
  EXPECT_EQ(Field("Datum")->text(), "01.03.2024");
  Type("Datum", QStringLiteral("10.03.2024"));
  Type("BelegNr", QStringLiteral("R-100"));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), Field("BelegNr"));
  EXPECT_TRUE(messages_->Messages().back().text.startsWith(
      "Die Rechnungsnr. \"R-100\" ist bereits vorhanden."));
  // Not saved while the refused number stands in its field.
  EXPECT_FALSE(form.Save());
  // The refused save must not have written anything.
  EXPECT_EQ(Stored().size(), 1u);
  Type("BelegNr", QStringLiteral("R-101"));

  // An unknown account is refused; F2 in the field searches customers.
  Type("Konto", QStringLiteral("70001"));
  QApplication::processEvents();
  EXPECT_EQ(messages_->Messages().back().text,
            "Bitte tragen Sie eine vorhandene Kundennummer ein.");
  // The refused account is taken back first, so the search starts from a field without a pending
  // error.
  QTest::keyClick(Field("Konto"), Qt::Key_Escape);
  QTest::keyClick(Field("Konto"), Qt::Key_F2);
  EXPECT_EQ(searched_, 'D');
  // The name was not typed; it comes from the customer record that the search stopped on.
  EXPECT_EQ(Field("Name")->text(), "Schulz");

  // Gross typed as keys in the rate mode; F9 and the net mode; a claim.
  Type("Brutto", QStringLiteral("119"));
  // In this mode the gross leads: 119 at 19 % is 100 net and 19 VAT, which is why the net cannot
  // be typed.
  EXPECT_EQ(Field("Netto")->text(), "100,00");
  EXPECT_EQ(Field("Mwst")->text(), "19,00");
  EXPECT_TRUE(Field("Netto")->isReadOnly());
  QTest::keyClick(Field("Brutto"), Qt::Key_F9);
  EXPECT_EQ(form.Editor().InputMode(), TInputMode::NetAndGross);
  EXPECT_TRUE(form.ModeButton(TInputMode::NetAndGross)->isChecked());
  EXPECT_FALSE(Field("Netto")->isReadOnly());
  // Changing the mode sets the rate to zero, so the 200 net typed next gives 200 gross as well.
  EXPECT_EQ(Field("MwStProz")->text(), "0,00");
  Type("Netto", QStringLiteral("200"));
  EXPECT_EQ(Field("Brutto")->text(), "200,00");
  Type("Brutto", QStringLiteral("238"));
  // Now the rate is the result: 238 less 200 is 38, and 38 of 200 is 19 %.
  EXPECT_EQ(Field("MwStProz")->text(), "19,00");
  Type("MwStNachforderung", QStringLiteral("10"));
  // The claim comes on top of the gross, 238 plus 10.
  EXPECT_EQ(Field("Gesamtsumme")->text(), "248,00");
  // Backspace is no typed key: the shorter gross is taken as it stands, nothing follows it.
  Field("Brutto")->setFocus();
  // Four steps back turn "238,00" into "23". The total stays at 248,00, because no amount is
  // worked out again.
  for (int i = 0; i < 4; ++i) QTest::keyClick(Field("Brutto"), Qt::Key_Backspace);
  QTest::keyClick(Field("Brutto"), Qt::Key_Return);
  EXPECT_EQ(Field("Brutto")->text(), "23,00");
  EXPECT_EQ(Field("Gesamtsumme")->text(), "248,00");
  // Typed again so that the entry is saved with 238 and not with the shortened amount.
  Type("Brutto", QStringLiteral("238"));

  QTest::keyClick(Field("SkontoProz"), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.Stored());
  const std::vector<ReceiptsBookEntry> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // The new entry is dated after the one added first and comes second in the list.
  const ReceiptsBookEntry& e = stored[1];
  EXPECT_EQ(e.EA, "A");
  EXPECT_EQ(e.lfdNrA, 2);
  EXPECT_EQ(e.Datum, Day(2024, 3, 10));
  EXPECT_EQ(e.BelegNr, "R-101");
  EXPECT_EQ(e.Konto, "10002");
  EXPECT_EQ(e.Name, "Schulz");
  EXPECT_EQ(e.Netto, 200);
  EXPECT_EQ(e.Brutto, 238);
  EXPECT_EQ(e.Gesamtsumme, 248);
  EXPECT_EQ(e.nachOP, 0);
}

TEST_F(EinAusBuchEditTest, StoredEntryNumberChangedByShiftAltF12) {
  const uint32_t position = Add({Entry("E", kStart, 5, "L5"), Entry("E", kStart, 3, "L3")});
  counters_.Build(book_);
  // The editor works on the record the book stands on, so the book is placed on L3 after the
  // counters have been built.
  ASSERT_TRUE(book_.GetDirect(position));
  TEinAusBuchEdit_Form& form = Open(false, false);
  EXPECT_EQ(form.NumberField()->text(), "3");
  // The ways out in turn: the warning is cancelled, the prompt is cancelled, 5 already belongs to
  // L5, "x" is no number, and 9 is free. Of the refused ones just the number in use brings the
  // failure text; the others leave the 3 without a word.
  struct Case {
    MessageAnswer warning;
    std::optional<QString> typed;
    const char* shown;
    bool failed;
  } cases[] = {
      {MessageAnswer::Cancel, QStringLiteral("9"), "3", false},
      {MessageAnswer::Ok, std::nullopt, "3", false},
      {MessageAnswer::Ok, QStringLiteral("5"), "3", true},
      {MessageAnswer::Ok, QStringLiteral("x"), "3", false},
      {MessageAnswer::Ok, QStringLiteral("9"), "9", false},
  };
  // All cases run on the same form, so a wrongly accepted number would also spoil the ones after
  // it.
  for (const Case& c : cases) {
    messages_->Clear();
    messages_->QueueAnswer(c.warning);
    typedNumber_ = c.typed;
    QTest::keyClick(form.NumberField(), Qt::Key_F12, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(form.NumberField()->text(), c.shown);
    EXPECT_EQ(messages_->Messages().front().text, cash::kNumberChangeWarning);
    EXPECT_EQ(messages_->Messages().back().text == cash::kNumberChangeFailed, c.failed);
  }
  // The first prompt names the direction and offers the old number as its preset.
  EXPECT_EQ(prompts_.mid(0, 3), QStringList({"Lfd. Nummer für Eingangsrechnungen",
                                             "Bitte neue Nummer eingeben (Alte Nr. = 3)", "3"}));
  QTest::keyClick(Field("Datum"), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(form.Stored());
  EXPECT_EQ(Stored()[1].lfdNrE, 9);
  // The new number is the highest of the year, so the counter moves up to it and the next entry
  // would get 10.
  EXPECT_EQ(counters_.Counter(2024, QStringLiteral("E")), 9);
}

TEST_F(EinAusBuchEditTest, PostCalculationChoiceIsKeptAndNeedsAProject) {
  {
    // Written before the form opens, since the choice is read from the file while the form is
    // being set up.
    IniFile settings(SettingsFile());
    settings.WriteBool(QStringLiteral("EABuch"), QStringLiteral("buchNachkalk"), true);
    ASSERT_TRUE(settings.Save());
  }
  TEinAusBuchEdit_Form& form = Open(true, false);
  EXPECT_TRUE(form.PostCalculationBox()->isChecked());
  EXPECT_TRUE(form.CostKindBox()->isEnabled());
  EXPECT_EQ(form.CostKindBox()->currentText(), "Material");
  Type("BelegNr", QStringLiteral("L-1"));
  Type("Konto", QStringLiteral("70001"));
  Type("Projektnr", QStringLiteral("9999"));
  // With post-calculation chosen the entry needs a project that exists. The refusal sends the
  // focus to the project field, but only once the waiting events have run.
  EXPECT_FALSE(form.Save());
  EXPECT_EQ(messages_->Messages().back().text, cash::kNoProjectText);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), Field("Projektnr"));
  EXPECT_TRUE(Stored().empty());
  // The project field still holds 9999; without post-calculation that no longer stops the save.
  form.PostCalculationBox()->setChecked(false);
  EXPECT_FALSE(form.CostKindBox()->isEnabled());
  EXPECT_TRUE(form.Save());
  EXPECT_EQ(Stored().size(), 1u);
  // The default passed here is true, so a false can come from nothing but the file, where the save
  // must have put it.
  EXPECT_FALSE(IniFile(SettingsFile())
                   .ReadBool(QStringLiteral("EABuch"), QStringLiteral("buchNachkalk"), true));
}

}  // namespace
