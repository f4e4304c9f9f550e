// The window offscreen: loading and saving years through the fields, the pictures and keys of
// the entry fields, the recalculation on leaving a field.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "MessageService.h"
#include "WithoutDacOverride.h"
#include "forms/mainfm.h"

namespace {

// Every test starts with a new window on an empty folder and a recorder in place of message boxes,
// which would otherwise wait for a user.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto messages = std::make_unique<RecordingMessageService>();
    // The service takes ownership, so the plain pointer is kept to read the messages. It is valid
    // until TearDown sets another service.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    form_ = std::make_unique<TMainForm>(dir_.path());
    // Counts the beeps, so a test can tell a refused key from an accepted one.
    form_->OnBeep = [this] { ++beeps_; };
    form_->show();
    form_->activateWindow();
    // Focus changes and the work done on leaving a field need an active window. If it doesn't
    // become active, the test body is not run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  void TearDown() override {
    // The window goes first, so the recorder is still there for whatever it does while closing.
    form_.reset();
    SetMessageService(nullptr);
  }

  QLineEdit* Feld(const char* name) const {
    QLineEdit* edit = form_->Feld(QString::fromLatin1(name));
    // Names the field that wasn't found before a caller dereferences the pointer.
    EXPECT_NE(edit, nullptr) << name;
    return edit;
  }
  QString Text(const char* name) const { return Feld(name)->text(); }
  // Types into the field as the user does: enter it, replace its content, leave it with Tab.
  void Type(const char* name, const QString& text) {
    QLineEdit* edit = Feld(name);
    // A widget on a hidden tab page cannot take the focus, so its page has to come to the front
    // first.
    ShowPageOf(edit);
    edit->setFocus(Qt::OtherFocusReason);
    // With everything selected, the first key replaces the old content; otherwise the text would
    // be added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Leaving the field is what triggers the recalculation and, for Jahr, the loading of the year.
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  void ShowPageOf(QWidget* w) {
    auto* pages = form_->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    // A widget that lies on none of the pages leaves the current page as it is.
    for (int i = 0; i < pages->count(); ++i)
      if (pages->widget(i)->isAncestorOf(w)) pages->setCurrentIndex(i);
  }
  // click() doesn't move the focus, so fields have to be left beforehand, as Type does.
  void Save() { form_->findChild<QPushButton*>(QStringLiteral("SBspeichern"))->click(); }
  QString File(int year) const { return StundenDateiName(dir_.path(), year); }
  QByteArray ReadAll(const QString& name) const {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList MessageTexts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  // Declared first and so destroyed last, after everything that may still use the folder.
  QTemporaryDir dir_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TMainForm> form_;
  int beeps_ = 0;
};

TEST_F(MainFormTest, StartsOnTheFirstPageWithTheYearFocusedAndResultsAtZero) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Ermittlung des Stundenverrechnungssatzes"));
  EXPECT_EQ(form_->findChild<QTabWidget*>(QStringLiteral("PageControl"))->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), Feld("Jahr"));
  for (const char* name : {"GK", "azStdvs", "SVS", "BM", "LK", "SG11", "AnzG"}) {
    EXPECT_EQ(Text(name), QStringLiteral("0")) << name;
    EXPECT_TRUE(Feld(name)->isReadOnly()) << name;
  }
  // Entry fields for amounts show two decimals from the start, while results drop trailing zeros.
  EXPECT_EQ(Text("Material"), QStringLiteral("0,00"));
  EXPECT_EQ(Text("azTage"), QStringLiteral("0"));
}

TEST_F(MainFormTest, A3872FileShowsItsEmployeesAndIsRewrittenAt3880Bytes) {
  QByteArray old(3872, '\0');
  const int32_t three = 3;
  // 384 is the place of Beschaeftigte, which this size stores as an integer.
  std::memcpy(old.data() + 384, &three, 4);
  {
    QFile f(File(2015));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
  }
  QTest::keyClicks(Feld("Jahr"), QStringLiteral("2015"));
  // Enter loads the year just as leaving with Tab does.
  QTest::keyClick(Feld("Jahr"), Qt::Key_Return);
  // The converted value is a double, hence the two decimals for a head count.
  EXPECT_EQ(Text("Beschaeftigte"), QStringLiteral("3,00"));
  EXPECT_EQ(ReadAll(File(2015)).size(), 3880);
  // The conversion happens silently when it succeeds.
  EXPECT_TRUE(MessageTexts().isEmpty());
}

TEST_F(MainFormTest, AYearWithoutFileKeepsTheValuesAndSavingCreatesIt) {
  Type("Material", QStringLiteral("1200,5"));
  Type("Lohn", QStringLiteral("800"));
  // 1200,5 + 800. GK follows each field as it is left, without a button.
  EXPECT_EQ(Text("GK"), QStringLiteral("2000,5"));
  // The ampersand and the umlaut must come back from the file unchanged.
  Feld("LG1")->setText(QStringLiteral("Meister & Söhne"));
  Type("Jahr", QStringLiteral("2026"));
  EXPECT_EQ(Text("Material"), QStringLiteral("1200,5"));
  EXPECT_EQ(Text("GK"), QStringLiteral("2000,5"));
  Save();
  EXPECT_TRUE(MessageTexts().isEmpty());
  TStundenDaten saved;
  // Loading the file directly checks what is on disk, independent of what the window shows.
  ASSERT_EQ(StundenLaden(dir_.path(), 2026, saved).Ergebnis, TLadeErgebnis::Geladen);
  EXPECT_EQ(saved.Wert("Material"), 1200.5);
  EXPECT_EQ(saved.Text("LG1"), QStringLiteral("Meister & Söhne"));
  EXPECT_EQ(ReadAll(File(2026)).size(), 3880);
}

TEST_F(MainFormTest, YearsOutside1900To2100AreNotSaved) {
  for (const char* year : {"1899", "2101"}) {
    // Without this the second round would also see the message of the first.
    messages_->Clear();
    Type("Jahr", QString::fromLatin1(year));
    Save();
    // Comparing the whole list also proves that typing such a year and saving it give one message
    // together, not two.
    EXPECT_EQ(MessageTexts(),
              QStringList{QStringLiteral("Jahreszahl von 1900 bis 2100 zugelassen!")});
    EXPECT_FALSE(QFile::exists(File(QString::fromLatin1(year).toInt())));
  }
}

TEST_F(MainFormTest, AShortFileShowsNothingOfTheYearBefore) {
  TStundenDaten full;
  full.SetWert("Lohn", 5000);
  full.SetText("LG2", QStringLiteral("Geselle"));
  ASSERT_EQ(StundenSpeichern(File(2023), full), QString());
  {
    QFile f(File(2024));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const double material = 77;
    // Eight bytes are just Material, the first field; everything after it is absent from the file.
    f.write(reinterpret_cast<const char*>(&material), 8);
  }
  // 2023 is loaded first so that there are values that could wrongly remain when 2024 follows.
  Type("Jahr", QStringLiteral("2023"));
  EXPECT_EQ(Text("Lohn"), QStringLiteral("5000,00"));
  Type("Jahr", QStringLiteral("2024"));
  EXPECT_EQ(Text("Material"), QStringLiteral("77,00"));
  EXPECT_EQ(Text("Lohn"), QStringLiteral("0,00"));
  EXPECT_EQ(Text("LG2"), QString());
  // Saving 2024 writes what is shown, nothing of 2023.
  Save();
  TStundenDaten saved;
  StundenLaden(dir_.path(), 2024, saved);
  EXPECT_EQ(saved.Wert("Lohn"), 0);
  EXPECT_EQ(saved.Wert("Material"), 77);
}

TEST_F(MainFormTest, LeavingTheSameYearAgainKeepsWhatWasTyped) {
  TStundenDaten stored;
  stored.SetWert("Miete", 900);
  ASSERT_EQ(StundenSpeichern(File(2022), stored), QString());
  Type("Jahr", QStringLiteral("2022"));
  EXPECT_EQ(Text("Miete"), QStringLiteral("900,00"));
  Type("Miete", QStringLiteral("950"));
  // Loading again would bring back 900,00 from the file and lose the entry. The text is still 950,
  // without decimals, because leaving a field does not reformat it.
  Type("Jahr", QStringLiteral("2022"));
  EXPECT_EQ(Text("Miete"), QStringLiteral("950"));
}

TEST_F(MainFormTest, AFailedSaveIsShownAndKeepsTheOldFile) {
  TStundenDaten stored;
  stored.SetWert("Miete", 900);
  ASSERT_EQ(StundenSpeichern(File(2022), stored), QString());
  Type("Jahr", QStringLiteral("2022"));
  Type("Miete", QStringLiteral("1"));
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
  {
    WithoutDacOverride asUser;
    Save();
  }
  QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Must hold before the first message is accessed below.
  ASSERT_EQ(MessageTexts().size(), 1);
  // Only the start is compared, since the reason after it comes from the system.
  EXPECT_TRUE(MessageTexts()[0].startsWith(
      QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.").arg(File(2022))));
  EXPECT_EQ(ReadAll(File(2022)), stored.Bytes());
}

TEST_F(MainFormTest, PicturesRefuseWhatTheyDoNotAllowWithABeep) {
  // typed is sent key by key; shown and beeps are what is left of it. A refused key is dropped
  // alone and typing goes on: in 1a2 the a beeps and the 2 is still taken.
  struct Case {
    const char* field;
    const char* typed;
    const char* shown;
    int beeps;
  };
  // The comma uses up no digit, and neither does the minus sign. In fields for whole numbers the
  // comma itself is refused, so 1,5 becomes 15.
  const Case cases[] = {
      {"Material", "12345678,999", "12345678,99", 1},  // 8 digits, 2 decimals
      {"Material", "123456789", "12345678", 1},
      {"Material", "1a2", "12", 1},
      {"Material", "-12,5", "-12,5", 0},
      {"Beschaeftigte", "12345678", "1234567", 1},
      {"Arbeitsstd", "7,75", "7,75", 0},
      {"Arbeitsstd", "123", "12", 1},
      {"TageJahr", "3651", "365", 1},
      {"TageJahr", "1,5", "15", 1},
      {"Anz1", "1234567", "123456", 1},
      {"Jahr", "20245", "2024", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    // Reset for each case, as the counter belongs to the whole test.
    beeps_ = 0;
    QLineEdit* edit = Feld(c.field);
    ShowPageOf(edit);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(beeps_, c.beeps);
  }
  // The names of the wage groups take 254 characters.
  QLineEdit* lg = Feld("LG1");
  ShowPageOf(lg);
  lg->setFocus();
  // Fills the field to its limit at once, so a single key is enough to go past it.
  lg->setText(QString(254, u'x'));
  beeps_ = 0;
  QTest::keyClick(lg, Qt::Key_Y);
  EXPECT_EQ(lg->text().size(), 254);
  EXPECT_EQ(beeps_, 1);
}

TEST_F(MainFormTest, UpAndDownMoveBetweenFieldsAndEnterSelects) {
  QLineEdit* material = Feld("Material");
  material->setText(QStringLiteral("5,00"));
  material->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(material, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), Feld("MatZS"));
  // The key goes to MatZS, which has the focus now, and leads back to Material.
  QTest::keyClick(Feld("MatZS"), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), material);
  // The selection follows the focus through the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return material->selectedText() == QStringLiteral("5,00"); }));
  // Leaving recalculated.
  EXPECT_EQ(Text("GK"), QStringLiteral("5"));
  // Enter in a wage group's name moves on.
  QLineEdit* lg = Feld("LG3");
  ShowPageOf(lg);
  lg->setFocus();
  QTest::keyClick(lg, Qt::Key_Return);
  // The order is by row: the name of group 3 leads to the head count of the same group.
  EXPECT_EQ(QApplication::focusWidget(), Feld("Anz3"));
}

TEST_F(MainFormTest, TooManyEmployeesInTheGroupsShowTheWarning) {
  auto* warnung = form_->findChild<QLabel*>(QStringLiteral("Warnung"));
  Type("Beschaeftigte", QStringLiteral("10"));
  Type("Anz1", QStringLiteral("12"));
  EXPECT_EQ(Text("AnzG"), QStringLiteral("12"));
  // isVisible() is true only while the parents show as well, so this also depends on the page Type
  // has brought up.
  EXPECT_TRUE(warnung->isVisible());
  Type("Anz1", QStringLiteral("8"));
  EXPECT_FALSE(warnung->isVisible());
  // Eight employees at a rate of 0 still give an average of 0.
  EXPECT_EQ(Text("BM"), QStringLiteral("0"));
  Type("SL1", QStringLiteral("20,25"));
  // 8 * 20,25 = 162, and divided by the 8 employees again 20,25.
  EXPECT_EQ(Text("SG1"), QStringLiteral("162"));
  EXPECT_EQ(Text("BM"), QStringLiteral("20,25"));
}

}  // namespace
