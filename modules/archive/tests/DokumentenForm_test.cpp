// The document management window offscreen on a firm's database: the start by the entry's
// account, closing while editing, "Programm starten" and its questions.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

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
  EXPECT_EQ(Open()->geometry(), QRect(40, 50, 793, 600));
}

// The file entries on the named document's path; nothing without a name.
TEST_F(DokumentenFormTest, TheFileEntriesActOnTheNamedDocument) {
  auto w = Open();
  w->Editor("Textname")->setText(" ");
  for (const char* b : {"dxbbEigenschaften", "dxbbOeffnenStd", "dxbbOeffnenMit"})
    w->findChild<QToolButton*>(b)->click();
  EXPECT_TRUE(fileCalls_.isEmpty());
  w->Editor("Textname")->setText("plan.pdf");
  for (const char* b : {"dxbbEigenschaften", "dxbbOeffnenStd", "dxbbOeffnenMit"})
    w->findChild<QToolButton*>(b)->click();
  EXPECT_EQ(fileCalls_, (QStringList{"Eigenschaften " + docs_ + "plan.pdf",
                                     "Std " + docs_ + "plan.pdf", "Mit " + docs_ + "plan.pdf"}));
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

}  // namespace
