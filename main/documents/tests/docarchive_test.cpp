// The archive copy of a printed document: after the print, the document printed again with its
// archive layout into the mailbox folder of "Halmer_config.ini" as a PDF with its info file, read
// back with pdftotext; what the copy writes when the layout, the configuration or the mailbox is
// missing or the PDF cannot be written, the run put back after it, and the bookings it keeps out.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllTables.h"
#include "DocPrintFixture.h"
#include "IniFile.h"
#include "VAccess.h"
#include "documents/core/DocArchive.h"
#include "documents/core/DocPrintRun.h"
#include "report/core/LayoutCodec.h"

namespace {

using print_test::DocPrintProject;
using print_test::DocProjectShape;
using namespace print;

// Printed only by the archive layout, to tell its print from the document's own.
const QString kMark = QStringLiteral("ARCHIVEXEMPLAR");
const QDate kDocumentDate(2026, 3, 16);

bool HaveTool(const char* tool) {
  return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

QString PdfText(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << pdf.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

void WriteFile(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(text.toUtf8());
}

void MarkArchiveLayout(const QString& file) {
  TWKLayoutForm form;
  QString error;
  ASSERT_TRUE(ReadLayoutFile(file, form, &error)) << error.toStdString();
  bool marked = false;
  for (TQRBand* band : form.Report()->Bands()) {
    if (band->Hint != u"PageHeader") continue;
    TWKLabel& label = form.AddElement<TWKLabel>(*band, QStringLiteral("ArchivMarke"));
    label.Caption = kMark;
    label.size = TQRSize{5, 150, 1, 50};
    marked = true;
  }
  ASSERT_TRUE(marked);
  ASSERT_TRUE(WriteLayoutFile(file, form, &error)) << error.toStdString();
}

class DocArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is missing: install poppler-utils";
  }
  void TearDown() override {
    copy_.reset();
    run_.reset();
    scope_.reset();
    project_.reset();
  }

  // The project of the shape, its archive layout marked, an empty mailbox folder and no
  // configuration yet.
  void Make(const DocProjectShape& shape = DocProjectShape::Offer()) {
    project_ = std::make_unique<DocPrintProject>(shape);
    scope_ = std::make_unique<DocPrintProject::Scope>(*project_);
    kind_ = shape.kind;
    mailbox_ = project_->Folder() + QStringLiteral("/Briefkasten/");
    ASSERT_TRUE(QDir().mkpath(mailbox_));
    output_ = project_->Folder() + u'/' + kind_ + QStringLiteral(".pdf");
    MarkArchiveLayout(project_->LayoutFile(kind_ + QStringLiteral("_PDF.FDC")));
    // The first run makes the firm file and says so; that message is no test's.
    { const TDocPrintRun first(project_->Controll(), CurrentMessageService(), TDocFirmSettings{}); }
    NewScope();
  }
  void NewScope() {
    scope_.reset();
    scope_ = std::make_unique<DocPrintProject::Scope>(*project_);
  }

  QString Root() const { return project_->Folder() + u'/'; }
  QString Layout() const { return project_->LayoutFile(kind_ + QStringLiteral(".FDC")); }

  void WriteConfig(const QString& name, const QString& text) { WriteFile(Root() + name, text); }
  void WriteMailboxConfig() {
    WriteConfig(QStringLiteral("Halmer_config.ini"),
                QStringLiteral("[Info]\nPDFCreatorName=PDFCreator\nBriefkastenverzeichnis=") +
                    mailbox_ + u'\n');
  }

  // Writes fields of the stored project record.
  void SetProjectFields(const std::map<std::string, std::string>& fields) {
    TVAccess fkt("ARCHIVFKT");
    fkt.SetTableName(TControllTables::TableDef(kTableProject)->DdfTable);
    ASSERT_TRUE(project_->Controll().OpenTable(kTableProject, fkt));
    fkt.SetPosition(project_->ProjectPosition());
    ASSERT_EQ(fkt.GetDirect(), 0);
    for (const auto& [name, value] : fields) fkt.SetFieldValue(name, value);
    ASSERT_EQ(fkt.Update(), 0);
  }

  // A run of the document into output_ with the copy attached; the copy's hooks are counted and
  // the bookings' calls recorded with the ArchivePass they saw.
  void NewRun(bool archiving) {
    copy_.reset();
    TDocFirmSettings firm;
    firm.PdfArchiving = archiving;
    run_ = std::make_unique<TDocPrintRun>(project_->Controll(), CurrentMessageService(), firm);
    run_->SetLayoutFile(Layout());
    run_->SetOutputPdf(output_);
    run_->SetDocument(project_->ProjectPosition(), kind_, 0, 0);
    run_->PrepareKind(kind_);
    run_->Fields().BucDate = kDocumentDate;
    copy_ = std::make_unique<TDocArchiveCopy>(*run_, project_->Controll(), CurrentMessageService());
    copy_->Attach();
    copy_->BeforeCopy = [this] { ++before_; };
    copy_->AfterCopy = [this] {
      ++after_;
      // The window reselects the layout the run has again.
      layoutAtAfter_ = run_->LayoutFile();
    };
    TDocPrintSteps& steps = run_->Steps();
    steps.BookPrintedDocument = [this] { bookings_.push_back(run_->State().ArchivePass); };
    steps.WriteBookings = [this] {
      writes_.push_back(run_->State().ArchivePass);
      return true;
    };
    steps.DropBookings = [this] {
      drops_.push_back(run_->State().ArchivePass);
      return false;
    };
    before_ = after_ = 0;
    bookings_.clear();
    writes_.clear();
    drops_.clear();
  }

  // The files under the root whose name begins with the archive files' stem, mailbox or not.
  QStringList ArchiveFiles(const QString& stem) const {
    QStringList files;
    for (QDirIterator it(Root(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString path = it.next();
      if (it.fileName().startsWith(stem)) files << path.mid(Root().size());
    }
    files.sort();
    return files;
  }
  QString Stem() const { return kind_ + QStringLiteral(" ") + DocPrintProject::kProjectNo; }
  // What the run holds after a copy, whichever way it ended.
  void ExpectRunRestored() {
    EXPECT_EQ(run_->LayoutFile(), Layout());
    EXPECT_EQ(run_->OutputPdf(), output_);
    EXPECT_FALSE(run_->State().ArchivePass);
    EXPECT_EQ(before_, 1);
    EXPECT_EQ(after_, 1);
    EXPECT_EQ(layoutAtAfter_, Layout());
  }

  std::unique_ptr<DocPrintProject> project_;
  std::unique_ptr<DocPrintProject::Scope> scope_;
  std::unique_ptr<TDocPrintRun> run_;
  std::unique_ptr<TDocArchiveCopy> copy_;
  QString kind_, mailbox_, output_;
  int before_ = 0, after_ = 0;
  QString layoutAtAfter_;
  std::vector<bool> bookings_, writes_, drops_;
};

TEST(DocArchiveNames, TheArchiveLayoutIsTheLayoutsNameWithTheArchiveSuffix) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + u'/';
  for (const char* name : {"Rechnung_PDF.FDC", "rechnungeur_pdf.fdc"}) {
    QFile file(folder + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* layout;
    const char* archive;
  };
  const Case cases[] = {
      {"Rechnung.FDC", "Rechnung_PDF.FDC"},
      // A euro layout keeps its "EUR"; the file is found in another letter case.
      {"RechnungEUR.FDC", "rechnungeur_pdf.fdc"},
      // Not there: the name as built, for the message.
      {"Angebot.fdc", "Angebot_PDF.FDC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(ArchiveLayoutFile(folder + QString::fromLatin1(c.layout)),
              folder + QString::fromLatin1(c.archive));
  }
}

TEST_F(DocArchiveTest, InfoFileDateAndNumberFollowTheKind) {
  Make();
  TVAccess fkt("ARCHIVINFO");
  fkt.SetTableName(TControllTables::TableDef(kTableProject)->DdfTable);
  ASSERT_TRUE(project_->Controll().OpenTable(kTableProject, fkt));
  fkt.SetPosition(project_->ProjectPosition());
  ASSERT_EQ(fkt.GetDirect(), 0);
  const auto day = [](int d) { return double(QDate(1899, 12, 30).daysTo(QDate(2026, 1, d))); };
  fkt.SetFieldValue("RECHDATE", day(1));
  fkt.SetFieldValue("AUFTRDATE", day(2));
  fkt.SetFieldValue("ANGDATE", day(3));
  fkt.SetFieldValue("GUTSCHRDATE", day(4));
  fkt.SetFieldValue("DATUM", std::string("05.01.2026"));
  fkt.SetFieldValue("RECHNNR", std::string("R-1"));
  fkt.SetFieldValue("AUFTRAGSNR", std::string("B-2"));
  fkt.SetFieldValue("ANGEBOTSNR", std::string("A-3"));
  fkt.SetFieldValue("GUTSCHRNR", std::string("G-4"));
  fkt.SetFieldValue("LIEFNR", std::string("L-5"));
  fkt.SetFieldValue("SUMME01", 1234.5);
  struct Case {
    const char* kind;
    const char* date;
    const char* number;
  };
  const Case cases[] = {
      {"Rechnung", "01.01.2026", "R-1"},
      {"SchlussRech", "01.01.2026", "R-1"},
      {"TeilRechnung", "01.01.2026", "R-1"},
      {"AbschlRech", "01.01.2026", "R-1"},
      {"Auftrag", "02.01.2026", "B-2"},
      {"Angebot", "03.01.2026", "A-3"},
      {"Gutschrift", "04.01.2026", "G-4"},
      {"Lieferschein", "05.01.2026", "L-5"},
      {"Projekt", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::map<QString, QString> info;
    for (const auto& [key, value] : ArchiveInfo(QString::fromLatin1(c.kind), fkt))
      info[key] = value;
    EXPECT_EQ(info[QStringLiteral("Datum")], QString::fromLatin1(c.date));
    EXPECT_EQ(info[QStringLiteral("Belegnummer")], QString::fromLatin1(c.number));
    EXPECT_EQ(info[QStringLiteral("Projektkategorie")], QString::fromLatin1(c.kind));
    EXPECT_EQ(info[QStringLiteral("Betrag")], QStringLiteral("1.234,50"));
  }
  // A date never set is no date.
  fkt.SetFieldValue("RECHDATE", 0.0);
  EXPECT_EQ(ArchiveInfo(QStringLiteral("Rechnung"), fkt).at(4).second, QString());
}

TEST_F(DocArchiveTest, ThePrintLeavesTheArchiveCopyAndItsInfoFileInTheMailbox) {
  struct Case {
    const char* name;
    DocProjectShape shape;
    const char* number;
  };
  const Case cases[] = {
      {"offer", DocProjectShape::Offer(), DocPrintProject::kOfferNo},
      {"invoice", DocProjectShape::Invoice(24), DocPrintProject::kInvoiceNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    Make(c.shape);
    WriteMailboxConfig();
    SetProjectFields({{"BETR1", "Neubau Lagerhalle"}, {"U_ZCHN", "MK"}});
    NewRun(true);
    ASSERT_EQ(run_->PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
    EXPECT_TRUE(project_->Messages().isEmpty()) << project_->AllMessages().toStdString();
    ExpectRunRestored();
    EXPECT_EQ(ArchiveFiles(Stem()),
              (QStringList{QStringLiteral("Briefkasten/") + Stem() + ".INI",
                           QStringLiteral("Briefkasten/") + Stem() + ".pdf"}));

    // The document printed twice: with its own layout to its output, with the archive layout
    // into the mailbox.
    const QString document = PdfText(output_);
    const QString archived = PdfText(mailbox_ + Stem() + QStringLiteral(".pdf"));
    EXPECT_FALSE(document.contains(kMark));
    EXPECT_TRUE(archived.contains(kMark)) << archived.toStdString();
    // The number as the project holds it (its field may cut it).
    const QString number = run_->Fields().NumberText;
    ASSERT_FALSE(number.isEmpty());
    EXPECT_TRUE(QString::fromLatin1(c.number).startsWith(number));
    for (const QString& text : {project_->Rows().front().shortText, number})
      EXPECT_TRUE(archived.contains(text)) << text.toStdString();

    const IniFile ini(mailbox_ + Stem() + QStringLiteral(".INI"));
    const QString info = QStringLiteral("Info");
    EXPECT_EQ(ini.Keys(info),
              (QStringList{"Adresse", "Projekt", "Projektkategorie", "Kurzinfo", "Datum",
                           "Belegnummer", "Betrag", "Ordner", "Register", "Mitarbeiter"}));
    const std::map<QString, QString> expected = {
        {"Adresse", "10020"},
        {"Projekt", DocPrintProject::kProjectNo},
        {"Projektkategorie", kind_},
        {"Kurzinfo", "Neubau Lagerhalle"},
        {"Datum", "16.03.2026"},
        {"Belegnummer", number},
        {"Ordner", ""},
        {"Register", ""},
        {"Mitarbeiter", "MK"},
    };
    for (const auto& [key, value] : expected)
      EXPECT_EQ(ini.ReadString(info, key, QStringLiteral("?")), value) << key.toStdString();
    // The net sum the sums block printed.
    const QString amount = ini.ReadString(info, QStringLiteral("Betrag"));
    EXPECT_TRUE(amount.contains(u',') && amount != u"0,00") << amount.toStdString();
    EXPECT_TRUE(document.contains(amount)) << amount.toStdString();

    // The totals of both prints asked for their booking; only the document's own was written,
    // and what the copy's planned was dropped.
    EXPECT_EQ(bookings_, (std::vector<bool>{false, true}));
    EXPECT_EQ(writes_, std::vector<bool>{false});
    EXPECT_EQ(drops_, std::vector<bool>{true});
  }
}

TEST_F(DocArchiveTest, WithArchivingOffNoCopyIsMade) {
  Make();
  WriteMailboxConfig();
  NewRun(false);
  ASSERT_EQ(run_->PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
  EXPECT_TRUE(QFile::exists(output_));
  EXPECT_EQ(before_, 0);
  EXPECT_TRUE(ArchiveFiles(Stem()).isEmpty());
  EXPECT_TRUE(project_->Messages().isEmpty()) << project_->AllMessages().toStdString();
}

TEST_F(DocArchiveTest, WithoutTheArchiveLayoutNothingIsWrittenAndTheNextPrintIsTheDocuments) {
  Make();
  WriteMailboxConfig();
  const QString archiveLayout = project_->LayoutFile(QStringLiteral("Angebot_PDF.FDC"));
  ASSERT_TRUE(QFile::remove(archiveLayout));
  NewRun(true);
  ASSERT_EQ(run_->PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
  EXPECT_EQ(project_->Messages(), QStringList{ArchiveLayoutMissingMessage(archiveLayout)});
  EXPECT_TRUE(ArchiveFiles(Stem()).isEmpty());
  ExpectRunRestored();

  ASSERT_TRUE(QFile::remove(output_));
  ASSERT_EQ(run_->PrintClick(), TDocRunOutcome::Done);
  ASSERT_TRUE(QFile::exists(output_));
  const QString document = PdfText(output_);
  EXPECT_FALSE(document.contains(kMark));
  EXPECT_TRUE(document.contains(project_->Rows().front().shortText));
}

TEST_F(DocArchiveTest, TheConfigurationGivesTheMailboxOrTheDefaultsThatNameNoFolderHere) {
  Make();
  const QString defaultMissing = ArchiveMailboxMissingMessage(QStringLiteral("C:\\"));
  QString windowsSpelling = mailbox_;
  windowsSpelling.replace(u'/', u'\\');
  struct Case {
    const char* name;
    QString file;  // empty: none
    QString text;
    QStringList messages;
    bool written;
  };
  const Case cases[] = {
      {"no file", {}, {}, {kArchiveConfigMissingMessage, defaultMissing}, false},
      {"no mailbox key",
       QStringLiteral("Halmer_config.ini"),
       QStringLiteral("[Info]\nPDFCreatorName=Archivdrucker\n"),
       {defaultMissing},
       false},
      {"a mailbox that is not there",
       QStringLiteral("Halmer_config.ini"),
       QStringLiteral("[Info]\nBriefkastenverzeichnis=") + Root() + QStringLiteral("fehlt/\n"),
       {ArchiveMailboxMissingMessage(Root() + QStringLiteral("fehlt/"))},
       false},
      {"another letter case and backslashes",
       QStringLiteral("HALMER_CONFIG.INI"),
       QStringLiteral("[info]\nbriefkastenverzeichnis=") + windowsSpelling + u'\n',
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& old : QDir(Root()).entryList({QStringLiteral("halmer_config.ini")}))
      QFile::remove(Root() + old);
    if (!c.file.isEmpty()) WriteConfig(c.file, c.text);
    NewRun(true);
    ASSERT_EQ(run_->PrintClick(), TDocRunOutcome::Done);
    EXPECT_EQ(project_->Messages(), c.messages);
    EXPECT_EQ(ArchiveFiles(Stem()).size(), c.written ? 2 : 0)
        << ArchiveFiles(Stem()).join(u' ').toStdString();
    ExpectRunRestored();
    NewScope();  // a fresh message record for the next case
  }
}

TEST_F(DocArchiveTest, PathCharactersOfTheKeyKeepTheFilesInTheMailbox) {
  Make();
  WriteMailboxConfig();
  const std::string key = "../4\\7/1:1";
  SetProjectFields({{"KEY", key}});
  NewRun(true);
  ASSERT_EQ(run_->PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
  EXPECT_TRUE(project_->Messages().isEmpty()) << project_->AllMessages().toStdString();
  const QString stem = QStringLiteral("Angebot __4_7_1_1");
  // In the mailbox, and nothing anywhere else below the root (the default layouts named
  // "Angebot ..." are not this offer's files).
  EXPECT_EQ(ArchiveFiles(QStringLiteral("Angebot __")),
            (QStringList{"Briefkasten/" + stem + ".INI", "Briefkasten/" + stem + ".pdf"}));
  EXPECT_EQ(IniFile(mailbox_ + stem + ".INI").ReadString("Info", "Projekt"),
            QString::fromStdString(key));
}

TEST_F(DocArchiveTest, APdfThatCannotBeWrittenLeavesNoInfoFile) {
  Make();
  WriteMailboxConfig();
  // A folder in the way of the PDF: no writer can replace it.
  ASSERT_TRUE(QDir().mkpath(mailbox_ + Stem() + QStringLiteral(".pdf")));
  NewRun(true);
  ASSERT_EQ(run_->PrintClick(), TDocRunOutcome::Done);
  const QStringList messages = project_->Messages();
  ASSERT_EQ(messages.size(), 1) << project_->AllMessages().toStdString();
  EXPECT_FALSE(messages.front().isEmpty());
  EXPECT_FALSE(QFile::exists(mailbox_ + Stem() + QStringLiteral(".INI")));
  ExpectRunRestored();
}

}  // namespace
