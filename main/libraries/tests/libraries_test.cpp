// The library loaders and calls against the stand-in libraries, copied into a fresh root folder
// under the suite's library names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "DLLLoadError.h"
#include "MessageService.h"
#include "SharedLibrary.h"
#include "SuiteLibraries.h"
#include "SystemUtils.h"
#include "TestHost.h"
#include "TestLibraryRecord.h"
#include "foundation/modules/ModuleIds.h"

namespace {

// The states a library file can be in for a loader: not there, complete, loadable but without a
// required entry point, or no library at all.
enum class TFileKind { Absent, Full, Partial, Garbage };

const char* KindName(TFileKind kind) {
  switch (kind) {
    case TFileKind::Absent:
      return "absent";
    case TFileKind::Full:
      return "full";
    case TFileKind::Partial:
      return "missing entry point";
    case TFileKind::Garbage:
      return "not loadable";
  }
  return "?";
}

bool IsLoaded(const QString& path) {
  // RTLD_NOLOAD returns a handle only when the file is already loaded in this process, so the
  // question itself never loads the library.
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  ::dlclose(handle);  // NOLOAD counted one more load
  return true;
}

class LibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    // The path ends in a slash because PathOf and OtherFolder append names to it directly.
    rootDir_ = root_.path() + u'/';
    host_ = std::make_unique<TTestHost>(rootDir_);
    auto messages = std::make_unique<RecordingMessageService>();
    // The pointer is taken before ownership passes to the message service; after the move the
    // unique_ptr is empty. It is valid only until TearDown replaces the service.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    // The current folder belongs to the whole process, so it is remembered before the change and
    // set back in TearDown, before root_ deletes the temporary folder.
    savedFolder_ = QDir::currentPath();
    QDir::setCurrent(rootDir_);
    libraries_ = std::make_unique<TSuiteLibraries>(*host_);
  }
  void TearDown() override {
    // Environment variables outlive the test; left set, they would make the libraries of the next
    // test throw or change the folder.
    qunsetenv("WERKORA_TESTLIB_THROW");
    qunsetenv("WERKORA_TESTLIB_CHDIR");
    QDir::setCurrent(savedFolder_);
    SetMessageService(nullptr);
  }

  // The library's file in the root folder, as its loader looks for it.
  QString PathOf(const char* windowsName, bool upperCase = false) const {
    QString name = LibraryFileName(QString::fromLatin1(windowsName));
    // Only the part between "lib" and ".so" changes: "libwkhistory91.so" has 17 characters, so 17
    // - 6 = 11 are taken from position 3, giving "libWKHISTORY91.so".
    if (upperCase) name = QStringLiteral("lib") + name.mid(3, name.size() - 6).toUpper() + ".so";
    return rootDir_ + name;
  }

  // QFile::copy does not overwrite, so the target must not exist yet for Full and Partial. Absent
  // leaves a file already there in place. A failed ASSERT ends only this helper; the calling test
  // goes on but counts as failed.
  void Install(const char* windowsName, TFileKind kind, bool upperCase = false) {
    const QString target = PathOf(windowsName, upperCase);
    const QString bin = QCoreApplication::applicationDirPath() + u'/';
    switch (kind) {
      case TFileKind::Absent:
        return;
      case TFileKind::Full:
        ASSERT_TRUE(QFile::copy(bin + "liblibraries_testlib.so", target));
        return;
      case TFileKind::Partial:
        ASSERT_TRUE(QFile::copy(bin + "liblibraries_testlib_partial.so", target));
        return;
      case TFileKind::Garbage: {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These bytes are no ELF header, so dlopen rejects the file. It is closed when the
        // function returns, before a loader sees it.
        file.write("kein ELF");
        return;
      }
    }
  }

  // The last call the copy at path saw.
  static const TTestLibraryCall& LastCall(const QString& path) {
    // Only a copy that is already loaded is looked at; loading it here would give an empty record
    // and hide that the loader had not done its work.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr) << path.toStdString() << " is not loaded";
    // Returned when the copy is not loaded or lacks the function, so that callers can go on
    // comparing after the reported failure.
    static const TTestLibraryCall none;
    if (!handle) return none;
    auto last =
        reinterpret_cast<const TTestLibraryCall* (*)()>(::dlsym(handle, "TestLibraryLastCall"));
    ::dlclose(handle);
    // The handle is closed by now, but the load held by TSuiteLibraries keeps the record in
    // memory. The reference is valid only while that load lasts, and the next call into the same
    // copy overwrites what it shows.
    return last ? *last() : none;
  }

  // A folder the library changes to during its call.
  QString OtherFolder() {
    // mkpath also succeeds when the folder exists, so a test may ask for it repeatedly. The path
    // has no slash at its end, like the one QDir::currentPath returns.
    const QString dir = rootDir_ + "elsewhere";
    QDir().mkpath(dir);
    return dir;
  }

  // The main window after a call: enabled, normal cursor.
  void ExpectRestored() {
    EXPECT_TRUE(host_->window.isEnabled());
    // Override cursors form a stack; null means that each one set during the call was taken off
    // again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }

  // Members are destroyed in reverse order: libraries_ goes before the host it refers to, and the
  // temporary folder goes last.
  QTemporaryDir root_;
  QString rootDir_;
  QString savedFolder_;
  std::unique_ptr<TTestHost> host_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TSuiteLibraries> libraries_;
};

using Strings = std::vector<std::string>;

// The ending is removed in either letter case, the rest of the name keeps its case, and a name
// without the ending just gets the prefix and the new suffix.
TEST(LibraryNamesTest, FileNameRule) {
  EXPECT_EQ(LibraryFileName("wkhistory91.dll"), "libwkhistory91.so");
  EXPECT_EQ(LibraryFileName("wkAbout.DLL"), "libwkAbout.so");
  EXPECT_EQ(LibraryFileName("WBTRV32"), "libWBTRV32.so");
}

TEST(LibraryNamesTest, ShortStringsKeepWholeCharacters) {
  EXPECT_EQ(MakeShortString("Filiale").View(), "Filiale");
  EXPECT_EQ(MakeShortString("").Length, 0);
  // 254 ASCII bytes and a two-byte "ä": the "ä" would end at byte 256 and is left out whole.
  std::string text(254, 'a');
  text += "ä";
  EXPECT_EQ(MakeShortString(text).View(), std::string(254, 'a'));
  // 255 bytes is the limit, so 45 of the 300 are dropped.
  EXPECT_EQ(MakeShortString(std::string(300, 'x')).Length, 255);
}

// Every loader with each kind of file: only a library with all its entry points stays loaded,
// and loading never shows a message.
TEST_F(LibrariesTest, LoadersTakeOnlyCompleteLibraries) {
  // Pairs each loader with the query that tells its success, so that one loop can run all of them
  // against all kinds of file.
  struct Loader {
    const char* windowsName;
    void (TSuiteLibraries::*load)();
    bool (TSuiteLibraries::*loaded)() const;
  };
  const Loader loaders[] = {
      {TSuiteLibraries::kHistoryLibrary, &TSuiteLibraries::LoadHistoryLibrary,
       &TSuiteLibraries::DocumentLibraryReady},
      {TSuiteLibraries::kUGLLibrary, &TSuiteLibraries::LoadUGLLibrary, &TSuiteLibraries::UGLLoaded},
      {TSuiteLibraries::kMareonLibrary, &TSuiteLibraries::LoadMareonLibrary,
       &TSuiteLibraries::MareonLoaded},
      {TSuiteLibraries::kOutlookLibrary, &TSuiteLibraries::LoadOutlookLibrary,
       &TSuiteLibraries::OutlookLoaded},
  };
  for (TFileKind kind :
       {TFileKind::Absent, TFileKind::Full, TFileKind::Partial, TFileKind::Garbage}) {
    // Each kind needs a new folder: the files of the previous pass would make the copying fail,
    // and the libraries loaded in the Full pass stay loaded under their old paths.
    QTemporaryDir root;
    host_->values.RootDir = root.path() + u'/';
    // PathOf and Install build on rootDir_, so it has to follow the host's root folder, or files
    // would be put where the loaders do not look.
    rootDir_ = host_->values.RootDir;
    TSuiteLibraries libraries(*host_);
    for (const Loader& loader : loaders) {
      SCOPED_TRACE(std::string(loader.windowsName) + ", " + KindName(kind));
      Install(loader.windowsName, kind);
      (libraries.*loader.load)();
      const bool full = kind == TFileKind::Full;
      // The partial file has no UGL entry point at all, while for the other three it has the first
      // of two; both cases must end as not loaded.
      EXPECT_EQ((libraries.*loader.loaded)(), full);
      EXPECT_EQ(IsLoaded(PathOf(loader.windowsName)), full);
    }
    // The host is shared by all passes, so this also covers the changes of state: Absent disables
    // the entries, Full enables them again, and Partial and Garbage disable them once more.
    EXPECT_EQ(host_->EntryUsable(TMainEntry::DocumentsButton), kind == TFileKind::Full);
    EXPECT_EQ(host_->EntryUsable(TMainEntry::DocumentsMenu), kind == TFileKind::Full);
  }
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(LibrariesTest, LibraryIsFoundWhateverItsLetterCase) {
  Install(TSuiteLibraries::kHistoryLibrary, TFileKind::Full, /*upperCase=*/true);
  libraries_->LoadHistoryLibrary();
  EXPECT_TRUE(libraries_->DocumentLibraryReady());
}

// After the login only the libraries whose entries the rights left usable are loaded.
TEST_F(LibrariesTest, LoginLoadsOnlyUsableEntries) {
  for (const char* name : {TSuiteLibraries::kHistoryLibrary, TSuiteLibraries::kUGLLibrary,
                           TSuiteLibraries::kMareonLibrary, TSuiteLibraries::kOutlookLibrary})
    Install(name, TFileKind::Full);
  // Only the button is switched off, while the menu entry stays usable: it is the button that
  // decides whether the document management is loaded.
  host_->enabled[TMainEntry::DocumentsButton] = false;
  host_->enabled[TMainEntry::Mareon] = false;
  libraries_->LoadLibrariesAfterLogin();
  EXPECT_FALSE(libraries_->DocumentLibraryReady());
  EXPECT_FALSE(IsLoaded(PathOf(TSuiteLibraries::kHistoryLibrary)));
  EXPECT_FALSE(libraries_->MareonLoaded());
  // Entries without a value in the host's map count as usable, so UGL and Outlook need no setting
  // here.
  EXPECT_TRUE(libraries_->UGLLoaded());
  EXPECT_TRUE(libraries_->OutlookLoaded());
}

TEST_F(LibrariesTest, LoginWithoutDocumentLibraryDisablesItsEntries) {
  // No file is installed and both entries start usable. The loader therefore runs, disables them,
  // finds nothing and leaves them disabled.
  libraries_->LoadLibrariesAfterLogin();
  EXPECT_FALSE(host_->EntryUsable(TMainEntry::DocumentsButton));
  EXPECT_FALSE(host_->EntryUsable(TMainEntry::DocumentsMenu));
}

TEST_F(LibrariesTest, DocumentManagementCall) {
  Install(TSuiteLibraries::kHistoryLibrary, TFileKind::Full);
  libraries_->LoadHistoryLibrary();
  qputenv("WERKORA_TESTLIB_CHDIR", OtherFolder().toLocal8Bit());
  libraries_->OpenDocumentManagement();

  const TTestLibraryCall& call = LastCall(PathOf(TSuiteLibraries::kHistoryLibrary));
  EXPECT_EQ(call.Entry, "DisplayModalForm");
  EXPECT_EQ(call.Args, (Strings{"2", "Filiale", "/opt/werkora/SYSTEM/HELP/werkora.qch",
                                "Kopf Firma", "Fuss Firma", "H79"}));
  EXPECT_EQ(call.Window, &host_->window);
  // These two values were recorded inside the library during the call; ExpectRestored then looks
  // at the state after it.
  EXPECT_FALSE(call.WindowEnabled);
  EXPECT_TRUE(call.WaitCursor);
  ExpectRestored();
  // currentPath returns the folder without a slash at its end, so one is added before comparing
  // with rootDir_.
  EXPECT_EQ(QDir::currentPath() + u'/', rootDir_);
}

TEST_F(LibrariesTest, DocumentManagementRefusedWhilePostCalculationIsOpen) {
  Install(TSuiteLibraries::kHistoryLibrary, TFileKind::Full);
  libraries_->LoadHistoryLibrary();
  host_->openModules.insert(module_ids::WKBelegBook);
  libraries_->OpenDocumentManagement();
  EXPECT_FALSE(libraries_->ShowAccountDocuments('D', "10010"));
  // The library is loaded, so its record can be read; 0 shows that neither refused call reached
  // it.
  EXPECT_EQ(LastCall(PathOf(TSuiteLibraries::kHistoryLibrary)).Calls, 0);
  // Two refused calls give two messages, so ShowAccountDocuments tells the user as well and does
  // not just answer false.
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Die Nachkalkulation ist aktiv.\nBeenden Sie bitte die Nachkalkulation,\n"
            "um die Dokumentenverwaltung zu starten");
}

TEST_F(LibrariesTest, DocumentManagementWithoutLibrarySetsOnlyTheFolderBack) {
  libraries_->LoadHistoryLibrary();
  // The folder is changed after loading, so the return to the root folder can only come from the
  // menu call.
  QDir::setCurrent(OtherFolder());
  libraries_->OpenDocumentManagement();
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(QDir::currentPath() + u'/', rootDir_);
  EXPECT_FALSE(libraries_->ShowAccountDocuments('D', "10010"));
}

TEST_F(LibrariesTest, AccountDocumentsCallKeepsTheLibrarysFolder) {
  Install(TSuiteLibraries::kHistoryLibrary, TFileKind::Full);
  libraries_->LoadHistoryLibrary();
  const QString other = OtherFolder();
  qputenv("WERKORA_TESTLIB_CHDIR", other.toLocal8Bit());
  EXPECT_TRUE(libraries_->ShowAccountDocuments('K', "70010"));

  const TTestLibraryCall& call = LastCall(PathOf(TSuiteLibraries::kHistoryLibrary));
  EXPECT_EQ(call.Entry, "DisplayModalFormDKP");
  EXPECT_EQ(call.Args, (Strings{"2", "Filiale", "K", "70010", "Kopf Firma", "Fuss Firma",
                                "/opt/werkora/SYSTEM/HELP/werkora.qch", "H79"}));
  EXPECT_FALSE(call.WindowEnabled);
  ExpectRestored();
  // Unlike the menu call, this one must leave the process in the folder the library chose.
  EXPECT_EQ(QDir::currentPath(), other);
}

// The pending orders go along only from the purchase order window's button, and every call
// empties them.
TEST_F(LibrariesTest, WholesalerExchangeCall) {
  Install(TSuiteLibraries::kUGLLibrary, TFileKind::Full);
  libraries_->LoadUGLLibrary();
  // The first two senders differ only in letter case and must both pass the orders on; the menu's
  // sender gets an empty list although orders are pending.
  struct Case {
    const char* sender;
    const char* orderList;
  } const cases[] = {
      {"TB_BestellenUGL", "B-1001\nB-1002"}, {"tb_bestellenugl", "B-1001\nB-1002"}, {"miUGL", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    // Filled again in each pass, because the call before has emptied it.
    host_->pendingOrders = QStringLiteral("B-1001\nB-1002");
    qputenv("WERKORA_TESTLIB_CHDIR", OtherFolder().toLocal8Bit());
    libraries_->miUGLClick(QString::fromLatin1(c.sender));
    const TTestLibraryCall& call = LastCall(PathOf(TSuiteLibraries::kUGLLibrary));
    EXPECT_EQ(call.Entry, "DisplayModalFormUGL");
    EXPECT_EQ(call.Args, (Strings{"2", "Filiale", "/opt/werkora/SYSTEM/HELP/werkora.qch", "H91",
                                  c.orderList}));
    EXPECT_FALSE(call.WindowEnabled);
    // This holds for the menu's call too, where the orders did not go to the library.
    EXPECT_TRUE(host_->pendingOrders.isEmpty());
    EXPECT_EQ(QDir::currentPath() + u'/', rootDir_);
  }
  ExpectRestored();
}

// The message of a missing library comes before the rights are looked at; with the library the
// unusable entry does nothing.
TEST_F(LibrariesTest, ExchangeEntriesWithoutLibraryOrRight) {
  struct Case {
    const char* windowsName;
    TMainEntry entry;
    std::function<void(TSuiteLibraries&)> choose;
    const char* missingMessage;
  } const cases[] = {
      {TSuiteLibraries::kUGLLibrary, TMainEntry::UGL,
       [](TSuiteLibraries& l) { l.miUGLClick("miUGL"); },
       "Die UGL-Schnittstelle konnte nicht geladen werden."},
      {TSuiteLibraries::kMareonLibrary, TMainEntry::Mareon,
       [](TSuiteLibraries& l) { l.OpenMareon(); },
       "Die Mareon-Schnittstelle konnte nicht geladen werden."},
      {TSuiteLibraries::kOutlookLibrary, TMainEntry::OutlookExchange,
       [](TSuiteLibraries& l) { l.OpenOutlookExchange('D', '6', 'E'); },
       "Die Outlook-Schnittstelle konnte nicht geladen werden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowsName);
    // The entry stays disabled for both halves of the pass. In the first half the message appears
    // all the same, which proves the order of the two checks.
    host_->enabled[c.entry] = false;
    // No loader is called on this object, so it holds no entry point, whatever files earlier
    // passes left in the folder.
    TSuiteLibraries without(*host_);
    messages_->Clear();
    c.choose(without);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages_->Messages()[0].text, c.missingMessage);

    Install(c.windowsName, TFileKind::Full);
    TSuiteLibraries with(*host_);
    // All three loaders are called for simplicity; the ones whose file is not installed yet stay
    // unloaded without a message.
    with.LoadUGLLibrary();
    with.LoadMareonLibrary();
    with.LoadOutlookLibrary();
    messages_->Clear();
    QDir::setCurrent(OtherFolder());
    c.choose(with);
    EXPECT_TRUE(messages_->Messages().empty());
    // The library is loaded but was not entered, because its entry is disabled; the folder is set
    // back even so.
    EXPECT_EQ(LastCall(PathOf(c.windowsName)).Calls, 0);
    EXPECT_EQ(QDir::currentPath() + u'/', rootDir_);
  }
}

TEST_F(LibrariesTest, PortalAndOutlookCalls) {
  Install(TSuiteLibraries::kMareonLibrary, TFileKind::Full);
  Install(TSuiteLibraries::kOutlookLibrary, TFileKind::Full);
  libraries_->LoadMareonLibrary();
  libraries_->LoadOutlookLibrary();

  libraries_->OpenMareon();
  // This refers to the record of the portal's own copy, so the Outlook call further down does not
  // change it; DestroyMareonForm does, which is why the values are compared before that.
  const TTestLibraryCall& mareon = LastCall(PathOf(TSuiteLibraries::kMareonLibrary));
  EXPECT_EQ(mareon.Entry, "CreateMareonForm");
  // The reserved text is passed as an empty string and not as null, and the two reserved numbers
  // as 0.
  EXPECT_EQ(mareon.Args,
            (Strings{"2", "", "Filiale", "/opt/werkora/SYSTEM/HELP/werkora.qch", "0", "0", "H78"}));
  EXPECT_EQ(mareon.Window, &host_->window);
  EXPECT_EQ(mareon.SecondWindow, &host_->window);
  EXPECT_FALSE(mareon.WindowEnabled);

  libraries_->OpenOutlookExchange('D', '6', 'I');
  const TTestLibraryCall& outlook = LastCall(PathOf(TSuiteLibraries::kOutlookLibrary));
  EXPECT_EQ(outlook.Entry, "CreateOutlookForm");
  EXPECT_EQ(outlook.Args, (Strings{"D", "6", "I", "2", "", "Filiale",
                                   "/opt/werkora/SYSTEM/HELP/werkora.qch", "0", "0", "H91"}));
  EXPECT_EQ(outlook.SecondWindow, &host_->window);
  EXPECT_FALSE(outlook.WindowEnabled);
  ExpectRestored();

  libraries_->DestroyMareonForm();
  EXPECT_EQ(LastCall(PathOf(TSuiteLibraries::kMareonLibrary)).Entry, "DestroyMareonForm");
}

// A library that raises: the error reaches the caller, and the window, the cursor and the folder
// are back as before.
TEST_F(LibrariesTest, RaisingLibraryRestoresTheMainWindow) {
  Install(TSuiteLibraries::kUGLLibrary, TFileKind::Full);
  libraries_->LoadUGLLibrary();
  // With both variables set the library changes the folder first and then throws, so the folder
  // has to be restored on the way out of an exception.
  qputenv("WERKORA_TESTLIB_CHDIR", OtherFolder().toLocal8Bit());
  qputenv("WERKORA_TESTLIB_THROW", "1");
  try {
    libraries_->miUGLClick("miUGL");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Fehler in der Testbibliothek");
  }
  // The library must still be loaded after the error; LastCall would report a failure otherwise.
  EXPECT_FALSE(LastCall(PathOf(TSuiteLibraries::kUGLLibrary)).WindowEnabled);
  ExpectRestored();
  EXPECT_EQ(QDir::currentPath() + u'/', rootDir_);
}

TEST_F(LibrariesTest, AccountingExportLoadsOnDemand) {
  EXPECT_FALSE(libraries_->LoadDatevLibrary());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Die Datev-Schnittstelle konnte nicht gefunden werden.\nDateiname: libwkdatev91.so");

  // The file appears only after the first failure: a failed attempt is not remembered, and the
  // next call looks for the file again.
  Install(TSuiteLibraries::kDatevLibrary, TFileKind::Full);
  ASSERT_TRUE(libraries_->LoadDatevLibrary());
  ASSERT_NE(libraries_->StartDatevExport(), nullptr);
  const TShortString firm = MakeShortString("2"), mandant = MakeShortString("Filiale");
  // The list points into this string without owning it, so the string has to live until the call
  // is over.
  const std::string entries = "E17;A203;A204";
  const TLongString help{"", 0}, caller{"H91", 3}, list{entries.data(), entries.size()};
  // The entry point is called directly here, without CallDatevExport, so neither the window nor
  // the folder is checked in this test.
  libraries_->StartDatevExport()(&host_->window, &firm, &mandant, &help, &caller, &list, 45658,
                                 45688);
  const TTestLibraryCall& call = LastCall(PathOf(TSuiteLibraries::kDatevLibrary));
  EXPECT_EQ(call.Entry, "startDatevExport");
  EXPECT_EQ(call.Args, (Strings{"2", "Filiale", "", "H91", "E17;A203;A204", "45658", "45688"}));

  // A new receipts book window takes the entry point again from the library still loaded.
  libraries_->ForgetDatevLibrary();
  EXPECT_EQ(libraries_->StartDatevExport(), nullptr);
  EXPECT_TRUE(libraries_->LoadDatevLibrary());
  EXPECT_NE(libraries_->StartDatevExport(), nullptr);
  // Still the one message of the first attempt: neither the successful load nor taking the entry
  // point again adds another.
  EXPECT_EQ(messages_->Messages().size(), 1u);
}

TEST_F(LibrariesTest, AccountingExportThatCannotBeLoadedSaysSo) {
  // Absent is left out because a missing file has a different message, checked in the test before.
  for (TFileKind kind : {TFileKind::Partial, TFileKind::Garbage}) {
    SCOPED_TRACE(KindName(kind));
    // Makes room for the next kind, since the copy would not replace a file. In the first pass
    // there is nothing to remove, and the result does not matter.
    QFile::remove(PathOf(TSuiteLibraries::kDatevLibrary));
    Install(TSuiteLibraries::kDatevLibrary, kind);
    TSuiteLibraries libraries(*host_);
    messages_->Clear();
    EXPECT_FALSE(libraries.LoadDatevLibrary());
    EXPECT_EQ(libraries.StartDatevExport(), nullptr);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text, "libwkdatev91.so kann nicht geladen werden!");
  }
}

TEST_F(LibrariesTest, SystemInformationCall) {
  Install(TSuiteLibraries::kAboutLibrary, TFileKind::Full);
  // The fixture's host leaves the build empty, so it is set here to make its place in the argument
  // list visible.
  host_->values.ProgramBuild = QStringLiteral("9.1.0.512");
  qputenv("WERKORA_TESTLIB_CHDIR", OtherFolder().toLocal8Bit());
  libraries_->OpenSystemInformation();

  const TTestLibraryCall& call = LastCall(PathOf(TSuiteLibraries::kAboutLibrary));
  EXPECT_EQ(call.Entry, "OpenAbout");
  // The data path is expected twice, once as the data files and once as the database path. The
  // login time 2025-03-07 08:15:30 becomes "07.03.2025 08:15:30", and the four SQL texts are null
  // pointers, not empty strings.
  EXPECT_EQ(call.Args,
            (Strings{"Werkora® Divuzuvu", "9.1", "9.1.0.512",
                     TSuiteLibraries::AboutVersionDate().toStdString(), "/srv/werkora/DATA/BASE/",
                     "Meier", "ME", "Filiale", "2", "07.03.2025 08:15:30",
                     TSuiteLibraries::AboutCopyright().toStdString(), "/srv/werkora/DATA/BASE/",
                     "<null>", "<null>", "<null>", "<null>", "false"}));
  EXPECT_EQ(call.Window, &host_->window);
  EXPECT_FALSE(call.WindowEnabled);
  ExpectRestored();
  EXPECT_EQ(QDir::currentPath() + u'/', rootDir_ + "elsewhere/");
}

TEST_F(LibrariesTest, SystemInformationIsLoadedAtEveryUseAndStays) {
  Install(TSuiteLibraries::kAboutLibrary, TFileKind::Full);
  for (int i = 0; i < 10; ++i) libraries_->OpenSystemInformation();
  // A count of 10 shows that the later loads got the copy already in memory; a fresh one would
  // have started at 0.
  EXPECT_EQ(LastCall(PathOf(TSuiteLibraries::kAboutLibrary)).Calls, 10);
  // Ten loads are counted: closing nine of them leaves it loaded.
  void* handle = ::dlopen(QFile::encodeName(PathOf(TSuiteLibraries::kAboutLibrary)).constData(),
                          RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  // The ten loads and the lookup above make 11 references. Ten closes leave one, so the library
  // must still be there; had one use released its load, the copy would be gone.
  for (int i = 0; i < 10; ++i) ::dlclose(handle);
  EXPECT_TRUE(IsLoaded(PathOf(TSuiteLibraries::kAboutLibrary)));
}

TEST_F(LibrariesTest, SystemInformationThatCannotBeLoadedRaises) {
  // Absent belongs to the list because a missing file gives the same error as one that cannot be
  // loaded, unlike with the accounting export.
  for (TFileKind kind : {TFileKind::Absent, TFileKind::Partial, TFileKind::Garbage}) {
    SCOPED_TRACE(KindName(kind));
    QFile::remove(PathOf(TSuiteLibraries::kAboutLibrary));
    Install(TSuiteLibraries::kAboutLibrary, kind);
    try {
      libraries_->OpenSystemInformation();
      ADD_FAILURE() << "no error";
    } catch (const EDLLLoadError& e) {
      EXPECT_STREQ(e.what(), "libwkAbout.so kann nicht geladen werden!");
      EXPECT_EQ(e.FileName(), "libwkAbout.so");
    }
    // For Partial this is the telling check: that file can be loaded, so the load has to be undone
    // once OpenAbout is not found.
    EXPECT_FALSE(IsLoaded(PathOf(TSuiteLibraries::kAboutLibrary)));
  }
  ExpectRestored();
}

TEST_F(LibrariesTest, SystemInformationErrorUnloadsTheLibrary) {
  Install(TSuiteLibraries::kAboutLibrary, TFileKind::Full);
  qputenv("WERKORA_TESTLIB_THROW", "1");
  try {
    libraries_->OpenSystemInformation();
    ADD_FAILURE() << "no error";
  } catch (const ELibraryCallError& e) {
    // The text is read after the library has been unloaded, so the error must carry its own copy
    // and may not refer to the library's exception.
    EXPECT_STREQ(e.what(), "Fehler in der Testbibliothek");
  }
  // The record went away with the library, so LastCall cannot be used here; only the restored
  // window and cursor can still be checked.
  EXPECT_FALSE(IsLoaded(PathOf(TSuiteLibraries::kAboutLibrary)));
  ExpectRestored();
}

}  // namespace
