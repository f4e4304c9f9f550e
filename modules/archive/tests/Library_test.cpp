// The real libwkhistory91.so from the root folder, loaded and called as the main window does:
// the data set of the call, the start on the caller's account and closing while editing.
#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "LibraryExports.h"
#include "SuiteLibraries.h"
#include "TestHost.h"
#include "core/ArchiveFixture.h"

namespace {

using archive_test::DocumentRegisterTest;

class HistoryLibraryTest : public DocumentRegisterTest {
 protected:
  // Loaded once from the build folder, where its own libraries lie beside it; the links in the
  // tests' roots then name this same library, as the program's root holds it.
  static void SetUpTestSuite() {
    static void* const library = dlopen(WKHISTORY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
  }
  void SetUp() override {
    DocumentRegisterTest::SetUp();
    ASSERT_TRUE(QFile::link(WKHISTORY_LIBRARY, Root() + "libwkhistory91.so"));
    host_.values.FirmNo = "1";
    host_.values.ClientName.clear();
    host_.values.KopfForm = QString(80, 'k');
    host_.values.FussForm = "Fuss";
    libraries_ = std::make_unique<TSuiteLibraries>(host_);
    libraries_->LoadHistoryLibrary();
    ASSERT_TRUE(libraries_->DocumentLibraryReady());
  }
  void TearDown() override {
    libraries_.reset();
    DocumentRegisterTest::TearDown();
  }

  // Runs call; inspect gets the window once it is shown modally, then it is closed (unless
  // inspect closed it). False when no window came.
  bool WithWindow(const std::function<void()>& call, const std::function<void(QWidget*)>& inspect) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        ADD_FAILURE() << "message box: " << box->text().toStdString();
        box->reject();
        return;
      }
      if (modal == nullptr || modal->objectName() != "Dokumentenverwaltung") return;
      poll.stop();
      seen = true;
      inspect(modal);
      if (modal->isVisible()) modal->close();
    });
    poll.start();
    call();
    return seen;
  }

  static QStringList TopLevel(QWidget* window) {
    QStringList out;
    const QTreeWidgetItem* root = window->findChild<QTreeWidget*>("TreeView1")->topLevelItem(0);
    if (root == nullptr) return out;
    out << root->text(0);
    for (int i = 0; i < root->childCount(); ++i) out << root->child(i)->text(0);
    return out;
  }

  TTestHost host_{Root()};
  std::unique_ptr<TSuiteLibraries> libraries_;
};

TEST_F(HistoryLibraryTest, ExportsItsTwoEntryPoints) {
  QStringList symbols = ExportedSymbols(Root() + "libwkhistory91.so");
  symbols.sort();
  EXPECT_EQ(symbols, QStringList({"DisplayModalForm", "DisplayModalFormDKP"}));
}

TEST_F(HistoryLibraryTest, TheAccountCallStartsOnTheAccountOrOnAllDocuments) {
  Add({{"K", "70001", "LIEF", "", "Rechnung", "1", "r.pdf", "Lieferant", ""},
       {"K", "70002", "ANDER", "", "Rechnung", "1", "s.pdf", "Anderer", ""},
       {"D", "10001", "KUNDE", "", "Angebot", "1", "a.odt", "Kunde", ""}});
  struct Case {
    char kind;
    const char* account;
    bool button;  // the account button shown and pressed
    const char* buttonText;
    QStringList tree;
  } cases[] = {
      {'K', "70001", true, "Nur Kreditor 70001", {"Lieferanten", "70001 | Lieferant"}},
      {'D', " ", false, "", {"Kategorie", "Angebot", "Rechnung"}},      // blank: all documents
      {'X', "70001", false, "", {"Kategorie", "Angebot", "Rechnung"}},  // no kind of the register
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + c.account);
    QStringList tree;
    bool button = false, pressed = false, callerDisabled = false;
    QString text;
    QWidget* parent = nullptr;
    ASSERT_TRUE(
        WithWindow([&] { EXPECT_TRUE(libraries_->ShowAccountDocuments(c.kind, c.account)); },
                   [&](QWidget* w) {
                     auto* b = w->findChild<QToolButton*>("dxbbNurKonto");
                     button = !b->isHidden();
                     pressed = b->isChecked();
                     text = b->text();
                     tree = TopLevel(w);
                     parent = w->parentWidget();
                     callerDisabled = !host_.window.isEnabled();
                     EXPECT_EQ(w->windowTitle(), "Dokumentenverwaltung");
                   }));
    EXPECT_EQ(button, c.button);
    if (c.button) {
      EXPECT_TRUE(pressed);
      EXPECT_EQ(text, c.buttonText);
    }
    EXPECT_EQ(tree, c.tree);
    EXPECT_EQ(parent, &host_.window);
    EXPECT_TRUE(callerDisabled);
    EXPECT_TRUE(host_.window.isEnabled());
  }
  EXPECT_TRUE(messages_->Messages().empty()) << Texts().join('|').toStdString();
}

// "Standard" and an empty name read SYSTEM/DDF_DIR; another name the dictionary file of its
// first eight characters, which the library frame writes for the standard data when missing.
TEST_F(HistoryLibraryTest, TheMandantChoosesTheDataSet) {
  Add({{"D", "10001", "KUNDE", "", "Angebot", "1", "a.odt", "Kunde", ""}});
  Write(Root() + "SYSTEM/DDF_DIR_Zweigste", "DATA\\LANG\\\r\nWERKORA\r\n");
  QDir().mkpath(Root() + "DATA/LANG");
  WriteFirmFile(Root() + "DATA/LANG/");
  struct Case {
    const char* mandant;
    QStringList tree;
  } cases[] = {
      {"", {"Kategorie", "Angebot"}},
      {"Standard", {"Kategorie", "Angebot"}},
      {"Zweigstelle", {"Kategorie"}},  // DATA/LANG: a register of its own, empty
      {"Unbekannt", {"Kategorie", "Angebot"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mandant);
    const size_t before = messages_->Messages().size();
    host_.values.ClientName = c.mandant;
    QStringList tree;
    ASSERT_TRUE(WithWindow([&] { libraries_->OpenDocumentManagement(); },
                           [&](QWidget* w) { tree = TopLevel(w); }));
    EXPECT_EQ(tree, c.tree);
    EXPECT_EQ(messages_->Messages().size(), before) << Texts().join('|').toStdString();
    EXPECT_EQ(QDir::currentPath() + '/', Root());
  }
  EXPECT_TRUE(QFile::exists(Root() + "SYSTEM/DDF_DIR_Unbekann"));
}

TEST_F(HistoryLibraryTest, ClosingWhileEditingAsksFirst) {
  bool keptOpen = false, closed = false;
  qsizetype header = 0;
  const size_t before = messages_->Messages().size();
  ASSERT_TRUE(WithWindow([&] { libraries_->OpenDocumentManagement(); },
                         [&](QWidget* w) {
                           w->findChild<QPushButton*>("B_Neu")->click();
                           header = w->findChild<QLineEdit*>("kopfzeile")->text().size();
                           messages_->QueueAnswer(MessageAnswer::No);
                           keptOpen = !w->close() && w->isVisible();
                           messages_->QueueAnswer(MessageAnswer::Yes);
                           closed = w->close();
                         }));
  EXPECT_EQ(header, 64);  // the header form name cut to 64
  EXPECT_TRUE(keptOpen);
  EXPECT_TRUE(closed);
  // The name dialog offered on the new entry, then asked twice on closing.
  ASSERT_EQ(messages_->Messages().size(), before + 3);
  EXPECT_EQ(messages_->Messages().back().text,
            "Dokumentenbearbeitung aktiv. Trotzdem beenden?\nAchtung: Änderungen gehen "
            "verloren!");
}

}  // namespace
