// The printer set-up of the document print: the printer list with the PDF printer, the tab
// "Drucker" and its reactions, the PDF file the PDF printer asks for, the `lp` jobs of a printer
// with trays (stand-in print system programs first on PATH record their arguments), the fax
// driver's number and the printer name and page utilities.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "FormPosi.h"
#include "VAccess.h"
#include "documents/core/DocPrintRun.h"
#include "documents/forms/DocPrinterPage.h"
#include "projectdata/core/ChainWalker.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/DocPrinterSetup.h"

namespace print {
namespace {

// Flattens a device list to its names in order, with "*" behind a device whose pdf flag is set, so
// that one comparison of string lists checks the order and the flag together. A plain system
// printer called PDFCreator would show without the star.
QStringList Names(const std::vector<TPrinterDevice>& devices) {
  QStringList names;
  for (const TPrinterDevice& d : devices)
    names << d.name + (d.pdf ? QStringLiteral("*") : QString());
  return names;
}

// Sets the name and the default flag and leaves the other fields as TPrinterDevice initialises
// them. Tests that need papers, a location or a model fill them in on the result.
TPrinterDevice Device(const char* name, bool isDefault = false) {
  TPrinterDevice d;
  d.name = QString::fromUtf8(name);
  d.isDefault = isDefault;
  return d;
}

// ---- The printer list and the PDF printer's name

TEST(DocPrinterSetupTest, PdfPrinterIsAlwaysListedAndTheCurrentPrinterComesFirst) {
  struct Case {
    const char* name;
    std::vector<TPrinterDevice> system;
    const char* current;
    QStringList expected;  // "*" marks the PDF printer
  };
  // The order the cases pin down is the current printer, then the default, then the rest as the
  // system lists them, with the PDF printer last unless it is the current one. With A as default
  // and C as current, the system's A, B, C becomes C, A, B, PDFCreator. A current name that no
  // longer exists adds no entry, and a system printer with the PDF printer's name yields one
  // starred entry, not two.
  const Case cases[] = {
      {"no system printer", {}, "", {"PDFCreator*"}},
      {"the default first", {Device("A"), Device("B", true)}, "", {"B", "A", "PDFCreator*"}},
      {"the current before the default",
       {Device("A", true), Device("B"), Device("C")},
       "C",
       {"C", "A", "B", "PDFCreator*"}},
      {"a current printer that is gone",
       {Device("A"), Device("B", true)},
       "X",
       {"B", "A", "PDFCreator*"}},
      {"the PDF printer chosen", {Device("A", true)}, "PDFCreator", {"PDFCreator*", "A"}},
      {"a system printer of the PDF printer's name",
       {Device("A", true), Device("PDFCreator")},
       "",
       {"A", "PDFCreator*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        Names(OrderPrinters(c.system, QString::fromUtf8(c.current), QStringLiteral("PDFCreator"))),
        c.expected);
  }
}

// The same folder is asked three times while its config file changes in between, so the name has
// to be read again on each call. A missing file and an empty entry both fall back to PDFCreator.
TEST(DocPrinterSetupTest, PdfPrinterNameComesFromTheRootFolderConfig) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  EXPECT_EQ(PdfPrinterName(root.path()), QStringLiteral("PDFCreator"));
  // Truncate makes the second text replace the first one, and the file object closes at the end of
  // the lambda, so the text is on disk before the name is read. The ASSERT returns from the
  // lambda, not from the test.
  const auto write = [&root](const QByteArray& text) {
    QFile file(root.filePath(QStringLiteral("halmer_config.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  };
  write("[Info]\r\nPDFCreatorName=Mein PDF\r\n");
  EXPECT_EQ(PdfPrinterName(root.path()), QStringLiteral("Mein PDF"));
  write("[Info]\r\nPDFCreatorName=\r\n");
  EXPECT_EQ(PdfPrinterName(root.path()), QStringLiteral("PDFCreator"));
}

// ---- Paper sizes, trays and the lp jobs

TEST(DocPrinterSetupTest, PaperAndTrayAreMatchedByNameAndCodeOrLeftUnchanged) {
  struct Case {
    const char* name;
    const char* chosen;
    bool matched;
    const char* paper;  // afterwards
    int code;
  };
  // The printer calls its letter size by a name of its own.
  const std::vector<TPrinterPaper> papers = {{"A4", 9}, {"US Letter", 1}};
  // Each case starts from A4 with code 9. "US Letter" is found in the printer's own list and
  // brings its code 1. "A5" is not in that list, yet it matches as a standard name with code 11.
  // "Bierdeckel" fails and must leave A4 and 9 untouched, while "automatisch" counts as a match
  // that empties the name and sets the code to 0.
  const Case cases[] = {
      {"the printer's own name", "US Letter", true, "US Letter", 1},
      {"a standard name", "A5", true, "A5", 11},
      {"no such size", "Bierdeckel", false, "A4", 9},
      {"automatic", "automatisch", true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are set up anew per case, so a size left over from the case before cannot pass
    // for one that was left unchanged.
    TDocPrinterSettings s;
    s.paper = QStringLiteral("A4");
    s.paperCode = 9;
    EXPECT_EQ(MatchPaper(QString::fromUtf8(c.chosen), papers, s), c.matched);
    EXPECT_EQ(s.paper, QString::fromUtf8(c.paper));
    EXPECT_EQ(s.paperCode, c.code);
  }

  // MatchTray writes its last argument on a match and leaves it alone otherwise. "Lower" replaces
  // "Upper", then the unknown "Manual" returns false and "Lower" stays.
  const std::vector<TPrinterTray> trays = {{"Upper", "Upper"}, {"Lower", "Lower"}};
  QString tray = QStringLiteral("Upper");
  EXPECT_TRUE(MatchTray(trays, QStringLiteral("Lower"), tray));
  EXPECT_EQ(tray, QStringLiteral("Lower"));
  EXPECT_FALSE(MatchTray(trays, QStringLiteral("Manual"), tray));
  EXPECT_EQ(tray, QStringLiteral("Lower"));
}

TEST(DocPrinterSetupTest, PaperListAddsAutomaticWhenThePrinterHasSizesWithoutAName) {
  TPrinterDevice d;
  // A repeated size is listed once, and the list then comes out shorter than the printer's own.
  // These three papers give two names, which is enough for "automatisch" to be added and the flag
  // to be set.
  d.papers = {{"A4", 9}, {"Letter", 1}, {"A4", 9}};
  bool automatic = true;
  EXPECT_EQ(PaperNames(d, &automatic), (QStringList{"A4", "Letter", "automatisch"}));
  EXPECT_TRUE(automatic);
  // The flag is still true from the call before, so this call also proves that PaperNames sets it
  // back to false when it adds nothing.
  d.papers = {{"A4", 9}, {"Letter", 1}};
  EXPECT_EQ(PaperNames(d, &automatic), (QStringList{"A4", "Letter"}));
  EXPECT_FALSE(automatic);
  // The entries with code 0 and code 300 drop out of the list and "automatisch" stands in for
  // them, so three papers end up as "A4" and "automatisch".
  d.papers = {{"A4", 9}, {"Fotopapier 10x15", 0}, {"Übergroß", 300}};
  EXPECT_EQ(PaperNames(d, &automatic), (QStringList{"A4", "automatisch"}));
}

// The text has the form `lpoptions -l` prints: one option a line, the keyword before the slash,
// the choices after the colon and a star on the default. The trays come from the InputSlot line
// alone. The starred "Upper" is handed back without its star through the second argument.
TEST(DocPrinterSetupTest, InputSlotsAreParsedWithTheirDefault) {
  QString def;
  const auto trays = ParseInputSlots(QStringLiteral("PageSize/Media Size: *A4 Letter\n"
                                                    "InputSlot/Media Source: Auto *Upper Lower\n"
                                                    "Duplex/2-Sided Printing: *None\n"),
                                     &def);
  // This has to be fatal, because the index accesses below would run past the end of a shorter
  // list.
  ASSERT_EQ(trays.size(), 3u);
  EXPECT_EQ(trays[0].code, QStringLiteral("Auto"));
  EXPECT_EQ(trays[2].code, QStringLiteral("Lower"));
  EXPECT_EQ(def, QStringLiteral("Upper"));
  EXPECT_TRUE(ParseInputSlots(QStringLiteral("PageSize/Media Size: *A4\n"), &def).empty());
  // The variable still held "Upper" from the first call, so a printer without an InputSlot line
  // must clear it, not just leave it as it was.
  EXPECT_TRUE(def.isEmpty());
}

TEST(DocPrinterSetupTest, LpJobsSplitPageOneWhenTheTraysDiffer) {
  // The fields from and to are the chosen page range and pages is the length of the document. A
  // range of 1 to 9999 means the whole document, since 9999 is the upper bound used when no range
  // is set.
  struct Case {
    const char* name;
    const char *tray1, *tray2;
    int copies, from, to, pages;
    std::vector<QStringList> jobs;
  };
  const QString f = QStringLiteral("/tmp/d.pdf");
  // With different trays, page 1 goes out as a job from the first tray and the rest as a second
  // job, "2-", from the second tray. Both jobs carry the full number of copies. A job that covers
  // the whole document has no "-P", which is why the one-page document gives a single plain job.
  // Pages 2 to 3 of 5 leave out page 1 and with it the first tray, and a range from page 4 of a
  // 3-page document plans no job.
  const Case cases[] = {
      {"one tray",
       "Upper",
       "Upper",
       1,
       1,
       9999,
       3,
       {{"-d", "Laser", "-n", "1", "-o", "InputSlot=Upper", f}}},
      {"two trays",
       "Upper",
       "Lower",
       1,
       1,
       9999,
       3,
       {{"-d", "Laser", "-n", "1", "-o", "InputSlot=Upper", "-P", "1", f},
        {"-d", "Laser", "-n", "1", "-o", "InputSlot=Lower", "-P", "2-", f}}},
      {"copies",
       "Upper",
       "Lower",
       3,
       1,
       9999,
       2,
       {{"-d", "Laser", "-n", "3", "-o", "InputSlot=Upper", "-P", "1", f},
        {"-d", "Laser", "-n", "3", "-o", "InputSlot=Lower", "-P", "2-", f}}},
      {"a one-page document with two trays",
       "Upper",
       "Lower",
       1,
       1,
       9999,
       1,
       {{"-d", "Laser", "-n", "1", "-o", "InputSlot=Upper", f}}},
      {"a range without page 1",
       "Upper",
       "Lower",
       1,
       2,
       3,
       5,
       {{"-d", "Laser", "-n", "1", "-o", "InputSlot=Lower", "-P", "2-3", f}}},
      {"a range of one tray",
       "Upper",
       "Upper",
       2,
       2,
       2,
       5,
       {{"-d", "Laser", "-n", "2", "-o", "InputSlot=Upper", "-P", "2", f}}},
      {"a range beyond the pages", "Upper", "Lower", 1, 4, 9999, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocPrinterSettings s;
    s.printer = QStringLiteral("Laser");
    s.tray1 = QString::fromUtf8(c.tray1);
    s.tray2 = QString::fromUtf8(c.tray2);
    s.copies = c.copies;
    s.fromPage = c.from;
    s.toPage = c.to;
    EXPECT_EQ(PlanLpJobs(s, f, c.pages), c.jobs);
  }
}

TEST(DocPrinterSetupTest, PdfFileNameIsMadeSafe) {
  // An unusable character, the tab included, becomes one underscore, and dots stay, so "..\..\etc"
  // turns into the single name ".._.._etc.pdf" inside the folder. The extension is compared
  // without regard to case, so "Bericht.PDF" gets no second one. Titles that are empty, blank or
  // just ".." fall back to "Dokument".
  const std::pair<const char*, const char*> cases[] = {
      {"Angebot 4711", "Angebot 4711.pdf"},
      {"Rechnung R/2024:7", "Rechnung R_2024_7.pdf"},
      {"..\\..\\etc", ".._.._etc.pdf"},
      {"a*b?c\"d<e>f|g\th", "a_b_c_d_e_f_g_h.pdf"},
      {"Bericht.PDF", "Bericht.PDF"},
      {"", "Dokument.pdf"},
      {"..", "Dokument.pdf"},
      {"  ", "Dokument.pdf"},
  };
  for (const auto& [title, file] : cases)
    EXPECT_EQ(PdfFileName(QStringLiteral("/arch"), QString::fromUtf8(title)),
              QStringLiteral("/arch/") + QString::fromUtf8(file))
        << title;
}

// ---- The tab on a data directory, with stand-ins for the print system on PATH

class DocPrinterPageTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // An ASSERT that fails in the base set-up returns from that function alone, so this one has to
    // look for the failure itself before it builds on the data directory.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(bin_.isValid());
    oldPath_ = qgetenv("PATH");
    // The script folder goes in front, so `lp` and `lpoptions` are found there first, while the
    // old PATH behind it keeps the other programs reachable.
    qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + oldPath_);
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    const QString config = bin_.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // Qt may already have worked out its user settings path before the variable was changed, so
    // the path is redirected directly as well. Settings written by a test then land in the
    // temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    // The stand-ins write one line per call, the arguments separated by "|".
    Script("lpoptions",
           "if [ \"$2\" = Laser ]; then\n"
           "  printf 'PageSize/Media Size: *A4 Letter\\n'\n"
           "  printf 'InputSlot/Media Source: Auto *Upper Lower\\n'\n"
           "else\n"
           "  printf 'PageSize/Media Size: *A4\\n'\n"
           "fi\n");
    // With an empty body the script just logs its arguments and ends with status 0, which stands
    // for a job the spooler has accepted.
    Script("lp", "");
    // The lambda reads system_ at the time it is called, so a device that a test adds later is
    // found the next time the source is asked.
    printers_.source = [this] { return system_; };
    TPrinterDevice laser = Device("Laser", true);
    laser.makeAndModel = QStringLiteral("Laser 2000 PS");
    laser.location = QStringLiteral("Büro");
    laser.papers = {{"A4", 9}, {"Letter", 1}};
    // The default paper is the second in the list, just as the default slot "Upper" is the second
    // tray. A page that simply took the first entry would fail the tests.
    laser.defaultPaper = QStringLiteral("Letter");
    TPrinterDevice ink = Device("Tinte");
    ink.papers = {{"A4", 9}, {"Fotopapier", 0}};
    ink.defaultPaper = QStringLiteral("A4");
    // The default printer is placed second on purpose, so that finding "Laser" at the top of the
    // page's list proves the sorting.
    system_ = {ink, laser};
    SetFirmPath(10, QStringLiteral("ARCHIV\\"));
    // The PDF printer's suggested file lies in this folder, and the test that accepts a file name
    // writes into it as well.
    ASSERT_TRUE(QDir().mkpath(Root() + QStringLiteral("ARCHIV")));
    layouts_ = Root() + QStringLiteral("layouts/");
    ASSERT_TRUE(WriteDefaultLayouts(layouts_).Ok());
    // Messages from the set-up go away here, since tests check that a print reported nothing or
    // look at the last message.
    messages_->Clear();
  }

  // The page was built on a reference to the run, so it has to go first. The environment is put
  // back because it belongs to the process and the tests that follow share it.
  void TearDown() override {
    page_.reset();
    run_.reset();
    qputenv("PATH", oldPath_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    DataFilesTest::TearDown();
  }

  // Writes an executable shell script that appends its arguments to a log beside it and then runs
  // the body. A call of `lpoptions -p Laser -l` is logged as "-p|Laser|-l|". Writing a script a
  // second time replaces its body and keeps the log, so the calls add up over a test.
  void Script(const char* name, const char* body) {
    const QString path = bin_.filePath(QString::fromUtf8(name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!/bin/sh\nprintf '%s|' \"$@\" >> '") + QFile::encodeName(path) +
               ".log'\necho >> '" + QFile::encodeName(path) + ".log'\n" + body);
    // The file must be flushed and closed before it is run, as a script still open for writing may
    // be incomplete or refused by the system.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The calls of a stand-in, each its argument list.
  std::vector<QStringList> Calls(const char* name) const {
    QFile file(bin_.filePath(QString::fromUtf8(name) + QStringLiteral(".log")));
    std::vector<QStringList> calls;
    // A log that does not exist means the program was not called, which is an empty list and no
    // failure.
    if (!file.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      QStringList arguments = QString::fromLocal8Bit(line).split(u'|');
      // The script puts "|" behind each argument, the last one too, so the split leaves an empty
      // string at the end that is no argument.
      arguments.removeLast();
      calls.push_back(arguments);
    }
    return calls;
  }

  // The page over a fresh run, its list filled as when the dialog is shown.
  TDocPrinterPage& Page() {
    run_ = std::make_unique<TDocPrintRun>(controll_, CurrentMessageService(), TDocFirmSettings{});
    // printers_ belongs to the fixture and is handed to each new page, so the printer chosen on
    // one page is still the current one for the next.
    page_ = std::make_unique<TDocPrinterPage>(controll_, *run_, nullptr, &printers_);
    page_->FillPrinterList();
    // The firm file was just made with its default data; that message is no test's.
    messages_->Clear();
    return *page_;
  }

  // Finds a widget by type and object name. The expectation prints the name when nothing is found,
  // and callers use the pointer straight away, so the names given here must match the page's
  // object names exactly.
  template <class T>
  T* Child(const char* name) {
    T* child = page_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QString Text(const char* label) { return Child<QLabel>(label)->text(); }
  QStringList Items(const char* box) {
    QStringList items;
    auto* combo = Child<QComboBox>(box);
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
  // Selecting by index emits the combo's change signal, which sets off the page's reaction, but
  // nothing is emitted when the entry is already the current one.
  void Choose(const char* box, const QString& text) {
    auto* combo = Child<QComboBox>(box);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
  }

  // A project of one position to print as an offer; its key gives the report title.
  uint32_t Project(const std::string& key) {
    auto fkt = View("FKT_Table");
    auto pos = View("POS_Table");
    EXPECT_TRUE(controll_.OpenTable(kTableProject, *fkt) &&
                controll_.OpenTable(kTablePosition, *pos));
    fkt->Clear();
    fkt->SetFieldValue("KEY", key);
    fkt->SetFieldValue("KONTO", std::string("10001"));
    fkt->SetFieldValue("AUFEBENE", int64_t(1));
    EXPECT_EQ(fkt->Insert(), 0);
    // The physical position is kept here because the record is read again by it further down,
    // before the link to the first position is written.
    const uint32_t project = fkt->Position();
    pos->Clear();
    pos->SetFieldValue("KZ", std::string("P"));
    pos->SetFieldValue("KOMMNR",
                       TControllKeys::LeftJustify(QString::fromStdString(key), 10).toStdString());
    pos->SetFieldValue("POSNR", std::string("1"));
    pos->SetFieldValue("MENGE01", 2.0);
    EXPECT_EQ(pos->Insert(), 0);
    projects::ChainHead head;
    head.kz = 'P';
    // The head holds the record's own position, which is not known until Insert has given the
    // record a place. That is why the position is inserted first and updated afterwards.
    head.selbst = int32_t(pos->Position());
    head.ToRecord(pos->RecordBuffer());
    EXPECT_EQ(pos->Update(), 0);
    fkt->SetPosition(project);
    EXPECT_EQ(fkt->GetDirect(), 0);
    // This link makes the position the start of the project's chain. Without it the print would
    // find no position to follow.
    fkt->SetFieldValue("ERSTEPOS", int64_t(pos->Position()));
    EXPECT_EQ(fkt->Update(), 0);
    return project;
  }

  // Prints without a dialog, in the order layout, document, kind, print. It works on run_, so
  // Page() must have been called before.
  TDocRunOutcome PrintOffer(uint32_t project) {
    run_->SetLayoutFile(layouts_ + QStringLiteral("Angebot.FDC"));
    run_->SetDocument(project, QStringLiteral("Angebot"), 0, 0);
    run_->PrepareKind(run_->State().Kind);
    return run_->PrintClick();
  }

  QTemporaryDir bin_;
  QByteArray oldPath_, oldConfig_;
  TPrinters printers_;
  std::vector<TPrinterDevice> system_;
  QString layouts_;
  // Declared ahead of page_, so that the page is also destroyed before its run when the members go
  // in reverse order.
  std::unique_ptr<TDocPrintRun> run_;
  std::unique_ptr<TDocPrinterPage> page_;
};

TEST_F(DocPrinterPageTest, SetupShowsTheCurrentPrinterWithItsPaperAndTrays) {
  TDocPrinterPage& page = Page();
  EXPECT_EQ(Items("PrintersBox"), (QStringList{"Laser", "Tinte", "PDFCreator"}));
  EXPECT_EQ(Text("StatusText"), QStringLiteral("Laser"));
  EXPECT_EQ(Text("TypeText"), QStringLiteral("Laser 2000 PS"));
  EXPECT_EQ(Text("StandortText"), QStringLiteral("Büro"));
  EXPECT_EQ(Items("PaperSizeBox"), (QStringList{"A4", "Letter"}));
  EXPECT_EQ(Child<QComboBox>("PaperSizeBox")->currentText(), QStringLiteral("Letter"));
  EXPECT_EQ(Items("Schacht1Box"), (QStringList{"Auto", "Upper", "Lower"}));
  EXPECT_EQ(Child<QComboBox>("Schacht1Box")->currentText(), QStringLiteral("Upper"));
  // Both tray boxes start on the slot lpoptions marks with a star, so a print uses one tray until
  // the user chooses a second.
  EXPECT_EQ(Child<QComboBox>("Schacht2Box")->currentText(), QStringLiteral("Upper"));
  EXPECT_EQ(page.Settings().paper, QStringLiteral("Letter"));
  EXPECT_EQ(page.Settings().paperCode, 1);
  EXPECT_EQ(page.Settings().tray1, QStringLiteral("Upper"));
  EXPECT_TRUE(run_->State().PrinterFound);
  EXPECT_EQ(page.windowTitle(), QStringLiteral("Dokumente drucken (Drucker: Laser)"));
  EXPECT_TRUE(Text("DruckerWarnung").isEmpty());
  // Filling a list of three printers asks about the chosen one alone, so there is exactly one
  // call.
  EXPECT_EQ(Calls("lpoptions"), (std::vector<QStringList>{{"-p", "Laser", "-l"}}));

  // A printer with sizes without a name lists "automatisch" and takes it; no trays.
  Choose("PrintersBox", QStringLiteral("Tinte"));
  EXPECT_EQ(Items("PaperSizeBox"), (QStringList{"A4", "automatisch"}));
  // "automatisch" wins over the printer's own default paper A4, and in the settings it is an empty
  // paper name.
  EXPECT_EQ(Child<QComboBox>("PaperSizeBox")->currentText(), QStringLiteral("automatisch"));
  EXPECT_TRUE(page.Settings().paper.isEmpty());
  EXPECT_TRUE(Items("Schacht1Box").isEmpty());
  EXPECT_TRUE(page.Settings().tray1.isEmpty() && page.Settings().tray2.isEmpty());
  EXPECT_EQ(printers_.current, QStringLiteral("Tinte"));
  EXPECT_EQ(page.windowTitle(), QStringLiteral("Dokumente drucken (Drucker: Tinte)"));

  // The PDF printer asks the print system for nothing.
  Choose("PrintersBox", QStringLiteral("PDFCreator"));
  EXPECT_TRUE(page.Settings().pdf);
  EXPECT_TRUE(Items("Schacht1Box").isEmpty());
  // The two calls are those for "Laser" and "Tinte", and choosing the PDF printer added none.
  EXPECT_EQ(Calls("lpoptions").size(), 2u);
  EXPECT_TRUE(run_->State().PrinterFound);

  // Shown again, the list starts with the printer chosen last.
  Page();
  // printers_.current kept the PDF printer while the page was rebuilt, so the new list puts it
  // ahead of the default printer.
  EXPECT_EQ(Items("PrintersBox").first(), QStringLiteral("PDFCreator"));
}

TEST_F(DocPrinterPageTest, ChoosingAPrinterResetsTheCopiesAndTheWarning) {
  TDocPrinterPage& page = Page();
  auto* copies = Child<QSpinBox>("ExSpinEdit");
  copies->setValue(4);
  EXPECT_EQ(page.Settings().copies, 4);
  EXPECT_EQ(run_->State().Copies, 4);
  // The text is put in by hand, so that the empty label afterwards shows the change of printer
  // cleared it.
  Child<QLabel>("DruckerWarnung")->setText(QStringLiteral("alt"));
  Choose("PrintersBox", QStringLiteral("Tinte"));
  EXPECT_EQ(copies->value(), 1);
  EXPECT_EQ(page.Settings().copies, 1);
  EXPECT_EQ(run_->State().Copies, 1);
  EXPECT_TRUE(Text("DruckerWarnung").isEmpty());
}

TEST_F(DocPrinterPageTest, TrayPaperRangeAndSortReactions) {
  TDocPrinterPage& page = Page();
  Choose("Schacht2Box", QStringLiteral("Lower"));
  EXPECT_EQ(page.Settings().tray1, QStringLiteral("Upper"));
  EXPECT_EQ(page.Settings().tray2, QStringLiteral("Lower"));
  Choose("PaperSizeBox", QStringLiteral("A4"));
  EXPECT_EQ(page.Settings().paper, QStringLiteral("A4"));
  EXPECT_EQ(page.Settings().paperCode, 9);

  auto* all = Child<QRadioButton>("allPageChecked");
  auto* pages = Child<QRadioButton>("fromtoChecked");
  auto* from = Child<QSpinBox>("fromPageSpin");
  auto* to = Child<QSpinBox>("toPageSpin");
  EXPECT_TRUE(all->isChecked());
  EXPECT_FALSE(from->isEnabled() || to->isEnabled());
  EXPECT_EQ(to->value(), 9999);
  // The numbers are entered while the boxes are still disabled, and clicking the range button
  // takes them over as pages 2 to 5. A later change of the box reaches the settings at once.
  from->setValue(2);
  to->setValue(5);
  pages->click();
  EXPECT_TRUE(from->isEnabled() && to->isEnabled());
  EXPECT_FALSE(all->isChecked());
  EXPECT_EQ(page.Settings().fromPage, 2);
  EXPECT_EQ(page.Settings().toPage, 5);
  to->setValue(3);
  EXPECT_EQ(page.Settings().toPage, 3);
  all->click();
  EXPECT_FALSE(pages->isChecked() || from->isEnabled() || to->isEnabled());
  // Going back to all pages restores 1 to 9999 in the settings, although a range of 2 to 3 had
  // been entered before.
  EXPECT_EQ(page.Settings().fromPage, 1);
  EXPECT_EQ(page.Settings().toPage, 9999);

  auto* sort = Child<QCheckBox>("SortBox");
  auto* picture = Child<QLabel>("SortPicture");
  // The first picture is kept as an image, so the test can tell that ticking changes it and that
  // unticking brings back the same one.
  const QImage unsorted = picture->pixmap().toImage();
  sort->click();
  EXPECT_TRUE(run_->Options().Checked("SortBox"));
  EXPECT_NE(picture->pixmap().toImage(), unsorted);
  sort->click();
  EXPECT_FALSE(run_->Options().Checked("SortBox"));
  EXPECT_EQ(picture->pixmap().toImage(), unsorted);
}

TEST_F(DocPrinterPageTest, PdfPrinterWritesTheFileItAsksForInFirmPath23) {
  const uint32_t project = Project("P/1");
  TDocPrinterPage& page = Page();
  Choose("PrintersBox", QStringLiteral("PDFCreator"));
  QStringList suggested;
  QString answer;
  // Takes the place of the file dialog. Both variables are captured by reference, so setting
  // answer later changes what the next print is told, and an empty answer stands for a cancelled
  // dialog.
  page.AskPdfFile = [&](const QString& path) {
    suggested << path;
    return answer;
  };

  // Cancelled: nothing is written and nothing is shown.
  EXPECT_EQ(PrintOffer(project), TDocRunOutcome::Failed);
  ASSERT_EQ(suggested.size(), 1);
  // The title is made of the kind and the project's key. The slash in "P/1" becomes an underscore,
  // as it would otherwise name a folder.
  EXPECT_EQ(suggested[0], Root() + QStringLiteral("ARCHIV/Angebot P_1.pdf"));
  for (const auto& m : messages_->Messages()) ADD_FAILURE() << m.text.toStdString();

  answer = Root() + QStringLiteral("ARCHIV/gewählt.pdf");
  EXPECT_EQ(PrintOffer(project), TDocRunOutcome::Done);
  QFile pdf(answer);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  // The PDF printer writes its file itself, so no job may reach the spooler.
  EXPECT_TRUE(Calls("lp").empty());
}

TEST_F(DocPrinterPageTest, PrinterWithTraysPrintsThroughLp) {
  const uint32_t project = Project("P2");
  TDocPrinterPage& page = Page();
  Choose("Schacht2Box", QStringLiteral("Lower"));
  Child<QSpinBox>("ExSpinEdit")->setValue(2);
  ASSERT_EQ(page.Settings().tray2, QStringLiteral("Lower"));

  EXPECT_EQ(PrintOffer(project), TDocRunOutcome::Done);
  const auto calls = Calls("lp");
  ASSERT_FALSE(calls.empty());
  // A one-page offer: page 1 only, from the first tray.
  ASSERT_EQ(run_->LastPages().pages.size(), 1u);
  ASSERT_EQ(calls.size(), 1u);
  // "Lower" is set as the second tray, but a single page needs just the first. The two copies are
  // one job with "-n 2", not two jobs.
  EXPECT_EQ(calls[0].mid(0, 6), (QStringList{"-d", "Laser", "-n", "2", "-o", "InputSlot=Upper"}));
  EXPECT_TRUE(calls[0].last().endsWith(u".pdf"));

  // The spooler refusing the job is reported and the print is not done.
  Script("lp", "echo 'lp: kein Drucker' >&2\nexit 1\n");
  // The script now ends with status 1, which must turn the outcome into Failed. What it wrote to
  // its error output must appear in the message, so the user learns the spooler's reason.
  EXPECT_EQ(PrintOffer(project), TDocRunOutcome::Failed);
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_TRUE(messages_->Messages().back().text.contains(u"kein Drucker"));
}

// ---- The fax driver's number

TEST_F(DocPrinterPageTest, FaxNumberIsWrittenOnlyForTheFaxDriverWhenItsValueExists) {
  // Every use builds a new accessor, so a value read after StoreFaxNumber comes from the store and
  // not from an object that was set up earlier.
  const auto registry = [] {
    auto r = std::make_unique<TFormPosition>(nullptr);
    r->SetSaveToINI(false);
    r->SetREG_RootKey(kHKEY_CURRENT_USER);
    r->SetRegPath(QStringLiteral("SOFTWARE\\AVM\\FRITZ! 2.0\\"));
    r->SetREG_CanCreate(true);
    return r;
  };
  const QString section = QStringLiteral("FAX");
  const QString value = QStringLiteral("Rufnummer");

  EXPECT_FALSE(StoreFaxNumber(QStringLiteral("FRITZfax Drucker"), QStringLiteral("0221 1")));
  // The driver's name fits, but the value does not exist yet, so the call returns false and must
  // not create it.
  EXPECT_FALSE(registry()->ValueExists(section, value));

  registry()->WriteString(section, value, QStringLiteral("alt"));
  EXPECT_FALSE(StoreFaxNumber(QStringLiteral("Laser"), QStringLiteral("0221 1")));
  EXPECT_EQ(registry()->ReadString(section, value, {}), QStringLiteral("alt"));
  // The name differs from the one used above and is accepted too, so the driver is not recognised
  // by one fixed full name.
  EXPECT_TRUE(StoreFaxNumber(QStringLiteral("FRITZfax Color Drucker"), QStringLiteral("0221 2")));
  EXPECT_EQ(registry()->ReadString(section, value, {}), QStringLiteral("0221 2"));
  // A customer without a fax number empties it.
  EXPECT_TRUE(StoreFaxNumber(QStringLiteral("FRITZfax Drucker"), QString()));
  // Reading a missing value would give the empty default as well, so the existence has to be
  // checked separately to tell an emptied number from a deleted one.
  EXPECT_TRUE(registry()->ValueExists(section, value));
  EXPECT_TRUE(registry()->ReadString(section, value, {}).isEmpty());
}

// ---- The printer name and page utilities

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // The desktop services call this slot by its name, "Open", through the meta-object system.
  // Renaming it means changing the string at setUrlHandler too.
  void Open(const QUrl& url) { urls << url; }
};

TEST_F(DocPrinterPageTest, PrinterNameAndPropertiesOfKnownPrintersOnly) {
  QLabel label;
  // No current printer has been chosen yet, so the name shown is that of the system's default.
  ShowPrinterName(label, printers_);
  EXPECT_EQ(label.text(), QStringLiteral("Laser"));
  EXPECT_EQ(label.toolTip(), QStringLiteral("Laser"));
  printers_.current = QStringLiteral("Tinte");
  ShowPrinterName(label, printers_);
  EXPECT_EQ(label.text(), QStringLiteral("Tinte"));
  printers_.current = QStringLiteral("Verschwunden");
  ShowPrinterName(label, printers_);
  EXPECT_EQ(label.text(), QStringLiteral("(Kann Drucker nicht ermitteln)"));
  EXPECT_EQ(label.toolTip(), label.text());

  UrlCatcher catcher;
  // Sends http links to the catcher for the length of the test, so that no browser is started.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
  system_.push_back(Device("Büro Laser"));
  // The name is found regardless of case, the umlaut included.
  EXPECT_TRUE(ShowPrinterProperties(QStringLiteral("büro laser"), printers_));
  EXPECT_FALSE(ShowPrinterProperties(QStringLiteral("Verschwunden"), printers_));
  EXPECT_FALSE(ShowPrinterProperties(QString(), printers_));
  // The catcher lives on the stack, so the handler must be removed before it goes. This stands
  // before the ASSERT, which could leave the test early.
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  ASSERT_EQ(catcher.urls.size(), 1);
  // The link uses the spelling of the printer list, not that of the request. The name is encoded
  // as UTF-8, so "ü" becomes %C3%BC and the space %20.
  EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded),
            QStringLiteral("http://localhost:631/printers/B%C3%BCro%20Laser"));
}

}  // namespace
}  // namespace print

#include "docprinter_test.moc"
