// The extended-address dialog on real files: a missing record created from the caller's address
// only on Yes and stored only by Speichern, a project address copied from its customer's
// extended address, headings and protected lines by kind, Speichern held back while the address
// is incomplete, the save and delete outcomes with their messages, unusable files, the links and
// the copy to the clipboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "masterdata/forms/ADRLong.h"
#include "masterdata/tests/AddressFormsFixture.h"

namespace {

using namespace masterdata_test;

// Each case drives a TADRLong against data files provided by the base fixture. It may seed records
// with AddAddress, queues answers in messages_, opens the dialog with InitForAccount, edits lines
// found by object name and then calls Speichern or Loeschen. The outcome is read back through
// Stored() and the recorded messages, so the file is checked as well as the widgets. An answer has
// to be queued before the call that asks, because the question is settled inside that call.
class ADRLongTest : public AddressFormsTest {
 protected:
  // A value-returning helper cannot use an ASSERT macro, so a missing line is reported by name and
  // the null pointer still goes back to the caller.
  QLineEdit* Edit(TADRLong& dialog, const char* name) {
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
  }
  // Lookup is by object name and yields null when nothing matches, so renaming a widget in the
  // dialog means changing the names used here too.
  QToolButton* Button(TADRLong& dialog, const char* name) {
    return dialog.findChild<QToolButton*>(QString::fromLatin1(name));
  }
  QLabel* Label(TADRLong& dialog, const char* name) {
    return dialog.findChild<QLabel*>(QString::fromLatin1(name));
  }
  QString Heading(TADRLong& dialog) { return Label(dialog, "Panel")->text(); }

  // Name3 and Name4 stay unset, which lets a test tell text typed into the dialog from text taken
  // over from the caller's page.
  static TADRLongRecord PageAddress(const char* kind) {
    TADRLongRecord a;
    // This is either a kind letter, such as "D" for account kind 'A', or, when a project is
    // opened, the account number of its customer, such as "10001".
    a.Reference = QString::fromLatin1(kind);
    a.Name1 = QStringLiteral("Firma");
    a.Name2 = QStringLiteral("Meier Haustechnik GmbH & Co. KG, Süd");
    a.Strasse = QStringLiteral("Lindenweg 4");
    a.Ort = QStringLiteral("12345 Musterstadt");
    a.Telefon = QStringLiteral("0123 4567");
    a.Email = QStringLiteral("info@meier.de");
    a.Homepage = QStringLiteral("www.meier.de");
    return a;
  }
};

TEST_F(ADRLongTest, AMissingAddressIsCreatedOnYesFromThePageAndStoredBySpeichern) {
  TADRLong dialog(Services());
  EXPECT_EQ(Heading(dialog), QStringLiteral("Erweiterte Adresseingabe"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  // The blanks around the account number are dropped: " 10001 " appears as "10001" in the Konto
  // line and in the stored record.
  ASSERT_TRUE(dialog.InitForAccount(u'A', QStringLiteral(" 10001 "), PageAddress("D")));
  // This must stop the test on failure, because the next check indexes the first message.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Achtung: Es ist noch keine erweiterte Adresse hinterlegt.\r\n"
                           "Möchten Sie diese jetzt anlegen?"));
  // A child widget reports isVisible() only once its window is shown. Without this call the check
  // that B_Loeschen is hidden would pass whatever the dialog did.
  dialog.show();
  EXPECT_FALSE(Button(dialog, "B_Loeschen")->isVisible());
  EXPECT_TRUE(Button(dialog, "B_Speichern")->isEnabled());
  EXPECT_EQ(Edit(dialog, "Konto")->text(), QStringLiteral("10001"));
  EXPECT_EQ(Edit(dialog, "Name2")->text(), PageAddress("D").Name2);
  EXPECT_TRUE(Stored().empty());  // nothing is written before Speichern

  // The page address has no Name4, so finding this text in the file proves that Speichern stores
  // the edited lines and not just the caller's record.
  Edit(dialog, "Name4")->setText(QStringLiteral("z. Hd. Frau Meier"));
  dialog.Speichern();
  EXPECT_TRUE(dialog.Saved());
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Konto, QStringLiteral("10001"));
  EXPECT_EQ(stored[0].KZ, QStringLiteral("A"));
  EXPECT_EQ(stored[0].Index, 0);
  EXPECT_EQ(stored[0].text["Name2"], PageAddress("D").Name2);
  EXPECT_EQ(stored[0].text["Name4"], QStringLiteral("z. Hd. Frau Meier"));
  EXPECT_EQ(stored[0].text["Telefon"], QStringLiteral("0123 4567"));
  EXPECT_EQ(stored[0].text["Homepage"], QStringLiteral("www.meier.de"));
}

// Refusing to create the record makes InitForAccount return false, and the caller must then not
// show the dialog. Texts(MessageKind::Error) picks out the refusal, apart from the question that
// came before it.
TEST_F(ADRLongTest, CancelAtTheQuestionShowsNoDialog) {
  TADRLong dialog(Services());
  messages_->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_FALSE(dialog.InitForAccount(u'A', QStringLiteral("10001"), PageAddress("D")));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Erweiterte Adresseingabe nicht möglich.")});
  EXPECT_TRUE(Stored().empty());
}

// Two questions come in a fixed order: whether to create the address, then whether to copy the
// customer's. The seeded record differs from the page address in each line it sets, so the stored
// values show which source was used.
TEST_F(ADRLongTest, AProjectAddressCopiesItsCustomersExtendedAddress) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("A"), 0,
             {{"Name1", "Herrn"},
              {"Name2", "Karl Meier-Lüdenscheidt, Inhaber der Fa."},
              {"Strasse", "Am Kamp 7"},
              {"Ort", "54321 Nebenort"},
              {"Email", "karl@meier.de"},
              {"Telefon", "0999 1"}});
  TADRLong dialog(Services());
  messages_->QueueAnswer(MessageAnswer::Yes);
  messages_->QueueAnswer(MessageAnswer::Yes);
  // For a project the Reference names the customer. "10001" leads to the record seeded above, and
  // the same number appears in the second question.
  TADRLongRecord project = PageAddress("10001");
  ASSERT_TRUE(dialog.InitForAccount(u'P', QStringLiteral("P-2024"), project));
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(messages_->Messages()[1].text,
            QStringLiteral("Für den Kunden \"10001\" ist eine erweiterte Adresse vorhanden.\r\n"
                           "Möchten Sie diese als Projektadresse übernehmen?"));
  EXPECT_EQ(Heading(dialog), QStringLiteral("Erweiterte Adresse (Projekt)"));
  EXPECT_EQ(Label(dialog, "lblKonto")->text(), QStringLiteral("Projektnr.:"));
  dialog.Speichern();

  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // The customer's record was added first and stays in the file, so the new project record is the
  // second one.
  const StoredAddress& p = stored[1];
  EXPECT_EQ(p.Konto, QStringLiteral("P-2024"));
  EXPECT_EQ(p.KZ, QStringLiteral("P"));
  // Project addresses are stored under Index 3, whereas an address of kind 'A' gets Index 0.
  EXPECT_EQ(p.Index, 3);
  EXPECT_EQ(p.text["Name2"], QStringLiteral("Karl Meier-Lüdenscheidt, Inhaber der Fa."));
  EXPECT_EQ(p.text["Ort"], QStringLiteral("54321 Nebenort"));
  EXPECT_EQ(p.text["Email"], QStringLiteral("karl@meier.de"));
  // Neither the customer's "0999 1" nor the page's "0123 4567" may turn up here. A null QString
  // equals an empty one, so an empty stored field passes.
  EXPECT_EQ(p.text["Telefon"], QString());  // phones are not taken over
  EXPECT_TRUE(Texts(MessageKind::Information).isEmpty());
}

// The first answer creates the address and the second declines the copy. Declining does not cancel
// the dialog: it opens with Name2 from the page instead of "Kunde".
TEST_F(ADRLongTest, NoToTheCopyTakesTheProjectsOwnAddress) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("A"), 0, {{"Name2", "Kunde"}});
  TADRLong dialog(Services());
  messages_->QueueAnswer(MessageAnswer::Yes);
  messages_->QueueAnswer(MessageAnswer::No);
  ASSERT_TRUE(dialog.InitForAccount(u'P', QStringLiteral("P-2024"), PageAddress("10001")));
  // The kind passed to PageAddress does not matter here, since it changes the Reference alone and
  // Name2 is the same for each.
  EXPECT_EQ(Edit(dialog, "Name2")->text(), PageAddress("D").Name2);
}

// For kind 'A' the Reference picks the heading and the account label, while kind 'P' has its own
// pair even with an empty Reference. Protection locks the name and address lines for "D" but
// leaves "K" editable, as the second and third rows show. For "P" under kind 'A', Name3, Name4 and
// Homepage are disabled.
TEST_F(ADRLongTest, HeadingsLabelsAndLockedLinesByKind) {
  struct Case {
    QChar kind;
    const char* reference;
    bool protectedFlag;
    const char* heading;
    const char* label;
    bool namesReadOnly;
    bool name3Enabled;
  };
  const Case cases[] = {
      {u'A', "D", false, "Erweiterte Adresse (Debitor)", "Debitornr.:", false, true},
      {u'A', "D", true, "Erweiterte Adresse (Debitor)", "Debitornr.:", true, true},
      {u'A', "K", true, "Erweiterte Adresse (Kreditor)", "Kreditornr.:", false, true},
      {u'A', "P", false, "Erweiterte Adresse (Personal)", "Personalnr.:", false, false},
      {u'P', "", false, "Erweiterte Adresse (Projekt)", "Projektnr.:", false, true},
  };
  for (const Case& c : cases) {
    // The std::string operand turns the addition into a concatenation, and the suffix tells the
    // two "D" rows apart in a failure report.
    SCOPED_TRACE(c.heading + std::string(c.protectedFlag ? " protected" : ""));
    TADRLong dialog(Services());
    dialog.SetProtected(c.protectedFlag);
    // No row saves anything, so account "1000" still has no record and each row is asked the
    // creation question once.
    messages_->QueueAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(dialog.InitForAccount(c.kind, QStringLiteral("1000"), PageAddress(c.reference)));
    EXPECT_EQ(Heading(dialog), QString::fromUtf8(c.heading));
    EXPECT_EQ(Label(dialog, "lblKonto")->text(), QString::fromUtf8(c.label));
    for (const char* name : {"Name1", "Name2", "Name3", "Name4", "Strasse", "Ort"})
      EXPECT_EQ(Edit(dialog, name)->isReadOnly(), c.namesReadOnly) << name;
    // Disabled is checked apart from read-only: a read-only line can still take the focus and have
    // its text copied, a disabled one cannot.
    for (const char* name : {"Name3", "Name4", "Homepage"})
      EXPECT_EQ(Edit(dialog, name)->isEnabled(), c.name3Enabled) << name;
    EXPECT_TRUE(Edit(dialog, "Konto")->isReadOnly());
    // The phone line is locked in each of these kinds, although its value is still stored when a
    // new address is saved.
    EXPECT_FALSE(Edit(dialog, "Telefon")->isEnabled());
  }
}

// The record already exists, so InitForAccount asks nothing and no answer is queued. A street made
// only of blanks counts as empty, which is why "   " with a valid town disables the buttons.
TEST_F(ADRLongTest, SpeichernWaitsForStreetAndTown) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("A"), 0,
             {{"Name2", "Meier"}, {"Strasse", "Weg 1"}, {"Ort", "12345 Ort"}});
  struct Case {
    const char* strasse;
    const char* ort;
    bool enabled;
  };
  const Case cases[] = {
      {"Weg 1", "12345 Ort", true},
      {"   ", "12345 Ort", false},
      {"Weg 1", "", false},
      {"", "", false},
  };
  // One dialog serves all rows. That works because each row sets both lines, so nothing carries
  // over from the row before.
  TADRLong dialog(Services());
  ASSERT_TRUE(dialog.InitForAccount(u'A', QStringLiteral("10001"), PageAddress("D")));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.strasse) + "/" + c.ort);
    Edit(dialog, "Strasse")->setText(QString::fromUtf8(c.strasse));
    Edit(dialog, "Ort")->setText(QString::fromUtf8(c.ort));
    // setText() does not emit editingFinished, the signal that follows a user leaving the line, so
    // it is sent by hand to trigger the check.
    emit Edit(dialog, "Ort")->editingFinished();
    EXPECT_EQ(Button(dialog, "B_Speichern")->isEnabled(), c.enabled);
    // Deleting is held back under the same condition as saving, even though the record is in the
    // file.
    EXPECT_EQ(Button(dialog, "B_Loeschen")->isEnabled(), c.enabled);
  }
}

// Hiding a window takes the focus from its line edit, which then emits editingFinished. During
// destruction this can happen after the derived dialog's own members are gone, so a handler that
// still ran would touch destroyed state. The test has no final expectation: it passes if reset()
// returns normally.
TEST_F(ADRLongTest, ClosingWithTheFocusInALineIsSafe) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("A"), 0,
             {{"Strasse", "Weg 1"}, {"Ort", "12345 Ort"}});
  // Holding the dialog by pointer lets the test choose the moment of destruction, while the line
  // still has the focus.
  auto dialog = std::make_unique<TADRLong>(Services());
  ASSERT_TRUE(dialog->InitForAccount(u'A', QStringLiteral("10001"), PageAddress("D")));
  dialog->show();
  QApplication::setActiveWindow(dialog.get());
  Edit(*dialog, "Ort")->setFocus();
  // A line edit gets the real focus only in an active window, so the test waits for activation
  // before destroying the dialog.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  dialog.reset();
}

// The reminder concerns accounts with a master address, so both 'A' rows expect it and the project
// row expects no information message. Each row edits an existing record, so opening the dialog
// asks nothing.
TEST_F(ADRLongTest, SavingAnAddressAsksToCheckTheMasterAddressAProjectNot) {
  struct Case {
    QChar kind;
    const char* account;
    const char* reference;
    int index;
    bool message;
  };
  const Case cases[] = {
      {u'A', "70001", "K", 0, true},
      {u'A', "1001", "P", 0, true},
      {u'P', "P-1", "", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    // The message recorder is shared by all rows. Without clearing it, the project row would still
    // see the reminder from the row before.
    messages_->Clear();
    const QString account = QString::fromLatin1(c.account);
    const QString kz = QString(c.kind);
    AddAddress(account, kz, c.index, {{"Strasse", "Weg 1"}, {"Ort", "12345 Ort"}});
    TADRLong dialog(Services());
    ASSERT_TRUE(dialog.InitForAccount(c.kind, account, PageAddress(c.reference)));
    dialog.show();
    EXPECT_TRUE(Button(dialog, "B_Loeschen")->isVisible());
    Edit(dialog, "Name1")->setText(QStringLiteral("Neu"));
    dialog.Speichern();
    EXPECT_TRUE(dialog.Saved());
    EXPECT_EQ(Texts(MessageKind::Information),
              c.message ? QStringList{QStringLiteral(
                              "Bitte prüfen Sie die Stammadresse auf vorgenommene Änderungen.")}
                        : QStringList{});
    // Records of earlier rows remain in the file, so the check filters by account instead of
    // relying on a position.
    for (const StoredAddress& a : Stored()) {
      if (a.Konto == account) {
        EXPECT_EQ(a.text["Name1"], QStringLiteral("Neu"));
      }
    }
  }
}

// The tap answers one chosen operation with status 84 and returns no value for the others, so
// lookups and reads go on as usual. The dialog has to put that status into its message, report
// Saved() as false and leave the record as it was.
TEST_F(ADRLongTest, EngineRefusalsAreShownWithTheirStatus) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("A"), 0,
             {{"Name1", "Alt"}, {"Strasse", "Weg 1"}, {"Ort", "12345 Ort"}});
  {
    TADRLong dialog(Services());
    ASSERT_TRUE(dialog.InitForAccount(u'A', QStringLiteral("10001"), PageAddress("D")));
    Edit(dialog, "Name1")->setText(QStringLiteral("Neu"));
    // The tap is set after InitForAccount, so the refusal meets the save itself and not the
    // loading of the address.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kUpdate) return 84;
      return std::nullopt;
    });
    dialog.Speichern();
    EXPECT_FALSE(dialog.Saved());
  }
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Daten konnten nicht gespeichert werden (84).")});
  EXPECT_EQ(Stored()[0].text["Name1"], QStringLiteral("Alt"));

  // The save error must be cleared first, or the list compared after the delete would hold two
  // messages.
  messages_->Clear();
  {
    TADRLong dialog(Services());
    ASSERT_TRUE(dialog.InitForAccount(u'A', QStringLiteral("10001"), PageAddress("D")));
    // Opening an existing record asks nothing, so this Yes is used by the confirmation in
    // Loeschen.
    messages_->QueueAnswer(MessageAnswer::Yes);
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kDelete) return 84;
      return std::nullopt;
    });
    dialog.Loeschen();
    EXPECT_FALSE(dialog.Saved());
  }
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Daten konnten nicht gelöscht werden (84).")});
  EXPECT_EQ(Stored().size(), 1u);
}

// The second record has the same account and Index but kind "e". It must survive, which shows that
// the deletion also goes by KZ. The first call is cancelled and leaves both records, and the
// second asks afresh.
TEST_F(ADRLongTest, LoeschenDeletesOnlyAfterYes) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("A"), 0,
             {{"Strasse", "Weg 1"}, {"Ort", "12345 Ort"}});
  AddAddress(QStringLiteral("10001"), QStringLiteral("e"), 0, {{"Email", "x@y.de"}});
  TADRLong dialog(Services());
  ASSERT_TRUE(dialog.InitForAccount(u'A', QStringLiteral("10001"), PageAddress("D")));
  messages_->QueueAnswer(MessageAnswer::Cancel);
  dialog.Loeschen();
  EXPECT_EQ(Stored().size(), 2u);
  messages_->QueueAnswer(MessageAnswer::Yes);
  dialog.Loeschen();
  // Saved() is true after a deletion as well, so a caller cannot read it as proof that the record
  // still exists.
  EXPECT_TRUE(dialog.Saved());
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].KZ, QStringLiteral("e"));
}

// Two failures are kept apart: a well-formed data file built from another table's schema, where a
// reorganisation is advised, and a file of plain 'x' bytes, which gets the general message.
TEST_F(ADRLongTest, AnUnusableFileShowsItsMessageAndNoDialog) {
  struct Case {
    bool wrongLayout;
    const char* message;
  };
  const Case cases[] = {
      {true,
       "Achtung: Es wurde festgestellt, dass die vorliegende Datenbankdatei für\r\n"
       "erweiterte Adressen nicht verwendet werden kann.\r\n"
       "Bitte führen Sie eine Reorganisation der Adressen durch.\r\n"
       "Anschließend können Sie die erweiterten Adressen verwenden."},
      {false, "Es ist ein Fehler aufgetreten, die erw. Adressen sind nicht verfügbar."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    messages_->Clear();
    // The file of the previous row or of the fixture has to go first, so that each row starts from
    // its own unusable file.
    controll_test::RemoveDataFile(AddressFile());
    if (c.wrongLayout) {
      CreateDataFile(Schema("ZAD_Table"), AddressFile().toStdString());
    } else {
      // The QFile is local to this block, so its destructor writes out and closes the data before
      // the dialog opens the file.
      QFile file(AddressFile());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(4096, 'x'));
    }
    TADRLong dialog(Services());
    EXPECT_FALSE(dialog.InitForAccount(u'A', QStringLiteral("10001"), PageAddress("D")));
    EXPECT_EQ(Texts(MessageKind::Error), QStringList{QString::fromUtf8(c.message)});
  }
}

TEST_F(ADRLongTest, LabelsOpenOnlyTheLinksTheyMayOpen) {
  struct Case {
    const char* email;
    const char* homepage;
    std::vector<const char*> opened;
  };
  const Case cases[] = {
      {"info@meier.de", "www.meier.de", {"mailto:info@meier.de", "http://www.meier.de"}},
      {"a@b.de?attach=/etc/passwd", "javascript:alert(1)", {"mailto:a@b.de%3Fattach=/etc/passwd"}},
      {"", "file:///etc/passwd", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    links_.opened.clear();
    TADRLong dialog(Services());
    messages_->QueueAnswer(MessageAnswer::Yes);
    TADRLongRecord address = PageAddress("K");
    address.Email = QString::fromUtf8(c.email);
    address.Homepage = QString::fromUtf8(c.homepage);
    ASSERT_TRUE(dialog.InitForAccount(u'A', QStringLiteral("70001"), address));
    dialog.show();
    for (const char* label : {"lblEmail", "lblHomepage"}) {
      QLabel* l = Label(dialog, label);
      QTest::mouseClick(l, Qt::LeftButton);
    }
    std::vector<std::string> opened;
    // Comparing the fully encoded form makes the %3F escape part of the expectation.
    for (const QUrl& url : links_.opened)
      opened.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    // Building std::string values compares the text of the links, where the const char* entries
    // would compare by pointer.
    EXPECT_EQ(opened, std::vector<std::string>(c.opened.begin(), c.opened.end()));
    // The hand cursor has to match whether there is a mail address: it is expected for the first
    // two rows and not for the empty one.
    EXPECT_EQ(Label(dialog, "lblEmail")->cursor().shape() == Qt::PointingHandCursor, *c.email != 0);
  }
}

TEST_F(ADRLongTest, TheClipboardTakesTheSixLinesAsEdited) {
  TADRLong dialog(Services());
  messages_->QueueAnswer(MessageAnswer::Yes);
  ASSERT_TRUE(dialog.InitForAccount(u'A', QStringLiteral("10001"), PageAddress("D")));
  // The clipboard starts with a full address under Reference "D". Anything left over from it, such
  // as the phone number or mail address, would show up in the comparison.
  clipboard_.Set(PageAddress("D"));
  Edit(dialog, "Name3")->setText(QStringLiteral("Abteilung Einkauf"));
  dialog.CopyToClipboard();
  // Fields not set here stay empty on purpose: Telefon, Email and Homepage are not among the six
  // lines, and Name4 is one of them but has no text.
  TADRLongRecord expected;
  expected.Reference = QStringLiteral("N");
  expected.Name1 = PageAddress("D").Name1;
  expected.Name2 = PageAddress("D").Name2;
  expected.Name3 = QStringLiteral("Abteilung Einkauf");
  expected.Strasse = PageAddress("D").Strasse;
  expected.Ort = PageAddress("D").Ort;
  EXPECT_EQ(clipboard_.Record(), expected);
  EXPECT_TRUE(clipboard_.HoldsAddress());
}

}  // namespace
