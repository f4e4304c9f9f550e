// The document management window offscreen on a firm's database: the start by the entry's
// account, closing while editing, "Programm starten" and its questions, dropped files and the
// file dialogs of the name and the letter's forms.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "IniFile.h"
#include "MessageService.h"
#include "OfficeDocument.h"
#include "UserRegistry.h"
#include "archive/core/DocumentData.h"
#include "archive/forms/DokumentenForm.h"
#include "archive/forms/FKTSearch.h"
#include "core/ArchiveFixture.h"

namespace {

using archive::TDocView;
using archive_test::DocumentRegisterTest;

class DokumentenFormTest : public DocumentRegisterTest {
 protected:
  std::unique_ptr<archive::TDokumentenverwaltung> Open(const QString& kind = {},
                                                       const QString& account = {}) {
    data_ = std::make_unique<archive::TDocumentData>(
        windowValues_, *messages_, QCoreApplication::applicationDirPath() + "/schema/");
    windowValues_.RootDir = Root();
    EXPECT_TRUE(data_->OpenDataSet("1", "Standard"));
    archive::TDokumentenServices s;
    s.messages = messages_;
    s.OpenAndWait = [this](const QString& file) {
      opened_ << file;
      return true;
    };
    s.DefaultProgram = [this](const QString&) { return defaultProgram_; };
    s.ChooseProject = [this](QWidget*, TBTRVTable&) { return chosenProject_; };
    s.positionFile = positionFile_;
    s.mailFolder = mailFolder_;
    s.ShowProperties = [this](const QString& f) { return Record("Eigenschaften", f); };
    s.OpenFile = [this](const QString& f) { return Record("Std", f); };
    s.OpenWith = [this](QWidget*, const QString& f) { return Record("Mit", f); };
    s.ChooseFile = [this](QWidget*, const archive::TFileChoice& c) {
      choices_.push_back(c);
      return chosenFile_;
    };
    s.FileTypes = [] {
      return QStringList{".doc?w.desktop?Word-Dokument?w %f", ".pdf?p.desktop?PDF-Dokument?p %f"};
    };
    auto w = std::make_unique<archive::TDokumentenverwaltung>(nullptr, *data_, std::move(s));
    w->SetHeaderFooter(QString(80, 'k'), "Fuss");
    if (!kind.isEmpty() && !account.isEmpty()) w->SetAccountFilter(kind, account);
    w->Start();
    return w;
  }
  QStringList TopLevel(const archive::TDokumentenverwaltung& w) {
    QStringList out;
    const QTreeWidgetItem* root = w.Tree()->topLevelItem(0);
    out << root->text(0);
    for (int i = 0; i < root->childCount(); ++i) out << root->child(i)->text(0);
    return out;
  }

  libframe::TLibraryValues windowValues_;
  std::unique_ptr<archive::TDocumentData> data_;
  QStringList opened_;
  QString defaultProgram_ = "org.example.Writer.desktop";
  QString chosenProject_;
  QString positionFile_;
  QString mailFolder_;
  QStringList fileCalls_;
  std::vector<archive::TFileChoice> choices_;
  QString chosenFile_;
  bool Record(const QString& what, const QString& file) {
    fileCalls_ << what + ' ' + file;
    return true;
  }
};

TEST_F(DokumentenFormTest, StartsOnTheEntrysAccountOrOnAllDocuments) {
  Add({{"K", "70001", "LIEF", "", "Rechnung", "1", "r.pdf", "Lieferant", ""},
       {"K", "70002", "ANDER", "", "Rechnung", "1", "s.pdf", "Anderer", ""},
       {"D", "10001", "KUNDE", "", "Angebot", "1", "a.odt", "Kunde", ""}});
  {
    auto w = Open("K", "70001");
    auto* filter = w->findChild<QToolButton*>("dxbbNurKonto");
    EXPECT_FALSE(filter->isHidden());
    EXPECT_EQ(filter->text(), "Nur Kreditor 70001");
    EXPECT_TRUE(filter->isChecked());
    EXPECT_EQ(TopLevel(*w), (QStringList{"Lieferanten", "70001 | Lieferant"}));
    auto* windowsMode = w->findChild<QToolButton*>("dxbbWindowsModus");
    EXPECT_TRUE(windowsMode->isChecked());
    EXPECT_FALSE(windowsMode->isEnabled());
    filter->click();  // off: every supplier
    EXPECT_EQ(TopLevel(*w).size(), 3);
  }
  {
    auto w = Open("D", " ");  // blank account: all documents, no button
    EXPECT_TRUE(w->findChild<QToolButton*>("dxbbNurKonto")->isHidden());
    EXPECT_EQ(TopLevel(*w), (QStringList{"Kategorie", "Angebot", "Rechnung"}));
  }
  {
    auto w = Open("X", "70001");  // no kind of the register: no filter
    EXPECT_TRUE(w->findChild<QToolButton*>("dxbbNurKonto")->isHidden());
  }
}

TEST_F(DokumentenFormTest, ClosingWhileEditingAsksFirst) {
  auto w = Open();
  w->show();
  w->B_NeuClick();
  EXPECT_EQ(w->Editor("kopfzeile")->text().size(), 64);  // the header form name cut to 64
  messages_->QueueAnswer(MessageAnswer::No);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(w->Editing());
  EXPECT_EQ(messages_->Messages().back().text,
            "Dokumentenbearbeitung aktiv. Trotzdem beenden?\nAchtung: Änderungen gehen "
            "verloren!");
}

// The position is kept between openings, never below the minimum size; the mode in the user's
// registry key when the window goes.
TEST_F(DokumentenFormTest, KeepsItsPositionAndTheWindowsMode) {
  positionFile_ = Root() + "WKHistory.ini";
  UserRegistry().DeleteValue("HistoryWindowsMode");
  {
    auto w = Open();
    w->setGeometry(40, 50, 900, 600);
    EXPECT_TRUE(w->close());
  }
  EXPECT_TRUE(UserRegistry().ReadBool("HistoryWindowsMode", false));
  EXPECT_EQ(Open()->geometry(), QRect(40, 50, 900, 600));
  {
    IniFile ini(positionFile_);
    ini.WriteInteger("TDokumentenverwaltung", "Width", 100);
    ini.Save();
  }
  // The minimum holds the bars' texts, at least 793 wide.
  auto w = Open();
  EXPECT_GE(w->minimumWidth(), 793);
  EXPECT_EQ(w->geometry(), QRect(40, 50, w->minimumWidth(), 600));
}

// The file entries on the named document's path: only on an existing file, outside editing.
TEST_F(DokumentenFormTest, TheFileEntriesActOnTheNamedDocument) {
  const char* const entries[] = {"dxbbEigenschaften", "dxbbOeffnenStd", "dxbbOeffnenMit"};
  auto w = Open();
  const auto usable = [&] {
    QStringList out;
    for (const char* b : entries) {
      auto* button = w->findChild<QToolButton*>(b);
      if (button->isEnabled() && !button->isHidden()) out << b;
    }
    return out;
  };
  for (const char* name : {" ", "fehlt.pdf"}) {  // no name; a file not there
    w->Editor("Textname")->setText(QString::fromUtf8(name));
    EXPECT_TRUE(usable().isEmpty()) << name;
    for (const char* b : entries) w->findChild<QToolButton*>(b)->click();
  }
  EXPECT_TRUE(fileCalls_.isEmpty());
  Write(docs_ + "plan.pdf", "%PDF");
  w->Editor("Textname")->setText("plan.pdf");
  EXPECT_EQ(usable().size(), 3);
  for (const char* b : entries) w->findChild<QToolButton*>(b)->click();
  EXPECT_EQ(fileCalls_, (QStringList{"Eigenschaften " + docs_ + "plan.pdf",
                                     "Std " + docs_ + "plan.pdf", "Mit " + docs_ + "plan.pdf"}));
  w->B_NeuClick();
  w->Editor("Textname")->setText("plan.pdf");
  EXPECT_TRUE(usable().isEmpty());  // while editing
}

// The collector's entries on the chosen document; a send needs the library and one existing file.
TEST_F(DokumentenFormTest, TheCollectorsEntries) {
  Add({{"D", "10001", "KUNDE", "", "Angebot", "1", "a.odt", "Kunde", ""}});
  auto w = Open();
  w->Editor("Textname")->setText("");
  w->dxbbAddToEmailSammlungClick();  // no document chosen: nothing
  EXPECT_TRUE(w->Collector().Paths().isEmpty());
  w->dxbbSammlerSendeClick();
  w->dxbbSammlerLoeschenClick();
  w->Editor("Textname")->setText("a.odt");
  w->dxbbAddToEmailSammlungClick();
  w->dxbbAddToEmailSammlungClick();
  EXPECT_EQ(w->Collector().Paths(), QStringList{docs_ + "a.odt"});
  w->dxbbSammlerSendeClick();  // without the mail library
  w.reset();                   // each window on its own data
  mailFolder_ = WKCOMLIB_DIR;
  auto withLibrary = Open();
  withLibrary->Editor("Textname")->setText("a.odt");
  withLibrary->dxbbAddToEmailSammlungClick();
  withLibrary->dxbbSammlerSendeClick();  // a.odt was never written
  messages_->QueueAnswer(MessageAnswer::No);
  withLibrary->dxbbSammlerLoeschenClick();
  EXPECT_EQ(withLibrary->Collector().Paths().size(), 1);
  messages_->QueueAnswer(MessageAnswer::Yes);
  withLibrary->dxbbSammlerLoeschenClick();
  EXPECT_TRUE(withLibrary->Collector().Paths().isEmpty());
  EXPECT_EQ(Texts(),
            (QStringList{"Keine Dateien im Sammler.", "Keine Dateien im Sammler.",
                         "Dokument zum Sammler hinzugefügt.", "Dokument schon im Sammler.",
                         "Die erforderliche DLL wurde nicht gefunden!",
                         "Dokument zum Sammler hinzugefügt.", "Die Dateien wurden nicht gefunden!",
                         "Email-Sammler löschen?", "Email-Sammler löschen?"}));
}

TEST_F(DokumentenFormTest, ProgrammStartenWritesTheFilledLetterAndOpensIt) {
  AddAddress("DEB", "D", "10001", "MEIER", "Meier GmbH");
  auto w = Open("D", "10001");
  w->B_NeuClick();
  EXPECT_EQ(w->Editor("key")->text(), "MEIER");  // filled from the entry's account
  w->Editor("Textname")->setText("");
  w->B_WordClick();
  EXPECT_EQ(messages_->Messages().back().text, "Der Dateiname darf nicht leer sein!");
  w->Editor("Textname")->setText("brief.odt");
  w->Editor("key")->setText(" ");
  w->B_WordClick();
  EXPECT_EQ(messages_->Messages().back().text, "Feld \"Key\" muss gefüllt werden!");
  w->Editor("key")->setText("MEIER");
  defaultProgram_.clear();
  w->B_WordClick();
  EXPECT_TRUE(messages_->Messages().back().text.startsWith(
      "Es wurde keine verknüpfte Windows-Applikation\n"));
  defaultProgram_ = "org.example.Writer.desktop";
  w->Editor("betr1")->setText("Angebot 4711");
  messages_->QueueAnswer(MessageAnswer::Yes);  // start the program
  w->B_WordClick();
  ASSERT_EQ(opened_, QStringList{docs_ + "brief.odt"});
  office::OfficeDocument letter;
  office::ReadOfficeFile({}, docs_ + "brief.odt", letter);
  EXPECT_TRUE(letter.body.toPlainText().contains("Meier GmbH"));
  EXPECT_TRUE(letter.body.toPlainText().contains("Angebot 4711"));
  EXPECT_EQ(letter.footer.toPlainText(), "Fuss");
  // Discarding deletes the file this start made.
  w->B_N_SpeichernClick();
  EXPECT_FALSE(QFile::exists(docs_ + "brief.odt"));

  // An existing file: Cancel returns, No uses it as it is (and keeps it when discarded).
  Write(docs_ + "da.odt", "vorhanden");
  w->B_NeuClick();
  w->Editor("Textname")->setText("da.odt");
  messages_->QueueAnswer(MessageAnswer::Cancel);
  w->B_WordClick();
  messages_->QueueAnswer(MessageAnswer::No);
  messages_->QueueAnswer(MessageAnswer::No);  // do not start the program
  w->B_WordClick();
  EXPECT_EQ(opened_.size(), 1);
  w->B_N_SpeichernClick();
  EXPECT_TRUE(QFile::exists(docs_ + "da.odt"));
}

TEST_F(DokumentenFormTest, ProjectChooserGivesTheChosenNumberOrNone) {
  TBTRVTable& fkt = *dm_->View("FKT");
  for (const char* key : {"P-1       ", "P-2       "}) {
    fkt.Append();
    fkt.FieldByName("KEY")->SetAsString(key);
    fkt.FieldByName("BEZEICHN")->SetAsString(std::string("Bau ") + key);
    fkt.Post();
  }
  archive::TFKTSearch_Form chooser(nullptr, fkt);
  EXPECT_EQ(chooser.windowTitle(), "Projekt wählen...");
  ASSERT_EQ(chooser.Grid()->rowCount(), 2);
  chooser.Grid()->setCurrentCell(1, 0);
  EXPECT_TRUE(chooser.Info()->toPlainText().contains("Bau P-2"));
  chooser.findChild<QPushButton*>("Abbruch")->click();
  EXPECT_EQ(chooser.GetSelectedProject(), "");
  chooser.findChild<QPushButton*>("Uebernahme")->click();
  EXPECT_EQ(chooser.GetSelectedProject().trimmed(), "P-2");
}

TEST_F(DokumentenFormTest, ProjectNumberFromTheChooserFillsTheAddress) {
  TBTRVTable& fkt = *dm_->View("FKT");
  fkt.Append();
  fkt.FieldByName("KEY")->SetAsString("P-1       ");
  fkt.FieldByName("KONTO")->SetAsString("10001");
  fkt.FieldByName("BEZEICHN")->SetAsString("Baustelle Meier");
  fkt.Post();
  auto w = Open();
  w->B_NeuClick();
  w->Editor("betr1")->setText("getippt");
  w->ProjektNrDblClick();  // cancelled: nothing changes
  EXPECT_EQ(w->Editor("Kommnr")->text(), "");
  chosenProject_ = "P-1       ";
  w->ProjektNrDblClick();
  EXPECT_EQ(w->Editor("Kommnr")->text(), "P-1");
  EXPECT_EQ(w->Editor("Name2")->text(), "Baustelle Meier");
  EXPECT_EQ(w->Editor("konto")->text(), "10001");
  EXPECT_EQ(w->Editor("betr1")->text(), "getippt");  // typed text survives the fill
}

// A drop as the desktop's file manager makes it, onto target; true when it was taken.
bool Drop(QWidget* target, const QStringList& files) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& f : files) urls << QUrl::fromLocalFile(f);
  mime.setUrls(urls);
  const QPointF at(target->width() / 2, target->height() / 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Files are taken from "Neues Dokument" until "Programm starten" or discarding: the first
// existing file of the drop, without the document directory; a file of the drop made by nobody
// stays when the entry is discarded.
TEST_F(DokumentenFormTest, FilesDroppedWhileANewEntryWaitsForItsFile) {
  QDir().mkpath(docs_ + "ordner");
  Write(docs_ + "plan.pdf", "%PDF");
  Write(docs_ + "b.pdf", "%PDF");
  const QString longName = docs_ + QString(62, 'x') + ".pdf";
  Write(longName, "%PDF");
  auto w = Open();
  w->show();
  QLineEdit* name = w->Editor("Textname");
  EXPECT_FALSE(Drop(w.get(), {docs_ + "plan.pdf"}));  // browsing: no drops
  EXPECT_EQ(name->text(), "");

  // The tree takes no drops of its own: one on it reaches the window.
  EXPECT_FALSE(w->Tree()->viewport()->acceptDrops() || w->Tree()->acceptDrops());
  w->B_NeuClick();
  struct Case {
    QWidget* target;
    QStringList files;
    QString name;  // the name editor afterwards
  } cases[] = {
      {w.get(),
       {docs_ + "ordner", docs_ + "fehlt.pdf", docs_ + "plan.pdf", docs_ + "b.pdf"},
       "plan.pdf"},
      {w.get(), {docs_ + "b.pdf"}, "b.pdf"},
      {name, {docs_ + "plan.pdf"}, "plan.pdf"},  // not its address as text
      {w.get(), {longName}, "plan.pdf"},         // 66 characters: refused
      {w.get(), {docs_ + "ordner"}, "plan.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.join(' ').toStdString());
    Drop(c.target, c.files);
    EXPECT_EQ(name->text(), c.name);
  }
  EXPECT_EQ(Texts(), (QStringList{"Wollen Sie für die Wahl der\nDatei einen Dialog aufrufen?",
                                  "Der Dateiname ist zu lang. Es sind 64 Zeichen zulässig!"}));
  w->B_N_SpeichernClick();
  EXPECT_TRUE(QFile::exists(docs_ + "plan.pdf"));  // dropped, not made: it stays
  EXPECT_FALSE(w->AcceptsFiles());

  w->B_NeuClick();
  w->Editor("key")->setText("K");
  EXPECT_TRUE(Drop(w.get(), {docs_ + "b.pdf"}));
  messages_->QueueAnswer(MessageAnswer::No);  // use the existing file
  messages_->QueueAnswer(MessageAnswer::No);  // do not start the program
  w->B_WordClick();
  EXPECT_FALSE(Drop(w.get(), {docs_ + "plan.pdf"}));  // started: no more drops
  EXPECT_EQ(name->text(), "b.pdf");
  w->B_N_SpeichernClick();
  EXPECT_TRUE(QFile::exists(docs_ + "b.pdf"));
}

// The name dialog of a new entry: offered by "Neues Dokument", in the document directory, with
// the desktop's file types; the name is kept without the document directory, a long one refused.
TEST_F(DokumentenFormTest, TheNameDialogNamesTheNewDocument) {
  auto w = Open();
  w->TNameDblClick();  // no new entry: no dialog
  EXPECT_TRUE(choices_.empty());
  chosenFile_ = docs_ + "Briefe/Neu.odt";
  messages_->QueueAnswer(MessageAnswer::Yes);
  w->B_NeuClick();
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].title, "Dateiname für neues Dokument bestimmen");
  EXPECT_EQ(choices_[0].folder, docs_);
  EXPECT_EQ(choices_[0].filters,
            (QStringList{"Alle Dateien (*)", "PDF-Dokument (*.pdf)", "Word-Dokument (*.doc)"}));
  EXPECT_EQ(choices_[0].selected, 2);
  EXPECT_FALSE(choices_[0].mustExist);  // the file may be written later
  EXPECT_EQ(w->Editor("Textname")->text(), "Briefe/Neu.odt");

  struct Case {
    QString chosen, name;
  } cases[] = {
      {"", "Briefe/Neu.odt"},                    // cancelled
      {"/ablage/plan.pdf", "/ablage/plan.pdf"},  // outside the directory: the whole path
      {docs_ + QString(65, 'y') + ".odt", "/ablage/plan.pdf"},
  };
  for (const Case& c : cases) {
    chosenFile_ = c.chosen;
    QTest::mouseDClick(w->Editor("Textname"), Qt::LeftButton);
    EXPECT_EQ(w->Editor("Textname")->text(), c.name) << c.chosen.toStdString();
  }
  EXPECT_EQ(choices_.size(), 4u);
  EXPECT_EQ(messages_->Messages().back().text,
            "Der Dateiname ist zu lang. Es sind 64 Zeichen zulässig!");
}

// The choosers of the header form, the footer form and the standard text put the chosen file's
// path into the entry, and the letter of "Programm starten" takes the files' contents.
TEST_F(DokumentenFormTest, TheFormChoosersFeedTheLetter) {
  QDir().mkpath(Root() + "formen");
  Write(Root() + "formen/kopf.txt", "Kopf aus Datei");
  Write(Root() + "formen/text.txt", "Standardtext aus Datei");
  auto w = Open();
  auto* header = w->findChild<QToolButton*>("SpeedButton2");
  ASSERT_NE(header, nullptr);
  EXPECT_FALSE(header->isEnabled());  // browsing
  w->SpeedButton2Click();
  EXPECT_TRUE(choices_.empty());

  w->B_NeuClick();
  w->Editor("key")->setText("K");
  w->Editor("Textname")->setText("brief.odt");
  EXPECT_TRUE(header->isEnabled());
  chosenFile_ = Root() + "formen/kopf.txt";
  header->click();
  chosenFile_ = Root() + "formen/text.txt";
  w->findChild<QToolButton*>("SpeedButton4")->click();
  chosenFile_ = "";
  w->findChild<QToolButton*>("SpeedButton3")->click();  // cancelled: the footer stays
  chosenFile_ = "/" + QString(70, 'z') + ".odt";
  w->SpeedButton3Click();  // a cut path would name no file: refused
  ASSERT_EQ(choices_.size(), 4u);
  EXPECT_EQ(choices_[0].filters[0], "Worddokument (*.doc *.dot)");
  EXPECT_EQ(choices_[1].filters[0], "Dateien/Vorlagen (*.doc *.dot *.txt *.tx*)");
  EXPECT_TRUE(choices_[0].mustExist);
  EXPECT_EQ(choices_[0].folder, docs_);
  EXPECT_EQ(w->Editor("kopfzeile")->text(), Root() + "formen/kopf.txt");
  EXPECT_EQ(w->Editor("fusszeile")->text(), "Fuss");
  EXPECT_EQ(messages_->Messages().back().text,
            "Der Dateiname ist zu lang. Es sind 64 Zeichen zulässig!");

  messages_->QueueAnswer(MessageAnswer::No);  // do not start the program
  w->B_WordClick();
  office::OfficeDocument letter;
  office::ReadOfficeFile({}, docs_ + "brief.odt", letter);
  EXPECT_EQ(letter.header.toPlainText(), "Kopf aus Datei");
  EXPECT_EQ(letter.footer.toPlainText(), "Fuss");
  EXPECT_TRUE(letter.body.toPlainText().endsWith("Standardtext aus Datei"));
}

}  // namespace

// "Speichern" waits for "Programm starten" to make the new entry's file; a refused start leaves it
// off, and the operation does nothing while the button is off.
TEST_F(DokumentenFormTest, SavingANewEntryWaitsForItsProgramStart) {
  auto w = Open();
  const auto enabled = [&] {
    QStringList out;
    for (const char* b : {"B_Neu", "B_Speichern", "B_N_Speichern", "B_Word", "B_Loeschen",
                          "tbutEmail", "B_beenden"})
      if (w->findChild<QPushButton*>(b)->isEnabled()) out << b;
    return out;
  };
  const QStringList browse{"B_Neu", "B_Loeschen", "tbutEmail", "B_beenden"};
  EXPECT_EQ(enabled(), browse);
  w->B_NeuClick();
  EXPECT_EQ(enabled(), (QStringList{"B_N_Speichern", "B_Word"}));
  w->Editor("key")->setText("MEIER");
  w->Editor("Textname")->setText("notiz.txt");
  w->B_SpeichernClick();
  EXPECT_TRUE(w->Editing());
  EXPECT_EQ(TopLevel(*w), QStringList{"Kategorie"});
  w->Editor("Textname")->setText(" ");
  w->B_WordClick();  // refused: the name is blank
  EXPECT_EQ(enabled(), (QStringList{"B_N_Speichern", "B_Word"}));
  w->Editor("Textname")->setText("notiz.txt");
  messages_->QueueAnswer(MessageAnswer::No);  // do not start the program
  w->B_WordClick();
  EXPECT_EQ(enabled(), (QStringList{"B_Speichern", "B_N_Speichern"}));
  w->B_SpeichernClick();
  EXPECT_FALSE(w->Editing());
  EXPECT_EQ(enabled(), browse);
  EXPECT_EQ(TopLevel(*w), (QStringList{"Kategorie", "(ohne Kategorie)"}));
}

// The information page by the entry's name: the type's description and the file's icon, and the
// letter's parameters only for the types a letter is written in.
TEST_F(DokumentenFormTest, TheFileInformationFollowsTheName) {
  Write(docs_ + "plan.pdf", "%PDF");
  auto w = Open();
  const QString unknown = "(Zugehörige Applikation unbekannt)";
  const struct {
    const char* name;
    QString type;
    bool icon, parameters;
  } cases[] = {{"plan.pdf", "PDF-Dokument", true, false},
               {"fehlt.pdf", "PDF-Dokument", false, false},
               {"brief", "Word-Dokument", false, true},  // the default extension
               {"Brief.RTF", unknown, false, true},
               {"brief.docx", unknown, false, true},
               {"brief.odt", unknown, false, true},
               {"archiv.zip", unknown, false, false},
               {" ", "", false, true}};
  auto* type = w->findChild<QLabel*>("LDateiTyp");
  auto* icon = w->findChild<QLabel*>("Image1");
  auto* parameters = w->findChild<QWidget*>("WordParameter");
  for (const auto& c : cases) {
    w->Editor("Textname")->setText(c.name);
    EXPECT_EQ(type->text(), c.type) << c.name;
    EXPECT_EQ(!icon->pixmap().isNull(), c.icon) << c.name;
    EXPECT_EQ(!parameters->isHidden(), c.parameters) << c.name;
  }
}

// A document's node is marked when it is first drawn: its file there, or missing.
TEST_F(DokumentenFormTest, TheTreeMarksDocumentsWhoseFileIsMissing) {
  Add({{"D", "10001", "KUNDE", "", "Angebot", "1", "da.pdf", "Kunde", ""},
       {"D", "10001", "KUNDE", "", "Angebot", "1", "fehlt.pdf", "Kunde", ""}});
  Write(docs_ + "da.pdf", "%PDF");
  auto w = Open();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  QTreeWidgetItem* group = w->Tree()->topLevelItem(0)->child(0);
  const auto states = [&] {
    QStringList out;
    for (int i = 0; i < group->childCount(); ++i) {
      const QString text = group->child(i)->text(0);
      out << text.mid(text.lastIndexOf(' ') + 1) + '=' +
                 QString::number(group->child(i)->data(0, w->kStateRole).toInt());
    }
    return out;
  };
  w->Tree()->viewport()->grab();
  EXPECT_EQ(states(), (QStringList{"da.pdf=5", "fehlt.pdf=5"}));  // inside a closed group
  group->setExpanded(true);
  w->Tree()->viewport()->grab();
  EXPECT_EQ(states(), (QStringList{"da.pdf=2", "fehlt.pdf=3"}));
  EXPECT_FALSE(group->child(0)->icon(0).isNull());
}
