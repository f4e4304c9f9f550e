// The hand-over dialog offscreen on real engine files, for what the window adds to its core: the
// header's buttons with their refusals and panels, the invoice question's Cancel, "&Speichern"
// shown by a typed number, F7 and the auto buttons drawing into the entries, what "&Speichern",
// "Be&enden" and Escape store (bound edits included), a refused number keeping the dialog open,
// the gross wage following the entries, the customer take-over into the entries and a typed
// customer number.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "OvcFields.h"
#include "WKBTRControls.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "projectdata/core/FieldReads.h"
#include "projects/core/HeadData.h"
#include "projects/forms/DocDaten.h"
#include "projects/tests/HandOverFixture.h"

namespace handover_test {
namespace {

using State = TDocDaten::State;
using Mode = TDocDaten::Mode;

const char* const kHeaderButtons[] = {"DOCHeader1_Angebot", "DOCHeader1_Auftrag",
                                      "DOCHeader1_Rechnung", "DOCHeader1_Reparatur"};

class DocDatenFormTest : public HandOverTest {
 protected:
  void SetUp() override {
    HandOverTest::SetUp();
    SetFirm({{"AuftrNr", std::string("AU-0099")},
             {"RechnNr", std::string("R-0041")},
             {"MwStS1", 19.0},
             {"MwStS2", 7.0}});
    messages_->Clear();
  }
  void TearDown() override {
    form_.reset();
    HandOverTest::TearDown();
  }

  // Stores the project, positions the caller's view on it and shows the dialog over it.
  void Open(const QString& key, const Fields& fields, Mode mode) {
    form_.reset();
    AddAndPosition(key, fields);
    if (HasFatalFailure()) return;
    form_ = NewDocDaten();
    ASSERT_TRUE(form_->Opened()) << AllMessages().toStdString();
    form_->LoadProject(*caller_, mode);
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    messages_->Clear();
  }

  template <typename W>
  W* Child(const char* name) {
    W* w = form_->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(State state) { Child<QPushButton>(kHeaderButtons[int(state)])->click(); }
  // The header section shown as current.
  int Header() {
    for (int i = 0; i < 4; ++i)
      if (Child<QPushButton>(kHeaderButtons[i])->isChecked()) return i;
    return -1;
  }
  // Types text into an entry as the user does.
  template <typename W = QLineEdit>
  void Type(const char* name, const QString& text) {
    auto* edit = Child<W>(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  QString EntryText(const char* name) { return Child<QLineEdit>(name)->text().trimmed(); }
  bool SaveShown() { return Child<QPushButton>("TButtonSave")->isVisible(); }
  double StoredReal(const QString& key, const char* field) {
    Stored(key, "KEY");
    return projects::fields::Real(*projects_, field);
  }

  std::unique_ptr<TDocDaten> form_;
};

// The document numbers of a record made unique for the n-th project.
Fields Numbered(Fields fields, int n) {
  for (auto& [name, value] : fields)
    if (qstrcmp(name, "KENNZ") != 0) value = std::get<std::string>(value) + '.' + std::to_string(n);
  return fields;
}

const Fields kOffer = {{"KENNZ", std::string("A")}};
const Fields kOrder = {{"AUFTRAGSNR", std::string("AU-1")}, {"KENNZ", std::string("U")}};
const Fields kInvoice = {{"RECHNNR", std::string("R-1")}, {"KENNZ", std::string("R")}};
const Fields kRepair = {{"RECHNNR", std::string("R-1")}, {"KENNZ", std::string("r")}};

TEST_F(DocDatenFormTest, HeaderClicksShowTheirPanelOrRefuseAndGoBack) {
  const QString repair =
      QStringLiteral("HINWEIS|Eine Reparaturrechnung kann keinen anderen Status annehmen!");
  const struct {
    const char* name;
    Fields record;
    Mode mode;
    State clicked;
    State shown;
    QString message;
    const char* panel;  // the panel shown, or none
  } cases[] = {
      {"offer to order", kOffer, Mode::Order, State::Order, State::Order, {}, "AufNewPanel"},
      {"order back to offer", kOrder, Mode::Order, State::Offer, State::Order,
       QStringLiteral("HINWEIS|Eine Rückübergabe eines Auftrages zu einem Angebot ist nicht "
                      "möglich!"),
       nullptr},
      {"invoice back to offer", kInvoice, Mode::Invoice, State::Offer, State::Invoice,
       QStringLiteral("HINWEIS|Eine Rückübergabe einer Rechnung zu einem Angebot ist nicht "
                      "möglich!"),
       nullptr},
      {"invoice back to order", kInvoice, Mode::Invoice, State::Order, State::Invoice,
       QStringLiteral("HINWEIS|Eine Rückübergabe einer Rechnung zu einem Auftrag nur unter "
                      "\"Service\" möglich!"),
       nullptr},
      {"repair to invoice", kRepair, Mode::Invoice, State::Invoice, State::Repair, repair, nullptr},
      {"repair to order", kRepair, Mode::Order, State::Order, State::Repair, repair, nullptr},
      {"offer to invoice, invoice printing",
       kOffer,
       Mode::Invoice,
       State::Invoice,
       State::Invoice,
       {},
       "RechnNewPanel"},
      {"offer to repair", kOffer, Mode::Invoice, State::Repair, State::Repair, {}, "RechnNewPanel"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    Open(QStringLiteral("P-%1").arg(n), Numbered(c.record, n), c.mode);
    ASSERT_TRUE(form_);
    Click(c.clicked);
    EXPECT_EQ(Header(), int(c.shown));
    EXPECT_EQ(Shown(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    for (const char* name : {"AufNewPanel", "RechnNewPanel"}) {
      auto* panel = Child<QFrame>(name);
      const bool expected = c.panel && qstrcmp(c.panel, name) == 0;
      EXPECT_EQ(panel->isVisible(), expected) << name;
      if (!expected) continue;
      EXPECT_EQ(panel->pos(), QPoint(1, 202));
      const char* date =
          qstrcmp(name, "AufNewPanel") == 0 ? "WKBTRDateTimePicker1" : "WKBTRDateTimePicker2";
      EXPECT_EQ(Child<TWKDateTimePicker>(date)->date(), QDate::currentDate());
    }
  }
  // "Reparatur" puts "0" into the order number entry, which shows "&Speichern".
  EXPECT_EQ(EntryText("DOCEditAufNr"), QStringLiteral("0"));
  EXPECT_TRUE(SaveShown());
}

TEST_F(DocDatenFormTest, CancelOfTheInvoiceQuestionReturnsToTheLoadedState) {
  Open(QStringLiteral("P-1"), kOrder, Mode::Order);
  messages_->QueueAnswer(MessageAnswer::Cancel);
  Click(State::Invoice);
  EXPECT_EQ(
      Shown(),
      QStringList{QStringLiteral("ACHTUNG|Soll das Dokument hier zur Rechnung übergeben werden?")});
  EXPECT_EQ(Header(), int(State::Order));
  EXPECT_FALSE(Child<QFrame>("RechnNewPanel")->isVisible());

  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Ok);
  Click(State::Invoice);
  EXPECT_EQ(Header(), int(State::Invoice));
  EXPECT_TRUE(Child<QFrame>("RechnNewPanel")->isVisible());
}

TEST_F(DocDatenFormTest, ATypedNumberInAShownPanelShowsSpeichern) {
  Open(QStringLiteral("P-1"), kOffer, Mode::Order);
  EXPECT_FALSE(SaveShown());
  Click(State::Order);
  EXPECT_TRUE(Child<QFrame>("AufNewPanel")->isVisible());
  EXPECT_FALSE(SaveShown());
  Type("DOCEditAufNr", QStringLiteral("AU-7"));
  EXPECT_TRUE(SaveShown());
}

TEST_F(DocDatenFormTest, F7AndTheAutoButtonsDrawIntoTheEntry) {
  const struct {
    const char* name;
    Mode mode;
    State panel;         // the header clicked first
    const char* source;  // where F7 is pressed, or the auto button clicked
    bool key;
    const char* entry;
    const char* counter;
    QString number;
  } cases[] = {
      {"F7 in the project number, invoice printing", Mode::Invoice, State::Invoice,
       "DOCEditProjektNr", true, "DOCEditReNr", "RechnNr", QStringLiteral("R-0042")},
      {"F7 in the address text, order printing", Mode::Order, State::Order, "DOCEditAdresse", true,
       "DOCEditAufNr", "AuftrNr", QStringLiteral("AU-0100")},
      {"order auto button", Mode::Order, State::Order, "DOCButtonAufAuto", false, "DOCEditAufNr",
       "AuftrNr", QStringLiteral("AU-0101")},
      {"invoice auto button", Mode::Invoice, State::Invoice, "DOCButtonRechnAuto", false,
       "DOCEditReNr", "RechnNr", QStringLiteral("R-0043")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(QStringLiteral("P-%1").arg(++n), kOffer, c.mode);
    Click(c.panel);
    if (c.key) {
      auto* source = Child<QWidget>(c.source);
      source->setFocus();
      QTest::keyClick(source, Qt::Key_F7);
    } else {
      Child<QToolButton>(c.source)->click();
    }
    EXPECT_EQ(EntryText(c.entry), c.number);
    // The counter is written at once.
    EXPECT_EQ(StoredFirm(c.counter), c.number);
    EXPECT_TRUE(SaveShown());
    EXPECT_EQ(Shown(), QStringList());
  }
}

TEST_F(DocDatenFormTest, SpeichernStoresTheProjectAndTheCounterOfTheKindHandedOver) {
  const struct {
    const char* name;
    Mode mode;
    State state;
    const char* entry;
    QString number;
    QString kennz, auftragsNr, rechnNr, auftrNr, rechnNrCounter;
  } cases[] = {
      {"order", Mode::Order, State::Order, "DOCEditAufNr", QStringLiteral("AU-0500"),
       QStringLiteral("U"), QStringLiteral("AU-0500"), QString(), QStringLiteral("AU-0500"),
       QStringLiteral("R-0041")},
      {"repair invoice", Mode::Invoice, State::Repair, "DOCEditReNr", QStringLiteral("R-17"),
       QStringLiteral("r"), QStringLiteral("R-17"), QStringLiteral("R-17"),
       QStringLiteral("AU-0099"), QStringLiteral("R-17")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString key = QStringLiteral("P-%1").arg(++n);
    SetFirm({{"AuftrNr", std::string("AU-0099")}, {"RechnNr", std::string("R-0041")}});
    Open(key, kOffer, c.mode);
    Click(c.state);
    Type(c.entry, c.number);
    // A bound entry writes the caller's record.
    Type<TWKStringEdit>("DOCEditIZ", QStringLiteral("XY"));
    Child<QPushButton>("TButtonSave")->click();
    EXPECT_FALSE(form_->isVisible()) << AllMessages().toStdString();
    EXPECT_EQ(Stored(key, "KENNZ"), c.kennz);
    EXPECT_EQ(Stored(key, "AUFTRAGSNR"), c.auftragsNr);
    EXPECT_EQ(Stored(key, "RECHNNR"), c.rechnNr);
    EXPECT_EQ(Stored(key, "I_ZCHN"), QStringLiteral("XY"));
    const char* dateField = c.state == State::Order ? "AuftrDate" : "RechDate";
    EXPECT_EQ(StoredReal(key, dateField), double(projects::DayNumber(QDate::currentDate())));
    EXPECT_EQ(StoredFirm("AuftrNr"), c.auftrNr);
    EXPECT_EQ(StoredFirm("RechnNr"), c.rechnNrCounter);
  }
}

TEST_F(DocDatenFormTest, BeendenAndEscapeStoreTheProjectButLeaveTheCounter) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Be&enden");
    const QString key = escape ? QStringLiteral("P-2") : QStringLiteral("P-1");
    const QString number = escape ? QStringLiteral("AU-0502") : QStringLiteral("AU-0501");
    Open(key, kOffer, Mode::Order);
    Click(State::Order);
    Type("DOCEditAufNr", number);
    if (escape) {
      auto* number = Child<QWidget>("DOCEditProjektNr");
      number->setFocus();
      QTest::keyClick(number, Qt::Key_Escape);
    } else {
      Child<QPushButton>("TButtonESC")->click();
    }
    EXPECT_FALSE(form_->isVisible()) << AllMessages().toStdString();
    EXPECT_EQ(Stored(key, "KENNZ"), QStringLiteral("U"));
    EXPECT_EQ(Stored(key, "AUFTRAGSNR"), number);
    EXPECT_EQ(StoredFirm("AuftrNr"), QStringLiteral("AU-0099"));
  }
}

TEST_F(DocDatenFormTest, ANumberAnotherProjectHoldsKeepsTheDialogOpen) {
  AddProject(QStringLiteral("P-9"), {{"AUFTRAGSNR", std::string("AU-0500")}});
  Open(QStringLiteral("P-1"), kOffer, Mode::Order);
  Click(State::Order);
  Type("DOCEditAufNr", QStringLiteral("AU-0500"));
  Child<QPushButton>("TButtonSave")->click();
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("Dokumentendaten|") +
                                 projects::DuplicateNumberMessage(QStringLiteral("Auftrag"),
                                                                  QStringLiteral("AU-0500"))});
  EXPECT_EQ(Stored(QStringLiteral("P-1"), "AUFTRAGSNR"), QString());
  EXPECT_EQ(StoredFirm("AuftrNr"), QStringLiteral("AU-0099"));
}

TEST_F(DocDatenFormTest, TheGrossWageFollowsTheEntries) {
  Open(QStringLiteral("P-1"), kOffer, Mode::Order);
  form_->Pages()->setCurrentIndex(2);
  // The overhead pair is one for all levels: an entry of level 2 or 3 counts for level 1 too.
  Type<TWKNumericEdit>("DOCEditE1netto", QStringLiteral("40"));
  Type<TWKNumericEdit>("DOCEditE2NKPro", QStringLiteral("20"));
  Type<TWKNumericEdit>("DOCEditE3NK", QStringLiteral("2"));
  EXPECT_EQ(EntryText("DOCEditE1Brutto"), QStringLiteral("50,00"));
  EXPECT_EQ(EntryText("DOCEditE2Brutto"), QStringLiteral("2,00"));
  EXPECT_EQ(EntryText("DOCEditE1NKPro"), QStringLiteral("20,00"));
  EXPECT_EQ(EntryText("DOCEditE3NKPro"), QStringLiteral("20,00"));
  EXPECT_EQ(EntryText("DOCEditE1NK"), QStringLiteral("2,00"));
  EXPECT_DOUBLE_EQ(form_->CalcGrossWage(1), 50.0);
}

TEST_F(DocDatenFormTest, ARecordWithoutNumberGetsTheNewDatesAndTheDateControlsFollowEachOther) {
  Open(QString(), kOffer, Mode::Order);
  const QDate today = QDate::currentDate();
  const auto date = [this](const char* name) { return Child<TWKDateTimePicker>(name)->date(); };
  EXPECT_EQ(date("DOCEditDate"), today);
  EXPECT_EQ(date("DOCDateWiVor"), today.addDays(14));
  EXPECT_EQ(EntryText("DOCEditWiVorDAY"), QStringLiteral("14"));
  EXPECT_EQ(date("DOCDateBaubegin"), today);
  EXPECT_EQ(date("DOCDateBauTermin"), today.addDays(5));
  EXPECT_EQ(EntryText("DOCEditBauzeit"), QStringLiteral("5"));
  EXPECT_EQ(date("DOCDateBuergschaft"), today.addDays(5 + 1095));
  // Without a project number the address searches are there.
  EXPECT_FALSE(Child<QPushButton>("DOCButtonLiefAdr")->isHidden());
  EXPECT_TRUE(Child<QPushButton>("DOCButtonLiefAdr")->isEnabled());

  form_->Pages()->setCurrentIndex(3);
  Type("DOCEditBauzeit", QStringLiteral("10"));
  EXPECT_EQ(date("DOCDateBauTermin"), today.addDays(10));
  Child<TWKDateTimePicker>("DOCDateBauTermin")->setDate(today.addDays(20));
  EXPECT_EQ(EntryText("DOCEditBauzeit"), QStringLiteral("20"));
  Child<TWKDateTimePicker>("DOCEditDate")->setDate(today.addDays(1));
  EXPECT_EQ(date("DOCDateWiVor"), today.addDays(15));
  Child<TWKDateTimePicker>("DOCDateWiVor")->setDate(today.addDays(31));
  EXPECT_EQ(EntryText("DOCEditWiVorDAY"), QStringLiteral("30"));
}

TEST_F(DocDatenFormTest, TheInvoicePrintingHidesTheSearchAndTheTextsMoveTheFocusWithAlt) {
  Open(QStringLiteral("P-1"), kOffer, Mode::Invoice);
  auto* search = Child<QPushButton>("TButtonAdress");
  EXPECT_FALSE(search->isVisible());
  EXPECT_TRUE(Child<QPushButton>("DOCButtonLiefAdr")->isHidden());
  form_->Pages()->setCurrentIndex(1);
  form_->Pages()->setCurrentIndex(0);
  EXPECT_FALSE(search->isVisible());

  form_->Pages()->setCurrentIndex(3);
  auto* subject = Child<QPlainTextEdit>("DOCEditBetr");
  subject->setFocus();
  ASSERT_TRUE(subject->hasFocus());
  QTest::keyClick(subject, Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(subject->hasFocus());
  EXPECT_EQ(subject->toPlainText(), QString());
}

TEST_F(DocDatenFormTest, TheCustomerTakeOverFillsTheEntriesAndTheVatRate) {
  const struct {
    const char* name;
    Fields customer;
    QString vat;
  } cases[] = {
      {"no VAT code", {}, QStringLiteral("19,00")},
      {"code 2", {{"Mwst", int64_t(2)}}, QStringLiteral("7,00")},
      {"code 6 keeps the rate", {{"Mwst", int64_t(6)}}, QStringLiteral("16,00")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString konto = QStringLiteral("1000%1").arg(++n);
    Fields customer = c.customer;
    customer.emplace_back("Konto", konto.toStdString());
    customer.emplace_back("Anrede", std::string("Firma"));
    customer.emplace_back("Bezeichn", std::string("Meier GmbH"));
    customer.emplace_back("Strasse", std::string("Lindenweg 4"));
    customer.emplace_back("Ort", std::string("12345 Musterstadt"));
    customer.emplace_back("Rabatt1", 3.0);
    ASSERT_EQ(Customer(customer).Insert(), 0);
    Open(QStringLiteral("P-%1").arg(n), {{"MWST", 16.0}}, Mode::Order);
    // What the customer search leaves current.
    TVAccess& view = form_->Core().Customers();
    view.SetIndexNumber(0);
    view.SetFieldValue("KZ", std::string("D"));
    view.SetFieldValue("Konto", konto.toStdString());
    ASSERT_EQ(view.GetEqual(), 0);
    form_->TakeOverAddress(TDocDaten::CustomerAddress);
    EXPECT_EQ(EntryText("DOCEditDebNr"), konto);
    EXPECT_EQ(EntryText("DOCEditMwSt"), c.vat);
    EXPECT_EQ(EntryText("DOCEditRabatt"), QStringLiteral("3,00"));
    EXPECT_EQ(EntryText("DOCEditAdrName1"), QStringLiteral("Firma"));
    EXPECT_FALSE(Child<QWidget>("DOCEditAdrName1")->isEnabled());
    EXPECT_EQ(EntryText("DOCEditUZ"), QStringLiteral("KS"));
    EXPECT_EQ(Child<QPlainTextEdit>("DOCEditAdresse")->toPlainText(),
              QStringLiteral("Meier GmbH\nLindenweg 4\n\n12345 Musterstadt"));
    // Ticking "Name1:" rebuilds the text and enables its entry.
    Child<QCheckBox>("CheckName1")->click();
    EXPECT_EQ(Child<QPlainTextEdit>("DOCEditAdresse")->toPlainText(),
              QStringLiteral("Firma\nMeier GmbH\nLindenweg 4\n\n12345 Musterstadt"));
    EXPECT_TRUE(Child<QWidget>("DOCEditAdrName1")->isEnabled());
  }
}

TEST_F(DocDatenFormTest, ATypedCustomerNumberKeepsItsDigitsAndIsStored) {
  Open(QStringLiteral("P-1"), {{"KONTO", std::string("10001")}}, Mode::Order);
  // Letters and a ninth digit are refused; the digits typed replace the shown number.
  Type("DOCEditDebNr", QStringLiteral("12a3456789"));
  EXPECT_EQ(EntryText("DOCEditDebNr"), QStringLiteral("12345678"));
  Child<QPushButton>("TButtonESC")->click();
  EXPECT_FALSE(form_->isVisible()) << AllMessages().toStdString();
  EXPECT_EQ(Stored(QStringLiteral("P-1"), "KONTO"), QStringLiteral("12345678"));
}

}  // namespace
}  // namespace handover_test
