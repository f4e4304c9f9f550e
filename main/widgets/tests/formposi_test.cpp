// The settings store of the windows: placements in the per-user "_Werkora.ini", values in INI and
// registry mode, and its errors.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "FormPosi.h"
#include "IniFile.h"
#include "MessageService.h"
#include "UserRegistry.h"

namespace {

// One call of OnError with its two arguments, so a test can check how many errors came, in what
// order, and whether a box was asked for.
struct ReportedError {
  bool isBox;
  QString message;
};

// Every test runs against its own temporary configuration folder and a recording message service.
// Errors therefore show up in one of two places: in errors_ when a store has the handler that
// Store() sets, or as a recorded box in messages_ when it has none. A test that expects silence
// checks both.
class FormPositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
    // The variable alone is not enough: QSettings works out its default paths once per process, so
    // from the second test on it would still point at an earlier folder. Both settings must name
    // the same folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    auto recorder = std::make_unique<RecordingMessageService>();
    // The raw pointer has to be taken before the move, since afterwards the unique_ptr is empty.
    // The installed service owns the recorder, so messages_ may be used until TearDown replaces
    // it.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
  }
  void TearDown() override {
    SetMessageService(nullptr);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
  }

  // The slash at the end matters: the path is compared as text with what DefaultUserSettingsDir
  // returns.
  QString SettingsDir() const { return dir_.path() + "/Werkora/"; }
  QString IniPath() const { return SettingsDir() + "_Werkora.ini"; }

  // A store owned by owner on the per-user settings file, whose errors land in errors_.
  TFormPosition* Store(QObject* owner) {
    auto* store = new TFormPosition(owner);
    store->SetIniFileName(UserSettingsIniFile(DefaultUserSettingsDir()));
    // With this handler set, an error goes to errors_ and no box is shown. The lambda keeps a
    // pointer to the fixture, so the store must not outlive the test.
    store->OnError = [this](TFormPosition*, bool isBox, const QString& message) {
      errors_.push_back({isBox, message});
    };
    return store;
  }

  // Creates the folder first, because a fresh test has none. Opening with WriteOnly cuts an
  // existing file to nothing, so a second call replaces the content. The file is closed, and so
  // flushed, when the helper returns, before a store reads it.
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A missing file and an empty one both come back as empty bytes.
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  QTemporaryDir dir_;
  QByteArray oldConfig_;
  RecordingMessageService* messages_ = nullptr;
  std::vector<ReportedError> errors_;
};

TEST_F(FormPositionTest, SettingsFolderLiesInTheConfigurationFolderAndIsCreated) {
  EXPECT_EQ(DefaultUserSettingsDir(), SettingsDir());
  EXPECT_TRUE(QDir(SettingsDir()).exists());
  EXPECT_EQ(UserSettingsIniFile(SettingsDir()), IniPath());
  // A file copied from elsewhere is found whatever its case.
  WriteFile(SettingsDir() + "_WERKORA.INI", "[Adr]\n");
  // The folder is given without its closing slash here, and the answer has one all the same. The
  // name comes back in the spelling found on disk, which a file system that tells upper from lower
  // case needs.
  EXPECT_EQ(UserSettingsIniFile(dir_.path() + "/Werkora"), SettingsDir() + "_WERKORA.INI");
  EXPECT_EQ(UserSettingsIniFile(QString()), QString());
}

TEST_F(FormPositionTest, PlacementRoundTrip) {
  QWidget form;
  form.setObjectName("Adr");
  form.setGeometry(100, 120, 400, 300);
  form.show();
  auto store = Store(&form);
  // No SetBereich was called, so the section name comes from the owner's object name.
  EXPECT_EQ(store->Bereich(), "Adr");
  store->SavePosition();
  // SavePosition opens the store for itself and has closed it again on return, so the file can be
  // read at once.
  EXPECT_FALSE(store->IsOpen());

  IniFile ini(IniPath());
  // The placement is stored as edges, not as a size, and right and bottom lie one past the last
  // pixel: 100 + 400 = 500 and 120 + 300 = 420.
  const std::pair<const char*, int> expected[] = {{"PosiFlags", 0},      {"PosiShowCmd", 1},
                                                  {"PosiNormPosL", 100}, {"PosiNormPosT", 120},
                                                  {"PosiNormPosR", 500}, {"PosiNormPosB", 420}};
  // The default -99 equals none of the expected values, so a missing key fails the comparison
  // instead of passing for a stored 0.
  for (const auto& [key, value] : expected)
    EXPECT_EQ(ini.ReadInteger("Adr", key, -99), value) << key;
  // The six keys above and the four for the minimised and maximised positions, which are written
  // too.
  EXPECT_EQ(ini.Keys("Adr").size(), 10);

  // Another window class with the same section shares the placement.
  QWidget other;
  auto otherStore = Store(&other);
  otherStore->SetBereich("Adr");
  otherStore->RestorePosition();
  other.show();
  EXPECT_EQ(other.geometry(), QRect(100, 120, 400, 300));
  EXPECT_FALSE(other.isMaximized());
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(FormPositionTest, ClosedMaximisedComesBackInItsNormalRectangle) {
  {
    // The inner block destroys the first window and its store before the second one is made, so
    // the placement can come from the file alone.
    QWidget form;
    form.setObjectName("Kasse");
    form.setGeometry(50, 60, 300, 200);
    form.show();
    form.showMaximized();
    ASSERT_TRUE(form.isMaximized());
    Store(&form)->SavePosition();
  }
  IniFile ini(IniPath());
  EXPECT_EQ(ini.ReadInteger("Kasse", "PosiShowCmd", 0), 3);
  EXPECT_EQ(ini.ReadInteger("Kasse", "PosiNormPosL", 0), 50);
  // Bottom edge of the normal rectangle, 60 + 200 = 260, and not that of the maximised window.
  EXPECT_EQ(ini.ReadInteger("Kasse", "PosiNormPosB", 0), 260);

  QWidget form;
  form.setObjectName("Kasse");
  form.setWindowState(Qt::WindowMaximized);  // a form designed to open maximised
  // Both the file (PosiShowCmd 3) and the form ask for a maximised window here. The restore must
  // overrule both, which is why it comes after setWindowState and before show.
  Store(&form)->RestorePosition();
  form.show();
  EXPECT_FALSE(form.isMaximized());
  EXPECT_EQ(form.geometry(), QRect(50, 60, 300, 200));
}

TEST_F(FormPositionTest, ModuleWindowInTheWorkspaceKeepsItsNormalRectangle) {
  QMdiArea area;
  area.resize(700, 500);
  area.show();
  auto* form = new QWidget;
  form->setObjectName("Lager");
  // The store is made before the form goes into the workspace. It must therefore find the
  // surrounding sub-window when it saves or restores, as there is none to find at construction.
  auto store = Store(form);
  QMdiSubWindow* sub = area.addSubWindow(form);
  sub->setGeometry(10, 20, 300, 200);
  sub->show();
  sub->showMaximized();
  ASSERT_TRUE(sub->isMaximized());
  store->SavePosition();
  IniFile ini(IniPath());
  EXPECT_EQ(ini.ReadInteger("Lager", "PosiShowCmd", 0), 3);
  // QRect built from two points counts the second point as inside, while the stored edges lie one
  // past it. For the width: 310 - 1 = 309, and 309 - 10 + 1 = 300.
  EXPECT_EQ(QRect(QPoint(ini.ReadInteger("Lager", "PosiNormPosL", 0),
                         ini.ReadInteger("Lager", "PosiNormPosT", 0)),
                  QPoint(ini.ReadInteger("Lager", "PosiNormPosR", 0) - 1,
                         ini.ReadInteger("Lager", "PosiNormPosB", 0) - 1)),
            QRect(10, 20, 300, 200));
  // Takes the form along, as the sub-window is its parent, and with the form goes the store it
  // owns.
  delete sub;

  auto* again = new QWidget;
  auto againStore = Store(again);
  againStore->SetBereich("Lager");
  QMdiSubWindow* sub2 = area.addSubWindow(again);
  againStore->RestorePosition();
  sub2->show();
  EXPECT_FALSE(sub2->isMaximized());
  EXPECT_EQ(sub2->geometry(), QRect(10, 20, 300, 200));
}

// A stored rectangle is first cut to the size of the available area and then moved until it lies
// inside. A window that fits keeps its size and is only shifted.
TEST_F(FormPositionTest, StoredRectangleIsKeptOnTheScreen) {
  const QRect avail = Available();
  struct Case {
    const char* what;
    QRect stored;
    QRect expected;
  };
  // QRect::right() is the last pixel inside, hence the + 1. On an area from 0 with a width of 800,
  // right() is 799, and a window 300 wide stored at 5000 lands at 799 + 1 - 300 = 500.
  const Case cases[] = {
      {"inside", QRect(20, 30, 200, 100), QRect(20, 30, 200, 100)},
      {"beyond right and bottom", QRect(5000, 4000, 300, 200),
       QRect(avail.right() + 1 - 300, avail.bottom() + 1 - 200, 300, 200)},
      {"above left", QRect(-800, -700, 300, 200), QRect(avail.left(), avail.top(), 300, 200)},
      {"larger than the screen", QRect(-10, -10, 5000, 4000), avail},
  };
  for (const Case& c : cases) {
    // The file wants edges, so they are computed from position and size: left 20 and width 200
    // give PosiNormPosR=220. QRect::right() would give 219, one too few.
    WriteFile(IniPath(), QStringLiteral("[Lei]\nPosiShowCmd=1\nPosiNormPosL=%1\nPosiNormPosT=%2\n"
                                        "PosiNormPosR=%3\nPosiNormPosB=%4\n")
                             .arg(c.stored.left())
                             .arg(c.stored.top())
                             .arg(c.stored.left() + c.stored.width())
                             .arg(c.stored.top() + c.stored.height())
                             .toUtf8());
    QWidget form;
    form.setObjectName("Lei");
    Store(&form)->RestorePosition();
    EXPECT_EQ(form.geometry(), c.expected) << c.what;
  }

  // A module window stays inside its workspace.
  QMdiArea area;
  area.resize(400, 300);
  area.show();
  auto* form = new QWidget;
  form->setObjectName("Lei");
  auto store = Store(form);
  QMdiSubWindow* sub = area.addSubWindow(form);
  WriteFile(IniPath(),
            "[Lei]\nPosiNormPosL=350\nPosiNormPosT=10\nPosiNormPosR=500\n"
            "PosiNormPosB=110\n");
  // PosiShowCmd is missing from this section, and the rectangle is applied all the same.
  store->RestorePosition();
  // The limit is the viewport, not the area, whose frame may take some of the room. The stored
  // width is 500 - 350 = 150, so in a viewport 400 wide the window would move from 350 to 250.
  const QRect viewport = area.viewport()->rect();
  EXPECT_EQ(sub->geometry(), QRect(viewport.width() - 150, 10, 150, 100));
}

TEST_F(FormPositionTest, FirstShowLeavesTheWindowAndSaveNewKeyWritesTheDefaults) {
  QWidget form;
  form.setObjectName("Reorg");
  form.setGeometry(70, 80, 250, 150);
  auto store = Store(&form);
  store->RestorePosition();
  EXPECT_EQ(form.geometry(), QRect(70, 80, 250, 150));
  // Restoring a section that does not exist leaves no trace: no file is made unless SetSaveNewKey
  // asks for it.
  EXPECT_FALSE(QFile::exists(IniPath()));

  store->SetSaveNewKey(true);
  // The same call now writes the default keys, but the window must not be moved to the all-zero
  // rectangle it has just stored.
  store->RestorePosition();
  EXPECT_EQ(form.geometry(), QRect(70, 80, 250, 150));
  IniFile ini(IniPath());
  // Compares the order of the keys as well, since Keys gives them as they stand in the file.
  EXPECT_EQ(
      ini.Keys("Reorg"),
      (QStringList{"PosiFlags", "PosiShowCmd", "PosiMinPosX", "PosiMinPosY", "PosiMaxPosX",
                   "PosiMaxPosY", "PosiNormPosL", "PosiNormPosT", "PosiNormPosR", "PosiNormPosB"}));
  for (const QString& key : ini.Keys("Reorg"))
    EXPECT_EQ(ini.ReadString("Reorg", key), key == "PosiShowCmd" ? "1" : "0") << key.toStdString();
  EXPECT_TRUE(errors_.empty());
}

// Sections, keys and object names differ here in letter case on purpose. A lookup that minded case
// would miss the values, and a write that did would add a second section or key beside the old
// one.
TEST_F(FormPositionTest, HandWrittenSettingsFileReadsAndWritesBackUnchanged) {
  // As a Windows installation wrote it: CR LF, sections and keys in their own letter case.
  const QByteArray original =
      "[Hauptmenue]\r\n"
      "PosiFlags=0\r\n"
      "PosiShowCmd=1\r\n"
      "PosiMinPosX=-1\r\n"
      "PosiMinPosY=-1\r\n"
      "PosiMaxPosX=-1\r\n"
      "PosiMaxPosY=-1\r\n"
      "PosiNormPosL=10\r\n"
      "PosiNormPosT=20\r\n"
      "PosiNormPosR=610\r\n"
      "PosiNormPosB=420\r\n"
      "\r\n"
      "[ADR]\r\n"
      "Spalten=120,80,200,45\r\n"
      "posiflags=0\r\n"
      "posishowcmd=1\r\n"
      "PosiMinPosX=-1\r\n"
      "PosiMinPosY=-1\r\n"
      "PosiMaxPosX=-1\r\n"
      "PosiMaxPosY=-1\r\n"
      "PosiNormPosL=30\r\n"
      "PosiNormPosT=40\r\n"
      "PosiNormPosR=530\r\n"
      "PosiNormPosB=390\r\n"
      "\r\n"
      "[FONT_MAS]\r\n"
      "FontName=Courier New\r\n";
  WriteFile(IniPath(), original);

  QWidget form;
  form.setObjectName("adr");
  auto store = Store(&form);
  store->RestorePosition();
  // From the edges in the section [ADR]: 530 - 30 = 500 wide, 390 - 40 = 350 high.
  EXPECT_EQ(form.geometry(), QRect(30, 40, 500, 350));
  store->OpenStore();
  const QString columns = store->ReadString("Adr", "SPALTEN", "");
  EXPECT_EQ(columns, "120,80,200,45");
  // Writes back exactly what was read, under another spelling of section and key. The file must
  // keep its own spelling.
  store->WriteString("adr", "spalten", columns);
  store->CloseStore();
  form.show();
  // The window has not moved, so the save must reproduce the values in the file, including the -1
  // of the minimised and maximised positions.
  store->SavePosition();

  QWidget main;
  main.setObjectName("HAUPTMENUE");
  auto mainStore = Store(&main);
  mainStore->RestorePosition();
  EXPECT_EQ(main.geometry(), QRect(10, 20, 600, 400));
  mainStore->SavePosition();

  // Compared byte for byte, so line endings and blank lines count too. The conversion to
  // std::string makes a failure readable in the test output.
  EXPECT_EQ(ReadFile(IniPath()).toStdString(), original.toStdString());

  // A moved window changes its own values only; order, spelling and the other sections stay.
  form.setGeometry(35, 40, 500, 350);
  store->SavePosition();
  // Moving the window by 5 changes two keys, left from 30 to 35 and right from 530 to 535. Top and
  // bottom stay, and the main window's section has other numbers, so each replacement hits one
  // line.
  QString expected = QString::fromUtf8(original).replace("PosiNormPosL=30", "PosiNormPosL=35");
  expected.replace("PosiNormPosR=530", "PosiNormPosR=535");
  // Drops carriage returns and blank lines before comparing, so this check covers the lines, their
  // order and their spelling, but not the line endings.
  const auto lines = [](const QString& text) {
    return QString(text).remove(u'\r').split(u'\n', Qt::SkipEmptyParts).join(u'|').toStdString();
  };
  EXPECT_EQ(lines(QString::fromUtf8(ReadFile(IniPath()))), lines(expected));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(FormPositionTest, ValuesInIniMode) {
  // A plain QObject will do as owner: reading and writing values needs no window, unlike a
  // placement.
  QObject owner;
  auto store = Store(&owner);
  store->OpenStore();
  store->WriteString("Suchen", "Pfad", "/home/firma/daten");
  store->WriteInteger("Suchen", "Spalte", -7);
  store->WriteBool("Suchen", "Alle", true);
  store->WriteBool("Suchen", "Keine", false);
  store->CloseStore();
  EXPECT_TRUE(QFile::exists(IniPath()));

  // A separate IniFile reads what is on disk, which shows that booleans are stored as 1 and 0.
  IniFile ini(IniPath());
  EXPECT_EQ(ini.ReadString("Suchen", "Alle"), "1");
  EXPECT_EQ(ini.ReadString("Suchen", "Keine"), "0");

  // Reads outside a bracket open the store for themselves.
  EXPECT_EQ(store->ReadString("suchen", "pfad", "x"), "/home/firma/daten");
  EXPECT_EQ(store->ReadInteger("Suchen", "Spalte", 0), -7);
  EXPECT_TRUE(store->ReadBool("Suchen", "Alle", false));
  EXPECT_FALSE(store->ReadBool("Suchen", "Keine", true));
  EXPECT_EQ(store->ReadString("Suchen", "Fehlt", "vorgabe"), "vorgabe");
  // The value is a path and no number, so the default comes back. In INI mode this is no error, as
  // the empty errors_ at the end shows; in registry mode the same mistake is reported.
  EXPECT_EQ(store->ReadInteger("Suchen", "Pfad", 42), 42);
  EXPECT_TRUE(store->ValueExists("Suchen", "Pfad"));
  EXPECT_FALSE(store->ValueExists("Suchen", "Fehlt"));
  EXPECT_FALSE(store->IsOpen());
  store->WriteString("Suchen", "Leer", "");
  // In INI mode an empty value counts as not existing, although it was written just before.
  EXPECT_FALSE(store->ValueExists("Suchen", "Leer"));
  store->DeleteValue("Suchen", "Pfad");
  EXPECT_FALSE(store->ValueExists("Suchen", "Pfad"));
  EXPECT_TRUE(errors_.empty());
}

// Store a stays open while b opens, writes and closes on the same file. If a held a copy from its
// opening and wrote that back, VonB would be lost.
TEST_F(FormPositionTest, AnOpenStoreDoesNotUndoWhatAnotherWroteMeanwhile) {
  QObject ownerA, ownerB;
  auto a = Store(&ownerA);
  auto b = Store(&ownerB);
  a->OpenStore();
  a->WriteString("Gemeinsam", "VonA", "1");
  b->WriteString("Gemeinsam", "VonB", "2");
  a->WriteString("Gemeinsam", "NochA", "3");
  // The open store sees the other's value without being reopened.
  EXPECT_EQ(a->ReadString("Gemeinsam", "VonB", ""), "2");
  a->CloseStore();
  IniFile ini(IniPath());
  // The keys stand in the order in which the two stores wrote them.
  EXPECT_EQ(ini.Keys("Gemeinsam"), (QStringList{"VonA", "VonB", "NochA"}));
}

TEST_F(FormPositionTest, ValuesInRegistryMode) {
  QObject owner;
  auto store = Store(&owner);
  store->SetSaveToINI(false);
  store->SetREG_RootKey(kHKEY_CURRENT_USER);
  // Given without a closing backslash; once the store has been opened, RegPath returns it with
  // one.
  store->SetRegPath("SOFTWARE\\Torvanel\\Werkora");
  store->SetREG_CanCreate(true);
  store->OpenStore();
  EXPECT_EQ(store->RegPath(), "SOFTWARE\\Torvanel\\Werkora\\");
  store->WriteInteger("Optionen", "Breite", 5);
  store->WriteBool("Optionen", "Aktiv", true);
  store->WriteString("Optionen", "Name", "Müller");
  EXPECT_EQ(store->ReadInteger("Optionen", "Breite", 0), 5);
  EXPECT_TRUE(store->ReadBool("Optionen", "Aktiv", false));
  EXPECT_EQ(store->ReadString("Optionen", "Name", ""), "Müller");
  store->CloseStore();
  // The program's own key is the one the rest of the program reads.
  UserRegistry registry("Optionen");
  // UserRegistry is given just the section name and still finds the values, so root and path set
  // above lead to the program's own key. A boolean is stored there as the number 1.
  EXPECT_EQ(registry.ReadInteger("Breite", 0), 5);
  EXPECT_EQ(registry.ReadInteger("Aktiv", 0), 1);
  EXPECT_TRUE(store->ValueExists("Optionen", "Name"));
  // Asking whether a value exists is no failed read, so nothing is reported for the missing one.
  EXPECT_FALSE(store->ValueExists("Optionen", "Fehlt"));
  EXPECT_TRUE(errors_.empty());

  // Failed reads are reported without a box and give the default.
  EXPECT_EQ(store->ReadString("Optionen", "Fehlt", "d"), "d");
  // Name holds text, so reading it as a number fails, gives the default 9 and adds the second
  // report.
  EXPECT_EQ(store->ReadInteger("Optionen", "Name", 9), 9);
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_FALSE(errors_[0].isBox);
  EXPECT_EQ(errors_[0].message, "Value not found !!");
  EXPECT_FALSE(errors_[1].isBox);

  // Another key of another root; without REG_CanCreate a missing key is not made.
  errors_.clear();
  store->SetREG_RootKey(kHKEY_LOCAL_MACHINE);
  store->SetRegPath("SOFTWARE\\Pervasive Software\\Version 7\\");
  store->SetREG_CanCreate(false);
  // The key does not exist and may not be made, so the write fails. A failed write asks for a box;
  // the failed read after it does not.
  store->WriteInteger("Settings", "Max Files", 200);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].isBox);
  EXPECT_EQ(store->ReadInteger("Settings", "Max Files", 1), 1);
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_FALSE(errors_[1].isBox);
  store->SetREG_CanCreate(true);
  store->WriteInteger("Settings", "Max Files", 200);
  // REG_CanCreate is needed for making the key, not for using it: once it exists, it can be read
  // with the switch off.
  store->SetREG_CanCreate(false);
  EXPECT_EQ(store->ReadInteger("Settings", "Max Files", 1), 200);
  // The value lies under the other root and path and must not turn up in the program's own key.
  EXPECT_FALSE(UserRegistry("Settings").ValueExists("Max Files"));
  EXPECT_EQ(errors_.size(), 2u);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(FormPositionTest, ErrorsAreReportedAndNeverRaised) {
  struct Case {
    const char* what;
    bool ini;
    QString fileOrPath;
    QString message;
  };
  // Blanks alone count as no file name. Each case fails in its own mode, before a file or key is
  // touched.
  const Case cases[] = {
      {"no INI file", true, "  ", "INI - Datei existiert nicht!"},
      {"no registry path", false, "", "Registrystring erwartet!"},
  };
  for (const Case& c : cases) {
    QWidget form;
    form.setObjectName("Zahlung");
    // Lives on the stack although the form is its parent. It is declared after the form and so
    // destroyed first, which takes it off the form's list of children before the form would delete
    // them.
    TFormPosition store(&form);
    store.SetSaveToINI(c.ini);
    // File name and path get the same text; SetSaveToINI decides which of the two is used.
    store.SetIniFileName(c.fileOrPath);
    store.SetRegPath(c.fileOrPath);
    messages_->Clear();
    // Without a handler the message is shown in a box.
    store.OpenStore();
    ASSERT_EQ(messages_->Messages().size(), 1u) << c.what;
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages_->Messages()[0].caption, "Error");
    EXPECT_EQ(messages_->Messages()[0].text, c.message);
    // Reads and writes of the failed bracket give defaults and report nothing more.
    EXPECT_EQ(store.ReadInteger("Zahlung", "X", 4), 4);
    store.WriteInteger("Zahlung", "X", 5);
    store.CloseStore();
    EXPECT_EQ(messages_->Messages().size(), 1u) << c.what;

    std::vector<ReportedError> seen;
    store.OnError = [&](TFormPosition* sender, bool isBox, const QString& message) {
      EXPECT_EQ(sender, &store);
      seen.push_back({isBox, message});
    };
    EXPECT_NO_THROW(store.SavePosition());
    EXPECT_NO_THROW(store.RestorePosition());
    EXPECT_FALSE(store.IsOpen());
    // One report from SavePosition and one from RestorePosition: each call opens the store anew
    // and gives up at the first error.
    ASSERT_EQ(seen.size(), 2u) << c.what;
    EXPECT_TRUE(seen[0].isBox);
    EXPECT_EQ(seen[0].message, c.message);
    // Still the one box from before the handler was set, since the handler takes the place of the
    // box.
    EXPECT_EQ(messages_->Messages().size(), 1u);
  }

  // A file that cannot be written: one report, the store closed.
  QWidget form;
  form.setObjectName("Zahlung");
  auto store = Store(&form);
  // The folder "fehlt" does not exist and is not created, so the file cannot be written. A
  // placement has ten keys, yet the failure must be reported once and not for each of them.
  store->SetIniFileName(dir_.path() + "/fehlt/_Werkora.ini");
  EXPECT_NO_THROW(store->SavePosition());
  EXPECT_FALSE(store->IsOpen());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].isBox);
  EXPECT_TRUE(errors_[0].message.contains("fehlt/_Werkora.ini"));

  // An owner that is no window has no placement.
  errors_.clear();
  QObject notAWindow;
  auto plain = Store(&notAWindow);
  // Gives the store a section, so that the window is the one thing lacking.
  plain->SetBereich("Plain");
  plain->SavePosition();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_FALSE(errors_[0].isBox);
  EXPECT_EQ(errors_[0].message, "Wiederherstellung der Position nicht möglich!");
  // The owner is checked before anything is written, so no empty section is left behind.
  EXPECT_FALSE(IniFile(IniPath()).SectionExists("Plain"));
}

}  // namespace
