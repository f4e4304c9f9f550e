// The about box offscreen: its pages and buttons, the tree from a fake source, the clipboard,
// saving as XML and its messages; and the library as the main program loads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "LibraryEntryPoints.h"
#include "LibraryExports.h"
#include "MessageService.h"
#include "SharedLibrary.h"
#include "sysinfo/forms/About_GUI.h"

namespace {

using namespace about;

// Fixed facts, so the tests can compare the box's labels and tree with literals. Fields not set
// here keep their defaults.
class TFakeSource final : public TSystemSource {
 public:
  TSystemFacts Read() override {
    TSystemFacts f;
    f.OSName = QStringLiteral("Debian GNU/Linux 12");
    f.ServicePack = QStringLiteral("linux 6.1.0");
    f.Memory = Memory();
    f.DefaultPrinter = QStringLiteral("Laser");
    f.Printers = {QStringLiteral("Laser")};
    return f;
  }
  // The first two numbers are the free and the total memory: the box shows 1536 of 2048 bytes as
  // "1,50 KB von 2,00 KB". Read() takes its memory from here too, so both ways into the source
  // agree.
  TMemoryFacts Memory() override { return {1536, 2048, 0, 0, 0, 0}; }
};

// Gives each test its own message recorder, folder and owner widget. The box belongs to the test's
// unique_ptr and is also a child of owner_; as a local of the test it goes first and leaves its
// parent's child list, so it is deleted once.
class AboutBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    auto recorder = std::make_unique<RecordingMessageService>();
    // The raw pointer is taken before the move, because afterwards the recorder belongs to the
    // message service. It may be used only until TearDown replaces that service.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
  }
  void TearDown() override { SetMessageService(nullptr); }

  // A box on the fake source; saving answers saveAs.
  std::unique_ptr<TForm4> Make(const QString& saveAs = {}) {
    TAboutServices services;
    services.Source = std::make_unique<TFakeSource>();
    // Ignores the path, so the box needs neither engine nor server for its database state.
    services.Database = [](const QString& path) {
      return TDatabaseFacts{QStringLiteral("Datenbankmodul 9.5 T (lokale Dateien) aktiv"), {}};
    };
    // Captures the name by value, since the box calls this long after Make has returned. An empty
    // name stands for a cancelled dialog.
    services.AskSaveFileName = [saveAs](QWidget*) { return saveAs; };
    services.ProgramFile = QStringLiteral("/opt/werkora/werkmain");
    // The services are moved in at construction and the texts follow through DoInit. The box is
    // returned hidden; a test that checks visibility has to show it.
    auto form = std::make_unique<TForm4>(&owner_, std::move(services));
    TAboutTexts texts;
    texts.Programmname = QStringLiteral("Werkora");
    texts.Hauptversion = QStringLiteral("9.1");
    texts.Buildversion = QStringLiteral("9.1.0.7");
    texts.Copyright = QStringLiteral("© Torvanel");
    form->DoInit(texts);
    return form;
  }
  // Looks a widget up by type and object name and returns null if either differs. Renaming a
  // widget in the form therefore means changing the names used here.
  template <typename T>
  static T* Find(QWidget* form, const char* name) {
    return form->findChild<T*>(QString::fromLatin1(name));
  }
  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  QWidget owner_;
  QTemporaryDir dir_;
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(AboutBox, PagesButtonsAndOverview) {
  auto form = Make();
  // isVisible() is true only if the parents are shown as well, so the button checks below depend
  // on this call.
  form->show();
  EXPECT_EQ(form->parentWidget(), &owner_);
  EXPECT_EQ(form->windowTitle(), "Info");
  EXPECT_EQ(form->size(), QSize(458, 550));
  auto* pages = Find<QTabWidget>(form.get(), "cxPageControl1");
  auto* refresh = Find<QPushButton>(form.get(), "bt_aktuallisieren");
  auto* copy = Find<QPushButton>(form.get(), "bt_Kopieren");
  auto* subtitle = Find<QLabel>(form.get(), "Label_Untertitel");
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_FALSE(refresh->isVisible());
  EXPECT_FALSE(copy->isVisible());
  EXPECT_TRUE(Find<QPushButton>(form.get(), "cxButton2")->isVisible());
  EXPECT_EQ(subtitle->text(), "Kurzinfo - Werkora");
  EXPECT_EQ(Find<QLabel>(form.get(), "Lb_Software")->text(), "Werkora 9.1");
  EXPECT_EQ(Find<QLabel>(form.get(), "Lb_Dateiversion")->text(), "9.1.0.7");
  EXPECT_EQ(Find<QLabel>(form.get(), "Lb_OS1")->text(), "Debian GNU/Linux 12");
  EXPECT_EQ(Find<QLabel>(form.get(), "Lb_OS2")->text(), "linux 6.1.0");
  EXPECT_EQ(Find<QLabel>(form.get(), "LB_Copyright")->text(), "© Torvanel");
  EXPECT_EQ(Find<QLabel>(form.get(), "Lb_Arbeitsspeicher")->text(),
            "1,50 KB von 2,00 KB verfügbar");

  auto* tree = Find<QTreeWidget>(form.get(), "InfoTree");
  // The tree stays empty until the details page is first opened; the page change below fills it.
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  pages->setCurrentIndex(1);
  EXPECT_TRUE(refresh->isVisible());
  EXPECT_TRUE(copy->isVisible());
  EXPECT_EQ(subtitle->text(), "Details - Systemdaten");
  // Stops the test on a wrong count, because the lines below dereference items by index.
  ASSERT_EQ(tree->topLevelItemCount(), 5);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Werkora");
  // The path is program name, properties, database state. The state is the second property here
  // only because Make sets no DB_Pfad; with one, a "DB-Pfad" item would come before it.
  EXPECT_EQ(tree->topLevelItem(0)->child(1)->child(1)->text(1),
            "Datenbankmodul 9.5 T (lokale Dateien) aktiv");
  EXPECT_EQ(tree->topLevelItem(4)->child(0)->text(1), "Laser");

  // Emptied by hand first, so that the five groups can only come from the refresh click.
  tree->clear();
  refresh->click();
  EXPECT_EQ(tree->topLevelItemCount(), 5);
  pages->setCurrentIndex(0);
  EXPECT_FALSE(copy->isVisible());
  Find<QPushButton>(form.get(), "cxButton1")->click();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(AboutBox, CopiesTheTreeToTheClipboard) {
  auto form = Make();
  form->show();
  Find<QTabWidget>(form.get(), "cxPageControl1")->setCurrentIndex(1);
  // Cleared so that text left from before cannot satisfy the checks.
  QGuiApplication::clipboard()->clear();
  Find<QPushButton>(form.get(), "bt_Kopieren")->click();
  const QString text = QGuiApplication::clipboard()->text();
  // Ties the button to ClipboardText; the literal pieces below then check the text itself, with
  // eight blanks for the second level and sixteen for the third.
  EXPECT_EQ(text, ClipboardText(form->Nodes()));
  EXPECT_TRUE(
      text.startsWith("\r\nWerkora\r\n        Programm\r\n                Hauptversion: 9.1"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\r\nDrucker\r\n        Standarddrucker: Laser\r\n"));
  EXPECT_EQ(Texts(), QStringList{"Die Daten wurden in die Zwischenablage kopiert!"});
}

TEST_F(AboutBox, SavesAsXml) {
  struct Case {
    const char* name;
    QString chosen;
    QString written;  // empty: nothing written
    const char* message;
  };
  // Made before the cases run: the chosen name "belegt" becomes this path, and a folder cannot be
  // opened as a file for writing.
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("belegt.xml")));
  const Case cases[] = {
      {"a name without extension", dir_.filePath("bericht"), dir_.filePath("bericht.xml"),
       "Speichern war erfolgreich!"},
      {"another extension", dir_.filePath("info.txt"), dir_.filePath("info.xml"),
       "Speichern war erfolgreich!"},
      // A folder of that name exists, so a file of the name "exists", but nothing was written.
      {"the name is taken by a folder", dir_.filePath("belegt"), QString(),
       "Beim Speichern ist ein Fehler aufgetreten!"},
      {"a missing folder", dir_.filePath("fehlt/bericht"), QString(),
       "Beim Speichern ist ein Fehler aufgetreten!"},
      {"cancelled", QString(), QString(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder lives for the whole test, so without this a case would also see the messages of
    // the cases before it.
    messages_->Clear();
    // A new box for each case, since the answer to the file name question is fixed when the box is
    // made. click() works on a hidden box too.
    auto form = Make(c.chosen);
    Find<QPushButton>(form.get(), "cxButton2")->click();
    // Compares the whole list: one message after a save or a failure, none at all after
    // cancelling.
    EXPECT_EQ(Texts(), c.message ? QStringList{c.message} : QStringList{});
    if (!c.written.isEmpty()) {
      QFile file(c.written);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray xml = file.readAll();
      EXPECT_TRUE(xml.contains("<Systeminformationen app=\"/opt/werkora/werkmain\">"));
      EXPECT_TRUE(xml.contains("<item typ=\"Standarddrucker\">Laser</item>"));
    }
  }
  // The failed save must not have created the missing folder on its way.
  EXPECT_FALSE(QFile::exists(dir_.filePath("fehlt")));
}

QString LibraryPath() {
  return FindLibraryFile(QCoreApplication::applicationDirPath(), QStringLiteral("wkAbout.dll"));
}

// Compares the complete list, so an additional exported symbol fails the test just as a missing
// one does.
TEST(AboutLibrary, ExportsOnlyOpenAbout) {
  EXPECT_EQ(ExportedSymbols(LibraryPath()), QStringList{QStringLiteral("OpenAbout")});
}

TEST(AboutLibrary, OpenAboutShowsTheBoxModallyOwnedByTheCaller) {
  const QString path = LibraryPath();
  ASSERT_FALSE(path.isEmpty());
  TSharedLibrary library;
  ASSERT_TRUE(library.Open(path)) << library.ErrorText().toStdString();
  const auto openAbout = library.EntryPoint<TOpenAbout>("OpenAbout");
  ASSERT_NE(openAbout, nullptr);
  QWidget caller;
  QString title, software;
  QWidget* parent = nullptr;
  QTimer closer;
  // openAbout returns only once the box is closed, so the box has to be inspected and closed from
  // inside its own event loop. This timer does both; without it the call would wait for a user.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    // The timer may fire before the box is up; it then simply tries again 10 ms later.
    if (!box) return;
    // Copied out before close(), because the checks run after the call has returned and can no
    // longer ask the box.
    title = box->windowTitle();
    parent = box->parentWidget();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("Lb_Software")))
      software = label->text();
    box->close();
  });
  closer.start(10);
  // Named strings keep the buffers behind c_str() alive for the whole modal call.
  const std::u16string name = u"Werkora", version = u"9.1", secret = u"geheim";
  // Null texts count as empty; the SQL arguments are not used.
  openAbout(&caller, name.c_str(), version.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, u"sa", secret.c_str(), u"server", u"db",
            false);
  EXPECT_EQ(title, "Info");
  EXPECT_EQ(parent, &caller);
  EXPECT_EQ(software, "Werkora 9.1");
}

}  // namespace
