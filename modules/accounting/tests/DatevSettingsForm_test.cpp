// The settings dialog of the DATEV export, offscreen: its checks in order, the digit edits, the
// list of automatic accounts with its files, and the folder choice through the dialogs interface.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "accounting/forms/DatevDialogs.h"
#include "accounting/forms/Datev_Einstellungen.h"
#include "common/forms/ColumnListBox.h"
#include "core/DatevFixture.h"

namespace {

using accounting::TForm_Einstellungen_GUI;

// Stands in for the folder dialog: returns the prepared answer at once and records the start
// folder it was given. An empty answer plays the cancelled choice.
class FakeDialogs : public accounting::TDatevDialogs {
 public:
  QString answer;
  QString asked;
  QString ChooseFolder(QWidget*, const QString& start) override {
    asked = start;
    return answer;
  }
};

class DatevSettingsFormTest : public accounting_test::DatevTest {
 protected:
  // These settings pass all checks of the dialog, so a test that expects a message has to break a
  // value itself.
  void SetUp() override {
    DatevTest::SetUp();
    settings_.BeraterNr = 1234;
    settings_.Mandant = 5;
    settings_.Namenskuerzel = "MF";
    settings_.Datentraeger = "001";
    settings_.Passwort = "ab";
    settings_.StandardPfad = "/export/";
    settings_.FilterEA = 1;
    QDir().mkpath(database_->InterfaceFolder);
  }

  std::unique_ptr<TForm_Einstellungen_GUI> Form() {
    auto form = std::make_unique<TForm_Einstellungen_GUI>(nullptr, *database_, dialogs_);
    form->Fill(settings_);
    // Messages from building and filling the dialog are dropped, so a test sees only those its own
    // actions cause.
    messages_->Clear();
    return form;
  }
  // Widgets are found by object name, so renaming one in the dialog breaks these tests; the name
  // is printed when the lookup fails.
  template <typename T>
  static T* Child(QWidget* form, const char* name) {
    T* child = form->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static QLineEdit* Edit(QWidget* form, const char* name) { return Child<QLineEdit>(form, name); }
  // Joins the two columns as "number;description", the same shape as a line of the account file,
  // which lets rows and file text be compared directly.
  static QStringList Rows(const libframe::TColumnListBox* list) {
    QStringList rows;
    for (int row = 0; row < list->Count(); ++row)
      rows << list->GetColumnText(row, 0) + u';' + list->GetColumnText(row, 1);
    return rows;
  }
  // The tests call this before Form(), because they expect the rows in the list as soon as the
  // dialog is filled.
  void AutoAccounts(const QByteArray& text) {
    WriteFile(database_->InterfaceFolder + "DATEV_AutoKonten.dat", text);
  }

  accounting::TDatevSettings settings_;
  // The dialog keeps a reference to this object, so it belongs to the fixture and outlives the
  // form of each test.
  FakeDialogs dialogs_;
};

// Two cases break two values at once to pin the order: the missing folder is reported before the
// short adviser number, and the missing abbreviation before the missing client.
TEST_F(DatevSettingsFormTest, SavingChecksTheEditsInOrder) {
  struct Case {
    const char* label;
    std::function<void(QWidget*)> change;
    const char* message;
    int page;
  } cases[] = {
      {"standard folder",
       [](QWidget* f) {
         Child<QCheckBox>(f, "Check_standardPfad")->setChecked(true);
         Edit(f, "Edit_StandardPfad")->clear();
         // A second wrong value on another page; the folder message must still come first.
         Edit(f, "Edit_Datev_Berater")->setText("123");
       },
       "Sie wollen immer das Standard-Verzeichnis verwenden!\nBitte geben Sie dafür das "
       "Standard-Verzeichnis an!",
       1},
      {"adviser of 3 digits", [](QWidget* f) { Edit(f, "Edit_Datev_Berater")->setText("123"); },
       "Die Berater-Nummer muss min. 4-Stellig sein!", 0},
      {"abbreviation",
       [](QWidget* f) {
         Edit(f, "Edit_Datev_DFV")->clear();
         Edit(f, "Edit_Datev_Mandant")->clear();
       },
       "Bitte geben Sie den Namenskürzel(DFV) an!", 0},
      {"carrier", [](QWidget* f) { Edit(f, "Edit_Datev_Datentraeger")->clear(); },
       "Bitte geben Sie die Datentraeger-Nummer ein!", 0},
      {"client", [](QWidget* f) { Edit(f, "Edit_Datev_Mandant")->clear(); },
       "Bitte geben Sie die Mandanten-Nummer ein!", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto form = Form();
    auto* pages = Child<QTabWidget>(form.get(), "PageControl1");
    // Starts on a page that no case expects, so the index checked below proves that the dialog
    // switched to the page of the wrong edit.
    pages->setCurrentIndex(2);
    c.change(form.get());
    form->Button_ExportClick();
    // Exactly one message: saving stops at the first failed check, and the result stays at -1.
    ASSERT_EQ(Texts(), QStringList{c.message});
    EXPECT_EQ(pages->currentIndex(), c.page);
    EXPECT_EQ(form->Result(), -1);
  }
}

// Follows one save through both outputs, the settings and the account file. The line "ohne" has no
// separator, so its text becomes the description, and it is written back as ";ohne".
TEST_F(DatevSettingsFormTest, SavedEditsReachTheSettingsAndTheListItsFile) {
  AutoAccounts("9;neun\r\n10;zehn\r\nohne\r\n");
  auto form = Form();
  // Sorted as text: 10 before 9; a line without ";" has an empty number.
  EXPECT_EQ(Rows(form->List()), (QStringList{";ohne", "10;zehn", "9;neun"}));
  Edit(form.get(), "Edit_Datev_Passwort")->setText("neu1");
  Child<QComboBox>(form.get(), "combo_FilterEA")->setCurrentIndex(2);
  form->Button_ExportClick();
  EXPECT_TRUE(Texts().isEmpty());
  EXPECT_EQ(form->Result(), 1);
  // Starts from default settings, not from settings_, so the unedited values 1234 and "MF" can
  // only have come through the dialog.
  accounting::TDatevSettings taken;
  form->Take(taken);
  EXPECT_EQ(taken.BeraterNr, 1234);
  EXPECT_EQ(taken.Passwort, "neu1");
  EXPECT_EQ(taken.FilterEA, 2);
  EXPECT_EQ(taken.Namenskuerzel, "MF");
  // The file takes the order of the list, not the order in which it was read.
  EXPECT_EQ(ReadFile(database_->InterfaceFolder + "DATEV_AutoKonten.dat"),
            QByteArray(";ohne\r\n10;zehn\r\n9;neun\r\n"));
}

TEST_F(DatevSettingsFormTest, DigitEditsKeepDigitsOnly) {
  auto form = Form();
  QLineEdit* berater = Edit(form.get(), "Edit_Datev_Berater");
  berater->clear();
  QTest::keyClicks(berater, "1a2-3");
  EXPECT_EQ(berater->text(), "123");
  // Pasted text: the letters go and the caret moves back by their number.
  berater->setText("12");
  // The caret stands behind "12"; the insert gives "12ab34" with the caret at 6, and removing two
  // letters moves it to 4.
  berater->setCursorPosition(2);
  berater->insert("ab34");
  EXPECT_EQ(berater->text(), "1234");
  EXPECT_EQ(berater->cursorPosition(), 4);
  // Text set by code passes the same filter as typed keys.
  berater->setText("9x8y");
  EXPECT_EQ(berater->text(), "98");
  QLineEdit* dfv = Edit(form.get(), "Edit_Datev_DFV");
  dfv->clear();
  // The abbreviation edit keeps letters but turns them into capitals.
  QTest::keyClicks(dfv, "ab");
  EXPECT_EQ(dfv->text(), "AB");
}

TEST_F(DatevSettingsFormTest, AddingAnAccountThatIsListedAsksBeforeOverwriting) {
  AutoAccounts("4400;Alt\r\n");
  auto form = Form();
  Edit(form.get(), "Edit_AKontoNr")->setText("4400");
  Edit(form.get(), "Edit_AKontoBeschreibung")->setText("Neu");
  // The answer has to be queued before the click, because the question is asked and answered
  // inside it.
  messages_->QueueAnswer(MessageAnswer::No);
  form->Button_addClick();
  EXPECT_EQ(Texts(), QStringList{"Soll die vorhandene Konto-Nr. 4400 überschrieben werden?"});
  EXPECT_EQ(Rows(form->List()), QStringList{"4400;Alt"});
  messages_->QueueAnswer(MessageAnswer::Yes);
  form->Button_addClick();
  EXPECT_EQ(Rows(form->List()), QStringList{"4400;Neu"});
  Edit(form.get(), "Edit_AKontoNr")->setText("10");
  // A new number needs no question, so no answer is queued. The description edit still holds "Neu"
  // from the last add, and the new row is sorted in as text, 10 before 4400.
  form->Button_addClick();
  EXPECT_EQ(Rows(form->List()), (QStringList{"10;Neu", "4400;Neu"}));

  messages_->Clear();
  // With nothing selected the click gives only this hint, and no question about deleting.
  form->Button_delClick();
  EXPECT_EQ(Texts(),
            QStringList{"Bitte wählen Sie erst die zu\nlöschenden Einträge aus der Liste aus!"});
  // Row 0 is "10;Neu" after the sorting above, so "4400;Neu" is the row that remains.
  form->List()->selectionModel()->select(form->List()->model()->index(0, 0),
                                         QItemSelectionModel::Select);
  messages_->QueueAnswer(MessageAnswer::Yes);
  form->Button_delClick();
  EXPECT_EQ(Rows(form->List()), QStringList{"4400;Neu"});
}

TEST_F(DatevSettingsFormTest, ChartFilesAddOnlyMissingAccounts) {
  AutoAccounts("4400;Alt\r\n");
  auto form = Form();
  // The chart file does not exist yet, so the click must report it by name and leave the list
  // alone.
  form->ChartClick("03");
  EXPECT_EQ(Texts(),
            QStringList{"Die Datev_skr03.dat fehlt!\nBitte wenden Sie sich an den Support!"});
  QDir().mkpath(ProgramFolder + "DATA");
  // Each line tests one rule: 4400 is already listed and keeps "Alt", a line without a separator
  // is dropped, the second 8400 loses to the first, and an empty number is skipped. The byte f6 is
  // "ö" in Windows-1252 and must arrive as that letter in the list.
  WriteFile(ProgramFolder + "DATA/Datev_skr03.dat",
            "4400;Erl\xf6se\r\nkein Trenner\r\n8400;Erl\xf6se "
            "19%\r\n8400;doppelt\r\n;leer\r\n1;eins\r\n");
  messages_->Clear();
  form->ChartClick("03");
  EXPECT_EQ(Texts(), QStringList{"Sollen die fehlenden Automatik-Konten der SKR 03 ihrer Liste "
                                 "hinzugefügt werden?"});
  // Appended behind the present ones, not sorted again.
  EXPECT_EQ(Rows(form->List()), (QStringList{"4400;Alt", "8400;Erlöse 19%", "1;eins"}));
}

TEST_F(DatevSettingsFormTest, TheFolderComesFromTheDialogsWithASlash) {
  auto form = Form();
  dialogs_.answer = "/daten/export";
  form->Button_SelectFolderClick();
  // The dialog opens at the folder now in the edit, which Form() filled from the settings.
  EXPECT_EQ(dialogs_.asked, "/export/");
  EXPECT_EQ(Edit(form.get(), "Edit_StandardPfad")->text(), "/daten/export/");
  // A cancelled choice returns an empty text and must leave the edit as it was, not clear it or
  // turn it into a lone slash.
  dialogs_.answer.clear();
  form->Button_SelectFolderClick();
  EXPECT_EQ(Edit(form.get(), "Edit_StandardPfad")->text(), "/daten/export/");
}

}  // namespace
