// The take-over wizard offscreen on a program root: the program folder from the host's settings
// file or the path page, the start values per kind, the number page's checks, the question after a
// change of the program folder, the merge page, and the staff numbers of every group.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "WizardFixture.h"
#include "phoneplugin/core/Assistent.h"
#include "phoneplugin/forms/Oberflaeche.h"

using namespace phoneplugin;
using namespace phoneplugin_test;

namespace {

// Clicks through the real form by the object names of its widgets and checks the page it stands
// on, its messages and the address file. Make builds and shows a wizard, StartNew leads it past
// the first two pages, and the base class reads back the outcome. messages_ and the files under
// Root() outlast a single wizard, so a test that makes several has to clear the messages and
// reckon with what earlier rounds wrote. A question is answered from a queue, so the answer must
// be queued before the click that raises it.
class WizardTest : public WizardRootTest {
 protected:
  // The folder callback captures this fixture, so the form has to be gone before the fixture is;
  // the callers hold it in a local variable. With withSettings the path of Root() goes into the
  // settings in host_ first, and the wizard begins on the information page. Without it the wizard
  // finds what an earlier call or wizard left there.
  std::unique_ptr<TForm_Haupt> Make(std::vector<TDaten> entries, bool withSettings = true) {
    if (withSettings) {
      // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
      // function that returns one.
      EXPECT_TRUE(WriteProgPfad(host_.path(), Root()));
    }
    TWizardServices services;
    services.HostDir = host_.path();
    services.SchemaDir = QCoreApplication::applicationDirPath() + "/schema/";
    services.Messages = messages_;
    // Takes the place of a folder dialog, which would wait for a user: it records the caption and
    // answers chosen_.
    services.ChooseFolder = [this](QWidget*, const QString& caption, const QString&) {
      chooserCaption_ = caption;
      return chosen_;
    };
    auto wizard = std::make_unique<TForm_Haupt>(std::move(entries), std::move(services));
    // show() returns at once where exec() would wait. The form has to be shown all the same, since
    // isVisible() of a child is false as long as its window is hidden.
    wizard->show();
    return wizard;
  }
  template <typename T>
  static T* Find(TForm_Haupt& w, const char* name) {
    // findChild matches type and name together, so a widget of another class under the same name
    // counts as missing.
    T* child = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // QAbstractButton covers push buttons, radio buttons and check boxes alike. click() does nothing
  // on a disabled button, so a locked choice stays as it was.
  static void Click(TForm_Haupt& w, const char* name) { Find<QAbstractButton>(w, name)->click(); }
  static void SetText(TForm_Haupt& w, const char* name, const QString& text) {
    Find<QLineEdit>(w, name)->setText(text);
  }
  static QString Text(TForm_Haupt& w, const char* name) {
    // The label is looked for without Find, because its absence is no failure: the name may belong
    // to a line edit.
    if (auto* label = w.findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
    return Find<QLineEdit>(w, name)->text();
  }
  // From the information page through the kind page, numbering by hand or automatic.
  static void StartNew(TForm_Haupt& w, int typ, bool automatik) {
    // A failed ASSERT ends this function but not the calling test.
    ASSERT_EQ(w.Page(), TForm_Haupt::kInfo);
    Click(w, "Btn_Next");
    ASSERT_EQ(w.Page(), TForm_Haupt::kArt);
    Find<QComboBox>(w, "Typ")->setCurrentIndex(typ);
    Click(w, automatik ? "Wahl_auto" : "Wahl_man");
    // Numbering by hand leads to the number page. Automatic numbering starts the export within
    // this click: it stops at the merge page when a similar address is stored, and otherwise can
    // have written every entry by the time StartNew returns.
    Click(w, "Btn_Next");
  }

  // Holds the settings file; being no program folder itself, it also serves as the wrong path.
  QTemporaryDir host_;
  QString chosen_;  // what the folder selection answers
  QString chooserCaption_;
};

TEST_F(WizardTest, WithoutSettingsTheWizardAsksForTheProgramFolder) {
  {
    auto w = Make({Entry("Eva", "Klein")}, false);
    EXPECT_FALSE(w->Ende());
    EXPECT_EQ(w->windowTitle(), "KlickTel 2 Werkora - Adressübernahme");
    EXPECT_EQ(w->Page(), TForm_Haupt::kPfad);
    EXPECT_EQ(Texts(), QStringList{"Bitte geben Sie den Werkora Pfad an!"});
    EXPECT_EQ(Text(*w, "Pfad"), "Bitte geben Sie den Werkora Pfad an!");
    EXPECT_TRUE(Find<QLabel>(*w, "Achtung1")->isVisible());

    // A folder without the suite's database: the error, the page stays.
    messages_->Clear();
    SetText(*w, "Pfad", host_.path());
    Click(*w, "Btn_Next");
    EXPECT_EQ(w->Page(), TForm_Haupt::kPfad);
    EXPECT_EQ(Texts(), QStringList{"ACHTUNG : Datenbank konnte nicht geladen werden!\n\tBitte "
                                   "korrigieren Sie die Pfadangaben!"});

    // The folder selection's choice, with its separator.
    chosen_ = root_.path();
    // root_.path() has no separator at its end and Root() has one, so the comparison below shows
    // that the form appends it.
    Click(*w, "HolePfad");
    EXPECT_EQ(chooserCaption_, "Importverzeichnis wählen");
    EXPECT_EQ(Text(*w, "Pfad"), Root());
    // The warning goes as soon as the edit holds a usable folder, before Next is pressed.
    EXPECT_FALSE(Find<QLabel>(*w, "Achtung1")->isVisible());
    Click(*w, "Btn_Next");
    EXPECT_EQ(w->Page(), TForm_Haupt::kInfo);
    // No main program waits for an address: only the creation can be chosen.
    EXPECT_FALSE(Find<QRadioButton>(*w, "Wahl_erweit")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(*w, "Wahl_neu")->isChecked());
  }
  // The folder chosen is remembered for the next export.
  EXPECT_EQ(ReadProgPfad(host_.path()), Root());
  messages_->Clear();
  // Again without settings from Make: the folder can come only from what the first wizard, gone
  // with its block, wrote to host_.
  auto again = Make({Entry("Eva", "Klein")}, false);
  EXPECT_EQ(again->Page(), TForm_Haupt::kInfo);
  EXPECT_EQ(Texts(), QStringList{});
}

TEST_F(WizardTest, TheInfoFileOffersTheCompletion) {
  // With a valid time in the second line, the third decides: a name there gets the completion
  // offered and preselected, while 0 brings the message. A second line that is no time, such as
  // "gestern", withdraws the offer without a word.
  const struct {
    const char* name;
    QByteArray content;  // empty: no file
    bool offered;
    const char* message;
  } cases[] = {
      {"no file", {}, false, nullptr},
      {"a socket", "Werkora\r\n29.12.2026 08:21:06\r\nwerkora-adressen\r\n", true, nullptr},
      {"no window", "Werkora\r\n29.12.2026 08:21:06\r\n0\r\n", false,
       "Die Informationsdatei von Werkora ist ungültig!\nBitte wiederholen Sie den Vorgang in "
       "Werkora!"},
      {"no time", "Werkora\r\ngestern\r\nwerkora-adressen\r\n", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    QFile::remove(Root() + "klicktel.tmp");
    if (!c.content.isEmpty()) {
      // The file object ends with this block, which flushes and closes it before the wizard reads
      // the file.
      QFile file(Root() + "klicktel.tmp");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
    }
    auto w = Make({Entry("Eva", "Klein")});
    ASSERT_EQ(w->Page(), TForm_Haupt::kInfo);
    auto* erweit = Find<QRadioButton>(*w, "Wahl_erweit");
    EXPECT_EQ(erweit->isEnabled(), c.offered);
    EXPECT_EQ(erweit->isChecked(), c.offered);
    // The two radio buttons are alternatives, so the creation is preselected exactly when the
    // completion is not offered.
    EXPECT_EQ(Find<QRadioButton>(*w, "Wahl_neu")->isChecked(), !c.offered);
    EXPECT_EQ(Texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
  }
}

TEST_F(WizardTest, StartValuesFollowTheKindAndTheNumberingIsChecked) {
  auto w = Make({Entry("Eva", "Klein")});
  Click(*w, "Btn_Next");
  auto* typ = Find<QComboBox>(*w, "Typ");
  auto* start = Find<QLineEdit>(*w, "Startwert");
  EXPECT_FALSE(start->isEnabled());  // by hand at first
  // Neighbouring steps differ, as setCurrentIndex() signals no change for the index already set.
  // kDebitor comes twice, once after 70000 and once after 1: both lie outside 10000 to 69999, so
  // the start value returns to 10000 from above and from below.
  const std::pair<int, const char*> steps[] = {
      {kKreditor, "70000"}, {kDebitor, "10000"}, {kPersonal, "1"}, {kDebitor, "10000"}};
  for (const auto& [kind, value] : steps) {
    typ->setCurrentIndex(kind);
    EXPECT_EQ(start->text(), value) << kind;
  }
  Click(*w, "Wahl_auto");
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(Find<QRadioButton>(*w, "Wahl_man")->isChecked());
  // The start value is still a valid 10000, so the step of 0 is the one error in the message.
  SetText(*w, "Schrittwert", "0");
  Click(*w, "Btn_Next");
  EXPECT_EQ(w->Page(), TForm_Haupt::kArt);
  EXPECT_EQ(Texts(), QStringList{"Fehlende bzw. falsche Angaben : \n  Bitte den Schrittwert der "
                                 "IDs festlegen (min. 1)!\n"});
}

TEST_F(WizardTest, TheNumberPageRefusesNumbersOutsideTheRangeAndTakenOnes) {
  Store("D", 10000);
  auto w = Make({Entry("Anna", "Eins", "Firma Eins"), Entry("Bert", "Zwei")});
  StartNew(*w, kDebitor, false);
  ASSERT_EQ(w->Page(), TForm_Haupt::kId);
  EXPECT_EQ(Text(*w, "Label_Datensatz"), "Datensatz 1 von 2");
  EXPECT_EQ(Text(*w, "Label_Typ"), "Typ : Debitor");
  // First name and name are joined in the second name line; the company goes into the third.
  EXPECT_EQ(Text(*w, "Edit_N2"), "Anna Eins");
  EXPECT_EQ(Text(*w, "Edit_N3"), "Firma Eins");
  EXPECT_EQ(Find<QPushButton>(*w, "Btn_Next")->text(), "Übernehmen");

  // One number per reason: nothing typed, 5000 below the range, 10000 taken by the record stored
  // above. A refusal keeps the first entry current, and the last row leaves 10000 in the edit,
  // from which Btn_nextID goes on to 10001.
  const struct {
    const char* id;
    const char* message;
  } refused[] = {
      {"", "Bitte eine ID angeben!"},
      {"5000",
       "Die ID liegt nicht im zulässigen Bereich!\nDebitoren dürfen nur ID´s zwischen\n10.000 und "
       "69.999 haben!"},
      {"10000", "ID schon vergeben!\nBitte wählen Sie eine andere ID!"},
  };
  for (const auto& c : refused) {
    messages_->Clear();
    SetText(*w, "Edit_ID", c.id);
    Click(*w, "Btn_Next");
    EXPECT_EQ(w->Page(), TForm_Haupt::kId) << c.id;
    EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(c.message)}) << c.id;
  }
  Click(*w, "Btn_nextID");
  EXPECT_EQ(Text(*w, "Edit_ID"), "10001");
  Click(*w, "Btn_Next");
  // Read through the test's own view, so the record has to be in the file and not just in the
  // form.
  EXPECT_EQ(Stored("D", 10001, "Bezeichn"), "Anna Eins");
  EXPECT_EQ(Stored("D", 10001, "Key"), "Eins, Anna");

  // The number written in this run is taken; the edited name is what is written.
  ASSERT_EQ(w->Page(), TForm_Haupt::kId);
  EXPECT_EQ(Text(*w, "Label_Datensatz"), "Datensatz 2 von 2");
  messages_->Clear();
  SetText(*w, "Edit_N2", "Bert Zweiter");
  // 10001 was free when the wizard opened; the check has to see what the wizard's own previous
  // step wrote.
  SetText(*w, "Edit_ID", "10001");
  Click(*w, "Btn_Next");
  EXPECT_EQ(Texts(), QStringList{"ID schon vergeben!\nBitte wählen Sie eine andere ID!"});
  SetText(*w, "Edit_ID", "10002");
  Click(*w, "Btn_Next");
  EXPECT_EQ(Stored("D", 10002, "Bezeichn"), "Bert Zweiter");
  EXPECT_EQ(Texts().last(), "Es wurden alle Datensätze exportiert!");
  // With the last entry written the dialog closes itself and reports Accepted.
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), QDialog::Accepted);
}

TEST_F(WizardTest, AnotherProgramFolderAfterWritesAsksToExportAgain) {
  // A second program folder on the same data.
  const QString other = Root() + "zweit/";
  QDir().mkpath(other + "SYSTEM");
  QFile ddf(other + "SYSTEM/DDF_DIR");
  ASSERT_TRUE(ddf.open(QIODevice::WriteOnly));
  // The first line names the fixture's data directory itself, where the fixture's own file has a
  // relative path, so both program folders lead to the same address file.
  ddf.write(DataPath().toUtf8() + "\r\nWERKORA\r\n");
  ddf.close();

  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    messages_->Clear();
    // Make writes Root() to the settings again, so typing the other folder is a change in both
    // rounds.
    auto w = Make({Entry("Anna", "Eins"), Entry("Bert", "Zwei")});
    StartNew(*w, kDebitor, false);
    // Both rounds write into the same file: the No round uses up 10000, so the Yes round needs
    // another free number.
    SetText(*w, "Edit_ID", answer == MessageAnswer::No ? "10000" : "10010");
    Click(*w, "Btn_Next");
    ASSERT_TRUE(w->Entries()[0].Erledigt);
    // The second entry is still open, so the wizard has not closed itself and the way back to the
    // settings remains.
    Click(*w, "Btn_Back");
    ASSERT_EQ(w->Page(), TForm_Haupt::kArt);
    Click(*w, "Btn_settings");
    ASSERT_EQ(w->Page(), TForm_Haupt::kPfad);
    SetText(*w, "Pfad", other);
    messages_->QueueAnswer(answer);
    Click(*w, "Btn_Next");
    EXPECT_EQ(Texts().last(),
              "Sie haben die Datenbank gewechselt,\naber bereits Datensätze exportiert,\nwollen "
              "Sie alle Datensätze erneut exportieren?");
    // Yes starts over: the marks and numbers of all entries are reset, "-1" standing for no
    // number, and the information page comes up. No keeps the mark of the written entry and
    // returns to the kind page.
    if (answer == MessageAnswer::Yes) {
      EXPECT_EQ(w->Page(), TForm_Haupt::kInfo);
      for (const TDaten& d : w->Entries()) {
        EXPECT_FALSE(d.Erledigt);
        EXPECT_EQ(d.ID, "-1");
      }
    } else {
      EXPECT_EQ(w->Page(), TForm_Haupt::kArt);
      EXPECT_TRUE(w->Entries()[0].Erledigt);
    }
  }
}

TEST_F(WizardTest, TheMergePageOffersTheStoredAddress) {
  Store("D", 10000, {{"Bezeichn", "Bäckerei Schmidt"}, {"Ort", "12345 Musterstadt"}});
  TDaten entry = Entry("", "", "Schmidt", "12345", "Musterstadt");
  entry.Telefon = "0123 11";
  entry.Telefax = "0123 99";
  // The rounds build on one another, so their order matters. The first writes nothing, the second
  // puts the fax into 10000, and the third adds 10001 and leaves 10000 alone; the fax expected
  // there is the one from the second round. Were the third to run earlier, 10001 would be a
  // further match for the others.
  const struct {
    const char* choice;
    QStringList accounts;
    const char* telefax;
  } cases[] = {
      {"Wahl_ignore", {"10000"}, ""},
      // Only the fax row checked: only the fax is written.
      {"Wahl_choose", {"10000"}, "0123 99"},
      // The search goes on, finds nothing more, and the entry is created.
      {"Wahl_neu2", {"10000", "10001"}, "0123 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    messages_->Clear();
    auto w = Make({entry});
    // The export runs into the stored address at once: "Schmidt" is part of "Bäckerei Schmidt" and
    // the town agrees.
    StartNew(*w, kDebitor, true);
    ASSERT_EQ(w->Page(), TForm_Haupt::kEdit);
    EXPECT_EQ(Texts(), QStringList{"Es wurde ein doppelter Datensatz gefunden!"});
    EXPECT_EQ(Text(*w, "Label_WR_ID"), "10000");
    // One row per field: the check mark in column 0, the label in 1, the entry's value in 2 and
    // the stored value in 3.
    auto* list = Find<QTableWidget>(*w, "ListView1");
    ASSERT_EQ(list->rowCount(), 11);
    EXPECT_EQ(list->item(2, 1)->text(), "Name 3");
    EXPECT_EQ(list->item(2, 2)->text(), "Schmidt");
    EXPECT_EQ(list->item(1, 3)->text(), "Bäckerei Schmidt");
    EXPECT_EQ(list->item(6, 0)->checkState(), Qt::Checked);  // a telephone the stored lacks
    EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Unchecked);
    auto* all = Find<QCheckBox>(*w, "Check_all");
    all->click();
    EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Checked);
    // The second click clears every row, the preset telephone included. The fax is ticked after
    // it, since in the other order this click would clear the fax too.
    all->click();
    list->item(7, 0)->setCheckState(Qt::Checked);
    Click(*w, c.choice);
    // The check marks matter to Wahl_choose alone, so the list is locked under the other choices.
    EXPECT_EQ(list->isEnabled(), QLatin1String(c.choice) == u"Wahl_choose");
    Click(*w, "Btn_Next");
    // There is a single entry, so each of the three choices ends the export.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Accounts("D"), c.accounts);
    EXPECT_EQ(Stored("D", 10000, "Telefax"), c.telefax);
    EXPECT_EQ(Stored("D", 10000, "Telefon"), "");
    EXPECT_EQ(Stored("D", 10000, "Bezeichn"), "Bäckerei Schmidt");
  }
}

TEST_F(WizardTest, StaffNumbersOfEveryGroupAreTaken) {
  // The staff view shows only group "M"; a number of another group is taken all the same.
  Store("P", 1, {{"MArt", "X"}, {"Bezeichn", "Werkstatt"}});
  Store("P", 2, {{"MArt", "M"}});
  auto w = Make({Entry("Carl", "Drei")});
  // The form supplies the start value 1 for staff: 1 and 2 are passed over with a message each,
  // and Carl gets 3. No stored address resembles his, so the whole export runs inside this call.
  StartNew(*w, kPersonal, true);
  EXPECT_EQ(Texts(), (QStringList{"Die ID : 1 ist schon vergeben!\nDiese ID wird übersprungen!",
                                  "Die ID : 2 ist schon vergeben!\nDiese ID wird übersprungen!",
                                  "Es wurden alle Datensätze exportiert!"}));
  // The fixture's view filters by kind letter and not by group, so both stored records are listed.
  EXPECT_EQ(Accounts("P"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Stored("P", 3, "Bezeichn"), "Carl Drei");
  EXPECT_EQ(Stored("P", 1, "Bezeichn"), "Werkstatt");
}

}  // namespace
